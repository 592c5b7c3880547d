// Deleting expressions through the modal delete dialog: marks, Cancel,
// Done, closing, and what the library document, its file and the lists
// hold afterwards.
#include <functional>

#include "app/dialog_items.h"
#include "app/notices.h"
#include "tests/case_names.h"
#include "tests/edit_window_fixture.h"

namespace {

// Fixture of these tests. A test calls start() first, then deleteWith() once per showing of the
// delete dialog, and afterwards compares four views of the library: the module's names, the
// document, the saved file and the labels of the dialogs.
struct Deleting : EditTest {
    // The library dialog's id, set by start(). deleteWith() clicks in this dialog, so it needs
    // start() to have run.
    int32_t library = 0;

    void start(const std::vector<std::string>& names = {"Alpha", "Beta", "Gamma", "Delta", "Echo"})
    {
        // Sorted so that positions in the tests can be read off fiveNames: the default Alpha,
        // Beta, Gamma, Delta, Echo becomes Alpha, Beta, Delta, Echo, Gamma, and position 2 is
        // Delta.
        std::vector<std::string> sorted = names;
        std::sort(sorted.begin(), sorted.end());
        startEditing(sorted);
        openLetter();
        simUserCommand(CMD_EXPRESSION_LIB);
        library = libraryDialog();
    }

    // Queues the user's actions in the delete dialog, then presses the
    // library dialog's Delete... button, which shows it.
    void deleteWith(const std::vector<SimDialogAction>& actions)
    {
        // The dialog is modal, so its actions have to be waiting before the click that shows it. A
        // list that ends without Done or Cancel leaves the dialog to be closed by its frame.
        for (const SimDialogAction& action : actions) simQueueModalAction(action);
        ASSERT_TRUE(simUserClickItem(library, LIBRARY_DELETE));
    }

    // The delete dialog the host holds (it stays after Done or Cancel, and
    // goes when closed by its frame): the last one shown; 0 when none.
    static int32_t deleteDialogHeld()
    {
        // A held dialog need not be on the screen: alive is what counts here, and the highest
        // shownOrder decides between several.
        const SimDialog* held = nullptr;
        for (const SimDialog& dialog : simDialogs.dialogs)
            if (dialog.alive && dialog.code == DIALOG_DELETE && (held == nullptr || dialog.shownOrder > held->shownOrder))
                held = &dialog;
        return held != nullptr ? held->id : 0;
    }

