/* The request sequence every host operation shares, the error latch, and the
** operations that keep a holder of their own: promptString and the open and
** save operations with the parameter lists the host returns.
**
** State owned here (zero at load, never reset by start-up nor released at
** shut-down; resetHostRequests for a process that loads the module anew):
** hostLink, lastHostError, hostFailures, promptBuffer, openReturnList, saveReturnList.
*/
#include "host/host_requests.h"

#include <string.h>

#include "host/host_codes.h"
#include "host/request_sequence.h"
#include "support/foreign_call.h"

HostLink          hostLink;
int32_t           lastHostError;
static uint32_t   hostFailures;   /* failed requests since load; wraps harmlessly */
char              promptBuffer[256];
PropertyValueList openReturnList;
PropertyValueList saveReturnList;

void sendHostRequest(int32_t opcode, HostRequest* request)
{
    request->clientId = hostLink.clientId;
    request->opcode = opcode;
#if defined(TESSIVAR_FOREIGN_CALL)
    /* Right whether the host's function removes its argument or not. */
    const intptr_t word = addressWord(request);
    callForeign((const void*)hostLink.callback, &word, 1);
#else
    hostLink.callback(request);
#endif
}

int32_t latchFailure(intptr_t word)
{
    int32_t failure = (int32_t)word;
    if (failure != 0) {
        lastHostError = failure;
        hostFailures++;
    }
    return failure;
}

void linkToHost(const StartupRecord* record)
{
    hostLink = *record;
}

HostErrorMark hostErrorMark(void)
{
    return hostFailures;
}

int hostFailedSince(HostErrorMark mark)
{
    return hostFailures != mark;
}

void sendHostQuestion(int32_t opcode, HostRequest* request)
{
    sendHostRequest(opcode, request);
}

HostSteps beginSteps(void)
{
    return HostSteps{hostFailures};
}

int stepsOk(const HostSteps* steps)
{
    return hostFailures == steps->mark;
}

void resetHostRequests(void)
{
    hostLink = HostLink{};
    lastHostError = 0;
    hostFailures = 0;
    memset(promptBuffer, 0, sizeof promptBuffer);
    freePropertyValueList(&openReturnList);
    freePropertyValueList(&saveReturnList);
}

/* ------------------------------------------------------------------------
** promptString: the host shows the default text held in promptBuffer and
** writes the user's answer over it.
*/

/* Gives 0 when the user confirmed, storing a copy of the answer in *answer
** (the caller frees it) unless answer is null; gives -1 when the prompt was
** declined or failed, leaving *answer as it was.  A default longer than 255
** bytes is offered cut to its first 255. */
int32_t promptString(char** answer, const char* message, const char* defaultText)
{
    size_t length = 0;
    while (defaultText != NULL && length < sizeof promptBuffer - 1 && defaultText[length])
        length++;
    if (length) memcpy(promptBuffer, defaultText, length);
    promptBuffer[length] = '\0';

    HostRequest request = {};
    request.args[0] = addressWord(message);
    request.args[1] = addressWord(promptBuffer);
    sendHostRequest(OP_PROMPT_STRING, &request);

    /* The host may have filled the buffer to its last byte: the answer ends
    ** inside it whatever was written. */
    promptBuffer[sizeof promptBuffer - 1] = '\0';
    int declined = latchFailure(request.hostError) != 0;
    if (declined || replyValue(&request) != 0) return -1;
    if (answer != NULL) *answer = copyValueString(promptBuffer);
    return 0;
}

/* ------------------------------------------------------------------------
** Opening and saving: the host answers with a parameter list of its own,
** which is copied into the operation's holder and handed to the caller
** through its return-list variable, also after a failure.
*/

/* Frees what the caller's variable designates, replaces the holder with a
** copy of the host's list (null: the empty list), points the variable at the
** holder, then latches the error slot.  A holder the caller never released
** through its variable is freed too, so overwriting it loses nothing. */
static void adoptReturnedList(PropertyValueList* holder, PropertyValueList** returnList,
                              const PropertyValueList* hostList, int32_t error)
{
    if (returnList != NULL) freePropertyValueList(*returnList);
    freePropertyValueList(holder);
    *holder = copyPropertyValueList(hostList);
    if (returnList != NULL) *returnList = holder;
    latchFailure(error);
}

int32_t openDocument(const char* fileName, const PropertyValueList* params,
                     PropertyValueList** returnList)
{
    HostRequest request = {};
    PropertyValueList* hostList = NULL;   /* the return-list slot */
    int32_t error;                        /* the error slot: the host always writes it */
    request.args[0] = addressWord(fileName);
    request.args[1] = addressWord(params);
    request.args[2] = slotWord(&hostList);
    request.args[3] = slotWord(&error);
    sendHostRequest(OP_OPEN_DOCUMENT, &request);
    adoptReturnedList(&openReturnList, returnList, hostList, error);
    return replyValue(&request);
}

int32_t saveDocument(int32_t docId, const char* fileName, const PropertyValueList* params,
                     PropertyValueList** returnList)
{
    HostRequest request = {};
    PropertyValueList* hostList = NULL;   /* the return-list slot */
    int32_t error;                        /* the error slot: the host always writes it */
    request.args[0] = docId;
    request.args[1] = addressWord(fileName);
    request.args[2] = addressWord(params);
    request.args[3] = slotWord(&hostList);
    request.args[4] = slotWord(&error);
    sendHostRequest(OP_SAVE_DOCUMENT, &request);
    adoptReturnedList(&saveReturnList, returnList, hostList, error);
    return replyValue(&request);
}
