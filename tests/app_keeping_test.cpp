// No expression the user did not delete leaves the library, and no work in
// the edit window is dropped without a question: after a store that did not
// complete, over an unsaved new expression, and when a loaded expression is
// renamed onto another one.
#include "app/dialog_items.h"
#include "tests/case_names.h"
#include "tests/app_scenarios.h"
#include "tests/keeping_fixture.h"

#include <functional>

namespace {


const char keptOldNotice[] =
    "Tessivar could not store the expression.\n"
    "The library keeps the version it had; the changed one is still in the edit window: "
    "save it again to store it.";

struct Keeping : KeepingTest {
    int32_t letter = 0;

    void start(const std::vector<std::string>& library = {"Alpha", "Beta", "Gamma"})
    {
        writeFile(editorPath, editorXml);
        installLibrary(shippedLibraryPath, library);
        beginLibraryRun();
        ASSERT_TRUE(simStartModule());
        letter = openLetter();
        ASSERT_TRUE(simSelectText(letter, "reader"));
    }

    // The library dialog's Done in the delete dialog with nothing marked:
    // the library document is written as it is.
    static void writeLibraryAsItIs()
    {
        simUserCommand(CMD_EXPRESSION_LIB);
        simQueueModalAction(simClickAction(DELETE_DONE));
        ASSERT_TRUE(simUserClickItem(libraryDialog(), LIBRARY_DELETE));
    }

};

// Change... of Beta from the library dialog, its body edited, Save with the
// paste into the library failing after the old Beta was cleared: the
// library holds the old Beta again, the window and its dialog stay up with
// the changed one still to store, and the notice says so.
TEST_F(Keeping, AFailedReplacePutsTheOldExpressionBackAndKeepsTheNewOne)
{
    start();
    simUserCommand(CMD_EXPRESSION_LIB);
    ASSERT_TRUE(simUserSelectListPosition(libraryDialog(), 1));
    ASSERT_TRUE(simUserClickItem(libraryDialog(), LIBRARY_CHANGE));
    typeAfter(editDoc(), "Body of Beta", " edited");
    simFailOpcode(OP_PASTE_CLIPBOARD, SIM_ERR_INJECTED);
    size_t alerts = simAlerts.alerts.size();
    ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_SAVE));
    simClearFaults();

    ASSERT_EQ(alerts + 1, simAlerts.alerts.size());
    EXPECT_EQ(keptOldNotice, simAlerts.alerts.back().text);
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Gamma"}), libraryNames());
    EXPECT_EQ("Body of Beta", bodyOf(expressionsNamed("Beta").at(0)));
    expectListsMatchLibrary();
    EXPECT_NE(0, editDialog());
    EXPECT_TRUE(onScreen(editDoc()));
    EXPECT_EQ("Body of Beta edited", editBody());
    EXPECT_EQ("00000", usable(libraryDialog()));
    EXPECT_TRUE(asksToSave());

    // The next save of the library, for whatever reason, writes Beta.
    simQueueAlertAnswer(1);   // "Save Expression?": no
    ASSERT_TRUE(simUserCloseDialog(editDialog()));
    writeLibraryAsItIs();
    EXPECT_EQ((std::vector<std::string>{"Alpha: Body of Alpha", "Beta: Body of Beta",
                                        "Gamma: Body of Gamma"}),
              savedExpressions());
    expectNoInvariantBroken();
}

