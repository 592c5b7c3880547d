// The library and edit dialogs as the user works them: what each shows,
// which items can be used, and what each event does to the documents.
#include "app/dialog_items.h"
#include "tests/case_names.h"
#include "tests/edit_window_fixture.h"

namespace {

struct LibraryEditDialogs : EditTest {
    int32_t letter = 0;

    void start(const std::vector<std::string>& library = {"Alpha", "Beta", "Gamma"})
    {
        startEditing(library);
        letter = openLetter();
    }

    // The edit dialog the host closed is forgotten: the edit command
    // opens a fresh one, and no request names the closed one.
    static void expectEditDialogOpensAfresh()
    {
        size_t mark = simLogMark();
        simUserCommand(CMD_EXPRESSION_EDIT);
        EXPECT_NE(0, editDialog());
        EXPECT_EQ(1, simLogCount("openResource", mark));
        EXPECT_TRUE(simLogFailures(mark).empty()) << simLogText(mark);
    }

    // Command 774, and the dialog it shows.
    int32_t showLibrary()
    {
        simUserCommand(CMD_EXPRESSION_LIB);
        return libraryDialog();
    }
};

std::string id(int32_t value)
{
    return std::to_string(value);
}

TEST_F(LibraryEditDialogs, LibraryDialogOpensOnceThenComesBackSensitiveWithNewLabels)
{
    start();
    size_t mark = simLogMark();
    int32_t dialog = showLibrary();
    ASSERT_NE(0, dialog);
    std::string D = id(dialog);
    std::vector<std::string> expected = {
        "openResource(43, \"exprlib\")",
        "dialogItemId(" + D + ", " + id(LIBRARY_LIST) + ")",
        "dialogItemId(" + D + ", " + id(LIBRARY_INSERT) + ")",
        "dialogItemId(" + D + ", " + id(LIBRARY_NEW) + ")",
        "dialogItemId(" + D + ", " + id(LIBRARY_DELETE) + ")",
        "dialogItemId(" + D + ", " + id(LIBRARY_CHANGE) + ")",
        "setString(0, " + D + ", 30, \"Expression Library\")",
        "setStrings(" + D + ", " + id(libraryList) + ", 1703, [\"Alpha\", \"Beta\", \"Gamma\"])",
        "showModelessDialog(301, " + D + ")",
    };
    EXPECT_EQ(expected, simLogCalls(mark));
    EXPECT_EQ("Expression Library", simDialog(dialog)->title);
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Gamma"}), listOf(dialog).labels);
    EXPECT_EQ(-1, listOf(dialog).selection);

    // Greyed out by New..., then shown again: the same dialog, items usable,
    // its labels set afresh, so the list has no selection (the module sets
    // none, and a selected position may name another expression now).
    ASSERT_TRUE(simUserSelectListPosition(dialog, 2));
    item(dialog, 0).sensitive = 0;
    mark = simLogMark();
    EXPECT_EQ(dialog, showLibrary());
    EXPECT_EQ(0, simLogCount("openResource", mark));
    EXPECT_EQ(5, simLogCount("setInt", mark));
    EXPECT_EQ("11111", usable(dialog));
    EXPECT_EQ(-1, listOf(dialog).selection);
}

TEST_F(LibraryEditDialogs, MissingResourceTellsTwiceAndBailsOut)
{
    start();
    simFailOpcode(OP_OPEN_RESOURCE, SIM_ERR_NOT_FOUND);
    size_t alerts = simAlerts.alerts.size();
    int bailOuts = simSession.bailOuts;
    simUserCommand(CMD_EXPRESSION_LIB);
    std::vector<std::string> told = simAlertTexts();
    told.erase(told.begin(), told.begin() + (long)alerts);
    EXPECT_EQ((std::vector<std::string>{"ERROR opening library resource.", "ERROR finding dialog items."}),
              told);
    EXPECT_EQ(bailOuts + 1, simSession.bailOuts);
    EXPECT_EQ(0, libraryDialog());
}

TEST_F(LibraryEditDialogs, LibraryListInsertsOnlyOnDoubleClick)
{
    start();
    int32_t dialog = showLibrary();
    std::string before = simFlowText(letter);
    ASSERT_TRUE(simUserSelectListPosition(dialog, 1));
    EXPECT_EQ(before, simFlowText(letter));
    ASSERT_TRUE(simUserDoubleClickListPosition(dialog, 1));
    EXPECT_NE(std::string::npos, simFlowText(letter).find("Body of Beta")) << simOutline(letter);
    EXPECT_EQ(std::string::npos, simFlowText(letter).find("Body of Alpha"));
}

TEST_F(LibraryEditDialogs, InsertButtonInsertsTheSelectionAndNothingWithoutOne)
{
    start();
    int32_t dialog = showLibrary();
    std::string before = simFlowText(letter);
    size_t alerts = simAlerts.alerts.size();
    ASSERT_TRUE(simUserClickItem(dialog, LIBRARY_INSERT));
    EXPECT_EQ(before, simFlowText(letter));
    EXPECT_EQ(alerts, simAlerts.alerts.size());
    ASSERT_TRUE(simUserSelectListPosition(dialog, 2));
    ASSERT_TRUE(simUserClickItem(dialog, LIBRARY_INSERT));
    EXPECT_NE(std::string::npos, simFlowText(letter).find("Body of Gamma"));
}

TEST_F(LibraryEditDialogs, ChangeWithoutSelectionAsksForOneAndOpensNothing)
{
    start();
    int32_t dialog = showLibrary();
    size_t alerts = simAlerts.alerts.size();
    ASSERT_TRUE(simUserClickItem(dialog, LIBRARY_CHANGE));
    ASSERT_EQ(alerts + 1, simAlerts.alerts.size());
    EXPECT_EQ("Select an expression to edit.", simAlerts.alerts.back().text);
    EXPECT_EQ(ALERT_NOTICE, simAlerts.alerts.back().type);
    EXPECT_EQ(0, editDialog());
    EXPECT_EQ(0, lastEditDocumentOpened());
    EXPECT_EQ("11111", usable(dialog));
}

TEST_F(LibraryEditDialogs, ASelectionTheListDoesNotHoldCountsAsNone)
{
    // The host's list holds a label the module never gave it: the position
    // names no expression.
    start({"Alpha"});
    int32_t dialog = showLibrary();
    listOf(dialog).labels.push_back("Stale");
    ASSERT_TRUE(simUserSelectListPosition(dialog, 1));
    ASSERT_TRUE(simUserClickItem(dialog, LIBRARY_CHANGE));
    EXPECT_EQ("Select an expression to edit.", simAlerts.alerts.back().text);
    EXPECT_EQ(0, editDialog());
    std::string before = simFlowText(letter);
    ASSERT_TRUE(simUserDoubleClickListPosition(dialog, 1));
    EXPECT_EQ(before, simFlowText(letter));
}

// A selection the host could not report is none, not the first name (the 0
// a failed read answers): Insert inserts nothing, Change... asks for one.
TEST_F(LibraryEditDialogs, ASelectionTheHostCouldNotReportCountsAsNone)
{
    start();
    int32_t dialog = showLibrary();
    ASSERT_TRUE(simUserSelectListPosition(dialog, 1));
    std::string before = simFlowText(letter);
    simFailOpcode(OP_GET_INT, SIM_ERR_INJECTED, PROP_LIST_SELECTION);
    ASSERT_TRUE(simUserClickItem(dialog, LIBRARY_INSERT));
    EXPECT_EQ(before, simFlowText(letter));
    ASSERT_TRUE(simUserClickItem(dialog, LIBRARY_CHANGE));
    simClearFaults();
    ASSERT_FALSE(simAlerts.alerts.empty());
    EXPECT_EQ("Select an expression to edit.", simAlerts.alerts.back().text);
    EXPECT_EQ(0, editDialog());
}

TEST_F(LibraryEditDialogs, NewFromTheLibraryGreysItAndOffersSaveAndCancelOnly)
{
    start();
    int32_t library = showLibrary();
    ASSERT_TRUE(simUserSelectListPosition(library, 1));
    simQueuePromptAnswer("Delta");
    ASSERT_TRUE(simUserClickItem(library, LIBRARY_NEW));

    EXPECT_EQ("00000", usable(library));
    int32_t edit = editDialog();
    ASSERT_NE(0, edit);
    EXPECT_EQ("Tessivar", simDialog(edit)->title);
    // New, Save, Change, Cancel, Close Editor, list
    EXPECT_EQ("010100", usable(edit));
    EXPECT_EQ(0, item(edit, 0).offered);
    EXPECT_EQ(1, item(edit, 1).offered);
    EXPECT_EQ(0, item(edit, 2).offered);
    EXPECT_EQ(1, item(edit, 3).offered);
    EXPECT_EQ(0, item(edit, 4).offered);
    EXPECT_EQ(0, listOf(edit).sensitive);
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Gamma"}), listOf(edit).labels);
    EXPECT_EQ(1, listOf(edit).selection);
    // The new expression, named, on screen and active.
    EXPECT_TRUE(onScreen(editDoc()));
    EXPECT_EQ(editDoc(), simActiveDocument());
    EXPECT_EQ("Delta", editName());
    EXPECT_TRUE(asksToSave());
}

TEST_F(LibraryEditDialogs, SaveInMode1StoresHidesAndGivesTheLibraryBack)
{
    start();
    int32_t library = showLibrary();
    simQueuePromptAnswer("Delta");
    ASSERT_TRUE(simUserClickItem(library, LIBRARY_NEW));
    int32_t edit = editDialog();
    size_t alerts = simAlerts.alerts.size();
    ASSERT_TRUE(simUserClickItem(edit, EDIT_SAVE));

    EXPECT_EQ(alerts, simAlerts.alerts.size());   // no question: the name is new
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Delta", "Gamma"}), names());
    EXPECT_EQ(names(), libraryNames());
    EXPECT_EQ(names(), savedNames());
    EXPECT_EQ(nullptr, simDialog(edit));
    EXPECT_FALSE(onScreen(editDoc()));
    EXPECT_EQ(library, libraryDialog());
    EXPECT_EQ("11111", usable(library));
    EXPECT_EQ(names(), listOf(library).labels);
    expectEditDialogOpensAfresh();
}

TEST_F(LibraryEditDialogs, CancelInMode1StoresNothingAndAsksNothing)
{
    start();
    int32_t library = showLibrary();
    simQueuePromptAnswer("Delta");
    ASSERT_TRUE(simUserClickItem(library, LIBRARY_NEW));
    int32_t edit = editDialog();
    size_t alerts = simAlerts.alerts.size();
    ASSERT_TRUE(simUserClickItem(edit, EDIT_CANCEL));

    EXPECT_EQ(alerts, simAlerts.alerts.size());
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Gamma"}), libraryNames());
    EXPECT_TRUE(savedNames().empty());
    EXPECT_EQ(nullptr, simDialog(edit));
    EXPECT_FALSE(onScreen(editDoc()));
    EXPECT_EQ("11111", usable(library));
    // Put away, not dropped: the next New... or Change... asks about it.
    EXPECT_TRUE(asksToSave());
}

struct FrameCloseCase {
    const char* what;
    int32_t     answer;   // to "Save Expression?"
    bool        stored;
};

const FrameCloseCase frameCloseCases[] = {{"answered yes", 0, true}, {"answered no", 1, false}};

struct ClosingTheEditDialogByItsFrame : LibraryEditDialogs, ::testing::WithParamInterface<FrameCloseCase> {};

TEST_P(ClosingTheEditDialogByItsFrame, Case)
{
    const FrameCloseCase& c = GetParam();
    start();
    int32_t library = showLibrary();
    simQueuePromptAnswer("Delta");
    ASSERT_TRUE(simUserClickItem(library, LIBRARY_NEW));
    size_t alerts = simAlerts.alerts.size();
    simQueueAlertAnswer(c.answer);
    ASSERT_TRUE(simUserCloseDialog(editDialog()));

    std::vector<SimAlert> asked = alertsSince(alerts);
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ("Save Expression?", asked[0].text);
    EXPECT_EQ(ALERT_YES_NO, asked[0].type);
    EXPECT_EQ(c.stored, libraryNames().size() == 4);
    EXPECT_FALSE(onScreen(editDoc()));
    EXPECT_EQ(library, libraryDialog());
    EXPECT_EQ("11111", usable(library));
    EXPECT_FALSE(asksToSave());
    expectEditDialogOpensAfresh();
}

INSTANTIATE_TEST_SUITE_P(LibraryEditDialogs, ClosingTheEditDialogByItsFrame, ::testing::ValuesIn(frameCloseCases),
                         CaseNameOfWhat());

TEST_F(LibraryEditDialogs, ChangeFromTheLibraryLoadsTheSelectedExpression)
{
    start();
    int32_t library = showLibrary();
    ASSERT_TRUE(simUserSelectListPosition(library, 2));
    ASSERT_TRUE(simUserClickItem(library, LIBRARY_CHANGE));
    EXPECT_TRUE(onScreen(editDoc()));
    EXPECT_EQ("Gamma", editName());
    EXPECT_EQ("Body of Gamma", editBody());
    EXPECT_EQ(editDoc(), simActiveDocument());
    EXPECT_EQ("00000", usable(library));
    EXPECT_EQ(2, listOf(editDialog()).selection);
    // Saved unchanged: put in place of itself, no question, no new entry.
    size_t alerts = simAlerts.alerts.size();
    ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_SAVE));
    EXPECT_EQ(alerts, simAlerts.alerts.size());
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Gamma"}), names());
    expectListsMatchLibrary();
    EXPECT_EQ(names(), savedNames());
}

