// Quick New: the active document's selection stored as a new expression in
// one step, and every way it does nothing.
#include "app/dialog_items.h"
#include "tests/case_names.h"
#include "tests/edit_window_fixture.h"
#include "app/notices.h"

namespace {

// Drives the Quick New command against the simulated host, then compares the library, the saved
// file, the edit window and the host's call log with the expected result. The fixture's start()
// begins an editing session on a given library and opens a letter, whose id the tests use for
// selections. Answers to prompts and alerts are queued before the command, because it asks while
// it runs. Alert counts and log marks are taken beforehand too, so that set-up is not counted. Two
// tables run further cases through the same fixture.
struct QuickNew : EditTest {
    int32_t letter = 0;

    // The default names leave room on both sides: Alpha sorts to the front, Charlie lands between
    // the two, and Delta collides with an existing name.
    void start(const std::vector<std::string>& library = {"Beta", "Delta"})
    {
        startEditing(library);
        letter = openLetter();
    }
};

TEST_F(QuickNew, StoresTheSelectionUnderTheTypedName)
{
    start();
    ASSERT_TRUE(simSelectText(letter, "reader"));
    TextRange selected = simTextSelection(letter);
    simQueuePromptAnswer("Alpha");
    size_t alerts = simAlerts.alerts.size();
    size_t mark = simLogMark();
    simUserCommand(CMD_QUICK_NEW);
    std::vector<std::string> calls = simLogCalls(mark);

    EXPECT_EQ(alerts, simAlerts.alerts.size());
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Delta"}), names());
    expectListsMatchLibrary();
    // Alpha sorts first, so the new expression is at position 0.
    EXPECT_EQ("reader", bodyOf(libraryExpressions().at(0)));
    EXPECT_EQ(names(), savedNames());
    EXPECT_NE(std::string::npos, readFile(savedLibraryPath).find("reader"));
    // The edit window was opened for it, hidden, and stays hidden; the
    // letter stays the active document with its selection.
    EXPECT_FALSE(onScreen(editDoc()));
    EXPECT_EQ("Alpha", editName());
    EXPECT_EQ(letter, simActiveDocument());
    TextRange after = simTextSelection(letter);
    EXPECT_EQ(selected.begin.offset, after.begin.offset);
    EXPECT_EQ(selected.end.offset, after.end.offset);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ("hostOp51(" + std::to_string(letter) + ")", calls.back());
    // A logged call starts with its name, so a find() result of 0 means the call is a setId; a
    // result of npos passes.
    for (const std::string& call : calls)   // the active document is left alone
        EXPECT_NE(0u, call.find("setId(")) << call;
    EXPECT_FALSE(asksToSave());
}

// The name answered in the host's set ("Été") is saved as the same
// characters, in UTF-8, after the plain names.
TEST_F(QuickNew, AnAccentedNameArrivesInTheFileAsTheSameCharacters)
{
    start();
    ASSERT_TRUE(simSelectText(letter, "reader"));
    simQueuePromptAnswer("\x83t\x8E");
    simUserCommand(CMD_QUICK_NEW);
    // The name's first byte, 0x83, is above every ASCII letter when bytes compare as unsigned, so
    // the name belongs after Delta.
    EXPECT_EQ((std::vector<std::string>{"Beta", "Delta", "\x83t\x8E"}), names());
    EXPECT_EQ(names(), savedNames());
    // The angle brackets around the name make the match cover a whole text node, not part of a
    // longer name.
    EXPECT_NE(std::string::npos, readFile(savedLibraryPath).find(u8">Été<"));
}

TEST_F(QuickNew, AnOpenEditWindowShowsTheNewExpressionAndItsListSelectsIt)
{
    start();
    simUserCommand(CMD_EXPRESSION_EDIT);
    int32_t edit = editDialog();
    // Quick New takes its content from the active document, so the letter must be in front again
    // after the edit command.
    simSetActiveDocument(letter);
    ASSERT_TRUE(simSelectText(letter, "thanks"));
    simQueuePromptAnswer("Charlie");
    simUserCommand(CMD_QUICK_NEW);
    EXPECT_TRUE(onScreen(editDoc()));
    EXPECT_EQ("Charlie", editName());
    EXPECT_EQ("thanks", editBody());
    // Positions count from 0: in Beta, Charlie, Delta the new name is at 1.
    EXPECT_EQ(1, listOf(edit).selection);
    EXPECT_EQ(names(), listOf(edit).labels);
}

struct NothingHappensCase {
    const char* what;
    // Runs after start(), with the letter's id. It returns void because GoogleTest's ASSERT macros
    // need that of the function they stand in.
    std::function<void(int32_t letter)> prepare;
    // Whether the user gets the notice to select content; without an active document the command
    // stays silent.
    bool told;
};

const NothingHappensCase nothingHappensCases[] = {
    {"no active document", [](int32_t) { simSetActiveDocument(0); }, false},
    {"an insertion point", [](int32_t doc) { simPlaceInsertionPoint(doc, "Dear", true); }, true},
    {"no selection at all", [](int32_t doc) { simClearDocumentSelection(doc); }, true},
    {"the edit window active",
     [](int32_t) {
         simUserCommand(CMD_EXPRESSION_EDIT);
         // Real text is selected here, so the refusal comes from which document is active and not
         // from an empty selection.
         ASSERT_TRUE(simSelectText(hostEditDocument(), "Body of Beta"));
         simSetActiveDocument(hostEditDocument());
     },
     true},
    {"the library active",
     [](int32_t) {
         ASSERT_TRUE(simSelectText(hostLibraryDocument(), "Body of Beta"));
         simSetActiveDocument(hostLibraryDocument());
     },
     true},
};

// WithParamInterface adds the parameter to a fixture that already derives from a GoogleTest test
// class.
struct NothingHappensWithoutSomethingToTake : QuickNew,
    ::testing::WithParamInterface<NothingHappensCase> {};

TEST_P(NothingHappensWithoutSomethingToTake, Case)
{
    const NothingHappensCase& c = GetParam();
    start();
    c.prepare(letter);
    // Counted after prepare(), which may send commands of its own.
    size_t alerts = simAlerts.alerts.size();
    size_t prompts = simAlerts.prompts.size();
    size_t mark = simLogMark();
    // No prompt is expected. If one came up, this answer would let the command go on, and Alpha
    // would show in the library names below.
    simQueuePromptAnswer("Alpha");
    simUserCommand(CMD_QUICK_NEW);
    std::vector<SimAlert> told = alertsSince(alerts);
    if (c.told) {
        ASSERT_EQ(1u, told.size());
        EXPECT_EQ("Select content for new expression and try again.", told[0].text);
        EXPECT_EQ(ALERT_NOTICE, told[0].type);
    } else {
        EXPECT_TRUE(told.empty());
    }
    EXPECT_EQ(prompts, simAlerts.prompts.size());
    EXPECT_EQ(0, simLogCount("beginBracket", mark));
    EXPECT_EQ((std::vector<std::string>{"Beta", "Delta"}), libraryNames());
    EXPECT_TRUE(savedNames().empty());
}

INSTANTIATE_TEST_SUITE_P(QuickNew, NothingHappensWithoutSomethingToTake,
                         ::testing::ValuesIn(nothingHappensCases), CaseNameOfWhat());

TEST_F(QuickNew, ACancelledNameChangesNothing)
{
    start();
    ASSERT_TRUE(simSelectText(letter, "reader"));
    simQueuePromptCancel();
    size_t mark = simLogMark();
    simUserCommand(CMD_QUICK_NEW);
    // The exact list fixes the order: the selection is read before the name is asked for, and no
    // host call follows the cancel.
    EXPECT_EQ((std::vector<std::string>{"getId(0, 0, 51)", "getTextRange(0, " + std::to_string(letter) + ", 109)",
                                        "promptString(\"Enter a short name for expression\", \"\")"}),
              simLogCalls(mark));
    EXPECT_EQ(0, lastEditDocumentOpened());
    // Nothing was left to ask about: the edit command opens the window
    // without a question.
    size_t alerts = simAlerts.alerts.size();
    simUserCommand(CMD_EXPRESSION_EDIT);
    EXPECT_EQ(std::vector<SimAlert>{}.size(), alertsSince(alerts).size());
    EXPECT_FALSE(asksToSave());
}

TEST_F(QuickNew, AnExistingNameAsksAndDecliningStoresNothing)
{
    start();
    ASSERT_TRUE(simSelectText(letter, "reader"));
    simQueuePromptAnswer("Delta");
    // Answer 1 declines the OK/Cancel question; 0 would accept the overwrite.
    simQueueAlertAnswer(1);
    size_t alerts = simAlerts.alerts.size();
    simUserCommand(CMD_QUICK_NEW);
    std::vector<SimAlert> asked = alertsSince(alerts);
    // The overwrite question comes first, then the notice that follows declining it.
    ASSERT_EQ(2u, asked.size());
    EXPECT_EQ("This will overwrite the <Delta> expression", asked[0].text);
    EXPECT_EQ(ALERT_OK_CANCEL, asked[0].type);
    EXPECT_EQ(quickNewKeptNotice, asked[1].text);
    EXPECT_EQ("Body of Delta", bodyOf(libraryExpressions().at(1)));
    EXPECT_TRUE(savedNames().empty());
    // The new expression stays in the edit window, still to be stored: what
    // replaces it asks first.
    EXPECT_EQ("Delta", editName());
    EXPECT_EQ("reader", editBody());
    // Declining must not leave a bracket open in the host.
    EXPECT_EQ(0, simSession.bracketDepth);
    EXPECT_TRUE(asksToSave());
}

// An unsaved new expression in the edit window is asked about before Quick
// New replaces it: stored on yes, dropped on no, and kept, with nothing
// made, when its store fails.
struct AsksBeforeReplacingCase {
    const char* what;
    int32_t     answer;
    bool        pasteFails;
    std::vector<std::string> saved;
    const char* window;
};

// With yes, Zulu is stored and then Alpha, so the file holds four names. With no, Zulu is dropped
// and three remain. When the store fails, no file is written and Zulu stays in the window.
const AsksBeforeReplacingCase asksBeforeReplacingCases[] = {
    {"yes", 0, false, {"Alpha", "Beta", "Delta", "Zulu"}, "Alpha"},
    {"no", 1, false, {"Alpha", "Beta", "Delta"}, "Alpha"},
    {"yes, the store fails", 0, true, {}, "Zulu"},
};

struct AsksBeforeReplacingAnUnsavedExpression : QuickNew,
    ::testing::WithParamInterface<AsksBeforeReplacingCase> {};

TEST_P(AsksBeforeReplacingAnUnsavedExpression, Case)
{
    const AsksBeforeReplacingCase& c = GetParam();
    start();
    simUserCommand(CMD_EXPRESSION_EDIT);
    // This answer is used up by the New click, so the one queued later, Alpha, is left for Quick
    // New.
    simQueuePromptAnswer("Zulu");
    ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_NEW));
    ASSERT_TRUE(asksToSave());
    simSetActiveDocument(letter);
    ASSERT_TRUE(simSelectText(letter, "reader"));
    simQueuePromptAnswer("Alpha");
    simQueueAlertAnswer(c.answer);
    // The fault hits every paste until simClearFaults(), so the store of Zulu cannot succeed.
    if (c.pasteFails) simFailOpcode(OP_PASTE_CLIPBOARD, SIM_ERR_INJECTED);
    size_t alerts = simAlerts.alerts.size();
    simUserCommand(CMD_QUICK_NEW);
    simClearFaults();

    // Guards the index on the next line: the first alert after the count must be the save
    // question, whatever alerts follow it.
    ASSERT_LT(alerts, simAlerts.alerts.size());
    EXPECT_EQ("Save Expression?", simAlerts.alerts[alerts].text);
    EXPECT_EQ(c.saved, savedNames());
    EXPECT_EQ(c.window, editName());
    // Something is left to save exactly when the paste failed, so the flag serves as the expected
    // value too.
    EXPECT_EQ(c.pasteFails, asksToSave());
}

INSTANTIATE_TEST_SUITE_P(QuickNew, AsksBeforeReplacingAnUnsavedExpression,
                         ::testing::ValuesIn(asksBeforeReplacingCases), CaseNameOfWhat());

}  // namespace