// A failed replace whose library could not be read again (the host would
// not close it) lacks Beta; a Done with Alpha marked then either deletes
// Alpha for good or tells the user nothing was deleted.  The library the
// next store reads again from its file must not bring back a deletion the
// user was told of only as a failed save.
TEST_F(Keeping, ADoneOnALibraryThatLostAnExpressionDeletesForGoodOrSaysNothingWasDeleted)
{
    start();
    simUserCommand(CMD_EXPRESSION_LIB);
    ASSERT_TRUE(simUserSelectListPosition(libraryDialog(), 1));
    ASSERT_TRUE(simUserClickItem(libraryDialog(), LIBRARY_CHANGE));
    typeAfter(editDoc(), "Body of Beta", " edited");
    simFailOpcode(OP_PASTE_CLIPBOARD, SIM_ERR_INJECTED);
    simFailOpcode(OP_CLOSE_OBJECT, SIM_ERR_INJECTED);
    ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_SAVE));
    simClearFaults();
    ASSERT_EQ(notReplacedOldInFileNotice, simAlerts.alerts.back().text);
    ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_CANCEL));

    size_t alerts = simAlerts.alerts.size();
    simQueueModalAction(simSelectAction(0));
    simQueueModalAction(simClickAction(DELETE_MARK));
    simQueueModalAction(simClickAction(DELETE_DONE));
    ASSERT_TRUE(simUserClickItem(libraryDialog(), LIBRARY_DELETE));
    std::vector<std::string> told = noticesSince(alerts);
    bool refused = told == std::vector<std::string>{nothingDeletedNotice};
    if (!refused) EXPECT_EQ(std::vector<std::string>{}, told);

    // The changed Beta stored afterwards, from a library read again.
    simUserCommand(CMD_EXPRESSION_EDIT);
    ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_SAVE));
    std::vector<std::string> kept = {"Beta", "Gamma"};
    if (refused) kept.insert(kept.begin(), "Alpha");
    EXPECT_EQ(kept, libraryNames());
    EXPECT_EQ(kept, savedNames());
    EXPECT_EQ("Body of Beta edited", bodyOf(expressionsNamed("Beta").at(0)));
    expectNoInvariantBroken();
}

// After that failed replace, every way out of the edit window asks "Save
// Expression?" before the changed Beta leaves it (or keeps it), and no way
// out loses either version: the library file ends with the changed Beta
// when the user said yes, the old one when no.
struct WayOutCase {
    const char* what;
    bool        fromLibraryDialog;   // the failed Save was in mode 1
    std::function<void(Keeping*)> wayOut;
    int32_t     answer;              // to "Save Expression?"; -1 asks none
    bool        stored;              // the changed Beta ends in the file
};

const WayOutCase wayOutCases[] = {
    {"Save again", true, [](Keeping*) { simUserClickItem(Keeping::editDialog(), EDIT_SAVE); }, -1, true},
    {"frame close, yes", true, [](Keeping*) { simUserCloseDialog(Keeping::editDialog()); }, 0, true},
    {"frame close, no", true, [](Keeping*) { simUserCloseDialog(Keeping::editDialog()); }, 1, false},
    {"Cancel, then Change... of Alpha", true,
     [](Keeping*) {
         simUserClickItem(Keeping::editDialog(), EDIT_CANCEL);
         simUserSelectListPosition(Keeping::libraryDialog(), 0);
         simUserClickItem(Keeping::libraryDialog(), LIBRARY_CHANGE);
     },
     0, true},
    {"Cancel, then New...", true,
     [](Keeping*) {
         simUserClickItem(Keeping::editDialog(), EDIT_CANCEL);
         simQueuePromptAnswer("Omega");
         simUserClickItem(Keeping::libraryDialog(), LIBRARY_NEW);
     },
     1, false},
    {"the edit document saved (5)", true, [](Keeping*) { simUserSaveDocument(Keeping::editDoc()); }, -1, true},
    {"the edit document closed (11)", true, [](Keeping*) { simUserCloseDocument(Keeping::editDoc()); }, 0, true},
    {"a load by double-click", false,
     [](Keeping*) { simUserDoubleClickListPosition(Keeping::editDialog(), 2); }, 0, true},
    {"New", false,
     [](Keeping*) {
         simQueuePromptAnswer("Omega");
         simUserClickItem(Keeping::editDialog(), EDIT_NEW);
     },
     0, true},
    {"Close Editor", false, [](Keeping*) { simUserClickItem(Keeping::editDialog(), EDIT_CLOSE); }, 1, false},
    {"the edit command", false, [](Keeping*) { simUserCommand(CMD_EXPRESSION_EDIT); }, 0, true},
    {"Quick New", false,
     [](Keeping* test) {
         simSetActiveDocument(test->letter);
         simSelectText(test->letter, "reader");
         simQueuePromptAnswer("Omega");
         simUserCommand(CMD_QUICK_NEW);
     },
     0, true},
};

