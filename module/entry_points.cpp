/* The eight entry points and the module's reset. */
#include "module/entry_points.h"

#include "app/app_state.h"
#include "app/handlers.h"
#include "host/host_codes.h"
#include "host/host_requests.h"
#include "support/format.h"
#include "support/file_service_session.h"
#include "support/memory.h"
#include "support/platform.h"

TESSIVAR_ENTRY ApiClientStartup(const StartupRecord* record)
{
    int failed = openFileServiceSession();
    if (failed == 0) linkToHost(record);
    return failed;
}

TESSIVAR_ENTRY ApiClientVersionValidate(int32_t first, int32_t second)
{
    return (first == HOST_API_VERSION && second >= 0) ? 0 : -1;
}

/* Outside a session (before the first successful start-up, after a failed
** one, after shut-down) the host's request function may be missing or
** already gone: the entry points that make requests then do nothing. */
static int outsideSession(void)
{
    return sessionOpen == 0 || hostLink.callback == NULL;
}

TESSIVAR_ENTRY ApiClientInitialize(int32_t code)
{
    if (outsideSession()) return 0;
    initializeClient(code);
    return 0;
}

TESSIVAR_ENTRY ApiClientCommand(int32_t command)
{
    if (outsideSession()) return 0;
    handleCommand(command);
    return 0;
}

TESSIVAR_ENTRY ApiClientNotify(int32_t notification, int32_t objectId, const char* text,
                               int32_t number)
{
    if (outsideSession()) return 0;
    handleNotification(notification, objectId, text, number);
    return 0;
}

TESSIVAR_ENTRY ApiClientMessage(int32_t, int32_t, int32_t)
{
    return 0;
}

TESSIVAR_ENTRY ApiClientDialog(int32_t dialogCode, int32_t itemNumber, int32_t extra)
{
    if (outsideSession()) return 0;
    handleDialogEvent(dialogCode, itemNumber, extra);
    return 0;
}

TESSIVAR_ENTRY ApiClientShutdown(void)
{
    closeFileServiceSession();
    return 0;
}

void resetLoadedModule(void)
{
    closeFileServiceSession();
    resetApplicationState();
    resetHostRequests();
    forgetConsoleWindow();
    resetMemoryHooks();
}

#if defined(_WIN32)
/* The platform's load entry point: nothing to set up or tear down. */
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return 1;
}
#endif