TEST_F(LibraryEditDialogs, EditCommandOpensMode0WithTheFirstExpression)
{
    start();
    simUserCommand(CMD_EXPRESSION_EDIT);
    int32_t edit = editDialog();
    ASSERT_NE(0, edit);
    EXPECT_EQ("111111", usable(edit));
    EXPECT_EQ(-1, listOf(edit).selection);
    EXPECT_TRUE(onScreen(editDoc()));
    EXPECT_EQ("Alpha", editName());
    EXPECT_EQ(editDoc(), simActiveDocument());
    EXPECT_TRUE(simNotificationOn(NOTE_DOCUMENT_SAVE));
    EXPECT_TRUE(simNotificationOn(NOTE_DOCUMENT_CLOSE));
}

TEST_F(LibraryEditDialogs, Mode0ListLoadsOnDoubleClickAndChangeNeedsASelection)
{
    start();
    simUserCommand(CMD_EXPRESSION_EDIT);
    int32_t edit = editDialog();
    ASSERT_TRUE(simUserSelectListPosition(edit, 1));
    EXPECT_EQ("Alpha", editName());
    ASSERT_TRUE(simUserDoubleClickListPosition(edit, 1));
    EXPECT_EQ("Beta", editName());

    listOf(edit).selection = -1;
    ASSERT_TRUE(simUserClickItem(edit, EDIT_CHANGE));
    EXPECT_EQ("Choose an expression to edit.", simAlerts.alerts.back().text);
    EXPECT_EQ("Beta", editName());
    ASSERT_TRUE(simUserSelectListPosition(edit, 2));
    ASSERT_TRUE(simUserClickItem(edit, EDIT_CHANGE));
    EXPECT_EQ("Gamma", editName());
}