struct EveryWayOutOfAFailedReplaceKeepsTheExpression : Keeping,
    ::testing::WithParamInterface<WayOutCase> {};

TEST_P(EveryWayOutOfAFailedReplaceKeepsTheExpression, Case)
{
    const WayOutCase& c = GetParam();
    start();
    if (c.fromLibraryDialog) {
        simUserCommand(CMD_EXPRESSION_LIB);
        ASSERT_TRUE(simUserSelectListPosition(libraryDialog(), 1));
        ASSERT_TRUE(simUserClickItem(libraryDialog(), LIBRARY_CHANGE));
    } else {
        simUserCommand(CMD_EXPRESSION_EDIT);
        ASSERT_TRUE(simUserSelectListPosition(editDialog(), 1));
        ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_CHANGE));
    }
    typeAfter(editDoc(), "Body of Beta", " edited");
    simFailOpcode(OP_PASTE_CLIPBOARD, SIM_ERR_INJECTED);
    ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_SAVE));
    simClearFaults();
    ASSERT_EQ(keptOldNotice, simAlerts.alerts.back().text);

    if (c.answer >= 0) simQueueAlertAnswer(c.answer);
    size_t alerts = simAlerts.alerts.size();
    c.wayOut(this);
    std::vector<std::string> asked = questionsSince(alerts);
    if (c.answer >= 0) {
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ("Save Expression?", asked[0]);
    } else {
        EXPECT_EQ(std::vector<std::string>{}, asked);
    }

    if (simShownDialog(DIALOG_EDIT) != 0) simUserCloseDialog(editDialog());
    if (asksToSave()) simQueueAlertAnswer(1);
    writeLibraryAsItIs();
    std::vector<std::string> saved = savedExpressions();
    EXPECT_NE(saved.end(), std::find(saved.begin(), saved.end(),
                                     c.stored ? "Beta: Body of Beta edited" : "Beta: Body of Beta"));
    EXPECT_NE(saved.end(), std::find(saved.begin(), saved.end(), "Alpha: Body of Alpha"));
    EXPECT_NE(saved.end(), std::find(saved.begin(), saved.end(), "Gamma: Body of Gamma"));
    expectNoInvariantBroken();
}

INSTANTIATE_TEST_SUITE_P(Keeping, EveryWayOutOfAFailedReplaceKeepsTheExpression,
                         ::testing::ValuesIn(wayOutCases), CaseNameOfWhat());

// The scenario of the sweeps: one way out after another with every store
// failing, then a Save that works.  Each way out asked, none let the
// changed Beta go, and the last Save wrote it.
TEST_F(Keeping, WayOutAfterWayOutWithEveryStoreFailing)
{
    writeFile(editorPath, editorXml);
    installLibrary(shippedLibraryPath, {"Alpha", "Beta", "Gamma"});
    scenarioSteps::failedReplaceWaysOut();
    std::vector<std::string> asked = questionsSince(0);
    EXPECT_EQ(std::vector<std::string>(8, "Save Expression?"), asked);
    EXPECT_EQ((std::vector<std::string>{"Alpha: Body of Alpha", "Beta: Body of Beta edited",
                                        "Gamma: Body of Gamma"}),
              savedExpressions());
    EXPECT_EQ(std::vector<std::string>{}, simSession.invariantFailures);
}

// An unsaved new expression in the edit window is asked about before the
// edit command, or the library dialog's New... or Change..., replaces it;
// yes stores it.  Without one, none of them asks.
struct UnsavedNewExpressionCase {
    const char* what;
    std::function<void()> replace;
};

