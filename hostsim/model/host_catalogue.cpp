/* The catalogue of host operations: one row per opcode the module uses. */
#include "hostsim/model/host_catalogue.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

/* opcode, name, argument letters and argument names (see host_catalogue.h),
** failure word, handler */
const SimOperation catalogue[] = {
    {  8, "requestNotification", "ii",     "code on",                                 SIM_FAIL_REPLY,      simOpRequestNotification },
    { 15, "bailOut",             "",       "",                                        SIM_FAIL_NONE,       simOpBailOut },
    { 18, "openDocument",        "sPre",   "path params returnList error",            SIM_FAIL_SLOT,       simOpOpenDocument },
    { 24, "saveDocument",        "isPre",  "document path params returnList error",   SIM_FAIL_SLOT,       simOpSaveDocument },
    { 32, "hostOp32",            "iii",    "document object number",                  SIM_FAIL_REPLY,      simOpHostOp32 },
    { 37, "closeObject",         "ii",     "object flags",                            SIM_FAIL_REPLY,      simOpCloseObject },
    { 39, "clearSelection",      "ii",     "document flags",                          SIM_FAIL_REPLY,      simOpClearSelection },
    { 41, "copySelection",       "ii",     "document flags",                          SIM_FAIL_REPLY,      simOpCopySelection },
    { 42, "pasteClipboard",      "ii",     "document flags",                          SIM_FAIL_REPLY,      simOpPasteClipboard },
    { 51, "hostOp51",            "i",      "document",                                SIM_FAIL_REPLY,      simOpHostOp51 },
    { 54, "alert",               "si",     "message type",                            SIM_FAIL_HOST_ERROR, simOpAlert },
    { 57, "promptString",        "sp",     "message buffer",                          SIM_FAIL_HOST_ERROR, simOpPromptString },
    { 61, "getClientName",       "e",      "error",                                   SIM_FAIL_SLOT,       simOpGetClientName },
    { 63, "getNamedObject",      "iise",   "document type name error",                SIM_FAIL_SLOT,       simOpGetNamedObject },
    { 69, "newElement",          "iiLe",   "document definition location error",      SIM_FAIL_SLOT,       simOpNewElement },
    { 74, "addText",             "iLsl",   "document location text placed",           SIM_FAIL_REPLY,      simOpAddText },
    { 89, "hostOp89",            "ii",     "document definition",                     SIM_FAIL_REPLY,      simOpHostOp89 },
    { 92, "getInt",              "iiie",   "container object property error",         SIM_FAIL_SLOT,       simOpGetInt },
    { 94, "setInt",              "iiii",   "container object property value",         SIM_FAIL_REPLY,      simOpSetInt },
    {100, "getString",           "iiie",   "container object property error",         SIM_FAIL_SLOT,       simOpGetString },
    {101, "setString",           "iiis",   "container object property value",         SIM_FAIL_REPLY,      simOpSetString },
    {102, "getId",               "iiie",   "container object property error",         SIM_FAIL_SLOT,       simOpGetId },
    {103, "setId",               "iiii",   "container object property value",         SIM_FAIL_REPLY,      simOpSetId },
    {105, "setStrings",          "iiiS",   "container object property list",          SIM_FAIL_REPLY,      simOpSetStrings },
    {108, "getTextRange",        "iiig",   "container object property range",         SIM_FAIL_REPLY,      simOpGetTextRange },
    {109, "setTextRange",        "iiiR",   "container object property range",         SIM_FAIL_REPLY,      simOpSetTextRange },
    {126, "getText",             "iiit",   "container object flags items",            SIM_FAIL_REPLY,      simOpGetText },
    {129, "openResource",        "is",     "type name",                               SIM_FAIL_HOST_ERROR, simOpOpenResource },
    {130, "dialogItemId",        "ii",     "dialog number",                           SIM_FAIL_HOST_ERROR, simOpDialogItemId },
    {131, "showModelessDialog",  "ii",     "code dialog",                             SIM_FAIL_REPLY,      simOpShowModelessDialog },
    {132, "showModalDialog",     "ii",     "code dialog",                             SIM_FAIL_REPLY,      simOpShowModalDialog },
    {142, "beginBracket",        "",       "",                                        SIM_FAIL_NONE,       simOpBeginBracket },
    {143, "endBracket",          "",       "",                                        SIM_FAIL_REPLY,      simOpEndBracket },
    {149, "setCallbackReturn",   "i",      "value",                                   SIM_FAIL_NONE,       simOpSetCallbackReturn },
    {152, "defineCommand",       "isssc",  "code name label shortcut commandId",      SIM_FAIL_REPLY,      simOpDefineCommand },
    {154, "addToMenu",           "ii",     "menu item",                               SIM_FAIL_REPLY,      simOpAddToMenu },
    {156, "defineAndAddCommand", "iisssc", "code menu name label shortcut commandId", SIM_FAIL_REPLY,      simOpDefineAndAddCommand },
    {161, "setElementRange",     "iiiE",   "container object property range",         SIM_FAIL_REPLY,      simOpSetElementRange },
};

