/* The session's own operations: client name, bail-out, brackets, and the
** answer to the notification or dialog event being handled. */
#include "hostsim/model/host_catalogue.h"
#include "hostsim/model/host_errors.h"
#include "hostsim/model/host_log.h"
#include "hostsim/model/host_protocol.h"
#include "hostsim/model/host_state.h"

void simOpGetClientName(SimCall* call)
{
    call->reply = (intptr_t)simHostString(simSession.clientName);
    call->answer = simQuote(simSession.clientName.c_str());
}

void simOpBailOut(SimCall* call)
{
    (void)call;
    simSession.bailOuts++;
}

/* Brackets nest; each entry-point call must close what it opened
** (host_module.cpp checks when it returns). */
void simOpBeginBracket(SimCall* call)
{
    (void)call;
    simSession.bracketDepth++;
}

void simOpEndBracket(SimCall* call)
{
    if (simSession.bracketDepth == 0 ||
        (!simSession.frames.empty() && simSession.bracketDepth <= simSession.frames.back().bracketDepth)) {
        simViolation("endBracket without a beginBracket");
        call->error = SIM_ERR_NO_BRACKET;
        return;
    }
    simSession.bracketDepth--;
}

/* The answer goes to the entry-point call in progress when it is a
** notification or a dialog event; anywhere else it has no effect and is
** noted. */
void simOpSetCallbackReturn(SimCall* call)
{
    int32_t value = simArgInt(call, 0);
    if (!simSession.frames.empty() && simSession.frames.back().takesAnswer) {
        simSession.frames.back().callbackReturn = value;
        return;
    }
    simNote("setCallbackReturn(" + std::to_string(value) + ") outside a notification or dialog event");
}