const UnsavedNewExpressionCase unsavedNewExpressionCases[] = {
    {"the edit command", [] { simUserCommand(CMD_EXPRESSION_EDIT); }},
    {"New...",
     [] {
         simUserCommand(CMD_EXPRESSION_LIB);
         simQueuePromptAnswer("Omega");
         simUserClickItem(Keeping::libraryDialog(), LIBRARY_NEW);
     }},
    {"Change...",
     [] {
         simUserCommand(CMD_EXPRESSION_LIB);
         simUserSelectListPosition(Keeping::libraryDialog(), 2);
         simUserClickItem(Keeping::libraryDialog(), LIBRARY_CHANGE);
     }},
};

struct AnUnsavedNewExpressionIsAskedAboutBeforeItIsReplaced : Keeping,
    ::testing::WithParamInterface<UnsavedNewExpressionCase> {};

TEST_P(AnUnsavedNewExpressionIsAskedAboutBeforeItIsReplaced, WithoutOneNoneAsks)
{
    start();
    size_t alerts = simAlerts.alerts.size();
    GetParam().replace();
    EXPECT_EQ(std::vector<std::string>{}, questionsSince(alerts));
    expectNoInvariantBroken();
}

TEST_P(AnUnsavedNewExpressionIsAskedAboutBeforeItIsReplaced, YesStoresIt)
{
    start();
    simUserCommand(CMD_EXPRESSION_EDIT);
    simQueuePromptAnswer("Theta");
    ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_NEW));
    ASSERT_TRUE(asksToSave());
    simQueueAlertAnswer(0);
    size_t alerts = simAlerts.alerts.size();
    GetParam().replace();
    EXPECT_EQ(std::vector<std::string>{"Save Expression?"}, questionsSince(alerts));
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Gamma", "Theta"}), savedNames());
    expectNoInvariantBroken();
}

INSTANTIATE_TEST_SUITE_P(Keeping, AnUnsavedNewExpressionIsAskedAboutBeforeItIsReplaced,
                         ::testing::ValuesIn(unsavedNewExpressionCases), CaseNameOfWhat());

// A loaded expression renamed in the edit window onto another existing name
// is stored over it only after the overwrite question; under its own name,
// or under a new one, it is stored without a question.
struct RenamingOntoCase {
    const char* what;
    const char* name;      // typed over "Beta"
    int32_t     answer;    // to the overwrite question; -1 asks none
    std::vector<std::string> saved;
};

const RenamingOntoCase renamingOntoCases[] = {
    {"onto Delta, OK", "Delta", 0,
     {"Alpha: Body of Alpha", "Beta: Body of Beta", "Delta: Body of Beta"}},
    {"onto Delta, Cancel", "Delta", 1, {}},
    {"its own name", "Beta", -1,
     {"Alpha: Body of Alpha", "Beta: Body of Beta", "Delta: Body of Delta"}},
    {"a new name", "Epsilon", -1,
     {"Alpha: Body of Alpha", "Beta: Body of Beta", "Delta: Body of Delta", "Epsilon: Body of Beta"}},
};

struct RenamingOntoAnotherExpressionAsksBeforeOverwritingIt : Keeping,
    ::testing::WithParamInterface<RenamingOntoCase> {};

TEST_P(RenamingOntoAnotherExpressionAsksBeforeOverwritingIt, Case)
{
    const RenamingOntoCase& c = GetParam();
    start({"Alpha", "Beta", "Delta"});
    simUserCommand(CMD_EXPRESSION_LIB);
    ASSERT_TRUE(simUserSelectListPosition(libraryDialog(), 1));
    ASSERT_TRUE(simUserClickItem(libraryDialog(), LIBRARY_CHANGE));
    retype(editDoc(), "Beta", c.name);
    ASSERT_EQ(c.name, editName());
    if (c.answer >= 0) simQueueAlertAnswer(c.answer);
    size_t alerts = simAlerts.alerts.size();
    ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_SAVE));

    std::vector<SimAlert> asked = alertsSince(alerts);
    if (c.answer >= 0) {
        ASSERT_EQ(1u, asked.size());
        EXPECT_EQ("This will overwrite the <Delta> expression", asked[0].text);
        EXPECT_EQ(ALERT_OK_CANCEL, asked[0].type);
    } else {
        EXPECT_TRUE(asked.empty());
    }
    EXPECT_EQ(c.saved, savedExpressions());
    expectNoInvariantBroken();
}

