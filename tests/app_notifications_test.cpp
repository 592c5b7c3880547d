// The edit document's notifications: saving or closing it stores or offers
// to store its expression and hides it instead, and host function 2314 has
// it on screen while it runs.
#include "app/dialog_items.h"
#include "tests/case_names.h"
#include "tests/edit_window_fixture.h"

namespace {

struct EditNotifications : EditTest {
    int32_t letter = 0;

    void start()
    {
        startEditing({"Beta", "Delta"});
        letter = openLetter();
    }

    // New... from the library dialog (mode 1), named.
    void newFromLibrary(const char* name)
    {
        simUserCommand(CMD_EXPRESSION_LIB);
        simQueuePromptAnswer(name);
        ASSERT_TRUE(simUserClickItem(libraryDialog(), LIBRARY_NEW));
    }

    // Command 775 and New in the edit dialog (mode 0), named.
    void newFromEditor(const char* name)
    {
        simUserCommand(CMD_EXPRESSION_EDIT);
        simQueuePromptAnswer(name);
        ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_NEW));
    }
};

struct SavingTheEditCase {
    const char* what;
    int mode;
};

const SavingTheEditCase savingTheEditCases[] = {{"mode 0", 0}, {"mode 1", 1}};

struct SavingTheEditDocumentStoresTheExpressionInstead : EditNotifications,
    ::testing::WithParamInterface<SavingTheEditCase> {};

TEST_P(SavingTheEditDocumentStoresTheExpressionInstead, Case)
{
    const SavingTheEditCase& c = GetParam();
    start();
    if (c.mode == 0)
        newFromEditor("Charlie");
    else
        newFromLibrary("Charlie");
    int32_t edit = editDialog();
    std::string templateFile = readFile(editorPath);
    size_t alerts = simAlerts.alerts.size();
    EXPECT_FALSE(simUserSaveDocument(editDoc()));   // the host's save is cancelled

    EXPECT_EQ(alerts, simAlerts.alerts.size());
    EXPECT_EQ(templateFile, readFile(editorPath));
    EXPECT_EQ((std::vector<std::string>{"Beta", "Charlie", "Delta"}), savedNames());
    expectListsMatchLibrary();
    if (c.mode == 0) {
        EXPECT_TRUE(onScreen(editDoc()));
        EXPECT_EQ(edit, editDialog());
    } else {
        EXPECT_FALSE(onScreen(editDoc()));
        EXPECT_EQ(nullptr, simDialog(edit));
        EXPECT_EQ("11111", usable(libraryDialog()));
    }
}

INSTANTIATE_TEST_SUITE_P(EditNotifications, SavingTheEditDocumentStoresTheExpressionInstead,
                         ::testing::ValuesIn(savingTheEditCases), CaseNameOfWhat());

struct ClosingTheEditCase {
    const char* what;
    int32_t answer;
    bool stored;
};

const ClosingTheEditCase closingTheEditCases[] = {{"stored", 0, true}, {"dropped", 1, false}};

struct ClosingTheEditDocumentHidesItOnce : EditNotifications,
    ::testing::WithParamInterface<ClosingTheEditCase> {};

TEST_P(ClosingTheEditDocumentHidesItOnce, Case)
{
    const ClosingTheEditCase& c = GetParam();
    start();
    newFromLibrary("Charlie");
    int32_t edit = editDialog();
    int32_t doc = editDoc();
    size_t alerts = simAlerts.alerts.size();
    simQueueAlertAnswer(c.answer);
    EXPECT_FALSE(simUserCloseDocument(doc));   // cancelled: hidden instead

    std::vector<SimAlert> asked = alertsSince(alerts);
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ("Save Expression?", asked[0].text);
    EXPECT_EQ(ALERT_YES_NO, asked[0].type);
    EXPECT_EQ(c.stored, !savedNames().empty());
    EXPECT_NE(nullptr, simDocument(doc));
    EXPECT_FALSE(onScreen(doc));
    EXPECT_EQ(nullptr, simDialog(edit));
    EXPECT_EQ("11111", usable(libraryDialog()));
    EXPECT_FALSE(simNotificationOn(NOTE_DOCUMENT_CLOSE));
    EXPECT_TRUE(simNotificationOn(NOTE_DOCUMENT_SAVE));
    EXPECT_FALSE(asksToSave());
}

