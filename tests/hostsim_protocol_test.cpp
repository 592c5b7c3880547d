// The simulated host's side of the request protocol: the words it writes,
// the checks that fail a test, the log, host-owned memory, fault injection.
#include "tests/hostsim_fixture.h"

#include "host/host_codes.h"

#include <string.h>

namespace {

struct Protocol : HostSimTest {
    std::vector<std::string> violations;

    void SetUp() override
    {
        HostSimTest::SetUp();
        // These tests provoke violations on purpose: collect them.
        simSession.onViolation = [this](const std::string& message) { violations.push_back(message); };
    }
};

TEST_F(Protocol, RequestsOutsideAStartedSessionAreViolations)
{
    simUseModule(fakeModuleTable());
    HostRequest early = sendRequest(8, {42, 1});
    EXPECT_EQ(SIM_ERR_NOT_STARTED, early.reply);
    ASSERT_EQ(1u, violations.size());
    EXPECT_NE(std::string::npos, violations[0].find("requestNotification"));

    ASSERT_EQ(0, simStartup());
    EXPECT_EQ(0, sendRequest(8, {42, 1}).reply);
    EXPECT_EQ(1u, violations.size());

    simShutdown();
    sendRequest(8, {42, 0});
    EXPECT_EQ(2u, violations.size());
    EXPECT_TRUE(simNotificationOn(42));   // the late request was not carried out
}

TEST_F(Protocol, StartupRecordCarriesTheCallbackAndClientId)
{
    static StartupRecord seen;
    SimModule table = fakeModuleTable();
    table.startup = [](const StartupRecord* record) -> int32_t {
        seen = *record;
        return 0;
    };
    simUseModule(table);
    simSession.clientId = 0x1234;
    ASSERT_EQ(0, simStartup());
    EXPECT_EQ(&simHostRequest, seen.callback);
    EXPECT_EQ(0x1234, seen.clientId);

    HostRequest foreign = makeRequest(8, {42, 1});
    foreign.clientId = 99;
    simHostRequest(&foreign);
    ASSERT_EQ(1u, violations.size());
    EXPECT_NE(std::string::npos, violations[0].find("client id"));
}

TEST_F(Protocol, RefusedStartupLeavesTheSessionClosed)
{
    SimModule table = fakeModuleTable();
    table.startup = [](const StartupRecord*) -> int32_t { return 1; };
    simUseModule(table);
    EXPECT_FALSE(simStartModule());
    EXPECT_FALSE(simSession.started);
    EXPECT_EQ(std::vector<std::string>{}, fake().calls);   // no initialisation either
}

TEST_F(Protocol, BracketLeftOpenOrClosedTwiceIsAViolation)
{
    startFakeModule();
    fake().command = [](int32_t code) {
        if (code == 1) sendRequest(142, {});                          // opened, never closed
        if (code == 2) { sendRequest(142, {}); sendRequest(143, {}); }
        if (code == 3) sendRequest(143, {});                          // closes nothing
    };
    simCommand(2);
    EXPECT_TRUE(violations.empty());
    simCommand(1);
    ASSERT_EQ(1u, violations.size());
    EXPECT_NE(std::string::npos, violations[0].find("ApiClientCommand returned with 1 bracket"));
    simCommand(3);
    ASSERT_EQ(2u, violations.size());
    EXPECT_NE(std::string::npos, violations[1].find("endBracket without a beginBracket"));
    EXPECT_EQ(0, simSession.bracketDepth);
}

TEST_F(Protocol, UnknownOpcodeIsAViolation)
{
    simBeginDirectSession(simSession.clientId);
    EXPECT_EQ(SIM_ERR_BAD_OPCODE, sendRequest(77, {}).reply);
    EXPECT_EQ(1u, violations.size());
}

// For every operation that reads the error slot or hostError, the host
// writes it on success: the module does not clear it.
TEST_F(Protocol, FailureWordsAreAlwaysWritten)
{
    simBeginDirectSession(simSession.clientId);
    int32_t docId = simOpenDocumentXml("<document><flow><element def=\"R\"/></flow></document>", "C:\\d.doc");
    int32_t slot = 0x77;
    sendRequest(61, {(intptr_t)&slot});
    EXPECT_EQ(0, slot) << "getClientName";
    for (int32_t opcode : {92, 100, 102}) {
        slot = 0x77;
        int32_t property = opcode == 92 ? 110 : opcode == 100 ? 20 : 422;
        sendRequest(opcode, {0, docId, property, (intptr_t)&slot});
        EXPECT_EQ(0, slot) << opcode;
    }
    slot = 0x77;
    sendRequest(63, {0, 55, (intptr_t)"SpecialMenu", (intptr_t)&slot});
    EXPECT_EQ(0, slot) << "getNamedObject";
    EXPECT_EQ(0, sendRequest(54, {(intptr_t)"Hello", 2}).hostError);
    char buffer[256] = "";
    EXPECT_EQ(0, sendRequest(57, {(intptr_t)"Name?", (intptr_t)buffer}).hostError);
    EXPECT_EQ(SIM_ERR_NOT_FOUND, sendRequest(129, {43, (intptr_t)"nothing"}).hostError);
    EXPECT_TRUE(violations.empty());
}

TEST_F(Protocol, FailuresComeInTheFormTheModuleReads)
{
    simBeginDirectSession(simSession.clientId);
    // error slot: the code, and no usable reply
    int32_t slot = 0;
    HostRequest getId = sendRequest(102, {0, 987654, 422, (intptr_t)&slot});
    EXPECT_EQ(SIM_ERR_BAD_ID, slot);
    EXPECT_EQ(SIM_POISON_WORD, getId.reply);
    // hostError
    HostRequest item = sendRequest(130, {987654, 0});
    EXPECT_EQ(SIM_ERR_BAD_ID, item.hostError);
    // reply
    EXPECT_EQ(SIM_ERR_BAD_ID, sendRequest(94, {0, 987654, 110, 1}).reply);
    // a failed result block is poison, not a range
    TextRange range{};
    sendRequest(108, {0, 987654, 109, (intptr_t)&range});
    EXPECT_EQ((int32_t)0x5A5A5A5A, range.begin.objectId);
    // open: reply 0 and a return list even on failure
    PropertyValueList params{0, nullptr};
    PropertyValueList* returned = nullptr;
    slot = 0;
    HostRequest open = sendRequest(18, {(intptr_t)"C:\\missing.doc", (intptr_t)&params,
                                        (intptr_t)&returned, (intptr_t)&slot});
    EXPECT_EQ(0, open.reply);
    EXPECT_EQ(SIM_ERR_NO_FILE, slot);
    ASSERT_NE(nullptr, returned);
    ASSERT_EQ(2, returned->len);
    EXPECT_EQ(SIM_ERR_NO_FILE, returned->val[0].value.payload[0]);
    EXPECT_STREQ("C:\\missing.doc", (const char*)returned->val[1].value.payload[0]);
    EXPECT_TRUE(violations.empty());
}

// A host may still hand back an id from a failed open or save: the module
// learns of the failure from the error slot alone.  A failed save gives the
// document it was asked to save; a failed open an id that names nothing.
TEST_F(Protocol, AFailedOpenOrSaveMayStillGiveAnId)
{
    simBeginDirectSession(simSession.clientId);
    simSetHostChoices(simOtherHostChoices());
    PropertyValueList params{0, nullptr};
    PropertyValueList* returned = nullptr;
    int32_t slot = 0;
    HostRequest open = sendRequest(18, {(intptr_t)"C:\\missing.doc", (intptr_t)&params,
                                        (intptr_t)&returned, (intptr_t)&slot});
    EXPECT_EQ(SIM_ERR_NO_FILE, slot);
    ASSERT_NE(0, open.reply);
    int32_t error = 0;
    requestId(0, (int32_t)open.reply, 1169, &error);
    EXPECT_EQ(SIM_ERR_BAD_ID, error);

    int32_t docId = simOpenDocumentXml("<document><flow>x</flow></document>", "C:\\a.doc");
    simFailOpcode(24, SIM_ERR_INJECTED);
    HostRequest save = sendRequest(24, {docId, (intptr_t)"C:\\a.doc", (intptr_t)&params, (intptr_t)&returned,
                                        (intptr_t)&slot});
    EXPECT_EQ(SIM_ERR_INJECTED, slot);
    EXPECT_EQ(docId, save.reply);
    EXPECT_TRUE(violations.empty());
}

TEST_F(Protocol, NullResultSlotIsAViolation)
{
    simBeginDirectSession(simSession.clientId);
    HostRequest request = sendRequest(102, {0, 0, 51, 0});
    EXPECT_EQ(1u, violations.size());
    EXPECT_EQ(SIM_POISON_WORD, request.reply);
}

TEST_F(Protocol, LogDecodesArgumentsAndAnswers)
{
    simBeginDirectSession(simSession.clientId);
    int32_t docId = simOpenDocumentXml("<document><flow>text</flow></document>", "C:\\a.doc");
    size_t mark = simLogMark();
    char status[] = "Exp: ";
    sendRequest(101, {0, docId, 108, (intptr_t)status});
    status[0] = 'X';   // the log keeps its own copy
    requestString(0, docId, 108);
    const char* labels[] = {"Alpha", "Be\"ta"};
    StringList list{2, (char**)labels};
    sendRequest(105, {0, 0, 1703, (intptr_t)&list});
    std::string doc = std::to_string(docId);
    EXPECT_EQ((std::vector<std::string>{
                  "setString(0, " + doc + ", 108, \"Exp: \") -> 0",
                  "getString(0, " + doc + ", 108) -> \"Exp: \"",
                  "setStrings(0, 0, 1703, [\"Alpha\", \"Be\\\"ta\"]) -> error -4 (wrong kind of object)",
              }),
              simLogLines(mark));
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Be\"ta"}), simLog.entries.back().stringList);
    EXPECT_EQ(1, simLogCount("getString", mark));
    // Read back by the names the catalogue gives the words.
    const SimLogEntry& first = simLog.entries[mark];
    EXPECT_EQ(docId, first.intArg("object"));
    EXPECT_EQ(108, first.intArg("property"));
    EXPECT_EQ("Exp: ", first.stringArg("value"));
    EXPECT_EQ(0, first.intArg("document"));   // setString has none
}