INSTANTIATE_TEST_SUITE_P(Keeping, RenamingOntoAnotherExpressionAsksBeforeOverwritingIt,
                         ::testing::ValuesIn(renamingOntoCases), CaseNameOfWhat());

// Three guards of the store and of New, each shown by what it keeps from
// going wrong.

// An edit window whose expression the user deleted has nothing to store:
// Close Editor's "Save Expression?" answered yes puts it away, with no
// notice, rather than keeping it up for a store that can never happen.
TEST_F(Keeping, AnEmptyEditWindowCountsAsStored)
{
    start();
    simUserCommand(CMD_EXPRESSION_EDIT);
    simQueuePromptAnswer("Zeta");
    ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_NEW));
    std::vector<int32_t> held = simChildElements(simRootElement(editDoc()));
    ASSERT_EQ(1u, held.size());
    int32_t node = simObject(held[0])->index;
    int32_t begin = simNodeOffset(node);
    ASSERT_EQ(SIM_OK, simDeleteRange(simDocument(editDoc()), begin, begin + simNodeLength(node)));
    ASSERT_NE(0, simRootElement(editDoc()));
    ASSERT_TRUE(simChildElements(simRootElement(editDoc())).empty());

    int32_t edit = editDialog();
    simQueueAlertAnswer(0);
    size_t alerts = simAlerts.alerts.size();
    ASSERT_TRUE(simUserClickItem(edit, EDIT_CLOSE));
    EXPECT_EQ(1u, alertsSince(alerts).size());   // the question, no notice
    EXPECT_EQ(nullptr, simDialog(edit));
    EXPECT_FALSE(onScreen(editDoc()));
    EXPECT_TRUE(savedNames().empty());
    EXPECT_FALSE(asksToSave());
}

// A load over an unsaved new expression whose store fails loads nothing:
// the new one stays in the window, still to store.
TEST_F(Keeping, AFailedStoreLoadsNothingAfterwards)
{
    start();
    simUserCommand(CMD_EXPRESSION_EDIT);
    simQueuePromptAnswer("Zeta");
    ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_NEW));
    simQueueAlertAnswer(0);
    simFailOpcode(OP_PASTE_CLIPBOARD, SIM_ERR_INJECTED);
    ASSERT_TRUE(simUserDoubleClickListPosition(editDialog(), 2));
    simClearFaults();
    EXPECT_EQ("Zeta", editName());
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Gamma"}), libraryNames());
    EXPECT_EQ(
        "Tessivar could not store the expression.\nIt is still in the edit window: save it again to store it.",
        simAlerts.alerts.back().text);
    EXPECT_TRUE(asksToSave());
}

// New over the letter's selection pastes it into the body only when both
// the copy and the place at the body's end were had: else neither the
// blank template left on the clipboard nor the letter's text lands in the
// window.  The parameter: whether the copy fails, or else the request that
// has the body's end.
struct NewPastesTheSelectionOnlyWithTheCopyAndTheBodyEnd : Keeping, ::testing::WithParamInterface<bool> {};

TEST_P(NewPastesTheSelectionOnlyWithTheCopyAndTheBodyEnd, Case)
{
    bool copyFails = GetParam();
    // The requests of New from the library dialog, to find the two.
    start();
    simUserCommand(CMD_EXPRESSION_LIB);
    simQueuePromptAnswer("Zeta");
    simArmFaults();
    ASSERT_TRUE(simUserClickItem(libraryDialog(), LIBRARY_NEW));
    ASSERT_EQ("Edit Document(Expression(Name(\"Zeta\") Body(\"reader\")))", simOutline(editDoc()));
    int copyAt = 0, bodyEndAt = 0, addTextAt = 0;
    for (const SimLogEntry& entry : simLog.entries) {
        int n = entry.sequence - (simRequestCount() - simRequestsSinceArmed());
        if (entry.name == "addText") addTextAt = n;
        if (addTextAt != 0 && bodyEndAt == 0 && entry.name == "setElementRange") bodyEndAt = n;
        if (addTextAt != 0 && copyAt == 0 && entry.name == "copySelection") copyAt = n;
    }
    ASSERT_NE(0, bodyEndAt);
    ASSERT_NE(0, copyAt);

    newSession();
    start();
    simUserCommand(CMD_EXPRESSION_LIB);
    simQueuePromptAnswer("Zeta");
    simArmFaults();
    simFailNthRequest(copyFails ? copyAt : bodyEndAt, SIM_ERR_INJECTED);
    ASSERT_TRUE(simUserClickItem(libraryDialog(), LIBRARY_NEW));
    simClearFaults();
    EXPECT_EQ("Edit Document(Expression(Name(\"Zeta\") Body()))", simOutline(editDoc()));
    EXPECT_EQ("Dear reader, thanks.", simFlowText(letter));
}

