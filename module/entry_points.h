/* The module's surface towards the host: the eight entry points, which call
** the application's handlers, and the reset that brings the whole module
** back to what the host finds after loading it. */
#ifndef TESSIVAR_MODULE_ENTRY_POINTS_H
#define TESSIVAR_MODULE_ENTRY_POINTS_H

#include <stdint.h>

#include "host/host_requests.h"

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

/* Everything the module keeps from call to call back to what it is at load,
** what it holds released, and its test hooks (the fault countdowns, the
** block and stop hooks) put back: for a process that drives the module
** linked into it through many sessions (the tests, the fuzzed host, the
** benchmarks).
** The host never calls it; the DLL does not export it. */
void resetLoadedModule(void);

#endif
