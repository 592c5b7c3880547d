/* The host operations on documents, selections, the clipboard, text,
** alerts, dialogs, menus, commands and notifications: one function each.
**
** Each fills its argument words in the host's order, sends the request and
** reads its failure word: reply, an error slot or hostError.  A nonzero one
** is latched into lastHostError and the failure result given.
*/
#include "host/host_requests.h"

#include "host/host_codes.h"
#include "host/request_sequence.h"

/* Turns the delivery of one notification code on (1) or off (0). */
int32_t requestNotification(int32_t code, int32_t on)
{
    HostRequest request = {};
    request.args[0] = code;
    request.args[1] = on;
    sendHostRequest(OP_REQUEST_NOTIFICATION, &request);
    return latchFailure(request.reply);
}

/* Asks the host to give up on the module; the call returns all the same. */
void bailOut(void)
{
    HostRequest request = {};
    sendHostRequest(OP_BAIL_OUT, &request);
}

int32_t hostOp32(int32_t docId, int32_t objectId, int32_t number)
{
    HostRequest request = {};
    request.args[0] = docId;
    request.args[1] = objectId;
    request.args[2] = number;
    sendHostRequest(OP_HOST_OP_32, &request);
    return latchFailure(request.reply);
}

int32_t closeObject(int32_t objectId, int32_t flags)
{
    HostRequest request = {};
    request.args[0] = objectId;
    request.args[1] = flags;
    sendHostRequest(OP_CLOSE_OBJECT, &request);
    return latchFailure(request.reply);
}

/* Deletes the document's current selection. */
int32_t clearSelection(int32_t docId, int32_t flags)
{
    HostRequest request = {};
    request.args[0] = docId;
    request.args[1] = flags;
    sendHostRequest(OP_CLEAR_SELECTION, &request);
    return latchFailure(request.reply);
}

int32_t copySelection(int32_t docId, int32_t flags)
{
    HostRequest request = {};
    request.args[0] = docId;
    request.args[1] = flags;
    sendHostRequest(OP_COPY_SELECTION, &request);
    return latchFailure(request.reply);
}

int32_t pasteClipboard(int32_t docId, int32_t flags)
{
    HostRequest request = {};
    request.args[0] = docId;
    request.args[1] = flags;
    sendHostRequest(OP_PASTE_CLIPBOARD, &request);
    return latchFailure(request.reply);
}

int32_t hostOp51(int32_t docId)
{
    HostRequest request = {};
    request.args[0] = docId;
    sendHostRequest(OP_HOST_OP_51, &request);
    return latchFailure(request.reply);
}

/* The user's answer (0 for OK or Yes), or -1 when the host could not ask. */
int32_t alert(const char* message, int32_t alertType)
{
    HostRequest request = {};
    request.args[0] = addressWord(message);
    request.args[1] = alertType;
    sendHostRequest(OP_ALERT, &request);
    if (latchFailure(request.hostError)) return -1;
    return replyValue(&request);
}

/* A copy of the name the host runs the module under (the caller frees it);
** a null name gives an empty string; null on failure. */
char* getClientName(void)
{
    HostRequest request = {};
    int32_t error;   /* the error slot: the host always writes it */
    request.args[0] = slotWord(&error);
    sendHostRequest(OP_GET_CLIENT_NAME, &request);
    if (latchFailure(error)) return NULL;
    return copyValueString((const char*)request.reply);
}

/* The id of the object of that type and name, 0 on failure. */
int32_t getNamedObject(int32_t docId, int32_t objectType, const char* name)
{
    HostRequest request = {};
    int32_t error;   /* the error slot: the host always writes it */
    request.args[0] = docId;
    request.args[1] = objectType;
    request.args[2] = addressWord(name);
    request.args[3] = slotWord(&error);
    sendHostRequest(OP_GET_NAMED_OBJECT, &request);
    if (latchFailure(error)) return 0;
    return replyValue(&request);
}

/* The new element, 0 on failure. */
int32_t newElement(int32_t docId, int32_t definitionId, const TextLocation* where)
{
    HostRequest request = {};
    int32_t error;   /* the error slot: the host always writes it */
    request.args[0] = docId;
    request.args[1] = definitionId;
    request.args[2] = addressWord(where);
    request.args[3] = slotWord(&error);
    sendHostRequest(OP_NEW_ELEMENT, &request);
    if (latchFailure(error)) return 0;
    return replyValue(&request);
}

