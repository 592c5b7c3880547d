/* The module's entry points as the simulated host calls them. */
#include "hostsim/model/host_module.h"

#include <dlfcn.h>
#include <string.h>

#include "hostsim/model/host_protocol.h"
#include "hostsim/model/host_state.h"

// Calls the module's entry points through the table in simModule. Each driver first checks that
// its entry is filled in, then pushes a frame on simSession.frames, makes the call and pops the
// frame, which is where brackets left open are noticed. Frames form a stack, so a driver run while
// another is still active gets a frame of its own. Loading and unloading work on a table the
// caller owns; simUseModule copies such a table into the one the drivers use, and has to come
// before them.
SimModule simModule;

namespace {

void pushFrame(const char* entry, bool takesAnswer)
{
    // The hook runs for an outermost call alone; a nested one finds a frame on the stack already.
    if (simSession.frames.empty() && simSession.beforeCall) simSession.beforeCall(entry);
    SimFrame frame;
    frame.entry = entry;
    // Brackets open at this point belong to an outer call and are not counted against this one.
    frame.bracketDepth = simSession.bracketDepth;
    frame.takesAnswer = takesAnswer;
    frame.callbackReturn = 0;
    simSession.frames.push_back(frame);
}

/* Ends the frame: a bracket the call opened and left open is a violation
** (and is taken as closed, so later calls are judged on their own). */
SimFrame popFrame(void)
{
    // Copied out before the pop, because the drivers still read callbackReturn from it.
    SimFrame frame = simSession.frames.back();
    simSession.frames.pop_back();
    // A call entered at depth 1 that returns at depth 3 is reported with 2 brackets open, and the
    // depth goes back to 1.
    if (simSession.bracketDepth > frame.bracketDepth) {
        simViolation(frame.entry + " returned with " +
                     std::to_string(simSession.bracketDepth - frame.bracketDepth) +
                     " bracket(s) still open");
        simSession.bracketDepth = frame.bracketDepth;
    }
    simReleaseHostBlocks();
    return frame;
}

bool present(const void* entry, const char* name)
{
    if (entry != nullptr) return true;
    // A missing entry is recorded as a violation, and the driver returns its default without
    // pushing a frame.
    simViolation(std::string("no module loaded to call ") + name);
    return false;
}

}  // namespace

bool simLoadModule(const std::string& path, SimModule* module, std::string* error)
{
    /* The module's state lives from its load to the end of the process, as
    ** under the host, which loads a plug-in once: NODELETE keeps the library
    ** mapped after dlclose, so what its state holds stays reachable rather
    ** than reported as leaked, and a second load finds the same module. */
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (library == nullptr) {
        if (error != nullptr) *error = dlerror();
        return false;
    }
    /* name, where the address goes */
    struct { const char* name; void** slot; } symbols[] = {
        {"ApiClientStartup",         (void**)&module->startup},
        {"ApiClientVersionValidate", (void**)&module->versionValidate},
        {"ApiClientInitialize",      (void**)&module->initialize},
        {"ApiClientCommand",         (void**)&module->command},
        {"ApiClientNotify",          (void**)&module->notify},
        {"ApiClientMessage",         (void**)&module->message},
        {"ApiClientDialog",          (void**)&module->dialog},
        {"ApiClientShutdown",        (void**)&module->shutdown},
    };
    // The table is usable with all eight addresses or not at all. The first missing one closes the
    // library and zeroes the table, so no address found earlier in the loop is left in it.
    for (auto& symbol : symbols) {
        *symbol.slot = dlsym(library, symbol.name);
        if (*symbol.slot == nullptr) {
            if (error != nullptr) *error = std::string("missing entry point ") + symbol.name;
            dlclose(library);
            *module = SimModule{};
            return false;
        }
    }
    // Set last, so a failed load leaves no handle for simUnloadModule to close.
    module->library = library;
    return true;
}

void simUnloadModule(SimModule* module)
{
    // A linked module has no handle, so for it just the table is cleared.
    if (module->library != nullptr) dlclose(module->library);
    *module = SimModule{};
}

