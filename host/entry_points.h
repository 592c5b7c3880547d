/* The module's surface towards the host: the eight entry points and the
** link to the host's request function.
**
** State owned here (zero at load): hostLink.
*/
#ifndef TESSIVAR_HOST_ENTRY_POINTS_H
#define TESSIVAR_HOST_ENTRY_POINTS_H

#include <stdint.h>

#include "host/host_requests.h"

/* The start-up record, as the host lays it out: four pointer-wide words. */
struct StartupRecord {
    HostRequestFunction callback;
    intptr_t            clientId;
    intptr_t            reserved1;
    intptr_t            reserved2;
};

/* The module-wide copy of the start-up record.  Empty at load, filled by a
** successful ApiClientStartup, never cleared. */
typedef StartupRecord HostLink;
extern HostLink hostLink;

#if defined(_WIN32)
#define TESSIVAR_ENTRY extern "C" int32_t __stdcall
#else
#define TESSIVAR_ENTRY extern "C" __attribute__((visibility("default"))) int32_t
#endif

TESSIVAR_ENTRY ApiClientStartup(const StartupRecord* record);
TESSIVAR_ENTRY ApiClientVersionValidate(int32_t first, int32_t second);
TESSIVAR_ENTRY ApiClientInitialize(int32_t code);
TESSIVAR_ENTRY ApiClientCommand(int32_t command);
TESSIVAR_ENTRY ApiClientNotify(int32_t notification, int32_t objectId, const char* text,
                               int32_t number);
TESSIVAR_ENTRY ApiClientMessage(int32_t first, int32_t second, int32_t third);
TESSIVAR_ENTRY ApiClientDialog(int32_t dialogCode, int32_t itemNumber, int32_t extra);
TESSIVAR_ENTRY ApiClientShutdown(void);

#endif