INSTANTIATE_TEST_SUITE_P(Keeping, NewPastesTheSelectionOnlyWithTheCopyAndTheBodyEnd, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("TheCopyFails") : std::string("TheBodyEndIsNotHad");
                         });

}  // namespace

// A new expression named as one the library holds: the user says yes to
// "Save Expression?" before something replaces it, then Cancel to the
// overwrite question.  Whatever wanted the window's place stops there; the
// new expression stays in the window, still unsaved, and the next way out
// asks about it again.
struct DecliningOverwriteCase {
    const char* what;
    std::function<void(Keeping*)> replace;
};

const DecliningOverwriteCase decliningOverwriteCases[] = {
    {"the edit command", [](Keeping*) { simUserCommand(CMD_EXPRESSION_EDIT); }},
    {"New",
     [](Keeping*) {
         simQueuePromptAnswer("Omega");
         simUserClickItem(Keeping::editDialog(), EDIT_NEW);
     }},
    {"Change in the edit dialog",
     [](Keeping*) {
         simUserSelectListPosition(Keeping::editDialog(), 0);
         simUserClickItem(Keeping::editDialog(), EDIT_CHANGE);
     }},
    {"Change... in the library dialog",
     [](Keeping*) {
         simUserCommand(CMD_EXPRESSION_LIB);
         simUserSelectListPosition(Keeping::libraryDialog(), 2);
         simUserClickItem(Keeping::libraryDialog(), LIBRARY_CHANGE);
     }},
    {"Quick New",
     [](Keeping* test) {
         ASSERT_TRUE(simSelectText(test->letter, "thanks"));
         simSetActiveDocument(test->letter);
         simQueuePromptAnswer("Omega");
         simUserCommand(CMD_QUICK_NEW);
     }},
};

struct DecliningTheOverwriteKeepsTheNewExpressionAndStopsWhatWantedItsPlace : Keeping,
    ::testing::WithParamInterface<DecliningOverwriteCase> {};

TEST_P(DecliningTheOverwriteKeepsTheNewExpressionAndStopsWhatWantedItsPlace, Case)
{
    const DecliningOverwriteCase& c = GetParam();
    start();
    simUserCommand(CMD_EXPRESSION_EDIT);
    simSetActiveDocument(letter);
    simQueuePromptAnswer("Beta");
    ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_NEW));
    ASSERT_TRUE(asksToSave());
    simQueueAlertAnswer(0);   // "Save Expression?": yes
    simQueueAlertAnswer(1);   // the overwrite: Cancel
    size_t alerts = simAlerts.alerts.size();
    c.replace(this);
    EXPECT_EQ((std::vector<std::string>{"Save Expression?", "This will overwrite the <Beta> expression"}),
              questionsSince(alerts));
    EXPECT_TRUE(asksToSave());
    EXPECT_EQ("Beta", editName());
    EXPECT_EQ("reader", editBody());
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Gamma"}), libraryNames());
    EXPECT_EQ("Body of Beta", bodyOf(expressionsNamed("Beta").at(0)));
    EXPECT_EQ(std::vector<std::string>{}, savedNames());

    // Closing the window asks again; only "no" gives the expression up.
    if (editDialog() == 0) simUserCommand(CMD_EXPRESSION_EDIT);
    simQueueAlertAnswer(1);
    alerts = simAlerts.alerts.size();
    ASSERT_TRUE(simUserCloseDialog(editDialog()));
    EXPECT_EQ(std::vector<std::string>{"Save Expression?"}, questionsSince(alerts));
    expectNoInvariantBroken();
    EXPECT_FALSE(asksToSave());
}

