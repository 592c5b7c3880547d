// Notifications, host functions, the user's document actions, menus and
// commands, alerts and prompts, as the simulated host delivers them.
#include "tests/hostsim_fixture.h"

#include <string.h>

namespace {

struct Notifications : HostSimTest {
    int32_t doc = 0;

    void SetUp() override
    {
        HostSimTest::SetUp();
        startFakeModule();
        doc = simOpenDocumentXml(
            "<document><flow><element def=\"Letter\"><element def=\"Para\">Dear Sir</element></element></flow></document>",
            "C:\\work\\letter.doc");
        simSetActiveDocument(doc);
        ASSERT_TRUE(simPlaceInsertionPoint(doc, "Dear", true));
        fake().calls.clear();
    }
};

TEST_F(Notifications, HostFunctionToldBeforeAndAfter)
{
    sendRequest(8, {42, 1});
    sendRequest(8, {43, 1});
    std::string id = std::to_string(doc);
    EXPECT_TRUE(simUserTypeText("est"));
    EXPECT_EQ((std::vector<std::string>{"notify 42 " + id + " \"est\" 3570", "notify 43 " + id + " \"est\" 3570"}),
              fake().calls);
    EXPECT_EQ("Letter(Para(\"Dearest Sir\"))", simOutline(doc));   // carried out between the two
    fake().calls.clear();
    EXPECT_TRUE(simUserFunction(2314));
    EXPECT_EQ((std::vector<std::string>{"notify 42 " + id + " NULL 2314", "notify 43 " + id + " NULL 2314"}),
              fake().calls);
}

// A module that shows a hidden document on 42 and hides it on 43: the host
// keeps the record of what was on screen while it carried the function out;
// a cancelled function never ran and leaves none.
TEST_F(Notifications, RecordsWhatWasOnScreenWhileAFunctionRan)
{
    static int32_t hidden;
    hidden = simOpenDocumentXml("<document><flow><element def=\"E\"/></flow></document>", "C:\\work\\editor.tpl");
    sendRequest(94, {0, hidden, 110, 0});
    sendRequest(8, {42, 1});
    sendRequest(8, {43, 1});
    fake().notify = [](int32_t code, int32_t, const char*, int32_t function) {
        if (function == 1) sendRequest(149, {-10001});
        else if (code == 42) sendRequest(94, {0, hidden, 110, 1});
        else if (code == 43) sendRequest(94, {0, hidden, 110, 0});
    };
    EXPECT_TRUE(simUserFunction(2314));
    EXPECT_FALSE(simUserFunction(1));
    ASSERT_EQ(1u, simNotifications.runs.size());
    const SimFunctionRun& run = simNotifications.runs[0];
    EXPECT_EQ(2314, run.function);
    EXPECT_EQ(doc, run.document);
    std::vector<std::string> onScreen;
    for (const SimDocumentOnScreen& d : run.documents)
        onScreen.push_back(d.name + (d.shown ? " shown" : " hidden"));
    EXPECT_EQ((std::vector<std::string>{"C:\\work\\letter.doc shown", "C:\\work\\editor.tpl shown"}), onScreen);
    EXPECT_EQ(0, simDocument(hidden)->visible);   // hidden again after it
    simResetNotifications();
    EXPECT_TRUE(simNotifications.runs.empty());
}

TEST_F(Notifications, AnswerCancelStopsTheFunction)
{
    sendRequest(8, {42, 1});
    sendRequest(8, {43, 1});
    fake().notify = [](int32_t code, int32_t, const char*, int32_t) {
        if (code == 42) sendRequest(149, {-10001});
    };
    EXPECT_FALSE(simUserTypeText("x"));
    EXPECT_EQ(1u, fake().calls.size());                       // no 43 for a cancelled function
    EXPECT_EQ("Letter(Para(\"Dear Sir\"))", simOutline(doc));  // and no typed text
}

TEST_F(Notifications, OnlyRequestedNotificationsAreSent)
{
    EXPECT_TRUE(simUserTypeText("!"));
    EXPECT_TRUE(fake().calls.empty());
    EXPECT_EQ("Letter(Para(\"Dear! Sir\"))", simOutline(doc));
    sendRequest(8, {42, 1});
    sendRequest(8, {42, 0});
    EXPECT_TRUE(simUserFunction(258));
    EXPECT_TRUE(fake().calls.empty());
    EXPECT_EQ(SIM_ERR_BAD_VALUE, sendRequest(8, {0, 1}).reply);
}

TEST_F(Notifications, MouseActionSends44)
{
    sendRequest(8, {44, 1});
    fake().notify = [](int32_t, int32_t, const char*, int32_t) { sendRequest(149, {-10001}); };
    EXPECT_FALSE(simUserMouseAction(1001));
    EXPECT_EQ((std::vector<std::string>{"notify 44 " + std::to_string(doc) + " NULL 1001"}), fake().calls);
}

TEST_F(Notifications, SavingAndClosingTellTheDocumentName)
{
    writeFile("C:\\work\\keep.txt", "");
    sendRequest(8, {5, 1});
    sendRequest(8, {11, 1});
    static bool cancel;
    fake().notify = [](int32_t, int32_t, const char*, int32_t) {
        if (cancel) sendRequest(149, {-10001});
    };
    cancel = true;
    EXPECT_FALSE(simUserSaveDocument(doc));
    EXPECT_EQ("", readFile("C:\\work\\letter.doc"));
    EXPECT_FALSE(simUserCloseDocument(doc));
    EXPECT_NE(nullptr, simDocument(doc));
    cancel = false;
    EXPECT_TRUE(simUserSaveDocument(doc));
    EXPECT_NE(std::string::npos, readFile("C:\\work\\letter.doc").find("Dear Sir"));
    EXPECT_TRUE(simUserCloseDocument(doc));
    EXPECT_EQ(nullptr, simDocument(doc));
    EXPECT_EQ(0, simActiveDocument());
    std::string id = std::to_string(doc);
    EXPECT_EQ((std::vector<std::string>{
                  "notify 5 " + id + " \"C:\\work\\letter.doc\" 0", "notify 11 " + id + " \"C:\\work\\letter.doc\" 0",
                  "notify 5 " + id + " \"C:\\work\\letter.doc\" 0", "notify 11 " + id + " \"C:\\work\\letter.doc\" 0"}),
              fake().calls);
}

// Saving under another name tells the module that name; a write that
// fails is told apart from a save the module cancelled.
TEST_F(Notifications, SaveAsTellsTheNewName)
{
    writeFile("C:\\work\\keep.txt", "");   // the folder
    sendRequest(8, {5, 1});
    int32_t failure = 1;
    EXPECT_TRUE(simUserSaveDocument(doc, "C:\\work\\copy.doc", &failure));
    EXPECT_EQ(SIM_OK, failure);
    EXPECT_NE(std::string::npos, readFile("C:\\work\\copy.doc").find("Dear Sir"));
    EXPECT_EQ("C:\\work\\copy.doc", simDocument(doc)->name);
    EXPECT_FALSE(simUserSaveDocument(doc, "Q:\\nowhere\\copy.doc", &failure));
    EXPECT_EQ(SIM_ERR_WRITE_FAILED, failure);   // no such folder
    fake().notify = [](int32_t, int32_t, const char*, int32_t) { sendRequest(149, {-10001}); };
    EXPECT_FALSE(simUserSaveDocument(doc, "C:\\work\\other.doc", &failure));
    EXPECT_EQ(SIM_OK, failure);
    EXPECT_EQ("", readFile("C:\\work\\other.doc"));
    std::string id = std::to_string(doc);
    EXPECT_EQ((std::vector<std::string>{"notify 5 " + id + " \"C:\\work\\copy.doc\" 0",
                                         "notify 5 " + id + " \"Q:\\nowhere\\copy.doc\" 0",
                                         "notify 5 " + id + " \"C:\\work\\other.doc\" 0"}),
              fake().calls);
}

struct Menus : HostSimTest {
    void SetUp() override
    {
        HostSimTest::SetUp();
        startFakeModule();
    }
};

TEST_F(Menus, CommandsDefinedPlacedAndGiven)
{
    int32_t slot = 0;
    int32_t menu = (int32_t)sendRequest(63, {0, 55, (intptr_t)"SpecialMenu", (intptr_t)&slot}).reply;
    ASSERT_EQ(0, slot);
    int32_t separator = (int32_t)sendRequest(63, {0, 57, (intptr_t)"Separator2", (intptr_t)&slot}).reply;
    ASSERT_EQ(0, slot);
    int32_t commandSlot = 0;
    EXPECT_EQ(0, sendRequest(156, {775, menu, (intptr_t)"ExpressionEdit", (intptr_t)"Tessivar",
                                   (intptr_t)"\\!oee", (intptr_t)&commandSlot}).reply);
    int32_t editCommand = commandSlot;
    EXPECT_NE(0, editCommand);
    commandSlot = 0;
    EXPECT_EQ(0, sendRequest(152, {776, (intptr_t)"InsertExpression", (intptr_t)"Quick Insert", (intptr_t)"",
                                   (intptr_t)&commandSlot}).reply);
    EXPECT_NE(0, commandSlot);
    EXPECT_EQ(0, sendRequest(154, {menu, separator}).reply);
    EXPECT_EQ(0, sendRequest(103, {menu, separator, 1923, editCommand}).reply);
    EXPECT_EQ(editCommand, simMenuItem(separator)->command);
    EXPECT_EQ((std::vector<std::string>{"Separator2", "ExpressionEdit"}), simMenuContents("SpecialMenu"));
    EXPECT_EQ("\\!oee", simCommandObject(editCommand)->shortcut);

    EXPECT_TRUE(simUserCommand(775));
    EXPECT_TRUE(simUserCommand(776));
    EXPECT_FALSE(simUserCommand(777));   // never defined
    EXPECT_EQ((std::vector<std::string>{"startup", "command 775", "command 776"}), fake().calls);
}

TEST_F(Menus, RemovedMenuIsNotFound)
{
    simRemoveMenu("SpecialMenu");
    simRemoveMenuItem("Separator2");
    int32_t slot = 0;
    EXPECT_EQ(SIM_POISON_WORD, sendRequest(63, {0, 55, (intptr_t)"SpecialMenu", (intptr_t)&slot}).reply);
    EXPECT_EQ(SIM_ERR_NOT_FOUND, slot);
    sendRequest(63, {0, 57, (intptr_t)"Separator2", (intptr_t)&slot});
    EXPECT_EQ(SIM_ERR_NOT_FOUND, slot);
    // The module then asks with menu 0: the command is not added.
    int32_t commandSlot = 0;
    EXPECT_EQ(SIM_ERR_BAD_ID, sendRequest(156, {774, 0, (intptr_t)"ExpressionLib", (intptr_t)"Expression Library",
                                                (intptr_t)"\\!oel", (intptr_t)&commandSlot}).reply);
    EXPECT_EQ(0, commandSlot);
    EXPECT_EQ(SIM_ERR_WRONG_KIND, sendRequest(103, {0, 0, 1923, 0}).reply);   // separator 0: the session
}

struct Alerts : HostSimTest {
    void SetUp() override
    {
        HostSimTest::SetUp();
        simBeginDirectSession(simSession.clientId);
    }
};

TEST_F(Alerts, QuestionsTakeQueuedAnswersNoticesDoNot)
{
    simQueueAlertAnswer(1);
    EXPECT_EQ(0, sendRequest(54, {(intptr_t)"Saved.", 2}).reply);
    EXPECT_EQ(1, sendRequest(54, {(intptr_t)"Save Expression?", 5}).reply);
    EXPECT_EQ(0, sendRequest(54, {(intptr_t)"This will overwrite the <A> expression", 1}).reply);   // default
    simAlerts.defaultAnswer = 1;
    EXPECT_EQ(1, sendRequest(54, {(intptr_t)"Save Expression?", 5}).reply);
    EXPECT_EQ((std::vector<std::string>{"Saved.", "Save Expression?", "This will overwrite the <A> expression",
                                         "Save Expression?"}),
              simAlertTexts());
    EXPECT_EQ(5, simAlerts.alerts[1].type);
}

TEST_F(Alerts, PromptAnswersFitTheModulesBuffer)
{
    char buffer[256 + 8];
    memset(buffer, '#', sizeof buffer);
    strcpy(buffer, "offered");
    simQueuePromptAnswer(std::string(300, 'n'));
    simQueuePromptCancel();
    HostRequest confirmed = sendRequest(57, {(intptr_t)"Enter a short name for expression", (intptr_t)buffer});
    EXPECT_EQ(0, confirmed.reply);
    EXPECT_EQ(0, confirmed.hostError);
    EXPECT_EQ(std::string(255, 'n'), std::string(buffer));
    EXPECT_EQ('#', buffer[256]);   // nothing written past the 256 bytes
    EXPECT_EQ("offered", simAlerts.prompts[0].defaultText);
    strcpy(buffer, "kept");
    HostRequest cancelled = sendRequest(57, {(intptr_t)"Name?", (intptr_t)buffer});
    EXPECT_NE(0, cancelled.reply);
    EXPECT_STREQ("kept", buffer);
    EXPECT_NE(0, sendRequest(57, {(intptr_t)"Name?", (intptr_t)buffer}).reply);   // empty queue: cancel
}

}  // namespace
