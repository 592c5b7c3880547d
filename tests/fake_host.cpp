// The recording fake host used by the request-layer tests.
#include "tests/fake_host.h"

#include <stdlib.h>
#include <string.h>

#include "host/host_codes.h"

// The callback gets nothing but the request record, so script and log have to live in this one
// shared instance. A test fills answer and calls the module; the module's request arrives in
// fakeHostCallback(), which logs it in seen and writes the answer back through the argument words
// that slotTable marks as addresses.
FakeHost fakeHost;

// Columns: opcode, argument words, error slot, return-list slot, command-id
// slot, result block (positions among the argument words, -1 for none).
static const OpcodeSlots slotTable[] = {
    {OP_REQUEST_NOTIFICATION, 2, -1, -1, -1, -1},
    {OP_BAIL_OUT, 0, -1, -1, -1, -1},
    {OP_OPEN_DOCUMENT, 4, 3, 2, -1, -1},
    {OP_SAVE_DOCUMENT, 5, 4, 3, -1, -1},
    {OP_HOST_OP_32, 3, -1, -1, -1, -1},
    {OP_CLOSE_OBJECT, 2, -1, -1, -1, -1},
    {OP_CLEAR_SELECTION, 2, -1, -1, -1, -1},
    {OP_COPY_SELECTION, 2, -1, -1, -1, -1},
    {OP_PASTE_CLIPBOARD, 2, -1, -1, -1, -1},
    {OP_HOST_OP_51, 1, -1, -1, -1, -1},
    {OP_ALERT, 2, -1, -1, -1, -1},
    {OP_PROMPT_STRING, 2, -1, -1, -1, -1},
    {OP_GET_CLIENT_NAME, 1, 0, -1, -1, -1},
    {OP_GET_NAMED_OBJECT, 4, 3, -1, -1, -1},
    {OP_NEW_ELEMENT, 4, 3, -1, -1, -1},
    {OP_ADD_TEXT, 4, -1, -1, -1, 3},
    {OP_HOST_OP_89, 2, -1, -1, -1, -1},
    {OP_GET_INT, 4, 3, -1, -1, -1},
    {OP_SET_INT, 4, -1, -1, -1, -1},
    {OP_GET_STRING, 4, 3, -1, -1, -1},
    {OP_SET_STRING, 4, -1, -1, -1, -1},
    {OP_GET_ID, 4, 3, -1, -1, -1},
    {OP_SET_ID, 4, -1, -1, -1, -1},
    {OP_SET_STRINGS, 4, -1, -1, -1, -1},
    {OP_GET_TEXT_RANGE, 4, -1, -1, -1, 3},
    {OP_SET_TEXT_RANGE, 4, -1, -1, -1, -1},
    {OP_GET_TEXT, 4, -1, -1, -1, 3},
    {OP_OPEN_RESOURCE, 2, -1, -1, -1, -1},
    {OP_DIALOG_ITEM_ID, 2, -1, -1, -1, -1},
    {OP_SHOW_MODELESS_DIALOG, 2, -1, -1, -1, -1},
    {OP_SHOW_MODAL_DIALOG, 2, -1, -1, -1, -1},
    {OP_BEGIN_BRACKET, 0, -1, -1, -1, -1},
    {OP_END_BRACKET, 0, -1, -1, -1, -1},
    {OP_SET_CALLBACK_RETURN, 1, -1, -1, -1, -1},
    {OP_DEFINE_COMMAND, 5, -1, -1, 4, -1},
    {OP_ADD_TO_MENU, 2, -1, -1, -1, -1},
    {OP_DEFINE_AND_ADD_COMMAND, 6, -1, -1, 5, -1},
    {OP_SET_ELEMENT_RANGE, 4, -1, -1, -1, -1},
};

// Gives null for an opcode without a row. The callback then writes through no argument word, but
// still records the request and fills in its reply.
const OpcodeSlots* opcodeSlots(intptr_t opcode)
{
    for (const OpcodeSlots& slots : slotTable)
        if (slots.opcode == opcode) return &slots;
    return nullptr;
}

void FakeHost::reset()
{
    // Dropping the answer belongs with this: its reply, returnList and items may point into the
    // blocks freed here. After a bare reclaim(), a test has to script new pointers before the next
    // request that reads them.
    reclaim();
    answer = FakeAnswer{};
    seen.clear();
}

void FakeHost::reclaim()
{
    for (auto& handed : handedOver) {
        // The overwrite makes a stale pointer read 0xDD bytes instead of text that still looks
        // right.
        memset(handed.first, 0xDD, handed.second);
        free(handed.first);
    }
    // Forgetting the blocks makes a second call harmless, as when TearDown() reclaims and the next
    // SetUp() resets.
    handedOver.clear();
}

void* FakeHost::block(size_t size)
{
    // A size of 0 becomes 1, so an empty list still gets a block of its own. The zero fill matters
    // too: propertyList() never sets the name of an int entry and relies on it being null.
    void* block = calloc(1, size ? size : 1);
    handedOver.push_back({block, size ? size : 1});
    return block;
}

