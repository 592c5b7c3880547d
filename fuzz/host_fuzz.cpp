// A fuzzed host: the module is driven through its entry points and every
// request is answered from the input, with no document model behind it.
// The input chooses the user's actions (start-up, initialisation, commands,
// notifications, dialog events, messages, shut-down) and, for each request
// the module makes, success or failure, the ids, numbers and strings given
// back, and the shape of the lists the host writes (host_fuzz_input.h).
//
// The host keeps its side of the contract: it writes every word the module
// reads for an opcode (the failure word, the error slot, hostError, result
// blocks), never more than a buffer holds, and lists whose counts match
// their items (or whose items are null), and delivers a modal dialog's events
// only while it shows that dialog.  It calls every entry point at any time,
// before a start-up succeeded and after a shut-down too, as a host that is
// still starting or already tearing down might: the module must make no
// request outside a session.  What it hands
// over lives until its next request or the end of the entry-point call, so
// a module that keeps it is caught by AddressSanitizer.
//
// The host may close the library document at any request (the input
// chooses): from then on every request naming that document fails, its
// name too, until an open hands its id out again for a document read from
// a file.  A save that went through leaves its file on the disk, so the
// library can be read again from where it was saved.
//
// Checked on every input: every string, list and record the module passes
// is read whole (AddressSanitizer sees a bad one); the client id is the
// one given at start-up; every bracket an entry point opens is closed when
// it returns; every label the module sets on a dialog's list is a string
// (a null name in its lists shows there); and no expression leaves the
// library, as far as the requests show it: the loss checker the tests use
// too (tests/loss_checker.h) follows every request, with every one of its
// rules, judging only by the requests and this host's answers.  A broken
// rule aborts with its reason.
#include "fuzz/host_fuzz.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz/host_fuzz_input.h"
#include "module/entry_points.h"
#include "support/file_service_session.h"
#include "host/host_codes.h"
#include "host/host_requests.h"
#include "hostsim/model/host_protocol.h"
#include "hostsim/platform/sim_console.h"
#include "hostsim/platform/sim_files.h"
#include "hostsim/platform/sim_sandbox.h"
#include "support/format.h"
#include "tests/loss_checker.h"

