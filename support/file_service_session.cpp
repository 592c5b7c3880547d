/* The file-service session: opened once, kept until shut-down. */
#include "support/file_service_session.h"

#include "support/platform.h"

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
    fileServiceSession = 0;
}
