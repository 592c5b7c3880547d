/* The request record and one function per host operation.
**
** Each function builds a HostRequest in its own stack frame (client id,
** opcode, argument words), calls the host's request function kept in
** hostLink, reads the failure word, latches a nonzero one into lastHostError
** and gives its result.  Strings and lists the host hands back belong to the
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

/* The last nonzero failure word of any request.  Never cleared here: a caller
** that must know whether one request failed sets it to 0 just before. */
extern int32_t lastHostError;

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