namespace {

using namespace hostFuzz;

const intptr_t clientId = 0x7E55;
const intptr_t poison = 0x5A5A5A5A;
const int maxSteps = 400;        // user actions per input
const int maxModalEvents = 8;    // events one showing of a modal dialog takes
const int maxModalDepth = 3;
const int recentSize = 16;
/* List items one input may have the host hand over, all lists together:
** lists nest, so a few bytes could otherwise ask for billions. */
const int32_t itemBudget = 40000;

struct FuzzHost {
    Reader*  in = nullptr;
    bool     started = false;    // a start-up returned 0, no shut-down since
    int      depth = 0;          // entry-point calls in progress
    int      brackets = 0;
    int      modalDepth = 0;
    int32_t  recent[recentSize] = {};
    int      recentCount = 0;
    int32_t  itemsLeft = itemBudget;
    std::vector<int32_t> opcodes;
    int      deleteEvents = 0;   // delete-dialog events in progress: a Done deletes
    std::vector<int32_t> closed;     // documents the host closed, whose ids name nothing
    LossChecker loss;            // what the requests show of the library and the edit window
};

FuzzHost host;
std::string disk;   // the sandbox folder, made once
bool diskWritten;   // a save wrote a file: the next input starts from a fresh disk

[[noreturn]] void violation(const std::string& what)
{
    fprintf(stderr, "host fuzz: %s\n", what.c_str());
    abort();
}

void remember(intptr_t id)
{
    int32_t value = (int32_t)id;
    if (value == 0) return;
    memmove(host.recent + 1, host.recent, sizeof(int32_t) * (recentSize - 1));
    host.recent[0] = value;
    if (host.recentCount < recentSize) host.recentCount++;
}

int32_t word()
{
    return host.in->word(host.recent, host.recentCount);
}

/* ------------------------------------------------------------------------
** What the module passes: read whole, so a string without its end or a
** list longer than its items is seen.
*/

volatile size_t touched;

void readString(intptr_t address, const char* what)
{
    if (address == 0) violation(std::string("null string: ") + what);
    touched += strlen((const char*)address);
}

void readRecord(intptr_t address, size_t size, const char* what)
{
    if (address == 0) violation(std::string("null record: ") + what);
    unsigned char copy[32];
    memcpy(copy, (const void*)address, size);
    touched += copy[0];
}

void* slot(intptr_t address, const char* what)
{
    if (address == 0) violation(std::string("null result slot: ") + what);
    return (void*)address;
}

void readStringList(intptr_t address)
{
    if (address == 0) violation("null string list");
    const StringList* list = (const StringList*)address;
    if (list->len < 0) violation("string list with a negative count");
    if (list->len > 0 && list->val == nullptr) violation("string list with a count and no strings");
    for (int32_t i = 0; i < list->len; i++) readString((intptr_t)list->val[i], "a list label");
}

void readParameters(intptr_t address)
{
    if (address == 0) violation("null parameter list");
    const PropertyValueList* list = (const PropertyValueList*)address;
    if (list->len < 0 || (list->len > 0 && list->val == nullptr)) violation("parameter list of a wrong shape");
    for (int32_t i = 0; i < list->len; i++) {
        const TypedValue& value = list->val[i].value;
        if (list->val[i].name != nullptr) readString((intptr_t)list->val[i].name, "a parameter name");
        if (value.type == 3 && value.payload[0] != 0) readString(value.payload[0], "a parameter");
        if (value.type == 20) {
            if (value.payload[0] != 0) readString(value.payload[0], "a parameter");
            if (value.payload[1] != 0) readString(value.payload[1], "a parameter");
        }
    }
}

/* ------------------------------------------------------------------------
** What the host hands over, from the input, in host memory.
*/

char* hostText()
{
    std::string text;
    if (!host.in->text(&text)) return nullptr;
    return simHostString(text);
}

/* A list block: a null items block with a count, or count items.  A count
** with no items is one the host could hold (within the budget, or negative):
** the module copies such a list as that many empty items, so a count of
** hundreds of millions only measures the heap. */
template <typename Item, typename Fill>
void hostList(int32_t* count, Item** items, Fill fill)
{
    if (host.in->byte() % 2 == LIST_NULL_ITEMS) {
        int32_t n = word();
        if (n > host.itemsLeft) n = host.itemsLeft;
        if (n > 0) host.itemsLeft -= n;
        *count = n;
        *items = nullptr;
        return;
    }
    int32_t n = host.in->count();
    if (n > host.itemsLeft) n = host.itemsLeft;
    host.itemsLeft -= n;
    *count = n;
    *items = (Item*)simHostBlock(sizeof(Item) * (size_t)(n > 0 ? n : 1));
    for (int32_t i = 0; i < n; i++) fill(&(*items)[i]);
}

void hostStringList(StringList* list)
{
    hostList(&list->len, &list->val, [](char** entry) { *entry = hostText(); });
}

void hostTypedValue(TypedValue* value)
{
    value->type = word();
    for (intptr_t& payload : value->payload) payload = poison;
    int32_t* count = (int32_t*)&value->payload[0];
    switch (value->type) {
    case 1: case 2: case 4:
        value->payload[0] = word();
        break;
    case 3:
        value->payload[0] = (intptr_t)hostText();
        break;
    case 20:
        value->payload[0] = (intptr_t)hostText();
        value->payload[1] = (intptr_t)hostText();
        break;
    case 9:
        value->payload[0] = word();
        value->payload[1] = word();
        break;
    case 10:
        for (intptr_t& payload : value->payload) payload = word();
        break;
    case 5: case 13: case 15: {
        int32_t* items;
        hostList(count, &items, [](int32_t* item) { *item = word(); });
        value->payload[1] = (intptr_t)items;
        break;
    }
    case 7: case 12: {
        int64_t* items;
        hostList(count, &items, [](int64_t* item) {
            int32_t pair[2] = {word(), word()};
            memcpy(item, pair, sizeof pair);
        });
        value->payload[1] = (intptr_t)items;
        break;
    }
    case 14: {
        uint8_t* items;
        hostList(count, &items, [](uint8_t* item) { *item = host.in->byte(); });
        value->payload[1] = (intptr_t)items;
        break;
    }
    case 6: {
        char** items;
        hostList(count, &items, [](char** item) { *item = hostText(); });
        value->payload[1] = (intptr_t)items;
        break;
    }
    case 8: {
        ValueStringEntry* items;
        hostList(count, &items, [](ValueStringEntry* item) {
            item->first = word();
            item->second = word();
            item->string = hostText();
            item->third = word();
        });
        value->payload[1] = (intptr_t)items;
        break;
    }
    case 17: {
        CompoundEntry* items;
        hostList(count, &items, [](CompoundEntry* item) {
            item->first = hostText();
            for (int32_t& each : item->values) each = word();
            hostStringList(&item->list1);
            hostStringList(&item->list2);
            item->second = hostText();
            item->third = hostText();
        });
        value->payload[1] = (intptr_t)items;
        break;
    }
    case 18: {
        StringSetEntry* items;
        hostList(count, &items, [](StringSetEntry* item) {
            item->string = hostText();
            hostStringList(&item->list);
            item->first = host.in->byte();
            item->second = host.in->byte();
        });
        value->payload[1] = (intptr_t)items;
        break;
    }
    default:
        for (intptr_t& payload : value->payload) payload = word();
        break;
    }
}

PropertyValueList* hostReturnList()
{
    if (host.in->byte() % 2 == RETURN_NONE) return nullptr;
    PropertyValueList* list = (PropertyValueList*)simHostBlock(sizeof(PropertyValueList));
    hostList(&list->len, &list->val, [](PropertyValue* entry) {
        entry->code = word();
        entry->name = hostText();
        hostTypedValue(&entry->value);
    });
    return list;
}

void hostTextItems(TextItemList* list)
{
    hostList(&list->len, &list->val, [](TextItem* item) {
        item->offset = word();
        item->dataType = word();
        if (item->dataType == 1)
            item->value.string = hostText();
        else
            item->value.number = word();
    });
}

/* The answer to promptString, written into the module's 256-byte buffer. */
void hostPromptAnswer(intptr_t buffer)
{
    if (host.in->byte() % 2 == PROMPT_UNTOUCHED) return;
    std::string text;
    host.in->text(&text);
    size_t length = text.size() < 256 ? text.size() : 256;
    memcpy((char*)buffer, text.data(), length);
    if (length < 256) ((char*)buffer)[length] = 0;
}

/* ------------------------------------------------------------------------
** Entry points, as the host calls them.
*/

bool holds(const std::vector<int32_t>& ids, int32_t id)
{
    return LossChecker::holds(ids, id);
}

template <typename Call>
void enter(Call call)
{
    int brackets = host.brackets;
    host.depth++;
    call();
    host.depth--;
    if (host.brackets != brackets) violation("an entry point returned with a bracket open");
    if (host.depth == 0) {
        simReleaseHostBlocks();
        host.loss.callReturned();
    }
}

void dialogEvent(int32_t dialogCode, int32_t item, int32_t extra)
{
    if (dialogCode == DIALOG_DELETE) host.deleteEvents++;
    enter([&] { ApiClientDialog(dialogCode, item, extra); });
    if (dialogCode == DIALOG_DELETE) host.deleteEvents--;
}

/* The host closes the library document.  What was stored in it and not
** saved goes with it: the host's doing, not the module's. */
void closeLibraryDocument()
{
    int32_t doc = host.loss.library();
    if (doc == 0 || holds(host.closed, doc)) return;
    host.closed.push_back(doc);
    host.loss.hostClosedLibrary(doc);
}

/* A request's words, by their names in the host's catalogue. */
intptr_t arg(const HostRequest* request, const char* name)
{
    return simRequestArg(request, name);
}

bool namesClosed(const HostRequest* request, const char* name)
{
    return simArgSlot((int32_t)request->opcode, name) >= 0 && holds(host.closed, (int32_t)arg(request, name));
}

/* Whether the request names a document the host closed, as the object it
** acts on or as the container of the object. */
bool namesClosedDocument(int32_t opcode, const HostRequest* request)
{
    if (host.closed.empty() || opcode == OP_OPEN_RESOURCE || opcode == OP_DIALOG_ITEM_ID) return false;
    if (opcode == OP_CLOSE_OBJECT) return namesClosed(request, "object");
    return namesClosed(request, "document") || namesClosed(request, "container") ||
           namesClosed(request, "object");
}

/* The failure word of the request, where the module reads it: its error
** slot, or the reply. */
int32_t* failureWord(int32_t opcode, HostRequest* request)
{
    if (simArgSlot(opcode, "error") >= 0 && opcode != OP_OPEN_DOCUMENT && opcode != OP_GET_CLIENT_NAME)
        return (int32_t*)arg(request, "error");
    return (int32_t*)&request->reply;
}

/* A request on a closed document fails, whatever the input answered; so
** does a save of no document (id 0), which would otherwise hand the module
** a library the host never had, and a clear, copy or paste in no document,
** which would take a store into no library for done. */
void failOnClosedDocument(int32_t opcode, HostRequest* request)
{
    const int32_t noSuchObject = -43;
    bool onDocument = opcode == OP_SAVE_DOCUMENT || opcode == OP_CLEAR_SELECTION ||
                      opcode == OP_COPY_SELECTION || opcode == OP_PASTE_CLIPBOARD;
    bool noDocument = onDocument && arg(request, "document") == 0;
    if (!noDocument && !namesClosedDocument(opcode, request)) return;
    int32_t* failure = failureWord(opcode, request);
    if (*failure == 0) *failure = noSuchObject;
}

/* What the host does besides answering: a save that went through leaves
** its file on the disk, so the library can be read again from where it was
** saved; an open that went through hands out an id that names a document
** again (a closed document's id: a fresh document, read from the file; an
** open document's id is that document, as a host answers an open of a file
** it has open); a failed read of the library's name says it is closed. */
void followHost(int32_t opcode, const HostRequest* request)
{
    if (opcode == OP_OPEN_DOCUMENT && simRequestFailureSlot(request) == 0 && (int32_t)request->reply != 0)
        LossChecker::drop(&host.closed, (int32_t)request->reply);
    if (opcode == OP_SAVE_DOCUMENT && simRequestFailureSlot(request) == 0 && (int32_t)request->reply != 0) {
        diskWritten = true;
        simWriteFile((const char*)arg(request, "path"), "library");
    }
    if (opcode == OP_GET_STRING && simRequestFailureSlot(request) != 0 && arg(request, "container") == 0 &&
        arg(request, "property") == PROP_NAME && arg(request, "object") != 0 &&
        (int32_t)arg(request, "object") == host.loss.library())
        closeLibraryDocument();
}

/* The modal loop: the shown dialog's events, then the show's status. */
void showModal(HostRequest* request)
{
    int events = host.in->byte() % (maxModalEvents + 1);
    host.modalDepth++;
    for (int i = 0; i < events; i++) {
        int32_t item = word();
        int32_t extra = word();
        if (host.modalDepth <= maxModalDepth) dialogEvent((int32_t)arg(request, "code"), item, extra);
    }
    host.modalDepth--;
    request->reply = word();
}

intptr_t HOSTCALL answer(HostRequest* request)
{
    simReleaseHostBlocks();
    if (host.depth == 0) violation("a request outside an entry-point call");
    if (!host.started) violation("a request outside a started session");
    if (request->clientId != clientId) violation("a request with another client id");
    int32_t opcode = (int32_t)request->opcode;
    host.opcodes.push_back(opcode);
    intptr_t* a = request->args;
    request->hostError = poison;
    if (host.in->take(CLOSE_LIBRARY_MARK)) closeLibraryDocument();
    host.loss.requested(request);
    switch (opcode) {
    case OP_REQUEST_NOTIFICATION:
    case OP_HOST_OP_89:
    case OP_SET_INT:
    case OP_SET_ID:
    case OP_SHOW_MODELESS_DIALOG:
    case OP_SET_CALLBACK_RETURN:
    case OP_ADD_TO_MENU:
        /* The first two words, whatever they name (the second past the
        ** end of setCallbackReturn's one word). */
        remember(a[0]);
        remember(a[1]);
        request->reply = word();
        break;
    case OP_HOST_OP_32:
    case OP_CLEAR_SELECTION:
    case OP_COPY_SELECTION:
    case OP_PASTE_CLIPBOARD:
    case OP_HOST_OP_51:
        remember(arg(request, "document"));
        request->reply = word();
        break;
    case OP_CLOSE_OBJECT:
        remember(arg(request, "object"));
        request->reply = word();
        break;
    case OP_BAIL_OUT:
        request->reply = poison;
        break;
    case OP_BEGIN_BRACKET:
        host.brackets++;
        request->reply = poison;
        break;
    case OP_END_BRACKET:
        if (host.brackets == 0) violation("endBracket without a beginBracket");
        host.brackets--;
        request->reply = word();
        break;
    case OP_OPEN_DOCUMENT:
    case OP_SAVE_DOCUMENT: {
        if (opcode == OP_SAVE_DOCUMENT) remember(arg(request, "document"));
        readString(arg(request, "path"), "file name");
        readParameters(arg(request, "params"));
        PropertyValueList** returned = (PropertyValueList**)slot(arg(request, "returnList"), "return list");
        int32_t* error = (int32_t*)slot(arg(request, "error"), "error");
        request->reply = word();
        *error = word();
        *returned = hostReturnList();
        break;
    }
    case OP_ALERT:
        readString(arg(request, "message"), "alert message");
        request->hostError = word();
        request->reply = word();
        break;
    case OP_PROMPT_STRING:
        readString(arg(request, "message"), "prompt message");
        readString(arg(request, "buffer"), "prompt default");
        request->hostError = word();
        request->reply = word();
        hostPromptAnswer(arg(request, "buffer"));
        break;
    case OP_GET_CLIENT_NAME:
        *(int32_t*)slot(arg(request, "error"), "error") = word();
        request->reply = (intptr_t)hostText();
        break;
    case OP_GET_NAMED_OBJECT:
        remember(arg(request, "document"));
        readString(arg(request, "name"), "object name");
        *(int32_t*)slot(arg(request, "error"), "error") = word();
        request->reply = word();
        break;
    case OP_NEW_ELEMENT:
        remember(arg(request, "document"));
        readRecord(arg(request, "location"), sizeof(TextLocation), "new element's location");
        *(int32_t*)slot(arg(request, "error"), "error") = word();
        request->reply = word();
        break;
    case OP_ADD_TEXT: {
        remember(arg(request, "document"));
        readRecord(arg(request, "location"), sizeof(TextLocation), "text location");
        readString(arg(request, "text"), "added text");
        request->reply = word();
        TextLocation* block = (TextLocation*)slot(arg(request, "placed"), "location block");
        block->objectId = word();
        block->offset = word();
        break;
    }
    case OP_GET_INT:
    case OP_GET_ID:
        remember(arg(request, "container"));
        remember(arg(request, "object"));
        *(int32_t*)slot(arg(request, "error"), "error") = word();
        request->reply = word();
        break;
    case OP_GET_STRING:
        remember(arg(request, "container"));
        remember(arg(request, "object"));
        *(int32_t*)slot(arg(request, "error"), "error") = word();
        request->reply = (intptr_t)hostText();
        break;
    case OP_SET_STRING:
        remember(arg(request, "object"));
        readString(arg(request, "value"), "property string");
        request->reply = word();
        break;
    case OP_SET_STRINGS:
        remember(arg(request, "container"));
        remember(arg(request, "object"));
        readStringList(arg(request, "list"));
        request->reply = word();
        break;
    case OP_GET_TEXT_RANGE: {
        remember(arg(request, "object"));
        request->reply = word();
        TextRange* block = (TextRange*)slot(arg(request, "range"), "range block");
        block->begin.objectId = word();
        block->begin.offset = word();
        block->end.objectId = word();
        block->end.offset = word();
        break;
    }
    case OP_SET_TEXT_RANGE:
        remember(arg(request, "object"));
        readRecord(arg(request, "range"), sizeof(TextRange), "text range");
        request->reply = word();
        break;
    case OP_GET_TEXT:
        remember(arg(request, "object"));
        request->reply = word();
        hostTextItems((TextItemList*)slot(arg(request, "items"), "text item block"));
        break;
    case OP_OPEN_RESOURCE:
        readString(arg(request, "name"), "resource name");
        request->hostError = word();
        request->reply = word();
        break;
    case OP_DIALOG_ITEM_ID:
        remember(arg(request, "dialog"));
        request->hostError = word();
        request->reply = word();
        break;
    case OP_SHOW_MODAL_DIALOG:
        remember(arg(request, "dialog"));
        showModal(request);
        break;
    case OP_DEFINE_COMMAND:
    case OP_DEFINE_AND_ADD_COMMAND: {
        for (const char* name : {"name", "label", "shortcut"}) readString(arg(request, name), "command text");
        int32_t* commandId = (int32_t*)slot(arg(request, "commandId"), "command id");
        request->reply = word();
        if (host.in->byte() % 2 == 1) *commandId = word();
        break;
    }
    case OP_SET_ELEMENT_RANGE:
        remember(arg(request, "object"));
        readRecord(arg(request, "range"), sizeof(ElementRange), "element range");
        request->reply = word();
        break;
    default:
        violation("opcode " + std::to_string(opcode) + " is not in the catalogue");
    }
    failOnClosedDocument(opcode, request);
    host.loss.answered(request);
    followHost(opcode, request);
    return 0;
}

/* The module as the host finds it after loading it, and a fresh machine. */
void resetModule()
{
    resetLoadedModule();
    resetSimConsole();
    resetSimFiles();
    simReleaseHostBlocks();
}

void removeDisk()
{
    std::error_code ignored;
    std::filesystem::remove_all(disk, ignored);
}

/* The disk the seeds were recorded on, as far as the module looks at it: the
** shipped library and the editor template in C:\Host\fminit, and no user's
** copy of the library. */
void prepareDisk()
{
    if (disk.empty()) {
        disk = simMakeTemporarySandbox();
        atexit(removeDisk);
        diskWritten = true;
    }
    simSetSandboxRoot(disk);
    if (!diskWritten) return;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(disk, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
    simWriteFile("C:\\Host\\fminit\\exprlib.tpl", "library");
    simWriteFile("C:\\Host\\fminit\\editor.tpl", "editor");
    diskWritten = false;
}

void step(Reader& in)
{
    switch (in.byte() % ACTION_KINDS) {
    case ACTION_COMMAND: {
        int32_t code = word();
        enter([&] { ApiClientCommand(code); });
        break;
    }
    case ACTION_NOTIFY: {
        int32_t code = word();
        int32_t object = word();
        std::string text;
        bool present = in.text(&text);
        int32_t function = word();
        /* The text is the host's, for the call only. */
        char* hostCopy = present ? (char*)malloc(text.size() + 1) : nullptr;
        if (hostCopy != nullptr) memcpy(hostCopy, text.c_str(), text.size() + 1);
        enter([&] { ApiClientNotify(code, object, hostCopy, function); });
        free(hostCopy);
        break;
    }
    case ACTION_DIALOG: {
        int32_t dialogCode = word();
        int32_t item = word();
        int32_t extra = word();
        dialogEvent(dialogCode, item, extra);
        break;
    }
    case ACTION_MESSAGE: {
        int32_t first = word();
        int32_t second = word();
        int32_t third = word();
        enter([&] { ApiClientMessage(first, second, third); });
        break;
    }
    case ACTION_INITIALIZE: {
        int32_t code = word();
        LossChecker::Initialisation before = host.loss.beginInitialisation();
        enter([&] { ApiClientInitialize(code); });
        host.loss.endInitialisation(before);
        break;
    }
    case ACTION_SHUTDOWN:
        enter([] { ApiClientShutdown(); });
        host.started = false;
        break;
    case ACTION_STARTUP: {
        simFiles.refuseSessions = in.byte() % 2;
        StartupRecord record = {answer, clientId, word(), word()};
        int32_t result = 1;
        enter([&] { result = ApiClientStartup(&record); });
        simFiles.refuseSessions = 0;
        if (result == 0) host.started = true;
        break;
    }
    case ACTION_VERSION: {
        int32_t first = word();
        int32_t second = word();
        enter([&] { ApiClientVersionValidate(first, second); });
        break;
    }
    }
}

}  // namespace

const std::vector<int32_t>& hostFuzzOpcodes(void)
{
    return host.opcodes;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    prepareDisk();
    resetModule();
    Reader in(data, size);
    host = FuzzHost{};
    host.in = &in;
    host.loss.broken = violation;
    host.loss.doneMayDelete = [] { return host.deleteEvents > 0; };
    host.loss.hostCanLoseWindow = true;
    host.loss.windowStoreIsWork = true;
    host.loss.followsInitialisations = true;
    /* The machine: a console window or none; a file service that finds the
    ** files or none. */
    uint8_t machine = in.byte();
    simConsole.present = (machine & 1) == 0;
    if (machine & 2) simFiles.failAlways[simQueryId] = 1;
    for (int steps = 0; steps < maxSteps && !in.exhausted(); steps++) step(in);
    if (host.started) enter([] { ApiClientShutdown(); });
    resetModule();
    return 0;
}