INSTANTIATE_TEST_SUITE_P(EditNotifications, ClosingTheEditDocumentHidesItOnce,
                         ::testing::ValuesIn(closingTheEditCases), CaseNameOfWhat());

// The user closes the edit document, says yes to storing its expression,
// and the store fails: the window stays on screen with its expression and
// its dialog, the close is cancelled, and the next close asks again.
TEST_F(EditNotifications, ClosingAfterAFailedStoreKeepsTheWindow)
{
    start();
    newFromLibrary("Charlie");
    int32_t edit = editDialog();
    int32_t doc = editDoc();
    simQueueAlertAnswer(0);
    simFailOpcode(OP_PASTE_CLIPBOARD, SIM_ERR_INJECTED);
    EXPECT_FALSE(simUserCloseDocument(doc));
    simClearFaults();
    EXPECT_TRUE(onScreen(doc));
    EXPECT_EQ(edit, editDialog());
    EXPECT_TRUE(savedNames().empty());
    EXPECT_TRUE(simNotificationOn(NOTE_DOCUMENT_CLOSE));

    size_t alerts = simAlerts.alerts.size();
    simQueueAlertAnswer(0);
    EXPECT_FALSE(simUserCloseDocument(doc));
    std::vector<SimAlert> asked = alertsSince(alerts);
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ("Save Expression?", asked[0].text);
    EXPECT_EQ((std::vector<std::string>{"Beta", "Charlie", "Delta"}), savedNames());
    EXPECT_FALSE(onScreen(doc));
}

// The edit document's name could not be read when it was opened: it is
// asked for again, so the user's save of the edit document still stores the
// expression instead and the host does not write the template.
TEST_F(EditNotifications, ANameNotReadAtOpeningIsAskedForAgain)
{
    start();
    simFailNthOf(1, OP_GET_STRING, PROP_NAME, SIM_ERR_INJECTED);
    newFromEditor("Charlie");
    simClearFaults();
    std::string templateFile = readFile(editorPath);
    EXPECT_FALSE(simUserSaveDocument(editDoc()));   // the host's save is cancelled
    EXPECT_EQ(templateFile, readFile(editorPath));
    EXPECT_EQ((std::vector<std::string>{"Beta", "Charlie", "Delta"}), savedNames());
}

TEST_F(EditNotifications, OtherDocumentsAreLeftToTheHost)
{
    start();
    newFromEditor("Charlie");
    size_t mark = simLogMark();
    EXPECT_TRUE(simUserSaveDocument(letter));
    EXPECT_TRUE(simUserCloseDocument(letter));
    EXPECT_EQ(nullptr, simDocument(letter));
    EXPECT_TRUE(simLogCalls(mark).empty()) << simLogText(mark);
    EXPECT_TRUE(onScreen(editDoc()));
    EXPECT_TRUE(asksToSave());
}

TEST_F(EditNotifications, HostFunction2314HasTheEditDocumentOnScreen)
{
    start();
    newFromEditor("Charlie");
    std::string E = std::to_string(editDoc());

    // On screen: left alone.
    size_t mark = simLogMark();
    ASSERT_TRUE(simUserFunction(FN_KEEP_ON_SCREEN));
    EXPECT_EQ((std::vector<std::string>{"getInt(0, " + E + ", 110)"}), simLogCalls(mark));
    EXPECT_TRUE(onScreen(editDoc()));

    // Hidden: shown for the function, hidden again after it.
    simQueueAlertAnswer(1);                            // "Save Expression?" no
    ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_CLOSE));
    ASSERT_FALSE(onScreen(editDoc()));
    mark = simLogMark();
    ASSERT_TRUE(simUserFunction(FN_KEEP_ON_SCREEN));
    EXPECT_EQ((std::vector<std::string>{"getInt(0, " + E + ", 110)", "setInt(0, " + E + ", 110, 1)",
                                        "setInt(0, " + E + ", 110, 0)"}),
              simLogCalls(mark));
    EXPECT_FALSE(onScreen(editDoc()));
}

