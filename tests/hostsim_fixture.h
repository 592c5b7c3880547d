// A fresh simulated host per test: reset, a temporary sandbox for its disk,
// and every protocol violation of the module reported as a test failure.
// Helpers send hand-built request records, as the module would.
#ifndef TESSIVAR_TESTS_HOSTSIM_FIXTURE_H
#define TESSIVAR_TESTS_HOSTSIM_FIXTURE_H

#include <gtest/gtest.h>

#include <stdio.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "hostsim/host_sim.h"

struct HostSimTest : ::testing::Test {
    std::string sandbox;

    void SetUp() override
    {
        simReset();
        sandbox = simMakeTemporarySandbox();
        simSession.onViolation = [](const std::string& message) {
            ADD_FAILURE() << "protocol violation: " << message;
        };
    }

    void TearDown() override
    {
        simSession.onViolation = nullptr;
        simReset();
        simRemoveSandbox();
    }

    // Writes a file of the sandbox at a Windows path, making its folders.
    static void writeFile(const std::string& windowsPath, const std::string& contents)
    {
        ASSERT_TRUE(simWriteFile(windowsPath, contents)) << windowsPath;
    }

    static std::string readFile(const std::string& windowsPath) { return simReadFile(windowsPath); }
};

// One request record as the module builds it: client id, opcode, argument
// words; reply and hostError preset to garbage, so a test sees what the
// host wrote.
inline HostRequest makeRequest(int32_t opcode, std::initializer_list<intptr_t> args)
{
    HostRequest request;
    request.clientId = simSession.clientId;
    request.opcode = opcode;
    request.reply = 0x1BAD;
    for (intptr_t& word : request.args) word = 0x2BAD;
    int i = 0;
    for (intptr_t word : args) request.args[i++] = word;
    request.hostError = 0x3BAD;
    return request;
}

inline HostRequest sendRequest(int32_t opcode, std::initializer_list<intptr_t> args)
{
    HostRequest request = makeRequest(opcode, args);
    simHostRequest(&request);
    return request;
}

// Property reads with the error slot, as getInt/getId/getString send them.
inline int32_t requestId(int32_t container, int32_t object, int32_t property, int32_t* error = nullptr)
{
    int32_t slot = 0x4BAD;
    HostRequest request = sendRequest(102, {container, object, property, (intptr_t)&slot});
    if (error != nullptr) *error = slot;
    return slot == 0 ? (int32_t)request.reply : 0;
}

inline int32_t requestInt(int32_t container, int32_t object, int32_t property, int32_t* error = nullptr)
{
    int32_t slot = 0x4BAD;
    HostRequest request = sendRequest(92, {container, object, property, (intptr_t)&slot});
    if (error != nullptr) *error = slot;
    return slot == 0 ? (int32_t)request.reply : 0;
}

inline std::string requestString(int32_t container, int32_t object, int32_t property,
                                 int32_t* error = nullptr)
{
    int32_t slot = 0x4BAD;
    HostRequest request = sendRequest(100, {container, object, property, (intptr_t)&slot});
    if (error != nullptr) *error = slot;
    return slot == 0 ? std::string((const char*)request.reply) : std::string();
}

inline TextRange requestTextRange(int32_t container, int32_t object, int32_t property,
                                  int32_t* status = nullptr)
{
    TextRange range{{-1, -1}, {-1, -1}};
    HostRequest request = sendRequest(108, {container, object, property, (intptr_t)&range});
    if (status != nullptr) *status = (int32_t)request.reply;
    return range;
}

inline int32_t requestSetTextRange(int32_t docId, int32_t begin, int32_t end)
{
    SimDocument* doc = simDocument(docId);
    TextRange range{{doc->textObject, begin}, {doc->textObject, end}};
    return (int32_t)sendRequest(109, {0, docId, 109, (intptr_t)&range}).reply;
}

inline int32_t requestSelectElements(int32_t docId, ElementLocation begin, ElementLocation end)
{
    ElementRange range{begin, end};
    return (int32_t)sendRequest(161, {0, docId, 1494, (intptr_t)&range}).reply;
}

// A stand-in module whose entry points run the hooks a test sets, so the
// simulator's driving of a module (frames, answers, brackets, the modal loop)
// can be seen without the application.  Each entry point is recorded.
struct FakeModule {
    std::function<void(int32_t)> initialize;
    std::function<void(int32_t)> command;
    std::function<void(int32_t, int32_t, const char*, int32_t)> notify;
    std::function<void(int32_t, int32_t, int32_t)> dialog;
    std::vector<std::string> calls;
};

inline FakeModule& fake()
{
    static FakeModule module;
    return module;
}

inline SimModule fakeModuleTable()
{
    fake() = FakeModule{};
    SimModule table{};
    table.startup = [](const StartupRecord*) -> int32_t {
        fake().calls.push_back("startup");
        return 0;
    };
    table.versionValidate = [](int32_t, int32_t) -> int32_t { return 0; };
    table.initialize = [](int32_t code) -> int32_t {
        fake().calls.push_back("initialize " + std::to_string(code));
        if (fake().initialize) fake().initialize(code);
        return 0;
    };
    table.command = [](int32_t code) -> int32_t {
        fake().calls.push_back("command " + std::to_string(code));
        if (fake().command) fake().command(code);
        return 0;
    };
    table.notify = [](int32_t code, int32_t object, const char* text, int32_t number) -> int32_t {
        fake().calls.push_back("notify " + std::to_string(code) + " " + std::to_string(object) + " " +
                               (text != nullptr ? std::string("\"") + text + "\"" : "NULL") + " " +
                               std::to_string(number));
        if (fake().notify) fake().notify(code, object, text, number);
        return 0;
    };
    table.message = [](int32_t, int32_t, int32_t) -> int32_t { return 0; };
    table.dialog = [](int32_t code, int32_t item, int32_t extra) -> int32_t {
        fake().calls.push_back("dialog " + std::to_string(code) + " " + std::to_string(item));
        if (fake().dialog) fake().dialog(code, item, extra);
        return 0;
    };
    table.shutdown = []() -> int32_t {
        fake().calls.push_back("shutdown");
        return 0;
    };
    return table;
}

// Installs the stand-in module and starts it (start-up returns 0).
inline void startFakeModule()
{
    simUseModule(fakeModuleTable());
    simStartup();
}

#endif