INSTANTIATE_TEST_SUITE_P(Keeping, DecliningTheOverwriteKeepsTheNewExpressionAndStopsWhatWantedItsPlace,
                         ::testing::ValuesIn(decliningOverwriteCases), CaseNameOfWhat());

// From the library dialog, Save of a new expression under a name the
// library holds, then Cancel to the overwrite question: the edit window and
// its dialog stay up, so the user can give another name and save.
TEST_F(Keeping, DecliningTheOverwriteInTheLibrarysEditWindowKeepsItUp)
{
    start();
    simUserCommand(CMD_EXPRESSION_LIB);
    simQueuePromptAnswer("Gamma");
    ASSERT_TRUE(simUserClickItem(libraryDialog(), LIBRARY_NEW));
    simQueueAlertAnswer(1);
    ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_SAVE));
    EXPECT_NE(0, editDialog());
    EXPECT_TRUE(onScreen(editDoc()));
    EXPECT_TRUE(asksToSave());
    EXPECT_EQ(std::vector<std::string>{}, savedNames());

    retype(editDoc(), "Gamma", "Delta");
    ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_SAVE));
    EXPECT_EQ(0, editDialog());
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Delta", "Gamma"}), savedNames());
    EXPECT_EQ("Body of Gamma", bodyOf(expressionsNamed("Gamma").at(0)));
    expectNoInvariantBroken();
}

namespace {

// Quick New under a name the library has, Cancel at the overwrite: the new
// expression stays in the edit window, which shows it, and the user is told.
TEST_F(Keeping, AQuickNewKeptToSaveUnderAnotherNameIsOnScreenAndSaysSo)
{
    start();
    ASSERT_TRUE(simSelectText(letter, "thanks"));
    simSetActiveDocument(letter);
    simQueuePromptAnswer("Beta");
    simQueueAlertAnswer(1);   // the overwrite: Cancel
    size_t alerts = simAlerts.alerts.size();
    simUserCommand(CMD_QUICK_NEW);
    EXPECT_EQ(std::vector<std::string>{quickNewKeptNotice}, noticesSince(alerts));
    EXPECT_TRUE(onScreen(editDoc()));
    EXPECT_EQ("Beta", editName());
    EXPECT_EQ("thanks", editBody());
    expectNoInvariantBroken();
    EXPECT_TRUE(asksToSave());
}

// A new Beta kept in the hidden window (the edit dialog closed by its frame,
// yes to "Save Expression?", Cancel at the overwrite); then New... in the
// library dialog, yes and Cancel again: the edit dialog that offers Save
// comes up with the window showing what Save would store.
TEST_F(Keeping, TheEditDialogOffersSaveOnlyWithTheWindowOnScreen)
{
    start();
    simUserCommand(CMD_EXPRESSION_EDIT);
    simSetActiveDocument(letter);
    simQueuePromptAnswer("Beta");
    ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_NEW));
    simQueueAlertAnswer(0);   // "Save Expression?": yes
    simQueueAlertAnswer(1);   // the overwrite: Cancel
    ASSERT_TRUE(simUserCloseDialog(editDialog()));
    ASSERT_FALSE(onScreen(editDoc()));
    ASSERT_TRUE(asksToSave());

    simUserCommand(CMD_EXPRESSION_LIB);
    simQueueAlertAnswer(0);
    simQueueAlertAnswer(1);
    ASSERT_TRUE(simUserClickItem(libraryDialog(), LIBRARY_NEW));
    ASSERT_NE(0, editDialog());
    EXPECT_TRUE(onScreen(editDoc()));
    EXPECT_EQ("Beta", editName());
    EXPECT_EQ("reader", editBody());
    expectNoInvariantBroken();
    EXPECT_TRUE(asksToSave());
}

}  // namespace
