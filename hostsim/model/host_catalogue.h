/* The catalogue of host operations as the simulated host answers them: for
** each opcode its name, the kinds and the names of its argument words, the
** word through which the module learns of a failure, and the function that
** carries it out.  The names are the one description of the argument words
** that everything reading a request record uses (the request log, the loss
** checker, the fuzzed host): a request's word is read by its name, never by
** a bare index. */
#ifndef TESSIVAR_HOSTSIM_HOST_CATALOGUE_H
#define TESSIVAR_HOSTSIM_HOST_CATALOGUE_H

#include <stdint.h>

#include <string>

#include "host/host_requests.h"

/* The word the module reads to learn of a failure. */
enum SimFailureForm {
    SIM_FAIL_NONE,        /* nothing is read (bailOut, beginBracket, setCallbackReturn) */
    SIM_FAIL_REPLY,       /* a nonzero reply */
    SIM_FAIL_SLOT,        /* the error slot the module passes */
    SIM_FAIL_HOST_ERROR   /* the hostError word (54, 57, 129, 130) */
};

/* One request being answered.  The handler sets error (SIM_OK or a code) and,
** on success, reply and the result slots and blocks; the dispatcher writes
** the failure word, or poison into what must not be read after a failure. */
struct SimCall {
    HostRequest* request;
    const struct SimOperation* op;
    int32_t      error;
    intptr_t     reply;
    std::string  answer;          /* the result for the log, when not just the reply */
    bool         returnListWritten;
};

typedef void (*SimHandler)(SimCall* call);

/* Argument letters, one per argument word in catalogue order:
**   i  a 32-bit value          s  a string
**   L  TextLocation*           R  TextRange*          E  ElementRange*
**   S  StringList*             P  PropertyValueList* (parameters)
**   p  the 256-byte prompt buffer
**   e  error slot (int32_t*)   c  command-id slot (int32_t*)
**   r  return-list slot (PropertyValueList**)
**   l  TextLocation block      g  TextRange block     t  TextItemList block
** Argument names, one per letter, separated by single spaces: saveDocument's
** "isPre" are "document path params returnList error". */
struct SimOperation {
    int32_t     opcode;
    const char* name;
    const char* arguments;
    const char* names;
    int         failure;       /* SimFailureForm */
    SimHandler  handler;
};

const SimOperation* simOperation(int32_t opcode);   /* null outside the catalogue */
const SimOperation* simCatalogueEntries(int* count);

/* Argument word i of the request, read as the catalogue says. */
int32_t     simArgInt(const SimCall* call, int i);
const char* simArgString(const SimCall* call, int i);
void*       simArgPointer(const SimCall* call, int i);
/* Index of the first argument of that letter, or -1. */
int         simArgIndex(const SimOperation* op, char letter);

/* The position of the argument word of that name in the operation's
** requests; -1 when it has none, or the opcode is not in the catalogue. */
int         simArgSlot(int32_t opcode, const char* name);
/* The request's argument word of that name; a name the operation lacks is
** a fault of the caller, and aborts with both named. */
intptr_t    simRequestArg(const HostRequest* request, const char* name);
/* The int32_t the request's "error" slot points to, as the host left it. */
int32_t     simRequestFailureSlot(const HostRequest* request);

/* The handlers, one per opcode (host_*.cpp). */
void simOpRequestNotification(SimCall* call);
void simOpBailOut(SimCall* call);
void simOpOpenDocument(SimCall* call);
void simOpSaveDocument(SimCall* call);
void simOpHostOp32(SimCall* call);
void simOpCloseObject(SimCall* call);
void simOpClearSelection(SimCall* call);
void simOpCopySelection(SimCall* call);
void simOpPasteClipboard(SimCall* call);
void simOpHostOp51(SimCall* call);
void simOpAlert(SimCall* call);
void simOpPromptString(SimCall* call);
void simOpGetClientName(SimCall* call);
void simOpGetNamedObject(SimCall* call);
void simOpNewElement(SimCall* call);
void simOpAddText(SimCall* call);
void simOpHostOp89(SimCall* call);
void simOpGetInt(SimCall* call);
void simOpSetInt(SimCall* call);
void simOpGetString(SimCall* call);
void simOpSetString(SimCall* call);
void simOpGetId(SimCall* call);
void simOpSetId(SimCall* call);
void simOpSetStrings(SimCall* call);
void simOpGetTextRange(SimCall* call);
void simOpSetTextRange(SimCall* call);
void simOpGetText(SimCall* call);
void simOpOpenResource(SimCall* call);
void simOpDialogItemId(SimCall* call);
void simOpShowModelessDialog(SimCall* call);
void simOpShowModalDialog(SimCall* call);
void simOpBeginBracket(SimCall* call);
void simOpEndBracket(SimCall* call);
void simOpSetCallbackReturn(SimCall* call);
void simOpDefineCommand(SimCall* call);
void simOpAddToMenu(SimCall* call);
void simOpDefineAndAddCommand(SimCall* call);
void simOpSetElementRange(SimCall* call);

/* The return list of openDocument and saveDocument, written on success and
** on failure alike: a host-owned list with the status and the file name. */
void simWriteReturnList(SimCall* call, int32_t status, const char* fileName);

#endif