// Every word of every operation has one name, and the names of the words
// the checkers read stand where the host reads them.
TEST_F(Protocol, EveryArgumentWordIsNamed)
{
    int count = 0;
    const SimOperation* operations = simCatalogueEntries(&count);
    for (int i = 0; i < count; i++) {
        const SimOperation& op = operations[i];
        size_t names = op.names[0] == 0 ? 0 : 1;
        for (const char* c = op.names; *c != 0; c++) names += *c == ' ';
        EXPECT_EQ(strlen(op.arguments), names) << op.name;
        if (simArgIndex(&op, 'e') >= 0) EXPECT_EQ(simArgIndex(&op, 'e'), simArgSlot(op.opcode, "error")) << op.name;
    }
    EXPECT_EQ(4, simArgSlot(OP_SAVE_DOCUMENT, "error"));
    EXPECT_EQ(1, simArgSlot(OP_SAVE_DOCUMENT, "path"));
    EXPECT_EQ(3, simArgSlot(OP_SET_ELEMENT_RANGE, "range"));
    EXPECT_EQ(-1, simArgSlot(OP_SAVE_DOCUMENT, "object"));
    HostRequest request = {};
    request.opcode = OP_CLOSE_OBJECT;
    request.args[0] = 77;
    EXPECT_EQ(77, simRequestArg(&request, "object"));
}