/* The location the host reports after the inserted text; {0, 0} on failure. */
TextLocation addText(int32_t docId, const TextLocation* where, const char* text)
{
    HostRequest request = {};
    TextLocation block;   /* the result block: the host writes it */
    request.args[0] = docId;
    request.args[1] = addressWord(where);
    request.args[2] = addressWord(text);
    request.args[3] = slotWord(&block);
    sendHostRequest(OP_ADD_TEXT, &request);
    if (latchFailure(request.reply)) return TextLocation{0, 0};
    return block;
}

void hostOp89(int32_t docId, int32_t definitionId)
{
    HostRequest request = {};
    request.args[0] = docId;
    request.args[1] = definitionId;
    sendHostRequest(OP_HOST_OP_89, &request);
    latchFailure(request.reply);
}

/* The dialog opened from the module's resources, 0 on failure. */
int32_t openResource(int32_t resourceType, const char* name)
{
    HostRequest request = {};
    request.args[0] = resourceType;
    request.args[1] = addressWord(name);
    sendHostRequest(OP_OPEN_RESOURCE, &request);
    if (latchFailure(request.hostError)) return 0;
    return replyValue(&request);
}

/* The id of the dialog's item with that number, 0 on failure. */
int32_t dialogItemId(int32_t dialogId, int32_t itemNumber)
{
    HostRequest request = {};
    request.args[0] = dialogId;
    request.args[1] = itemNumber;
    sendHostRequest(OP_DIALOG_ITEM_ID, &request);
    if (latchFailure(request.hostError)) return 0;
    return replyValue(&request);
}

/* The two show operations give 0 whatever happens; a failure latches -1,
** not the host's status. */
static int32_t showDialog(int32_t opcode, int32_t dialogCode, int32_t dialogId)
{
    HostRequest request = {};
    request.args[0] = dialogCode;
    request.args[1] = dialogId;
    sendHostRequest(opcode, &request);
    if (replyValue(&request) != 0) latchFailure(-1);
    return 0;
}

int32_t showModelessDialog(int32_t dialogCode, int32_t dialogId)
{
    return showDialog(OP_SHOW_MODELESS_DIALOG, dialogCode, dialogId);
}

int32_t showModalDialog(int32_t dialogCode, int32_t dialogId)
{
    return showDialog(OP_SHOW_MODAL_DIALOG, dialogCode, dialogId);
}

void beginBracket(void)
{
    HostRequest request = {};
    sendHostRequest(OP_BEGIN_BRACKET, &request);
}

int32_t endBracket(void)
{
    HostRequest request = {};
    sendHostRequest(OP_END_BRACKET, &request);
    return latchFailure(request.reply);
}

/* Tells the host the module's answer to the event being handled.  Nothing is
** latched. */
int32_t setCallbackReturn(int32_t value)
{
    HostRequest request = {};
    request.args[0] = value;
    sendHostRequest(OP_SET_CALLBACK_RETURN, &request);
    return replyValue(&request);
}

/* The command id the host wrote into the slot, 0 when it wrote none. */
int32_t defineCommand(int32_t code, const char* name, const char* label, const char* shortcut)
{
    HostRequest request = {};
    int32_t commandId = 0;   /* the command-id slot */
    request.args[0] = code;
    request.args[1] = addressWord(name);
    request.args[2] = addressWord(label);
    request.args[3] = addressWord(shortcut);
    request.args[4] = slotWord(&commandId);
    sendHostRequest(OP_DEFINE_COMMAND, &request);
    latchFailure(request.reply);
    return commandId;
}

int32_t addToMenu(int32_t menuId, int32_t itemId)
{
    HostRequest request = {};
    request.args[0] = menuId;
    request.args[1] = itemId;
    sendHostRequest(OP_ADD_TO_MENU, &request);
    return latchFailure(request.reply);
}

/* As defineCommand, and the command is added to the menu. */
int32_t defineAndAddCommand(int32_t code, int32_t menuId, const char* name, const char* label,
                            const char* shortcut)
{
    HostRequest request = {};
    int32_t commandId = 0;   /* the command-id slot */
    request.args[0] = code;
    request.args[1] = menuId;
    request.args[2] = addressWord(name);
    request.args[3] = addressWord(label);
    request.args[4] = addressWord(shortcut);
    request.args[5] = slotWord(&commandId);
    sendHostRequest(OP_DEFINE_AND_ADD_COMMAND, &request);
    latchFailure(request.reply);
    return commandId;
}