void simUseModule(const SimModule& module)
{
    // A copy by value: clearing the caller's table later does not clear this one.
    simModule = module;
}

int32_t simStartup(void)
{
    if (!present((const void*)simModule.startup, "ApiClientStartup")) return -1;
    // The record lives on this stack frame, so the module has to copy what it wants to keep from
    // it.
    StartupRecord record{simHostRequest, simSession.clientId, 0, 0};
    pushFrame("ApiClientStartup", false);
    int32_t result = simModule.startup(&record);
    popFrame();
    // Set after the entry point has returned 0, so the session does not yet count as started
    // during the call itself.
    if (result == 0) simSession.started = true;
    return result;
}

int32_t simVersionValidate(int32_t first, int32_t second)
{
    if (!present((const void*)simModule.versionValidate, "ApiClientVersionValidate")) return -1;
    pushFrame("ApiClientVersionValidate", false);
    // The module's result is passed through, so a -1 from it looks the same as the -1 for a
    // missing entry.
    int32_t result = simModule.versionValidate(first, second);
    popFrame();
    return result;
}

int32_t simInitialize(int32_t code)
{
    if (!present((const void*)simModule.initialize, "ApiClientInitialize")) return -1;
    pushFrame("ApiClientInitialize", false);
    int32_t result = simModule.initialize(code);
    popFrame();
    return result;
}

int32_t simCommand(int32_t command)
{
    if (!present((const void*)simModule.command, "ApiClientCommand")) return -1;
    pushFrame("ApiClientCommand", false);
    int32_t result = simModule.command(command);
    popFrame();
    return result;
}

int32_t simNotify(int32_t notification, int32_t objectId, const char* text, int32_t number)
{
    if (!present((const void*)simModule.notify, "ApiClientNotify")) return 0;
    /* The text is the host's: valid for this call only. */
    char* hostText = nullptr;
    size_t length = 0;
    if (text != nullptr) {
        length = strlen(text);
        // One byte more than the length for the terminator: "abc" takes 4 bytes.
        hostText = new char[length + 1];
        memcpy(hostText, text, length + 1);
    }
    pushFrame("ApiClientNotify", true);
    simModule.notify(notification, objectId, hostText, number);
    SimFrame frame = popFrame();
    if (hostText != nullptr) {
        // The copy is overwritten, terminator included, before it is freed, so the module cannot
        // count on the text after the call.
        memset(hostText, 0x5A, length + 1);
        delete[] hostText;
    }
    // The frame starts with callbackReturn 0, so an answer of 0 and no answer look alike to the
    // caller.
    return frame.callbackReturn;
}

int32_t simDialogEvent(int32_t dialogCode, int32_t itemNumber, int32_t extra)
{
    if (!present((const void*)simModule.dialog, "ApiClientDialog")) return 0;
    pushFrame("ApiClientDialog", true);
    simModule.dialog(dialogCode, itemNumber, extra);
    // The entry point returns nothing itself; its answer is read from the frame as it is popped.
    return popFrame().callbackReturn;
}

int32_t simMessage(int32_t first, int32_t second, int32_t third)
{
    if (!present((const void*)simModule.message, "ApiClientMessage")) return -1;
    pushFrame("ApiClientMessage", false);
    int32_t result = simModule.message(first, second, third);
    popFrame();
    return result;
}

int32_t simShutdown(void)
{
    if (!present((const void*)simModule.shutdown, "ApiClientShutdown")) return -1;
    pushFrame("ApiClientShutdown", false);
    int32_t result = simModule.shutdown();
    popFrame();
    // Cleared after the return and whatever the result, so the session still counts as started
    // while the module shuts down.
    simSession.started = false;
    return result;
}

bool simStartModule(void)
{
    // Start-up alone decides the outcome: a missing module gives -1 and so false, while the result
    // of the initialisation is ignored.
    if (simStartup() != 0) return false;
    simInitialize(1);
    return true;
}

bool simInsideEntryPoint(void)
{
    return !simSession.frames.empty();
}
