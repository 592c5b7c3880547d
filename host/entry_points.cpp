/* The eight entry points, the start-up record and the file-service session. */
#include "host/entry_points.h"

#include "app/handlers.h"
#include "support/platform.h"

HostLink hostLink;
int32_t  sessionOpen;
intptr_t fileServiceSession;

int openFileServiceSession(void)
{
    if (sessionOpen == 1) return 0;
    /* Windows 3.x with Win32s reports exactly 3; there the process starts with
    ** too few file handles for the host's file service. */
    if (GetVersion() == 3) SetHandleCount(35);
    fileServiceSession = FilterCreateApiSession();
    if (fileServiceSession == 0) return 1;
    sessionOpen = 1;
    return 0;
}

void closeFileServiceSession(void)
{
    if (sessionOpen == 0) return;
    FilterDestroySession(fileServiceSession);   /* a refusal still ends the session */
    sessionOpen = 0;
}

TESSIVAR_ENTRY ApiClientStartup(const StartupRecord* record)
{
    int failed = openFileServiceSession();
    if (failed != 0) return failed;
    hostLink = *record;
    return 0;
}

TESSIVAR_ENTRY ApiClientVersionValidate(int32_t first, int32_t second)
{
    return (first == 1 && second >= 0) ? 0 : -1;
}

TESSIVAR_ENTRY ApiClientInitialize(int32_t code)
{
    initializeClient(code);
    return 0;
}

TESSIVAR_ENTRY ApiClientCommand(int32_t command)
{
    handleCommand(command);
    return 0;
}

TESSIVAR_ENTRY ApiClientNotify(int32_t notification, int32_t objectId, const char* text,
                               int32_t number)
{
    handleNotification(notification, objectId, text, number);
    return 0;
}

TESSIVAR_ENTRY ApiClientMessage(int32_t, int32_t, int32_t)
{
    return 0;
}

TESSIVAR_ENTRY ApiClientDialog(int32_t dialogCode, int32_t itemNumber, int32_t extra)
{
    handleDialogEvent(dialogCode, itemNumber, extra);
    return 0;
}

TESSIVAR_ENTRY ApiClientShutdown(void)
{
    closeFileServiceSession();
    return 0;
}

#if defined(_WIN32)
/* The platform's load entry point: nothing to set up or tear down. */
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return 1;
}
#endif