// Computed from the table, so a new row is found by the lookups without a count to update.
const int catalogueSize = (int)(sizeof(catalogue) / sizeof(catalogue[0]));

}  // namespace

// Walks the rows in order and gives the first match, so an opcode must have only one row to be
// answered predictably. The pointer goes into a constant table: it stays valid for the whole run
// and nobody frees it.
const SimOperation* simOperation(int32_t opcode)
{
    for (int i = 0; i < catalogueSize; i++)
        if (catalogue[i].opcode == opcode) return &catalogue[i];
    return nullptr;
}

// Lends the table itself, not a copy; the caller must stay below the count, as no end row marks
// the last entry.
const SimOperation* simCatalogueEntries(int* count)
{
    *count = catalogueSize;
    return catalogue;
}

// The index is the position of the argument's letter in the row, counted from 0. It is not
// compared with the length of the row, so a handler must ask only for words its own row lists.
int32_t simArgInt(const SimCall* call, int i)
{
    // Keeps the low 32 bits of the word, which is all that a letter i argument carries.
    return (int32_t)call->request->args[i];
}

// The word is taken as an address and no text is copied: the string remains the module's, and a
// null word comes back as null for the handler to test.
const char* simArgString(const SimCall* call, int i)
{
    return (const char*)call->request->args[i];
}

void* simArgPointer(const SimCall* call, int i)
{
    return (void*)call->request->args[i];
}

// Letters are case-sensitive, as s and S are different kinds. For getNamedObject, "iise", the
// letter s gives 2 and e gives 3; i gives 0, so the second i can only be reached by its name or
// its index.
int simArgIndex(const SimOperation* op, char letter)
{
    const char* found = strchr(op->arguments, letter);
    return found != nullptr ? (int)(found - op->arguments) : -1;
}

// Counts the words of the row's name list until one matches; this works because names and letters
// stand in the same order. For saveDocument, "params" passes document (0) and path (1) and gives
// 2.
int simArgSlot(int32_t opcode, const char* name)
{
    const SimOperation* op = simOperation(opcode);
    if (op == nullptr) return -1;
    size_t length = strlen(name);
    int slot = 0;
    // An operation without arguments has an empty list, so the loop never starts and the result is
    // -1.
    for (const char* word = op->names; *word != 0; slot++) {
        size_t size = strcspn(word, " ");
        // Lengths are compared first, so that a name which is only the beginning of a longer word
        // does not match it.
        if (size == length && strncmp(word, name, length) == 0) return slot;
        word += size;
        // Steps over the single space between names; after the last word there is none, and the
        // NUL ends the loop.
        if (*word == ' ') word++;
    }
    return -1;
}

intptr_t simRequestArg(const HostRequest* request, const char* name)
{
    int slot = simArgSlot((int32_t)request->opcode, name);
    // Stops before -1 could be used as an index into the argument words.
    if (slot < 0) {
        fprintf(stderr, "no argument word \"%s\" in request %d\n", name, (int)request->opcode);
        abort();
    }
    return request->args[slot];
}

// Only for operations that have an argument named "error"; for others simRequestArg aborts. The
// slot differs between operations, 0 for getClientName and 3 for openDocument, which is why it is
// looked up by name. The word must hold the address of an int32_t that still exists.
int32_t simRequestFailureSlot(const HostRequest* request)
{
    return *(const int32_t*)simRequestArg(request, "error");
}