TEST_F(EditNotifications, An43WithoutIts42NeverHidesTheEditDocument)
{
    start();
    newFromEditor("Charlie");
    // Quick Insert comes and goes; the pairing still works after it.
    simSetActiveDocument(letter);
    simUserCommand(CMD_QUICK_INSERT);
    simUserFunction(FN_INSERT);
    ASSERT_TRUE(simNotificationOn(NOTE_FUNCTION_BEFORE));
    simNotify(NOTE_FUNCTION_AFTER, 0, nullptr, FN_KEEP_ON_SCREEN);
    EXPECT_TRUE(onScreen(editDoc()));
    simNotify(NOTE_FUNCTION_BEFORE, 0, nullptr, FN_KEEP_ON_SCREEN);
    simNotify(NOTE_FUNCTION_AFTER, 0, nullptr, FN_KEEP_ON_SCREEN);
    simNotify(NOTE_FUNCTION_AFTER, 0, nullptr, FN_KEEP_ON_SCREEN);
    EXPECT_TRUE(onScreen(editDoc()));
}

TEST_F(EditNotifications, BeforeTheEditWindowExistsNothingIsAsked)
{
    start();
    size_t mark = simLogMark();
    simNotify(NOTE_DOCUMENT_SAVE, 0, "", 0);
    simNotify(NOTE_DOCUMENT_CLOSE, 0, nullptr, 0);
    simNotify(NOTE_FUNCTION_BEFORE, 0, nullptr, FN_KEEP_ON_SCREEN);
    simNotify(NOTE_FUNCTION_AFTER, 0, nullptr, FN_KEEP_ON_SCREEN);
    EXPECT_TRUE(simLogCalls(mark).empty()) << simLogText(mark);
}

// The host can close the edit document under the module: after a Save As
// under another name notifications 5 and 11 no longer carry its name, and
// once 11 has been handled it is off.  The next need opens a fresh edit
// document from the template instead of failing on the dead one for the
// rest of the session, and, once it is there, asks nothing more of the host
// than before.
enum Death { renamedThenClosed, closedWithElevenOff };
enum Need { editCommand, libraryNew, libraryChange, quickNew, editDialogChange, editDialogNewOverUnsaved };
const std::string closedNotice = "Tessivar could not store the expression: the edit window was closed.";
struct ClosedEditDocumentCase {
    const char* what;
    Death death;
    Need need;
    std::vector<std::string> alerts;   // what the user is told on the way
};

const ClosedEditDocumentCase closedEditDocumentCases[] = {
    {"renamed, then 775", renamedThenClosed, editCommand, {}},
    {"renamed, then New...", renamedThenClosed, libraryNew, {}},
    {"renamed, then Change...", renamedThenClosed, libraryChange, {}},
    {"renamed, then Quick New", renamedThenClosed, quickNew, {}},
    {"renamed, then the open edit dialog's Change", renamedThenClosed, editDialogChange, {}},
    {"renamed with a new expression unsaved, then the open edit dialog's New", renamedThenClosed,
     editDialogNewOverUnsaved, {"Save Expression?", closedNotice}},
    {"11 off, then 775", closedWithElevenOff, editCommand, {}},
    {"11 off, then New...", closedWithElevenOff, libraryNew, {}},
    {"11 off, then Change...", closedWithElevenOff, libraryChange, {}},
    {"11 off, then Quick New", closedWithElevenOff, quickNew, {}},
};

struct AnEditDocumentTheHostClosedIsOpenedAfreshAtTheNextNeed : EditNotifications,
    ::testing::WithParamInterface<ClosedEditDocumentCase> {};

