// Records the fuzzed host's seed corpus from the application's scenarios
// (tests/app_scenarios.h): each runs on the simulated host as in the tests,
// and every entry-point call the simulator makes and every answer it gives
// is written down in the fuzzed host's input format (host_fuzz_input.h).
// Each seed is then replayed by the fuzzed host, which must make the same
// requests in the same order, so a seed leads the fuzzer down its scenario.
// The rows of the table that name a seed (SEED) are recorded; those that
// name SEED_ODD_ANSWERS a second time with odd answers where the module
// only copies what it gets: lists of every value type in the parameter
// lists open and save return, text items of every kind after a name, and a
// long client name of high bytes.  Those that name SEED_OTHER_LIBRARIES
// (they store, replace, delete and insert) are recorded again on library
// files of the other two kinds a user may have: one holding a name twice,
// one not in byte order, so the fuzzer starts from stores, loads and Dones
// over such listings.  A few more scenarios, kept here since only the
// recorder can mark where the host closes the library document, have the
// host close it before the user's next action needs it.
//
//   host_fuzz_seeds FOLDER     writes FOLDER/<scenario> for each scenario
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "fuzz/host_fuzz.h"
#include "fuzz/host_fuzz_input.h"
#include "hostsim/build_paths.h"
#include "tests/app_scenarios.h"