char* FakeHost::string(const char* text)
{
    // Needs a non-null text; callers with an optional string test it first.
    size_t length = strlen(text);
    char* copy = (char*)block(length + 1);
    memcpy(copy, text, length + 1);
    return copy;
}

// Entries {code, string value or null}; a null value gives an int entry of
// value code * 10, a string value a type-3 entry named "p<code>".
PropertyValueList* FakeHost::propertyList(
    const std::vector<std::pair<int32_t, const char*>>& entries)
{
    // The list, its array, each name and each string are separate blocks, so a copy that is
    // shallow at any level is left with a freed pointer after reclaim(). For example, {5, "yes"}
    // gives the name "p5" and a string, {9, null} no name and the number 90.
    PropertyValueList* list = (PropertyValueList*)block(sizeof(PropertyValueList));
    list->len = (int32_t)entries.size();
    list->val = (PropertyValue*)block(entries.size() * sizeof(PropertyValue));
    for (size_t i = 0; i < entries.size(); i++) {
        PropertyValue& entry = list->val[i];
        entry.code = entries[i].first;
        if (entries[i].second) {
            entry.name = string(("p" + std::to_string(entry.code)).c_str());
            entry.value.type = 3;
            entry.value.payload[0] = (intptr_t)string(entries[i].second);
        } else {
            entry.value.type = 1;
            entry.value.payload[0] = entry.code * 10;
        }
    }
    return list;
}

// Items {data type, string}: a type-1 item holds the string, any other the
// number 1000 + its position.
TextItemList FakeHost::textItems(const std::vector<std::pair<int32_t, const char*>>& items)
{
    // The list itself goes back by value; the array and the strings are the host's. Offsets run 0,
    // 5, 10 and so on, which lets a test tell the positions apart.
    TextItemList list{(int32_t)items.size(), nullptr};
    list.val = (TextItem*)block(items.size() * sizeof(TextItem));
    for (size_t i = 0; i < items.size(); i++) {
        list.val[i].offset = (int32_t)i * 5;
        list.val[i].dataType = items[i].first;
        // A type-1 item without text keeps a null string, the case in which the module's copy has
        // to turn null into "".
        if (items[i].first == 1)
            list.val[i].value.string = items[i].second ? string(items[i].second) : nullptr;
        else
            list.val[i].value.number = 1000 + (int32_t)i;
    }
    return list;
}

static void* argumentAddress(const HostRequest* request, int position)
{
    // Null comes back both for a position of -1 and for an argument word of 0, so the callers' one
    // test covers both.
    return position < 0 ? nullptr : (void*)request->args[position];
}

intptr_t HOSTCALL fakeHostCallback(HostRequest* request)
{
    SeenRequest seen;
    // Copied before anything is answered, so the log shows the record as the module sent it. Its
    // pointers are good for comparing addresses later, not for reading through.
    seen.record = *request;
    const OpcodeSlots* slots = opcodeSlots(request->opcode);
    const FakeAnswer& answer = fakeHost.answer;
    if (slots) {
        // Both slots are read before the writes below, since afterwards nobody could tell whether
        // the module had cleared them.
        if (auto slot = (int32_t*)argumentAddress(request, slots->commandIdSlot))
            seen.commandIdBefore = *slot;
        if (auto slot = (PropertyValueList**)argumentAddress(request, slots->returnListSlot))
            seen.returnListBefore = (intptr_t)*slot;

        // Written even when it is 0, and the return list even when it is null. The command id
        // alone can be held back, to leave the slot as the module set it.
        if (auto slot = (int32_t*)argumentAddress(request, slots->errorSlot))
            *slot = answer.errorSlot;
        if (auto slot = (const PropertyValueList**)argumentAddress(request, slots->returnListSlot))
            *slot = answer.returnList;
        if (auto slot = (int32_t*)argumentAddress(request, slots->commandIdSlot))
            if (answer.writeCommandId) *slot = answer.commandId;
        // The block is filled whatever the reply says, so a test can check that the module ignores
        // it after a failure.
        if (void* result = argumentAddress(request, slots->resultBlock)) {
            if (request->opcode == OP_ADD_TEXT) memcpy(result, &answer.location, sizeof(TextLocation));
            if (request->opcode == OP_GET_TEXT_RANGE) memcpy(result, &answer.range, sizeof(TextRange));
            if (request->opcode == OP_GET_TEXT) memcpy(result, &answer.items, sizeof(TextItemList));
        }
    }
    if (request->opcode == OP_PROMPT_STRING) {
        char* buffer = (char*)request->args[1];
        // Reads up to the first NUL, so the module must have terminated the default it offers.
        seen.promptOffered = buffer;
        if (answer.writePrompt) {
            size_t length = answer.prompt.size();
            // A prompt of 255 characters still fits with its terminator, 256 bytes in all. From
            // 256 on the buffer is filled to the end and no terminator is written.
            if (length >= 256) {
                memcpy(buffer, answer.prompt.data(), 256);
            } else {
                memcpy(buffer, answer.prompt.c_str(), length + 1);
            }
        }
    }
    request->reply = answer.reply;
    request->hostError = answer.hostError;
    // Growing the vector may move its elements, so a reference into seen holds only until the next
    // request.
    fakeHost.seen.push_back(seen);
    return 0;
}
