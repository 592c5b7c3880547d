/* The request function: checks, fault injection, dispatch, answer, log. */
#include "hostsim/model/host_protocol.h"

#include <stdlib.h>
#include <string.h>

#include <vector>

#include "hostsim/model/host_catalogue.h"
#include "hostsim/model/host_choices.h"
#include "hostsim/model/host_errors.h"
#include "hostsim/model/host_faults.h"
#include "hostsim/model/host_log.h"
#include "hostsim/model/host_state.h"

namespace {

struct HostBlock {
    void*  address;
    size_t size;
};

std::vector<HostBlock> hostBlocks;   /* owner: simHostBlock / simReleaseHostBlocks */

const int32_t OPCODE_END_BRACKET = 143;

/* Opcodes whose third argument word is a property code. */
bool isPropertyOperation(int32_t opcode)
{
    switch (opcode) {
    case 92: case 94: case 100: case 101: case 102: case 103:
    case 105: case 108: case 109: case 161:
        return true;
    default:
        return false;
    }
}

/* Result slots and blocks the host writes through: none may be null. */
const char resultLetters[] = "ecrlgtp";

bool resultPointersPresent(SimCall* call)
{
    const char* letters = call->op->arguments;
    for (int i = 0; letters[i] != 0; i++) {
        if (strchr(resultLetters, letters[i]) != nullptr && simArgPointer(call, i) == nullptr) {
            simViolation(std::string(call->op->name) + ": null result slot in argument word " +
                         std::to_string(i + 3));
            return false;
        }
    }
    return true;
}

void poisonBlock(SimCall* call, char letter, size_t size)
{
    int i = simArgIndex(call->op, letter);
    if (i < 0 || simArgPointer(call, i) == nullptr) return;
    memset(simArgPointer(call, i), SIM_POISON_BYTE, size);
}

/* What a failed openDocument or saveDocument gives in reply: 0, or as the
** host may, still an id: the document the save was asked for, or a fresh
** id that names nothing for an open.  The failure is in the error slot. */
intptr_t failedOpenOrSaveReply(SimCall* call)
{
    if (!simHostChoices().failedOpenSaveGivesId) return 0;
    if (call->op->opcode == 24) return simArgInt(call, 0);
    int32_t nothing = simNewObject(SIM_DOCUMENT, -1, -1);
    simKillObject(nothing);
    return nothing;
}

/* Writes the words the module reads: the failure word always, the reply on
** success; after a failure, poison where the module must not look. */
void writeAnswer(SimCall* call)
{
    HostRequest* request = call->request;
    const SimOperation* op = call->op;
    int slot = simArgIndex(op, 'e');
    if (slot >= 0 && simArgPointer(call, slot) != nullptr)
        *(int32_t*)simArgPointer(call, slot) = call->error;
    if (op->failure == SIM_FAIL_HOST_ERROR) request->hostError = call->error;
    int list = simArgIndex(op, 'r');
    if (list >= 0 && !call->returnListWritten && simArgPointer(call, list) != nullptr)
        simWriteReturnList(call, call->error, nullptr);
    if (call->error == SIM_OK) {
        request->reply = call->reply;
        return;
    }
    switch (op->failure) {
    case SIM_FAIL_SLOT:
        /* open and save give their reply also on failure */
        request->reply = (op->opcode == 18 || op->opcode == 24) ? failedOpenOrSaveReply(call) : SIM_POISON_WORD;
        break;
    case SIM_FAIL_HOST_ERROR:
        request->reply = SIM_POISON_WORD;
        break;
    default:
        request->reply = call->error;
        break;
    }
    poisonBlock(call, 'l', sizeof(TextLocation));
    poisonBlock(call, 'g', sizeof(TextRange));
    poisonBlock(call, 't', sizeof(TextItemList));
}

}  // namespace

char* simHostString(const std::string& text)
{
    char* copy = (char*)simHostBlock(text.size() + 1);
    memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

void* simHostBlock(size_t size)
{
    void* block = calloc(1, size > 0 ? size : 1);
    if (block == nullptr) abort();
    hostBlocks.push_back(HostBlock{block, size > 0 ? size : 1});
    return block;
}

void simReleaseHostBlocks(void)
{
    for (HostBlock& block : hostBlocks) {
        memset(block.address, SIM_POISON_BYTE, block.size);
        free(block.address);
    }
    hostBlocks.clear();
}

int simRequestCount(void)
{
    return simSession.requests;
}

intptr_t HOSTCALL simHostRequest(HostRequest* request)
{
    simReleaseHostBlocks();
    simSession.requests++;
    const SimOperation* op = simOperation((int32_t)request->opcode);
    if (!simSession.started) {
        simViolation("request " + std::string(op != nullptr ? op->name : "?") + " (opcode " +
                     std::to_string(request->opcode) + ") outside a started session");
    } else if (request->clientId != simSession.clientId) {
        simViolation("request with client id " + std::to_string(request->clientId) +
                     ", not the one given at start-up");
    }
    if (op == nullptr) {
        simViolation("opcode " + std::to_string(request->opcode) + " is not in the catalogue");
        request->reply = SIM_ERR_BAD_OPCODE;
        return 0;
    }

    SimCall call{request, op, SIM_OK, 0, std::string(), false};
    size_t logIndex = simLog.entries.size();
    if (simLog.enabled) {
        SimLogEntry entry;
        entry.sequence = simSession.requests;
        entry.depth = simSession.requestDepth;
        simLogDecode(&call, &entry);
        simLog.entries.push_back(std::move(entry));
    }

    int32_t property = isPropertyOperation(op->opcode) ? simArgInt(&call, 2) : -1;
    /* bailOut, beginBracket and setCallbackReturn give the module no word to
    ** see a failure by: they are counted, never failed. */
    int32_t injected = simSession.started ? simFaultFor(op->opcode, property) : 0;
    if (op->failure == SIM_FAIL_NONE) injected = 0;
    bool nthFired = injected != 0 && simFaults.failNth != 0 && simFaults.counted == simFaults.failNth;
    if (simSession.onRequest) simSession.onRequest(request, false);
    simSession.requestDepth++;
    if (!simSession.started) {
        call.error = SIM_ERR_NOT_STARTED;
    } else if (injected != 0) {
        /* The module never asks again, so closing a bracket must not hang
        ** on the request succeeding: a failed endBracket still ends the
        ** bracket (or is still a violation with none open), then answers
        ** the failure. */
        if (op->opcode == OPCODE_END_BRACKET) op->handler(&call);
        call.error = injected;
    } else if (!resultPointersPresent(&call)) {
        call.error = SIM_ERR_BAD_ARGUMENT;
    } else {
        op->handler(&call);
    }
    simSession.requestDepth--;
    writeAnswer(&call);
    if (simSession.onRequest) simSession.onRequest(request, true);

    if (simLog.enabled) {
        SimLogEntry* entry = &simLog.entries[logIndex];
        entry->injected = injected != 0;
        simLogAnswer(&call, entry);
    }
    if (nthFired) simFaultRecordFailed(simLog.enabled ? simLog.entries[logIndex].line() : op->name);
    return 0;
}