TEST_P(AnEditDocumentTheHostClosedIsOpenedAfreshAtTheNextNeed, Case)
{
    const ClosedEditDocumentCase& c = GetParam();
    start();
    simUserCommand(CMD_EXPRESSION_EDIT);   // Beta in the edit window, mode 0
    if (c.need == editDialogNewOverUnsaved) {
        simQueuePromptAnswer("Charlie");
        ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_NEW));
    }
    int32_t dead = editDoc();
    if (c.death == renamedThenClosed) {
        ASSERT_TRUE(simUserSaveDocument(dead, "C:\\Home\\mine.doc"));
        ASSERT_TRUE(simUserCloseDocument(dead));
    } else {
        ASSERT_FALSE(simUserCloseDocument(dead));   // hidden instead, and 11 turned off
        ASSERT_TRUE(simUserCloseDocument(dead));
    }
    ASSERT_EQ(nullptr, simDocument(dead));

    size_t alerts = simAlerts.alerts.size();
    std::string expectedName;
    std::vector<std::string> expectedSaved;
    switch (c.need) {
    case editCommand:
        simUserCommand(CMD_EXPRESSION_EDIT);
        expectedName = "Beta";
        break;
    case libraryNew:
        simUserCommand(CMD_EXPRESSION_LIB);
        simQueuePromptAnswer("Charlie");
        ASSERT_TRUE(simUserClickItem(libraryDialog(), LIBRARY_NEW));
        ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_SAVE));
        expectedSaved = {"Beta", "Charlie", "Delta"};
        break;
    case libraryChange:
        simUserCommand(CMD_EXPRESSION_LIB);
        simUserSelectListPosition(libraryDialog(), 1);
        ASSERT_TRUE(simUserClickItem(libraryDialog(), LIBRARY_CHANGE));
        expectedName = "Delta";
        break;
    case quickNew:
        simSetActiveDocument(letter);
        simSelectText(letter, "reader");
        simQueuePromptAnswer("Note");
        simUserCommand(CMD_QUICK_NEW);
        expectedSaved = {"Beta", "Delta", "Note"};
        break;
    case editDialogChange:
        simUserSelectListPosition(editDialog(), 1);
        ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_CHANGE));
        expectedName = "Delta";
        break;
    case editDialogNewOverUnsaved:
        simQueueAlertAnswer(0);   // "Save Expression?" yes: it cannot be
        simQueuePromptAnswer("Echo");
        ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_NEW));
        expectedName = "Echo";
        break;
    }
    std::vector<std::string> told;
    for (const SimAlert& shown : alertsSince(alerts)) told.push_back(shown.text);
    EXPECT_EQ(c.alerts, told);
    ASSERT_NE(nullptr, simDocument(editDoc()));
    if (!expectedName.empty()) {
        EXPECT_EQ(expectedName, editName());
        EXPECT_TRUE(onScreen(editDoc()));
        EXPECT_EQ(editDoc(), simActiveDocument());
    }
    if (!expectedSaved.empty()) EXPECT_EQ(expectedSaved, savedNames());
    expectListsMatchLibrary();

    // Its notifications name the fresh document again.
    std::string E = std::to_string(editDoc());
    simUserCommand(CMD_EXPRESSION_EDIT);
    ASSERT_FALSE(simUserCloseDocument(editDoc()));
    EXPECT_NE(nullptr, simDocument(editDoc()));

    // Once it is there, a need makes no request that fails, nor asks
    // after the document.
    size_t mark = simLogMark();
    simUserCommand(CMD_EXPRESSION_EDIT);
    EXPECT_EQ(std::vector<std::string>{}, simLogFailures(mark));
    for (const std::string& call : simLogCalls(mark))
        EXPECT_EQ(std::string::npos, call.find("getString(0, " + E + ", 20)")) << call;
}

INSTANTIATE_TEST_SUITE_P(EditNotifications, AnEditDocumentTheHostClosedIsOpenedAfreshAtTheNextNeed,
                         ::testing::ValuesIn(closedEditDocumentCases), CaseNameOfWhat());

}  // namespace
