/* The request record and one function per host operation.
**
** Each function builds a HostRequest in its own stack frame (client id,
** opcode, argument words), calls the host's request function kept in
** hostLink, reads the failure word, latches a nonzero one into lastHostError
** and gives its result.  A question to the host (documentClosed) is the one
** other kind: its failure is its answer, and it is never latched.  Strings and lists the host hands back belong to the
** host and are copied before the function returns; the caller owns the copy.
*/
#ifndef TESSIVAR_HOST_REQUESTS_H
#define TESSIVAR_HOST_REQUESTS_H

#include <stdint.h>

#include "host/value_records.h"
#include "support/platform.h"

/* Twenty pointer-wide words; 80 bytes on the 32-bit host.  The module writes
** clientId, opcode and the argument words its operation uses; the host
** writes reply and, for opcodes 54, 57, 129 and 130, hostError. */
struct HostRequest {
    intptr_t clientId;
    intptr_t opcode;
    intptr_t reply;
    intptr_t args[16];
    intptr_t hostError;
};

typedef intptr_t (HOSTCALL *HostRequestFunction)(HostRequest* request);

/* The start-up record, as the host lays it out: four pointer-wide words. */
struct StartupRecord {
    HostRequestFunction callback;
    intptr_t            clientId;
    intptr_t            reserved1;
    intptr_t            reserved2;
};

/* The module-wide copy of the start-up record: the link to the host's
** request function every request goes through.  Empty at load, filled by a
** successful ApiClientStartup, never cleared by the host's calls. */
typedef StartupRecord HostLink;
extern HostLink hostLink;
/* The link kept from the start-up record: the one place hostLink is set. */
void linkToHost(const StartupRecord* record);

/* The error latch: the last nonzero failure word of any request, and how
** many requests have failed since load.  A caller that must know whether its
** own requests failed takes a mark before them and asks after; nobody sets,
** saves or clears the latch, and a question to the host never reaches it. */
extern int32_t lastHostError;
typedef uint32_t HostErrorMark;
HostErrorMark hostErrorMark(void);
/* 1 when a request failed after the mark was taken. */
int           hostFailedSince(HostErrorMark mark);
/* A run of requests that stops at its first failure, as one sticky error:
** each step is made only while stepsOk, so once a request of the run
** failed, the rest of it makes none.  Failures before the run began do not
** count. */
struct HostSteps {
    HostErrorMark mark;
};
HostSteps     beginSteps(void);
int           stepsOk(const HostSteps* steps);
/* A question to the host, asked after a request on a document failed: 1
** when the document is gone (the host no longer gives its name), 0 when it
** is there, or for id 0.  Its failure is its answer, never a failure of the
** caller's requests: the latch does not see it. */
int           documentClosed(int32_t docId);
/* The state this file owns back to what it is at load, the lists it holds
** released. */
void          resetHostRequests(void);

/* Where promptString puts the default answer and the host the user's. */
extern char promptBuffer[256];

/* Module-owned copies of the lists the last open and save returned. */
extern PropertyValueList openReturnList;
extern PropertyValueList saveReturnList;

int32_t      requestNotification(int32_t code, int32_t on);
void         bailOut(void);
int32_t      openDocument(const char* fileName, const PropertyValueList* params,
                          PropertyValueList** returnList);
int32_t      saveDocument(int32_t docId, const char* fileName,
                          const PropertyValueList* params, PropertyValueList** returnList);
int32_t      hostOp32(int32_t docId, int32_t objectId, int32_t number);
int32_t      closeObject(int32_t objectId, int32_t flags);
int32_t      clearSelection(int32_t docId, int32_t flags);
int32_t      copySelection(int32_t docId, int32_t flags);
int32_t      pasteClipboard(int32_t docId, int32_t flags);
int32_t      hostOp51(int32_t docId);
int32_t      alert(const char* message, int32_t alertType);
int32_t      promptString(char** answer, const char* message, const char* defaultText);
char*        getClientName(void);
int32_t      getNamedObject(int32_t docId, int32_t objectType, const char* name);
int32_t      newElement(int32_t docId, int32_t definitionId, const TextLocation* where);
TextLocation addText(int32_t docId, const TextLocation* where, const char* text);
void         hostOp89(int32_t docId, int32_t definitionId);
int32_t      getInt(int32_t container, int32_t object, int32_t property);
void         setInt(int32_t container, int32_t object, int32_t property, int32_t value);
char*        getString(int32_t container, int32_t object, int32_t property);
void         setString(int32_t container, int32_t object, int32_t property, const char* value);
int32_t      getId(int32_t container, int32_t object, int32_t property);
void         setId(int32_t container, int32_t object, int32_t property, int32_t id);
void         setStrings(int32_t container, int32_t object, int32_t property,
                        const StringList* list);
TextRange    getTextRange(int32_t container, int32_t object, int32_t property);
void         setTextRange(int32_t container, int32_t object, int32_t property,
                          const TextRange* range);
TextItemList getText(int32_t container, int32_t object, int32_t itemFlags);
int32_t      openResource(int32_t resourceType, const char* name);
int32_t      dialogItemId(int32_t dialogId, int32_t itemNumber);
int32_t      showModelessDialog(int32_t dialogCode, int32_t dialogId);
int32_t      showModalDialog(int32_t dialogCode, int32_t dialogId);
void         beginBracket(void);
int32_t      endBracket(void);
int32_t      setCallbackReturn(int32_t value);
int32_t      defineCommand(int32_t code, const char* name, const char* label,
                           const char* shortcut);
int32_t      addToMenu(int32_t menuId, int32_t itemId);
int32_t      defineAndAddCommand(int32_t code, int32_t menuId, const char* name,
                                 const char* label, const char* shortcut);
void         setElementRange(int32_t container, int32_t object, int32_t property,
                             const ElementRange* range);

#endif
