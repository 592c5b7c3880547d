/* The module's session with the host's file service (FMDBMS32), which the
** file channels read and write through.  Opened by ApiClientStartup (and
** again, harmlessly, by start-up), closed by ApiClientShutdown.
**
** State owned here (zero at load; closing the session brings it back):
** sessionOpen, fileServiceSession.
*/
#ifndef TESSIVAR_SUPPORT_FILE_SERVICE_SESSION_H
#define TESSIVAR_SUPPORT_FILE_SERVICE_SESSION_H

#include <stdint.h>

extern int32_t  sessionOpen;          /* 1 while the file-service session is open */
extern intptr_t fileServiceSession;   /* the handle FilterCreateApiSession gave */

/* 0 when the session is open (now or already), 1 when it cannot be had. */
int  openFileServiceSession(void);
void closeFileServiceSession(void);

#endif