// Cancel drops a loaded expression's changes without a question; an unsaved
// new one is asked about before the reload replaces it, and kept in the
// hidden window when nothing is selected.
TEST_F(LibraryEditDialogs, Mode0CancelReloadsOrHides)
{
    start();
    simUserCommand(CMD_EXPRESSION_EDIT);
    int32_t edit = editDialog();
    ASSERT_TRUE(simUserSelectListPosition(edit, 1));
    size_t alerts = simAlerts.alerts.size();
    ASSERT_TRUE(simUserClickItem(edit, EDIT_CANCEL));
    EXPECT_EQ("Beta", editName());
    EXPECT_EQ(alerts, simAlerts.alerts.size());

    simQueuePromptAnswer("Zeta");
    ASSERT_TRUE(simUserClickItem(edit, EDIT_NEW));   // unsaved
    ASSERT_TRUE(asksToSave());
    simQueueAlertAnswer(1);                  // No: dropped
    ASSERT_TRUE(simUserClickItem(edit, EDIT_CANCEL));
    EXPECT_EQ("Beta", editName());
    ASSERT_EQ(alerts + 1, simAlerts.alerts.size());
    EXPECT_EQ("Save Expression?", simAlerts.alerts.back().text);
    EXPECT_TRUE(onScreen(editDoc()));

    simQueuePromptAnswer("Zeta");
    ASSERT_TRUE(simUserClickItem(edit, EDIT_NEW));
    listOf(edit).selection = -1;
    alerts = simAlerts.alerts.size();
    ASSERT_TRUE(simUserClickItem(edit, EDIT_CANCEL));
    EXPECT_EQ(alerts, simAlerts.alerts.size());
    EXPECT_FALSE(onScreen(editDoc()));
    EXPECT_EQ(nullptr, simDialog(edit));
    EXPECT_EQ("Zeta", editName());
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Gamma"}), libraryNames());
    EXPECT_TRUE(asksToSave());
}

