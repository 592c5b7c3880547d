/* The catalogue of host operations: one row per opcode the module uses. */
#include "hostsim/model/host_catalogue.h"

#include <string.h>

namespace {

/* opcode, name, argument letters (see host_catalogue.h), failure word, handler */
const SimOperation catalogue[] = {
    {  8, "requestNotification", "ii",     SIM_FAIL_REPLY,      simOpRequestNotification },
    { 15, "bailOut",             "",       SIM_FAIL_NONE,       simOpBailOut },
    { 18, "openDocument",        "sPre",   SIM_FAIL_SLOT,       simOpOpenDocument },
    { 24, "saveDocument",        "isPre",  SIM_FAIL_SLOT,       simOpSaveDocument },
    { 32, "hostOp32",            "iii",    SIM_FAIL_REPLY,      simOpHostOp32 },
    { 37, "closeObject",         "ii",     SIM_FAIL_REPLY,      simOpCloseObject },
    { 39, "clearSelection",      "ii",     SIM_FAIL_REPLY,      simOpClearSelection },
    { 41, "copySelection",       "ii",     SIM_FAIL_REPLY,      simOpCopySelection },
    { 42, "pasteClipboard",      "ii",     SIM_FAIL_REPLY,      simOpPasteClipboard },
    { 51, "hostOp51",            "i",      SIM_FAIL_REPLY,      simOpHostOp51 },
    { 54, "alert",               "si",     SIM_FAIL_HOST_ERROR, simOpAlert },
    { 57, "promptString",        "sp",     SIM_FAIL_HOST_ERROR, simOpPromptString },
    { 61, "getClientName",       "e",      SIM_FAIL_SLOT,       simOpGetClientName },
    { 63, "getNamedObject",      "iise",   SIM_FAIL_SLOT,       simOpGetNamedObject },
    { 69, "newElement",          "iiLe",   SIM_FAIL_SLOT,       simOpNewElement },
    { 74, "addText",             "iLsl",   SIM_FAIL_REPLY,      simOpAddText },
    { 89, "hostOp89",            "ii",     SIM_FAIL_REPLY,      simOpHostOp89 },
    { 92, "getInt",              "iiie",   SIM_FAIL_SLOT,       simOpGetInt },
    { 94, "setInt",              "iiii",   SIM_FAIL_REPLY,      simOpSetInt },
    {100, "getString",           "iiie",   SIM_FAIL_SLOT,       simOpGetString },
    {101, "setString",           "iiis",   SIM_FAIL_REPLY,      simOpSetString },
    {102, "getId",               "iiie",   SIM_FAIL_SLOT,       simOpGetId },
    {103, "setId",               "iiii",   SIM_FAIL_REPLY,      simOpSetId },
    {105, "setStrings",          "iiiS",   SIM_FAIL_REPLY,      simOpSetStrings },
    {108, "getTextRange",        "iiig",   SIM_FAIL_REPLY,      simOpGetTextRange },
    {109, "setTextRange",        "iiiR",   SIM_FAIL_REPLY,      simOpSetTextRange },
    {126, "getText",             "iiit",   SIM_FAIL_REPLY,      simOpGetText },
    {129, "openResource",        "is",     SIM_FAIL_HOST_ERROR, simOpOpenResource },
    {130, "dialogItemId",        "ii",     SIM_FAIL_HOST_ERROR, simOpDialogItemId },
    {131, "showModelessDialog",  "ii",     SIM_FAIL_REPLY,      simOpShowModelessDialog },
    {132, "showModalDialog",     "ii",     SIM_FAIL_REPLY,      simOpShowModalDialog },
    {142, "beginBracket",        "",       SIM_FAIL_NONE,       simOpBeginBracket },
    {143, "endBracket",          "",       SIM_FAIL_REPLY,      simOpEndBracket },
    {149, "setCallbackReturn",   "i",      SIM_FAIL_NONE,       simOpSetCallbackReturn },
    {152, "defineCommand",       "isssc",  SIM_FAIL_REPLY,      simOpDefineCommand },
    {154, "addToMenu",           "ii",     SIM_FAIL_REPLY,      simOpAddToMenu },
    {156, "defineAndAddCommand", "iisssc", SIM_FAIL_REPLY,      simOpDefineAndAddCommand },
    {161, "setElementRange",     "iiiE",   SIM_FAIL_REPLY,      simOpSetElementRange },
};

const int catalogueSize = (int)(sizeof(catalogue) / sizeof(catalogue[0]));

}  // namespace

const SimOperation* simOperation(int32_t opcode)
{
    for (int i = 0; i < catalogueSize; i++)
        if (catalogue[i].opcode == opcode) return &catalogue[i];
    return nullptr;
}

const SimOperation* simCatalogueEntries(int* count)
{
    *count = catalogueSize;
    return catalogue;
}

int32_t simArgInt(const SimCall* call, int i)
{
    return (int32_t)call->request->args[i];
}

const char* simArgString(const SimCall* call, int i)
{
    return (const char*)call->request->args[i];
}

void* simArgPointer(const SimCall* call, int i)
{
    return (void*)call->request->args[i];
}

int simArgIndex(const SimOperation* op, char letter)
{
    const char* found = strchr(op->arguments, letter);
    return found != nullptr ? (int)(found - op->arguments) : -1;
}
