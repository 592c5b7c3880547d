/* The simulated host's request function, the callback the module calls, and
** the lifetime of what it hands the module.
**
** Strings and lists the host returns stay valid only until its next request
** (or the end of the entry-point call they were given in): then they are
** overwritten and freed, so a module that keeps one is caught by
** AddressSanitizer, and sees garbage without it.
*/
#ifndef TESSIVAR_HOSTSIM_HOST_PROTOCOL_H
#define TESSIVAR_HOSTSIM_HOST_PROTOCOL_H

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "host/host_requests.h"

/* Answers one request record.  Its own result is not used by the module. */
intptr_t HOSTCALL simHostRequest(HostRequest* request);

/* Host-owned memory handed to the module. */
char* simHostString(const std::string& text);
void* simHostBlock(size_t size);        /* zero-filled */
void  simReleaseHostBlocks(void);       /* overwrite and free all of it */

int   simRequestCount(void);            /* requests since the reset */

#endif