    // Positions count from 0 in the list as it stands when the action is played, not as it stood
    // when the dialog was shown.
    static SimDialogAction pick(int32_t position) { return simSelectAction(position); }
    static SimDialogAction twice(int32_t position) { return simDoubleClickAction(position); }
    static SimDialogAction press(int32_t item) { return simClickAction(item); }
};

// The default names of start() in sorted order, which is also what the lists, and the file once
// saved, hold when nothing was deleted.
const std::vector<std::string> fiveNames = {"Alpha", "Beta", "Delta", "Echo", "Gamma"};

struct MarkedPositionsCase {
    const char* what;
    std::vector<SimDialogAction> actions;
    std::vector<std::string> left;
};

// Each mark takes its name out of the dialog's list, so later positions shift. In the first row 2
// marks Delta, leaving Alpha, Beta, Echo, Gamma; then 0 marks Alpha and 0 again marks Beta, which
// leaves Echo and Gamma. In the double-click row 4 is Gamma and then 1 is Beta; taking the higher
// position first shifts nothing.
const MarkedPositionsCase markedPositionsCases[] = {
    {"2, then 0, then 0",
     {Deleting::pick(2), Deleting::press(DELETE_MARK), Deleting::pick(0), Deleting::press(DELETE_MARK),
      Deleting::pick(0), Deleting::press(DELETE_MARK), Deleting::press(DELETE_DONE)},
     {"Echo", "Gamma"}},
    {"the first twice",
     {Deleting::pick(0), Deleting::press(DELETE_MARK), Deleting::pick(0), Deleting::press(DELETE_MARK),
      Deleting::press(DELETE_DONE)},
     {"Delta", "Echo", "Gamma"}},
    {"by double-click", {Deleting::twice(4), Deleting::twice(1), Deleting::press(DELETE_DONE)},
     {"Alpha", "Delta", "Echo"}},
    {"single clicks mark nothing", {Deleting::pick(1), Deleting::pick(3), Deleting::press(DELETE_DONE)}, fiveNames},
    {"Delete with nothing selected", {Deleting::press(DELETE_MARK), Deleting::press(DELETE_DONE)}, fiveNames},
};

struct MarkedPositionsAreThoseOfTheShortenedList : Deleting,
    ::testing::WithParamInterface<MarkedPositionsCase> {};

TEST_P(MarkedPositionsAreThoseOfTheShortenedList, Case)
{
    const MarkedPositionsCase& c = GetParam();
    start();
    deleteWith(c.actions);
    EXPECT_EQ(c.left, names());
    expectListsMatchLibrary();
    EXPECT_EQ(c.left, savedNames());
    EXPECT_EQ(c.left, listOf(library).labels);
    // Done hides the dialog but the host keeps it: none is shown, yet one is still held.
    EXPECT_EQ(0, simShownDialog(DIALOG_DELETE));
    EXPECT_NE(0, deleteDialogHeld());
    // An empty queue proves that every action of the row was played, so the dialog did not end
    // before its Done.
    EXPECT_TRUE(simDialogs.modalActions.empty());
}

INSTANTIATE_TEST_SUITE_P(Deleting, MarkedPositionsAreThoseOfTheShortenedList,
                         ::testing::ValuesIn(markedPositionsCases), CaseNameOfWhat());

// A host may keep a list's selection when the module sets its labels: after
// the last name left the list, the position stays one past its end.  That
// position names nothing: no expression is marked, inserted or loaded by it.
struct StaleSelectionCase {
    const char* what;
    // Gets the running test as an argument, because the table is built before any test exists. An
    // ASSERT that fails inside leaves only this function; the checks after it still run.
    std::function<void(Deleting*)> act;
    std::vector<std::string> saved;   // the library file afterwards
    std::string window = "";          // the edit window's expression afterwards; "" when it was never opened
};

const StaleSelectionCase staleSelectionCases[] = {
    {"Delete in the delete dialog",
     [](Deleting* test) {
         // Position 4 is Gamma. Marking it leaves four names, 0 to 3, with the selection still at
         // 4, so the second press must mark nothing and Echo must survive.
         test->deleteWith({Deleting::pick(4), Deleting::press(DELETE_MARK), Deleting::press(DELETE_MARK),
                           Deleting::press(DELETE_DONE)});
     },
     {"Alpha", "Beta", "Delta", "Echo"}},
    {"Insert in the library dialog",
     [](Deleting* test) {
         ASSERT_TRUE(simUserSelectListPosition(test->library, 4));
         // Gamma is selected at 4 in the library dialog. Deleting Alpha shortens that list to four
         // names, so the kept position 4 lies past its end when Insert is pressed.
         test->deleteWith({Deleting::pick(0), Deleting::press(DELETE_MARK), Deleting::press(DELETE_DONE)});
         ASSERT_TRUE(simUserClickItem(test->library, LIBRARY_INSERT));
     },
     {"Beta", "Delta", "Echo", "Gamma"}},
    {"Change... in the edit dialog",
     [](Deleting* test) {
         simUserCommand(CMD_EXPRESSION_EDIT);
         ASSERT_TRUE(simUserSelectListPosition(Deleting::editDialog(), 4));
         test->deleteWith({Deleting::pick(0), Deleting::press(DELETE_MARK), Deleting::press(DELETE_DONE)});
         // Position 4 is past the end here too, so Change... must load nothing and the window
         // keeps Alpha, even though Alpha has just left the library.
         ASSERT_TRUE(simUserClickItem(Deleting::editDialog(), EDIT_CHANGE));
     },
     {"Beta", "Delta", "Echo", "Gamma"},
     "Alpha"},
};

struct AStaleSelectionPastTheEndNamesNothing : Deleting, ::testing::WithParamInterface<StaleSelectionCase> {};

TEST_P(AStaleSelectionPastTheEndNamesNothing, Case)
{
    // Set before start(), so that every dialog list the test opens already keeps its selection.
    SimHostChoices keeps;
    keeps.listKeepsSelection = true;
    simSetHostChoices(keeps);
    start();
    int32_t letter = simActiveDocument();
    GetParam().act(this);
    EXPECT_EQ(GetParam().saved, savedNames());
    // An insertion through the stale position would show up as a change in the letter's text.
    EXPECT_EQ("Dear reader, thanks.", simFlowText(letter));
    if (!GetParam().window.empty()) EXPECT_EQ(GetParam().window, editName());
}

INSTANTIATE_TEST_SUITE_P(Deleting, AStaleSelectionPastTheEndNamesNothing, ::testing::ValuesIn(staleSelectionCases),
                         CaseNameOfWhat());

TEST_F(Deleting, TheDialogShowsTheNamesAndShrinksWithEachMark)
{
    start();
    // What the dialog shows when shown and after the mark.
    deleteWith({pick(1), press(DELETE_MARK), press(DELETE_CANCEL)});
    std::vector<std::string> labels;
    // The library dialog's list is set through setStrings too. The prefix picks out the delete
    // dialog's calls, and its comma keeps an id such as 12 from matching 123.
    for (const std::string& call : simLogCallsOf({"setStrings"}))
        if (call.find("setStrings(" + std::to_string(deleteDialogHeld()) + ",") == 0) labels.push_back(call);
    ASSERT_EQ(2u, labels.size());
    EXPECT_NE(std::string::npos, labels[0].find("[\"Alpha\", \"Beta\", \"Delta\", \"Echo\", \"Gamma\"]"));
    EXPECT_NE(std::string::npos, labels[1].find("[\"Alpha\", \"Delta\", \"Echo\", \"Gamma\"]"));
    EXPECT_EQ("Delete Expressions", simDialog(deleteDialogHeld())->title);
}

TEST_F(Deleting, CancelForgetsTheMarks)
{
    start();
    size_t mark = simLogMark();
    // Marks Alpha with the button and then Beta, by now at position 0, with a double-click, so
    // Cancel has marks of both kinds to forget.
    deleteWith({pick(0), press(DELETE_MARK), twice(0), press(DELETE_CANCEL)});
    EXPECT_EQ(fiveNames, names());
    expectListsMatchLibrary();
    // No names in the file means Cancel did not save; Done saves even without marks.
    EXPECT_TRUE(savedNames().empty());
    EXPECT_EQ(fiveNames, listOf(library).labels);
    EXPECT_EQ(0, simLogCount("clearSelection", mark));
}

TEST_F(Deleting, DoneWithoutMarksStillSaves)
{
    start();
    deleteWith({press(DELETE_DONE)});
    EXPECT_EQ(fiveNames, savedNames());
    EXPECT_EQ(fiveNames, listOf(library).labels);
}

TEST_F(Deleting, RequestsOfDone)
{
    start();
    // Beta and the element after it, Delta: the selection expected below runs from just before the
    // one to just before the other, which covers exactly Beta.
    int32_t beta = libraryExpressions().at(1);
    int32_t delta = libraryExpressions().at(2);
    int32_t root = simRootElement(libraryDoc());
    std::string L = std::to_string(libraryDoc());
    deleteWith({pick(1), press(DELETE_MARK)});   // then closed by its frame: nothing deleted
    ASSERT_EQ(fiveNames, names());
    size_t mark = simLogMark();
    deleteWith({pick(1), press(DELETE_MARK), press(DELETE_DONE)});
    std::vector<std::string> calls = simLogCalls(mark);
    // From the last event, Done.
    auto last = std::find(calls.rbegin(), calls.rend(), "dialogItemId(" + std::to_string(deleteDialogHeld()) + ", 2)");
    // Also guards the next step: with no match there would be no element for the iterator to step
    // back to.
    ASSERT_NE(calls.rend(), last) << simLogText(mark);
    // The base of a reverse iterator lies one past the element it names, so one step back gives
    // the forward position of the same call.
    auto at = std::prev(last.base());
    std::string R = std::to_string(root);
    // Only these leading calls are compared, and their order matters: the library dialog gets its
    // shortened list before the element is cleared, and selecting and clearing are separate
    // requests, the first inside a bracket.
    std::vector<std::string> expected = {
        "dialogItemId(" + std::to_string(deleteDialogHeld()) + ", 2)",
        "setStrings(" + std::to_string(library) + ", " + std::to_string(libraryList) +
            ", 1703, [\"Alpha\", \"Delta\", \"Echo\", \"Gamma\"])",
        "getId(" + L + ", " + std::to_string(beta) + ", 1622)",
        "getId(" + L + ", " + std::to_string(beta) + ", 1626)",
        "beginBracket()",
        "setElementRange(0, " + L + ", 1494, {{" + R + ", " + std::to_string(beta) + ", 0}, {" + R +
            ", " + std::to_string(delta) + ", 0}})",
        "endBracket()",
        "clearSelection(" + L + ", 0)",
        "getString(0, 0, 47)",
        "getString(0, 0, 89)",
    };
    // Cut to the calls there are, so a log that ends early fails the comparison instead of being
    // read past its end.
    EXPECT_EQ(expected, std::vector<std::string>(at, at + (long)std::min(expected.size(), (size_t)(calls.end() - at))));
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Delta", "Echo", "Gamma"}), savedNames());
}

TEST_F(Deleting, ClosingByTheFrameDropsTheMarksAndTheDialog)
{
    start();
    deleteWith({pick(0), press(DELETE_MARK), simCloseAction()});
    EXPECT_EQ(0, deleteDialogHeld());
    EXPECT_EQ(fiveNames, names());
    size_t mark = simLogMark();
    deleteWith({press(DELETE_DONE)});
    // The closed dialog is gone, so this showing has to open its resource again; after Cancel it
    // would be reused.
    EXPECT_EQ(1, simLogCount("openResource", mark));
    EXPECT_EQ(fiveNames, savedNames());
}

TEST_F(Deleting, AShowingReusesTheDialogAndStartsWithNoMarks)
{
    start();
    deleteWith({pick(0), press(DELETE_MARK), press(DELETE_CANCEL)});
    int32_t dialog = deleteDialogHeld();
    size_t mark = simLogMark();
    // Position 4 is Gamma only if Alpha is back in the list. Had its mark lasted, the positions
    // would end at 3.
    deleteWith({pick(4), press(DELETE_MARK), press(DELETE_DONE)});
    EXPECT_EQ(dialog, deleteDialogHeld());
    EXPECT_EQ(0, simLogCount("openResource", mark));
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Delta", "Echo"}), savedNames());
}

TEST_F(Deleting, AnElementThatCannotBeFoundStopsWithoutSaving)
{
    start();
    // The second mark's expression has lost its element: the user took
    // Echo out of the library document, unknown to the module.
    int32_t echo = simObject(expressionsNamed("Echo").at(0))->index;
    // Offset and length are read before the deletion, while the element still exists.
    int32_t begin = simNodeOffset(echo);
    ASSERT_EQ(SIM_OK, simDeleteRange(simDocument(libraryDoc()), begin, begin + simNodeLength(echo)));
    size_t alerts = simAlerts.alerts.size();
    // Marking Alpha moves Echo from 3 to 2. Done then deletes Alpha and stops at Echo.
    deleteWith({pick(0), press(DELETE_MARK), pick(2), press(DELETE_MARK), press(DELETE_DONE)});
    std::vector<SimAlert> told = alertsSince(alerts);
    ASSERT_EQ(1u, told.size());
    EXPECT_EQ(notAllDeletedNotice, told[0].text);
    EXPECT_EQ(ALERT_NOTICE, told[0].type);
    EXPECT_TRUE(savedNames().empty());
    // The first deletion stands in the document; the lists say so.
    expectListsMatchLibrary();
    EXPECT_EQ((std::vector<std::string>{"Beta", "Delta", "Gamma"}), names());
    EXPECT_EQ(names(), listOf(library).labels);
    // Stopping halfway must still close any bracket that was opened.
    EXPECT_EQ(0, simSession.bracketDepth);
}

struct FailedClearCase {
    const char* what;
    int32_t opcode;
    int32_t property;
};

const FailedClearCase failedClearCases[] = {{"clear fails", OP_CLEAR_SELECTION, -1},
                                            {"selection fails", OP_SET_ELEMENT_RANGE, -1}};

struct AFailedClearLeavesTheFileAndTheListsAsTheLibrary : Deleting,
    ::testing::WithParamInterface<FailedClearCase> {};

TEST_P(AFailedClearLeavesTheFileAndTheListsAsTheLibrary, Case)
{
    const FailedClearCase& c = GetParam();
    start();
    size_t alerts = simAlerts.alerts.size();
    size_t mark = simLogMark();
    // Armed after start(), so only the deletion meets the fault, and cleared before the checks
    // read the library.
    simFailOpcode(c.opcode, SIM_ERR_INJECTED, c.property);
    deleteWith({pick(1), press(DELETE_MARK), press(DELETE_DONE)});
    simClearFaults();
    EXPECT_EQ(alerts + 1, simAlerts.alerts.size());
    EXPECT_TRUE(savedNames().empty());
    expectListsMatchLibrary();
    EXPECT_EQ(names(), listOf(library).labels);
    // Nothing else is cleared in place of the marked expression.
    EXPECT_EQ(fiveNames, libraryNames());
    // A failed clear is logged once. After a failed selection there must be no clear at all, since
    // it would act on whatever else was selected.
    EXPECT_EQ(c.opcode == OP_CLEAR_SELECTION ? 1 : 0, simLogCount("clearSelection", mark));
}

INSTANTIATE_TEST_SUITE_P(Deleting, AFailedClearLeavesTheFileAndTheListsAsTheLibrary,
                         ::testing::ValuesIn(failedClearCases), CaseNameOfWhat());

TEST_F(Deleting, AMarkThatFindsNoMemoryIsRefusedAndLosesNothing)
{
    start();
    // Showing the dialog makes one allocation (its list, which borrows the
    // names); the second grows the marks.
    memoryFaultCountdown = 2;
    size_t alerts = simAlerts.alerts.size();
    // The refused mark is Beta's, and the countdown is then used up, so the second mark succeeds.
    // Had Beta left the list, position 3 would have been Gamma.
    deleteWith({pick(1), press(DELETE_MARK), pick(3), press(DELETE_MARK), press(DELETE_DONE)});
    EXPECT_EQ(0, memoryFaultCountdown);   // the second allocation was made, and refused
    std::vector<SimAlert> told = alertsSince(alerts);
    ASSERT_EQ(1u, told.size());
    EXPECT_EQ("Tessivar is out of memory: the expression was not marked.", told[0].text);
    // Beta stayed in the dialog, so position 3 was Echo.
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Delta", "Gamma"}), savedNames());
    expectListsMatchLibrary();
}

TEST_F(Deleting, TheEditDialogsListFollows)
{
    start();
    simUserCommand(CMD_EXPRESSION_EDIT);
    int32_t edit = editDialog();
    deleteWith({pick(0), press(DELETE_MARK), press(DELETE_DONE)});
    EXPECT_EQ(names(), listOf(edit).labels);
    // A position chosen in the edit dialog names what it shows.
    ASSERT_TRUE(simUserSelectListPosition(edit, 0));
    ASSERT_TRUE(simUserClickItem(edit, EDIT_CHANGE));
    // Alpha is deleted, so position 0 is now Beta; a list still holding the old names would load
    // Alpha.
    EXPECT_EQ("Beta", editName());
}

TEST_F(Deleting, ADoneOutOfTurnChangesNothing)
{
    start();
    deleteWith({pick(0), press(DELETE_MARK), press(DELETE_CANCEL)});
    // Sent straight to the module while the dialog is held but not shown. It must not even save,
    // unlike a Done without marks in a dialog on the screen.
    simDialogEvent(DIALOG_DELETE, DELETE_DONE, 0);
    EXPECT_EQ(fiveNames, names());
    expectListsMatchLibrary();
    EXPECT_TRUE(savedNames().empty());
}

}  // namespace
