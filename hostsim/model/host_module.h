/* The module as the simulated host drives it: a table of its eight entry
** points (the module linked into the test executable, or a dlopen()ed
** libtessivar.so), and one driver per entry point that keeps the protocol
** checks: a bracket still open when the entry point that opened it returns,
** requests before start-up or after shut-down, and the answer a notification
** or dialog event gave through setCallbackReturn.
**
** State owned here: simModule (the table in use).
*/
#ifndef TESSIVAR_HOSTSIM_HOST_MODULE_H
#define TESSIVAR_HOSTSIM_HOST_MODULE_H

#include <stdint.h>

#include <string>

#include "module/entry_points.h"

struct SimModule {
    int32_t (*startup)(const StartupRecord* record);
    int32_t (*versionValidate)(int32_t first, int32_t second);
    int32_t (*initialize)(int32_t code);
    int32_t (*command)(int32_t command);
    int32_t (*notify)(int32_t notification, int32_t objectId, const char* text, int32_t number);
    int32_t (*message)(int32_t first, int32_t second, int32_t third);
    int32_t (*dialog)(int32_t dialogCode, int32_t itemNumber, int32_t extra);
    int32_t (*shutdown)(void);
    void*   library;   /* the dlopen handle; null for a linked module */
};

extern SimModule simModule;

/* The module linked into this executable.  Inline, so that only code that
** calls it needs the module's symbols. */
inline SimModule simLinkedModule(void)
{
    SimModule module = {ApiClientStartup, ApiClientVersionValidate, ApiClientInitialize,
                        ApiClientCommand, ApiClientNotify,          ApiClientMessage,
                        ApiClientDialog,  ApiClientShutdown,        nullptr};
    return module;
}

/* dlopen()s a shared module and fills the table; false and a message when
** the library or one of the eight entry points cannot be had. */
bool simLoadModule(const std::string& path, SimModule* module, std::string* error);
void simUnloadModule(SimModule* module);

/* Makes the simulator drive this module from now on. */
void simUseModule(const SimModule& module);

/* The drivers.  Each calls the entry point inside a frame; the module's
** requests during the call are answered by simHostRequest. */
int32_t simStartup(void);                 /* 0 marks the session started */
int32_t simVersionValidate(int32_t first, int32_t second);
int32_t simInitialize(int32_t code);
int32_t simCommand(int32_t command);      /* straight to ApiClientCommand */
/* The answer the module gave through setCallbackReturn, 0 when none.  text is
** copied into host memory that lives for the call only. */
int32_t simNotify(int32_t notification, int32_t objectId, const char* text, int32_t number);
int32_t simDialogEvent(int32_t dialogCode, int32_t itemNumber, int32_t extra);
int32_t simMessage(int32_t first, int32_t second, int32_t third);
int32_t simShutdown(void);                /* the session ends when it returns */

/* Start-up then initialisation with code 1: what the host does when it
** loads the module.  False when start-up refused. */
bool simStartModule(void);

/* True while an entry point of the module is running. */
bool simInsideEntryPoint(void);

#endif
