/* The host operations that read and write one property of an object, and
** that read an object's text: one function each.
**
** The object is named by two words, its container (the document, dialog or
** menu it lives in; 0 for one that stands alone) and the object itself (0 is
** the session), followed by the property code.
*/
#include "host/host_requests.h"

#include "host/host_codes.h"
#include "host/request_sequence.h"
#include "support/memory.h"

/* The arguments every property request starts with. */
static void addressProperty(HostRequest* request, int32_t container, int32_t object,
                            int32_t property)
{
    request->args[0] = container;
    request->args[1] = object;
    request->args[2] = property;
}

/* The value, 0 on failure. */
int32_t getInt(int32_t container, int32_t object, int32_t property)
{
    HostRequest request = {};
    int32_t error;   /* the error slot: the host always writes it */
    addressProperty(&request, container, object, property);
    request.args[3] = slotWord(&error);
    sendHostRequest(OP_GET_INT, &request);
    if (latchFailure(error)) return 0;
    return replyValue(&request);
}

void setInt(int32_t container, int32_t object, int32_t property, int32_t value)
{
    HostRequest request = {};
    addressProperty(&request, container, object, property);
    request.args[3] = value;
    sendHostRequest(OP_SET_INT, &request);
    latchFailure(request.reply);
}

/* A copy of the string (the caller frees it); a null string gives an empty
** one; null on failure. */
char* getString(int32_t container, int32_t object, int32_t property)
{
    HostRequest request = {};
    int32_t error;   /* the error slot: the host always writes it */
    addressProperty(&request, container, object, property);
    request.args[3] = slotWord(&error);
    sendHostRequest(OP_GET_STRING, &request);
    if (latchFailure(error)) return NULL;
    return copyValueString((const char*)request.reply);
}

int documentClosed(int32_t docId)
{
    /* Every document the host holds has a name; a closed one's id names
    ** nothing.  The name itself is not needed. */
    int closed = 0;
    if (docId != 0) {
        HostRequest request = {};
        int32_t error = 0;   /* the error slot: the host always writes it */
        addressProperty(&request, 0, docId, PROP_NAME);
        request.args[3] = slotWord(&error);
        sendHostQuestion(OP_GET_STRING, &request);
        closed = error != 0;
    }
    return closed;
}

void setString(int32_t container, int32_t object, int32_t property, const char* value)
{
    HostRequest request = {};
    addressProperty(&request, container, object, property);
    request.args[3] = addressWord(value);
    sendHostRequest(OP_SET_STRING, &request);
    latchFailure(request.reply);
}

/* The id, 0 on failure. */
int32_t getId(int32_t container, int32_t object, int32_t property)
{
    HostRequest request = {};
    int32_t error;   /* the error slot: the host always writes it */
    addressProperty(&request, container, object, property);
    request.args[3] = slotWord(&error);
    sendHostRequest(OP_GET_ID, &request);
    if (latchFailure(error)) return 0;
    return replyValue(&request);
}

void setId(int32_t container, int32_t object, int32_t property, int32_t id)
{
    HostRequest request = {};
    addressProperty(&request, container, object, property);
    request.args[3] = id;
    sendHostRequest(OP_SET_ID, &request);
    latchFailure(request.reply);
}

void setStrings(int32_t container, int32_t object, int32_t property, const StringList* list)
{
    HostRequest request = {};
    addressProperty(&request, container, object, property);
    request.args[3] = addressWord(list);
    sendHostRequest(OP_SET_STRINGS, &request);
    latchFailure(request.reply);
}

/* The range the host wrote, all zero on failure. */
TextRange getTextRange(int32_t container, int32_t object, int32_t property)
{
    HostRequest request = {};
    TextRange block;   /* the result block: the host writes it */
    addressProperty(&request, container, object, property);
    request.args[3] = slotWord(&block);
    sendHostRequest(OP_GET_TEXT_RANGE, &request);
    if (latchFailure(request.reply)) return TextRange{{0, 0}, {0, 0}};
    return block;
}

void setTextRange(int32_t container, int32_t object, int32_t property, const TextRange* range)
{
    HostRequest request = {};
    addressProperty(&request, container, object, property);
    request.args[3] = addressWord(range);
    sendHostRequest(OP_SET_TEXT_RANGE, &request);
    latchFailure(request.reply);
}

/* A deep copy of the object's text items (the caller frees it with
** freeTextItemList); the empty list on failure.  The host's own list stays
** the host's. */
TextItemList getText(int32_t container, int32_t object, int32_t itemFlags)
{
    HostRequest request = {};
    TextItemList block;   /* the result block: the host writes its list here */
    request.args[0] = container;
    request.args[1] = object;
    request.args[2] = itemFlags;
    request.args[3] = slotWord(&block);
    sendHostRequest(OP_GET_TEXT, &request);
    if (latchFailure(request.reply)) return TextItemList{0, NULL};
    return copyTextItemList(&block);
}

void setElementRange(int32_t container, int32_t object, int32_t property,
                     const ElementRange* range)
{
    HostRequest request = {};
    addressProperty(&request, container, object, property);
    request.args[3] = addressWord(range);
    sendHostRequest(OP_SET_ELEMENT_RANGE, &request);
    latchFailure(request.reply);
}
