// Records the fuzzed host's seed corpus from the application's scenarios
// (tests/app_scenarios.h): each runs on the simulated host as in the tests,
// and every entry-point call the simulator makes and every answer it gives
// is written down in the fuzzed host's input format (host_fuzz_input.h).
// Each seed is then replayed by the fuzzed host, which must make the same
// requests in the same order, so a seed leads the fuzzer down its scenario.
//
//   host_fuzz_seeds FOLDER     writes FOLDER/<scenario> for each scenario
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "fuzz/host_fuzz.h"
#include "fuzz/host_fuzz_input.h"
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
        writeReturnList(*(PropertyValueList* const*)a[first + 2]);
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
        writeList(block->len, block->val, [](const TextItem& item) {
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
std::string recordScenario(const AppScenario& scenario)
{
    simMakeTemporarySandbox();
    simReset();
    simSession.onViolation = [](const std::string& message) { fail("protocol violation: " + message); };
    resetLinkedModule();
    std::string error;
    if (!simLoadResources(TESSIVAR_RES_PATH, &error)) fail(error);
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
        fail(std::string(scenario.name) + ": " + broken);
    simUseModule(simLinkedModule());
    simSession.onViolation = nullptr;
    simReset();
    simRemoveSandbox();
    return writer.bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: host_fuzz_seeds FOLDER\n");
        return 2;
    }
    for (const AppScenario& scenario : appScenarios()) {
        std::string seed = recordScenario(scenario);
        std::vector<int32_t> recorded = recordedOpcodes;
        LLVMFuzzerTestOneInput((const uint8_t*)seed.data(), seed.size());
        const std::vector<int32_t>& replayed = hostFuzzOpcodes();
        if (replayed != recorded) {
            size_t at = 0;
            while (at < recorded.size() && at < replayed.size() && recorded[at] == replayed[at]) at++;
            fail(std::string(scenario.name) + ": the replay parts from the recording at request " +
                 std::to_string(at + 1) + " of " + std::to_string(recorded.size()));
        }
        std::string path = std::string(argv[1]) + "/" + scenario.name;
        FILE* file = fopen(path.c_str(), "wb");
        if (file == nullptr || fwrite(seed.data(), 1, seed.size(), file) != seed.size() || fclose(file) != 0)
            fail("cannot write " + path);
        printf("%s: %zu bytes, %zu requests\n", scenario.name, seed.size(), recorded.size());
    }
    return 0;
}