namespace {

using namespace hostFuzz;

Writer writer;
HostRequestFunction simulator;         // the request function the simulator gave
std::vector<int32_t> recordedOpcodes;

/* A showModalDialog in progress: where its count of events goes. */
struct ModalShowing {
    size_t  countAt;
    int     events;
    int32_t dialogCode;
};
std::vector<ModalShowing> modals;

bool oddAnswers;   // recording the seed with odd answers
bool closeMarkDue; // the host closed the library document: the next answer says so

[[noreturn]] void fail(const std::string& why)
{
    fprintf(stderr, "host_fuzz_seeds: %s\n", why.c_str());
    exit(1);
}

template <typename Item, typename Write>
void writeList(int32_t count, const Item* items, Write write)
{
    if (items == nullptr) {
        writer.byte(LIST_NULL_ITEMS);
        writer.word(count);
        return;
    }
    writer.byte(LIST_ITEMS);
    writer.count(count);
    for (int32_t i = 0; i < count; i++) write(items[i]);
}

void writeStringList(const StringList& list)
{
    writeList(list.len, list.val, [](const char* text) { writer.text(text); });
}

void writeTypedValue(const TypedValue& value)
{
    writer.word(value.type);
    int32_t count = (int32_t)value.payload[0];
    switch (value.type) {
    case 1: case 2: case 4:
        writer.word((int32_t)value.payload[0]);
        break;
    case 3:
        writer.text((const char*)value.payload[0]);
        break;
    case 20:
        writer.text((const char*)value.payload[0]);
        writer.text((const char*)value.payload[1]);
        break;
    case 9:
        writer.word((int32_t)value.payload[0]);
        writer.word((int32_t)value.payload[1]);
        break;
    case 5: case 13: case 15:
        writeList(count, (const int32_t*)value.payload[1], [](int32_t item) { writer.word(item); });
        break;
    case 7: case 12:
        writeList(count, (const int64_t*)value.payload[1], [](int64_t item) {
            int32_t pair[2];
            memcpy(pair, &item, sizeof pair);
            writer.word(pair[0]);
            writer.word(pair[1]);
        });
        break;
    case 14:
        writeList(count, (const uint8_t*)value.payload[1], [](uint8_t item) { writer.byte(item); });
        break;
    case 6:
        writeList(count, (char* const*)value.payload[1], [](const char* item) { writer.text(item); });
        break;
    case 8:
        writeList(count, (const ValueStringEntry*)value.payload[1], [](const ValueStringEntry& item) {
            writer.word(item.first);
            writer.word(item.second);
            writer.text(item.string);
            writer.word(item.third);
        });
        break;
    case 17:
        writeList(count, (const CompoundEntry*)value.payload[1], [](const CompoundEntry& item) {
            writer.text(item.first);
            for (int32_t each : item.values) writer.word(each);
            writeStringList(item.list1);
            writeStringList(item.list2);
            writer.text(item.second);
            writer.text(item.third);
        });
        break;
    case 18:
        writeList(count, (const StringSetEntry*)value.payload[1], [](const StringSetEntry& item) {
            writer.text(item.string);
            writeStringList(item.list);
            writer.byte(item.first);
            writer.byte(item.second);
        });
        break;
    default:   // 10 and the types the module does not know: four words
        for (intptr_t payload : value.payload) writer.word((int32_t)payload);
        break;
    }
}

void writeReturnList(const PropertyValueList* list)
{
    if (list == nullptr) {
        writer.byte(RETURN_NONE);
        return;
    }
    writer.byte(RETURN_LIST);
    writeList(list->len, list->val, [](const PropertyValue& entry) {
        writer.word(entry.code);
        writer.text(entry.name);
        writeTypedValue(entry.value);
    });
}

/* A parameter list as an odd host might return it: one entry of each value
** type, the list types with items (strings null, empty and long), and one
** list that has a count and no items. */
PropertyValueList oddReturnList()
{
    static std::string longText = generatedText(TEXT_LONG_HIGH);
    static char* strings[] = {nullptr, (char*)"", (char*)longText.c_str()};
    static int32_t numbers[] = {7, -1, INT32_MAX};
    static uint8_t bytes[] = {0, 0x80, 0xFF};
    static ValueStringEntry valueStrings[] = {{1, 2, strings[2], 3}, {4, 5, nullptr, 6}};
    static CompoundEntry compounds[] = {
        {strings[0], {1, 2, 3}, {3, strings}, {2, nullptr}, strings[1], strings[2]},
        {strings[2], {4, 5, 6}, {0, strings}, {1, strings + 2}, nullptr, nullptr},
    };
    static StringSetEntry stringSets[] = {{strings[2], {3, strings}, 1, 2}, {nullptr, {5, nullptr}, 0, 255}};
    static std::vector<PropertyValue> entries;
    if (entries.empty()) {
        auto add = [](int32_t type, intptr_t first, intptr_t second) {
            PropertyValue entry = {};
            entry.code = (int32_t)entries.size() + 1;
            entry.name = entries.size() % 2 ? strings[2] : nullptr;
            entry.value.type = type;
            entry.value.payload[0] = first;
            entry.value.payload[1] = second;
            entries.push_back(entry);
        };
        add(1, 1, 0);
        add(3, (intptr_t)strings[2], 0);
        add(20, 0, (intptr_t)strings[1]);
        add(5, 3, (intptr_t)numbers);
        add(6, 3, (intptr_t)strings);
        add(6, 5, 0);
        add(7, 1, (intptr_t)numbers);
        add(8, 2, (intptr_t)valueStrings);
        add(9, -1, INT32_MIN);
        add(10, 1, 2);
        add(14, 3, (intptr_t)bytes);
        add(17, 2, (intptr_t)compounds);
        add(18, 2, (intptr_t)stringSets);
        add(11, 0x1234, 0x5678);
        add(-4, 0, 0);
    }
    return PropertyValueList{(int32_t)entries.size(), entries.data()};
}

int32_t slotValue(intptr_t address)
{
    return *(const int32_t*)address;
}

/* The module's request, answered by the simulator and written down as the
** fuzzed host reads it. */
intptr_t HOSTCALL record(HostRequest* request)
{
    int32_t opcode = (int32_t)request->opcode;
    recordedOpcodes.push_back(opcode);
    const intptr_t* a = request->args;
    if (closeMarkDue) {
        writer.byte(CLOSE_LIBRARY_MARK);
        closeMarkDue = false;
    }
    if (opcode == OP_SHOW_MODAL_DIALOG) {
        modals.push_back(ModalShowing{writer.bytes.size(), 0, (int32_t)a[0]});
        writer.byte(0);   // the count of events, known once the loop has run
        intptr_t result = simulator(request);
        ModalShowing showing = modals.back();
        modals.pop_back();
        if (showing.events > 8) fail("a modal dialog took more events than the fuzzed host delivers");
        writer.bytes[showing.countAt] = (char)showing.events;
        writer.word((int32_t)request->reply);
        return result;
    }
    intptr_t result = simulator(request);
    int32_t reply = (int32_t)request->reply;
    int32_t hostError = (int32_t)request->hostError;
    switch (opcode) {
    case OP_BAIL_OUT:
    case OP_BEGIN_BRACKET:
        break;
    case OP_OPEN_DOCUMENT:
    case OP_SAVE_DOCUMENT: {
        int first = opcode == OP_SAVE_DOCUMENT ? 1 : 0;
        writer.word(reply);
        writer.word(slotValue(a[first + 3]));
        if (oddAnswers) {
            PropertyValueList odd = oddReturnList();
            writeReturnList(&odd);
        } else {
            writeReturnList(*(PropertyValueList* const*)a[first + 2]);
        }
        break;
    }
    case OP_ALERT:
    case OP_OPEN_RESOURCE:
    case OP_DIALOG_ITEM_ID:
        writer.word(hostError);
        writer.word(reply);
        break;
    case OP_PROMPT_STRING:
        writer.word(hostError);
        writer.word(reply);
        if (hostError == 0 && reply == 0) {
            writer.byte(PROMPT_TEXT);
            writer.text((const char*)a[1]);
        } else {
            writer.byte(PROMPT_UNTOUCHED);
        }
        break;
    case OP_GET_CLIENT_NAME: {
        int32_t error = slotValue(a[0]);
        writer.word(error);
        if (oddAnswers && error == 0)
            writer.text(generatedText(TEXT_LONG_HIGH).c_str());
        else
            writer.text(error == 0 ? (const char*)request->reply : nullptr);
        break;
    }
    case OP_GET_NAMED_OBJECT:
    case OP_NEW_ELEMENT:
    case OP_GET_INT:
    case OP_GET_ID:
        writer.word(slotValue(a[3]));
        writer.word(reply);
        break;
    case OP_GET_STRING: {
        int32_t error = slotValue(a[3]);
        writer.word(error);
        writer.text(error == 0 ? (const char*)request->reply : nullptr);
        break;
    }
    case OP_ADD_TEXT: {
        const TextLocation* block = (const TextLocation*)a[3];
        writer.word(reply);
        writer.word(block->objectId);
        writer.word(block->offset);
        break;
    }
    case OP_GET_TEXT_RANGE: {
        const TextRange* block = (const TextRange*)a[3];
        writer.word(reply);
        writer.word(block->begin.objectId);
        writer.word(block->begin.offset);
        writer.word(block->end.objectId);
        writer.word(block->end.offset);
        break;
    }
    case OP_GET_TEXT: {
        writer.word(reply);
        const TextItemList* block = (const TextItemList*)a[3];
        if (reply != 0) {
            /* the block holds nothing the module may read */
            writeList<TextItem>(0, nullptr, [](const TextItem&) {});
            break;
        }
        std::vector<TextItem> items(block->val, block->val + block->len);
        if (oddAnswers && !items.empty()) {
            /* after the name, items the module copies and does not read */
            static std::string longName = generatedText(TEXT_LONG);
            for (int32_t type : {0, 2, 4, 8, 1, 1, -1}) {
                TextItem item = {};
                item.offset = (int32_t)items.size();
                item.dataType = type;
                if (type == 1)
                    item.value.string = items.size() % 2 ? (char*)longName.c_str() : nullptr;
                else
                    item.value.number = type * 1000;
                items.push_back(item);
            }
        }
        writeList((int32_t)items.size(), block->val ? items.data() : nullptr, [](const TextItem& item) {
            writer.word(item.offset);
            writer.word(item.dataType);
            if (item.dataType == 1)
                writer.text(item.value.string);
            else
                writer.word(item.value.number);
        });
        break;
    }
    case OP_DEFINE_COMMAND:
    case OP_DEFINE_AND_ADD_COMMAND: {
        int first = opcode == OP_DEFINE_AND_ADD_COMMAND ? 2 : 1;
        writer.word(reply);
        writer.byte(1);
        writer.word(slotValue(a[first + 3]));
        break;
    }
    default:   // the status in the reply
        writer.word(reply);
        break;
    }
    return result;
}

/* The module's entry points as the simulator calls them, each written down
** as the user's action (or, inside a modal showing, as its event). */
int32_t recordStartup(const StartupRecord* given)
{
    writer.byte(ACTION_STARTUP);
    writer.byte(0);
    writer.word((int32_t)given->reserved1);
    writer.word((int32_t)given->reserved2);
    simulator = given->callback;
    StartupRecord mine = *given;
    mine.callback = record;
    return ApiClientStartup(&mine);
}

int32_t recordVersion(int32_t first, int32_t second)
{
    writer.byte(ACTION_VERSION);
    writer.word(first);
    writer.word(second);
    return ApiClientVersionValidate(first, second);
}

int32_t recordInitialize(int32_t code)
{
    writer.byte(ACTION_INITIALIZE);
    writer.word(code);
    return ApiClientInitialize(code);
}

int32_t recordCommand(int32_t code)
{
    writer.byte(ACTION_COMMAND);
    writer.word(code);
    return ApiClientCommand(code);
}

int32_t recordNotify(int32_t code, int32_t object, const char* text, int32_t function)
{
    writer.byte(ACTION_NOTIFY);
    writer.word(code);
    writer.word(object);
    writer.text(text);
    writer.word(function);
    return ApiClientNotify(code, object, text, function);
}

int32_t recordMessage(int32_t first, int32_t second, int32_t third)
{
    writer.byte(ACTION_MESSAGE);
    writer.word(first);
    writer.word(second);
    writer.word(third);
    return ApiClientMessage(first, second, third);
}

int32_t recordDialog(int32_t dialogCode, int32_t item, int32_t extra)
{
    if (!modals.empty()) {
        if (dialogCode != modals.back().dialogCode) fail("an event of another dialog during a modal one");
        modals.back().events++;
    } else {
        writer.byte(ACTION_DIALOG);
        writer.word(dialogCode);
    }
    writer.word(item);
    writer.word(extra);
    return ApiClientDialog(dialogCode, item, extra);
}

int32_t recordShutdown(void)
{
    writer.byte(ACTION_SHUTDOWN);
    return ApiClientShutdown();
}

/* Runs the scenario on a fresh simulated host and gives its seed. */
std::string recordScenario(const AppScenario& scenario, const std::string& name)
{
    simMakeTemporarySandbox();
    simReset();
    simSession.onViolation = [](const std::string& message) { fail("protocol violation: " + message); };
    resetLinkedModule();
    std::string error;
    if (!simLoadResources(buildResourcesPath, &error)) fail(error);
    if (!installScenarioFiles(scenario)) fail("cannot write the scenario's files");

    writer = Writer{};
    recordedOpcodes.clear();
    writer.byte(0);   // the machine: a console window, a file service that finds the files
    SimModule table = {recordStartup, recordVersion, recordInitialize, recordCommand, recordNotify,
                       recordMessage, recordDialog,  recordShutdown,   nullptr};
    simUseModule(table);
    scenarioArmHook = nullptr;
    scenario.run();
    if (simSession.started) simShutdown();
    for (const std::string& broken : simSession.invariantFailures)
        fail(name + ": " + broken);
    simUseModule(simLinkedModule());
    simSession.onViolation = nullptr;
    simReset();
    simRemoveSandbox();
    return writer.bytes;
}

/* Scenarios in which the host closes the library document (a "close all")
** before the user's next action needs it: a template copy and a store, a
** load and a replace, an insert, a Quick New, a Done done twice, and a
** store while an earlier one is still unsaved. */
void hostClosesLibrary()
{
    int32_t library = hostLibraryDocument();
    libraryRun.loss.hostClosedLibrary(library);   // what it held unsaved goes with it
    simCloseDocument(library);
    closeMarkDue = true;
}

void closedThenNewAndSave()
{
    using namespace scenarioSteps;
    start();
    simUserCommand(CMD_EXPRESSION_EDIT);
    hostClosesLibrary();
    simQueuePromptAnswer("Delta");
    simUserClickItem(shown(DIALOG_EDIT), EDIT_NEW);
    simUserClickItem(shown(DIALOG_EDIT), EDIT_SAVE);
    checkLibraryInvariants();
}

void closedThenChangeAndSave()
{
    using namespace scenarioSteps;
    start();
    simUserCommand(CMD_EXPRESSION_EDIT);
    hostClosesLibrary();
    simUserSelectListPosition(shown(DIALOG_EDIT), 1);
    simUserClickItem(shown(DIALOG_EDIT), EDIT_CHANGE);
    hostClosesLibrary();
    simUserClickItem(shown(DIALOG_EDIT), EDIT_SAVE);
    checkLibraryInvariants();
}

void closedThenInsert()
{
    using namespace scenarioSteps;
    start();
    openLetter();
    simUserCommand(CMD_EXPRESSION_LIB);
    hostClosesLibrary();
    simUserSelectListPosition(shown(DIALOG_LIBRARY), 2);
    simUserClickItem(shown(DIALOG_LIBRARY), LIBRARY_INSERT);
    checkLibraryInvariants();
}

void closedThenQuickNew()
{
    using namespace scenarioSteps;
    start();
    int32_t letter = openLetter();
    simSelectText(letter, "reader");
    hostClosesLibrary();
    simQueuePromptAnswer("Delta");
    simUserCommand(CMD_QUICK_NEW);
    checkLibraryInvariants();
}

void closedThenDone()
{
    using namespace scenarioSteps;
    start();
    simUserCommand(CMD_EXPRESSION_LIB);
    hostClosesLibrary();
    for (int twice = 0; twice < 2; twice++) {
        simQueueModalAction(simSelectAction(0));
        simQueueModalAction(simClickAction(DELETE_MARK));
        simQueueModalAction(simClickAction(DELETE_DONE));
        simUserClickItem(shown(DIALOG_LIBRARY), LIBRARY_DELETE);
    }
    checkLibraryInvariants();
}

void closedWithAStoreUnsaved()
{
    using namespace scenarioSteps;
    start();
    simUserCommand(CMD_EXPRESSION_EDIT);
    simFailFirstOf(OP_SAVE_DOCUMENT, SIM_ERR_INJECTED);
    simQueuePromptAnswer("Delta");
    simUserClickItem(shown(DIALOG_EDIT), EDIT_NEW);
    simUserClickItem(shown(DIALOG_EDIT), EDIT_SAVE);
    hostClosesLibrary();
    simQueuePromptAnswer("Epsilon");
    simUserClickItem(shown(DIALOG_EDIT), EDIT_NEW);
    simUserClickItem(shown(DIALOG_EDIT), EDIT_SAVE);
    /* Delta went with the document the host closed, unsaved: the library
    ** checks would count it as lost, so they are not run here. */
}

const std::vector<AppScenario>& closedLibraryScenarios()
{
    static const std::vector<AppScenario> scenarios = {
        {"LibraryClosedThenNewAndSave", {"Alpha", "Beta", "Gamma"}, closedThenNewAndSave, SEED, nullptr},
        {"LibraryClosedThenChangeAndSave", {"Alpha", "Beta", "Beta", "Gamma"}, closedThenChangeAndSave, SEED, nullptr},
        {"LibraryClosedThenInsert", {"Gamma", "Beta", "Alpha"}, closedThenInsert, SEED, nullptr},
        {"LibraryClosedThenQuickNew", {"Alpha", "Beta", "Gamma"}, closedThenQuickNew, SEED, nullptr},
        {"LibraryClosedThenDone", {"Alpha", "Beta", "Gamma"}, closedThenDone, SEED, nullptr},
        {"LibraryClosedWithAStoreUnsaved", {"Alpha", "Beta", "Gamma"}, closedWithAStoreUnsaved, SEED, nullptr},
    };
    return scenarios;
}

/* The scenario's library holding its second name twice, the copy right
** after it. */
std::vector<std::string> nameTwice(std::vector<std::string> names)
{
    if (names.size() >= 2) names.insert(names.begin() + 2, names[1]);
    return names;
}

/* The scenario's library with its names in reverse byte order. */
std::vector<std::string> outOfOrder(std::vector<std::string> names)
{
    return std::vector<std::string>(names.rbegin(), names.rend());
}

struct Seed {
    AppScenario scenario;
    std::string name;
    bool        odd;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: host_fuzz_seeds FOLDER\n");
        return 2;
    }
    std::vector<Seed> seeds;
    for (const AppScenario& scenario : appScenarios())
        if (scenario.uses & SEED) seeds.push_back({scenario, scenario.name, false});
    for (const AppScenario& scenario : appScenarios())
        if (scenario.uses & SEED_ODD_ANSWERS)
            seeds.push_back({scenario, std::string(scenario.name) + "OddAnswers", true});
    for (const AppScenario& scenario : appScenarios()) {
        if (!(scenario.uses & SEED_OTHER_LIBRARIES)) continue;
        AppScenario twice = scenario;
        twice.library = nameTwice(scenario.library);
        seeds.push_back({twice, std::string(scenario.name) + "NameTwice", false});
        AppScenario unordered = scenario;
        unordered.library = outOfOrder(scenario.library);
        seeds.push_back({unordered, std::string(scenario.name) + "OutOfOrder", false});
    }
    for (const AppScenario& scenario : closedLibraryScenarios()) seeds.push_back({scenario, scenario.name, false});
    for (Seed& each : seeds) {
        const AppScenario& scenario = each.scenario;
        oddAnswers = each.odd;
        const std::string& name = each.name;
        std::string seed = recordScenario(scenario, name);
        std::vector<int32_t> recorded = recordedOpcodes;
        LLVMFuzzerTestOneInput((const uint8_t*)seed.data(), seed.size());
        const std::vector<int32_t>& replayed = hostFuzzOpcodes();
        if (replayed != recorded) {
            size_t at = 0;
            while (at < recorded.size() && at < replayed.size() && recorded[at] == replayed[at]) at++;
            fail(name + ": the replay parts from the recording at request " +
                 std::to_string(at + 1) + " of " + std::to_string(recorded.size()));
        }
        std::string path = std::string(argv[1]) + "/" + name;
        FILE* file = fopen(path.c_str(), "wb");
        if (file == nullptr || fwrite(seed.data(), 1, seed.size(), file) != seed.size() || fclose(file) != 0)
            fail("cannot write " + path);
        printf("%s: %zu bytes, %zu requests\n", name.c_str(), seed.size(), recorded.size());
    }
    return 0;
}