TEST_F(Protocol, HostStringsLiveUntilTheNextRequest)
{
    simBeginDirectSession(simSession.clientId);
    int32_t slot = 0;
    HostRequest first = sendRequest(61, {(intptr_t)&slot});
    const char* name = (const char*)first.reply;
    EXPECT_STREQ("Tessivar", name);
#if defined(__SANITIZE_ADDRESS__)
    // A module that kept the string and read it after its next request.
    EXPECT_DEATH(
        {
            sendRequest(8, {42, 1});
            volatile char c = name[0];
            (void)c;
        },
        "heap-use-after-free");
#endif
}

TEST_F(Protocol, NotificationTextLivesForTheCallOnly)
{
    startFakeModule();
    static const char* kept;
    fake().notify = [](int32_t, int32_t, const char* text, int32_t) { kept = text; };
    std::string text = "typed";
    simNotify(42, 0, text.c_str(), 3570);
    EXPECT_NE(text.c_str(), kept);   // a host copy, not the caller's string
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_DEATH({ volatile char c = kept[0]; (void)c; }, "heap-use-after-free");
#endif
}

TEST_F(Protocol, FaultInjectionByCountAndByOpcode)
{
    simBeginDirectSession(simSession.clientId);
    simFailNthRequest(2, -55);
    EXPECT_EQ(0, sendRequest(8, {42, 1}).reply);
    EXPECT_EQ(-55, sendRequest(8, {43, 1}).reply);
    EXPECT_FALSE(simNotificationOn(43));   // a failed request is not carried out
    EXPECT_EQ(0, sendRequest(8, {44, 1}).reply);
    EXPECT_EQ("requestNotification(43, 1) -> error -55 (host error) injected", simFailedRequest());

    int32_t docId = simOpenDocumentXml("<document><flow>x</flow></document>", "C:\\a.doc");
    simFailOpcode(92, -66, 110);   // getInt of property 110 only
    int32_t error = 0;
    requestInt(0, docId, 110, &error);
    EXPECT_EQ(-66, error);
    requestInt(0, docId, 32, &error);
    EXPECT_EQ(0, error);
    simFailOpcode(54, -67);
    EXPECT_EQ(-67, sendRequest(54, {(intptr_t)"Hi", 2}).hostError);
    EXPECT_TRUE(simAlerts.alerts.empty());
}

TEST_F(Protocol, CallbackReturnReachesTheEventInProgress)
{
    startFakeModule();
    fake().notify = [](int32_t code, int32_t, const char*, int32_t) {
        if (code == 42) sendRequest(149, {-10001});
    };
    EXPECT_EQ(-10001, simNotify(42, 0, nullptr, 259));
    EXPECT_EQ(0, simNotify(43, 0, nullptr, 259));
    fake().command = [](int32_t) { sendRequest(149, {-10001}); };
    simCommand(774);
    ASSERT_EQ(1u, simSession.notes.size());   // no effect outside an event
    EXPECT_TRUE(violations.empty());
}

}  // namespace