TEST_F(LibraryEditDialogs, CloseEditorAsksOnlyForAnUnsavedNewExpression)
{
    start();
    simUserCommand(CMD_EXPRESSION_EDIT);
    size_t alerts = simAlerts.alerts.size();
    ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_CLOSE));
    EXPECT_EQ(alerts, simAlerts.alerts.size());
    EXPECT_FALSE(onScreen(editDoc()));

    // The dialog closed is opened afresh.
    size_t mark = simLogMark();
    simUserCommand(CMD_EXPRESSION_EDIT);
    EXPECT_EQ(1, simLogCount("openResource", mark));
    EXPECT_TRUE(simLogFailures(mark).empty()) << simLogText(mark);
    simQueuePromptAnswer("Delta");
    ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_NEW));
    simQueueAlertAnswer(0);
    ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_CLOSE));
    ASSERT_EQ(alerts + 1, simAlerts.alerts.size());
    EXPECT_EQ("Save Expression?", simAlerts.alerts.back().text);
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Delta", "Gamma"}), savedNames());
    EXPECT_FALSE(onScreen(editDoc()));
}

TEST_F(LibraryEditDialogs, EveryEditEventEndsByMarkingTheEditDocument)
{
    start();
    simUserCommand(CMD_EXPRESSION_EDIT);
    int32_t edit = editDialog();
    std::string mark = "setInt(0, " + id(editDoc()) + ", 32, 1)";
    struct Step {
        const char* what;
        std::function<bool()> act;
    } steps[] = {
        {"list click", [&] { return simUserSelectListPosition(edit, 1); }},
        {"Change", [&] { return simUserClickItem(edit, EDIT_CHANGE); }},
        {"Save", [&] { return simUserClickItem(edit, EDIT_SAVE); }},
        {"closing", [&] { return simUserCloseDialog(edit); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        size_t from = simLogMark();
        ASSERT_TRUE(step.act());
        std::vector<std::string> calls = simLogCalls(from);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(mark, calls.back());
    }
}

TEST_F(LibraryEditDialogs, EditCommandWhileMode1IsOpenGivesEverythingBack)
{
    start();
    int32_t library = showLibrary();
    ASSERT_TRUE(simUserSelectListPosition(library, 0));
    ASSERT_TRUE(simUserClickItem(library, LIBRARY_CHANGE));   // mode 1
    ASSERT_EQ("00000", usable(library));
    int32_t edit = editDialog();
    simUserCommand(CMD_EXPRESSION_EDIT);
    EXPECT_EQ(edit, editDialog());
    EXPECT_EQ("111111", usable(edit));
    EXPECT_EQ("11111", usable(library));
    EXPECT_EQ("Alpha", editName());
}

TEST_F(LibraryEditDialogs, OtherDialogCodesAreIgnored)
{
    start();
    showLibrary();
    size_t mark = simLogMark();
    simDialogEvent(300, 0, 0);
    simDialogEvent(304, -1, 0);
    EXPECT_TRUE(simLogCalls(mark).empty());
    // The library dialog is still the module's: shown again, not opened anew.
    int32_t dialog = libraryDialog();
    mark = simLogMark();
    EXPECT_EQ(dialog, showLibrary());
    EXPECT_EQ(0, simLogCount("openResource", mark));
}

TEST_F(LibraryEditDialogs, ClosingTheLibraryDialogForgetsIt)
{
    start();
    int32_t first = showLibrary();
    size_t mark = simLogMark();
    ASSERT_TRUE(simUserCloseDialog(first));
    int32_t second = showLibrary();
    EXPECT_NE(first, second);
    EXPECT_EQ(1, simLogCount("openResource", mark));
    EXPECT_EQ(std::vector<std::string>{closingLookup}, simLogFailures(mark)) << simLogText(mark);
    EXPECT_EQ("11111", usable(second));
}

}  // namespace
