// Failures that come in pairs, and a library document that goes away under
// the module: a library save that failed and then a replace that failed, a
// folder that cannot be read when the library is read again or saved, and a
// library the host closed.  What the user stored stays theirs.
#include "app/dialog_items.h"
#include "tests/case_names.h"
#include "tests/keeping_fixture.h"

#include "app/notices.h"

#include <functional>

namespace {


const char unableToSave[] = "Tessivar is unable to save the expression library.";

struct PairedFailures : KeepingTest {
    int32_t letter = 0;

    void start(const std::vector<std::string>& library = {"Alpha", "Beta", "Gamma"})
    {
        writeFile(editorPath, editorXml);
        installLibrary(shippedLibraryPath, library);
        beginLibraryRun();
        ASSERT_TRUE(simStartModule());
        letter = openLetter();
    }

    // The edit command's New, named, then Save: a new expression stored.
    static void storeNew(const std::string& name)
    {
        if (editDialog() == 0) simUserCommand(CMD_EXPRESSION_EDIT);
        simQueuePromptAnswer(name);
        ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_NEW));
        ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_SAVE));
    }

    // Started, then Delta stored while the library cannot be saved, and the
    // edit dialog closed: the library document holds a store its file lacks.
    void startWithAStoreTheFileLacks()
    {
        ASSERT_NO_FATAL_FAILURE(start());
        simFailOpcode(OP_SAVE_DOCUMENT, SIM_ERR_INJECTED);
        ASSERT_NO_FATAL_FAILURE(storeNew("Delta"));
        simClearFaults();
        ASSERT_TRUE(simUserCloseDialog(editDialog()));
    }

    // The edit command's Change of the expression at a position, its body
    // added to, then Save (with what the host does wrong from then on).
    static void storeChanged(int32_t position, const std::string& body,
                             const std::function<void()>& beforeSave = [] {})
    {
        if (editDialog() == 0) simUserCommand(CMD_EXPRESSION_EDIT);
        ASSERT_TRUE(simUserSelectListPosition(editDialog(), position));
        ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_CHANGE));
        ASSERT_TRUE(simPlaceInsertionPoint(editDoc(), body, true));
        int32_t begin = 0, end = 0, placed = 0;
        ASSERT_TRUE(simSelectionOffsets(simDocument(editDoc()), &begin, &end));
        ASSERT_EQ(SIM_OK, simInsertText(simDocument(editDoc()), begin, " edited", &placed));
        beforeSave();
        ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_SAVE));
    }

};

// Delta is stored but the library save fails; then a replace of Beta fails
// half-way.  The store first saves Delta, so the library read again from its
// file still holds it.
TEST_F(PairedFailures, AFailedSaveThenAFailedReplaceKeepsTheFirstStore)
{
    start();
    simFailFirstOf(OP_SAVE_DOCUMENT, SIM_ERR_INJECTED);
    size_t alerts = simAlerts.alerts.size();
    storeNew("Delta");
    EXPECT_EQ(std::vector<std::string>{unableToSave}, noticesSince(alerts));
    EXPECT_FALSE(asksToSave());

    storeChanged(1, "Body of Beta", [] { simFailOpcode(OP_PASTE_CLIPBOARD, SIM_ERR_INJECTED); });
    simClearFaults();
    EXPECT_EQ((std::vector<std::string>{"Alpha: Body of Alpha", "Beta: Body of Beta", "Delta: ",
                                        "Gamma: Body of Gamma"}),
              savedExpressions());
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Delta", "Gamma"}), libraryNames());
    EXPECT_EQ("Body of Beta edited", editBody());
    expectNoInvariantBroken();
    EXPECT_TRUE(asksToSave());
}

// A library save that fails while the host still hands back an id is a
// failed save all the same: the user is told, and the next store saves what
// the file lacked.
TEST_F(PairedFailures, AFailedSaveThatStillGivesAnIdIsOwed)
{
    SimHostChoices choices;
    choices.failedOpenSaveGivesId = true;
    simSetHostChoices(choices);
    start();
    simFailFirstOf(OP_SAVE_DOCUMENT, SIM_ERR_INJECTED);
    size_t alerts = simAlerts.alerts.size();
    storeNew("Delta");
    EXPECT_EQ(std::vector<std::string>{unableToSave}, noticesSince(alerts));
    EXPECT_EQ(std::vector<std::string>{}, savedExpressions());

    storeNew("Epsilon");
    EXPECT_EQ((std::vector<std::string>{"Alpha: Body of Alpha", "Beta: Body of Beta", "Delta: ", "Epsilon: ",
                                        "Gamma: Body of Gamma"}),
              savedExpressions());
    expectNoInvariantBroken();
}

// While the library cannot be saved, a store is refused with its expression
// kept in the window; once saving works again, the next Save stores both.
TEST_F(PairedFailures, WhileTheLibraryCannotBeSavedAStoreIsRefused)
{
    start();
    simFailOpcode(OP_SAVE_DOCUMENT, SIM_ERR_INJECTED);
    storeNew("Delta");
    size_t alerts = simAlerts.alerts.size();
    storeNew("Epsilon");
    EXPECT_EQ((std::vector<std::string>{
                  unableToSave,
                  "Tessivar could not store the expression: the library holds earlier changes it could not "
                  "save.\nIt is still in the edit window: save it again to store it."}),
              noticesSince(alerts));
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Delta", "Gamma"}), libraryNames());
    EXPECT_TRUE(asksToSave());
    EXPECT_EQ("Epsilon", editName());

    simClearFaults();
    ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_SAVE));
    EXPECT_EQ((std::vector<std::string>{"Alpha: Body of Alpha", "Beta: Body of Beta", "Delta: ", "Epsilon: ",
                                        "Gamma: Body of Gamma"}),
              savedExpressions());
    expectNoInvariantBroken();
    EXPECT_FALSE(asksToSave());
}

// Directory 89 cannot be read: a save is refused rather than written to
// "\vorn.lib", a path no start-up reads, and what was stored waits in the
// library document for the next save.  A replace that fails meanwhile reads
// the library again from the user's copy it came from, not from the shipped
// template the search would find without directory 89.
TEST_F(PairedFailures, AFolderThatCannotBeReadLosesNothing)
{
    writeFile(editorPath, editorXml);
    installLibrary(shippedLibraryPath, {"Shipped"});
    installLibrary(savedLibraryPath, {"Alpha", "Beta", "Gamma"});
    beginLibraryRun();
    ASSERT_TRUE(simStartModule());
    ASSERT_EQ((std::vector<std::string>{"Alpha", "Beta", "Gamma"}), names());

    simFailOpcode(OP_GET_STRING, SIM_ERR_INJECTED, PROP_DIRECTORY_89);
    size_t alerts = simAlerts.alerts.size();
    storeNew("Delta");
    EXPECT_EQ(std::vector<std::string>{unableToSave}, noticesSince(alerts));
    EXPECT_EQ("", readFile("C:\\vorn.lib"));

    storeChanged(1, "Body of Beta", [] { simFailOpcode(OP_PASTE_CLIPBOARD, SIM_ERR_INJECTED); });
    simClearFaults();
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Delta", "Gamma"}), libraryNames());
    EXPECT_TRUE(asksToSave());

    ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_SAVE));
    EXPECT_EQ((std::vector<std::string>{"Alpha: Body of Alpha", "Beta: Body of Beta edited", "Delta: ",
                                        "Gamma: Body of Gamma"}),
              savedExpressions());
    EXPECT_EQ("", readFile("C:\\vorn.lib"));
    expectNoInvariantBroken();
}

// The host closes the library document (a "close all"): the next need opens
// it again from its file, and the action goes through; a Done, whose marks
// name elements of the closed document, is told to fail and can be done
// again at once.
struct ClosedLibraryCase {
    const char* what;
    std::function<void(PairedFailures*)> need;
    std::vector<std::string> saved;   // the library file afterwards; empty: not written
    std::string letter;               // the letter afterwards; empty: unchanged
    std::vector<std::string> notices = {};
};

const ClosedLibraryCase closedLibraryCases[] = {
    {"a new expression stored", [](PairedFailures*) { PairedFailures::storeNew("Delta"); },
     {"Alpha: Body of Alpha", "Beta: Body of Beta", "Delta: ", "Gamma: Body of Gamma"}, ""},
    {"a loaded one stored", [](PairedFailures*) { PairedFailures::storeChanged(1, "Body of Beta"); },
     {"Alpha: Body of Alpha", "Beta: Body of Beta edited", "Gamma: Body of Gamma"}, ""},
    {"an insert",
     [](PairedFailures* test) {
         simSetActiveDocument(test->letter);
         simUserCommand(CMD_EXPRESSION_LIB);
         simUserSelectListPosition(PairedFailures::libraryDialog(), 2);
         simUserClickItem(PairedFailures::libraryDialog(), LIBRARY_INSERT);
     },
     {}, "Dear Body of Gammareader, thanks."},
    {"Quick New",
     [](PairedFailures* test) {
         simSelectText(test->letter, "reader");
         simSetActiveDocument(test->letter);
         simQueuePromptAnswer("Delta");
         simUserCommand(CMD_QUICK_NEW);
     },
     {"Alpha: Body of Alpha", "Beta: Body of Beta", "Delta: reader", "Gamma: Body of Gamma"}, ""},
    {"a Done",
     [](PairedFailures*) {
         simUserCommand(CMD_EXPRESSION_LIB);
         simQueueModalAction(simSelectAction(0));
         simQueueModalAction(simClickAction(DELETE_MARK));
         simQueueModalAction(simClickAction(DELETE_DONE));
         simUserClickItem(PairedFailures::libraryDialog(), LIBRARY_DELETE);
     },
     {},
     "",
     {"Tessivar could not delete every marked expression.\nThe expression library was not saved."}},
};

struct ALibraryTheHostClosedIsOpenedAgainAtTheNextNeed : PairedFailures,
    ::testing::WithParamInterface<ClosedLibraryCase> {};

TEST_P(ALibraryTheHostClosedIsOpenedAgainAtTheNextNeed, Case)
{
    const ClosedLibraryCase& c = GetParam();
    start();
    simSetActiveDocument(letter);
    simUserCommand(CMD_EXPRESSION_EDIT);   // the edit window, opened before the close
    int32_t closed = libraryDoc();
    simCloseDocument(closed);
    size_t alerts = simAlerts.alerts.size();
    c.need(this);
    EXPECT_EQ(c.notices, noticesSince(alerts));
    EXPECT_EQ(c.saved, savedExpressions());
    if (!c.letter.empty()) EXPECT_EQ(c.letter, simFlowText(letter));
    EXPECT_NE(closed, libraryReadByInsert());
    expectListsMatchLibrary();
    if (!c.notices.empty()) {
        c.need(this);
        EXPECT_EQ((std::vector<std::string>{"Beta: Body of Beta", "Gamma: Body of Gamma"}), savedExpressions());
    }
    expectNoInvariantBroken();
}

INSTANTIATE_TEST_SUITE_P(PairedFailures, ALibraryTheHostClosedIsOpenedAgainAtTheNextNeed,
                         ::testing::ValuesIn(closedLibraryCases), CaseNameOfWhat());

}  // namespace

namespace {

// A replace fails and the library cannot be read again from its file: until
// it can, a store is refused with the same notice and nothing is written;
// once it can, the store goes through.
TEST_F(PairedFailures, WhileTheLibraryCannotBeReadAgainAStoreIsRefused)
{
    start();
    storeChanged(1, "Body of Beta", [] {
        simFailOpcode(OP_PASTE_CLIPBOARD, SIM_ERR_INJECTED);
        simFailOpcode(OP_OPEN_DOCUMENT, SIM_ERR_INJECTED);
    });
    simClearFaults();
    simFailOpcode(OP_OPEN_DOCUMENT, SIM_ERR_INJECTED);
    size_t alerts = simAlerts.alerts.size();
    ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_SAVE));
    EXPECT_EQ(std::vector<std::string>{notReplacedOldInFileNotice}, noticesSince(alerts));
    EXPECT_EQ(std::vector<std::string>{}, savedExpressions());

    simClearFaults();
    ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_SAVE));
    EXPECT_EQ((std::vector<std::string>{"Alpha: Body of Alpha", "Beta: Body of Beta edited",
                                        "Gamma: Body of Gamma"}),
              savedExpressions());
}

// The host closes the library while it holds a store its file lacks: read
// again from its file, the library has its names at other places than the
// dialogs showed.  An insert goes by the name the user chose; a Done whose
// mark named an expression only the closed document held deletes nothing.
TEST_F(PairedFailures, AnInsertOnALibraryReadAgainTakesTheChosenName)
{
    ASSERT_NO_FATAL_FAILURE(startWithAStoreTheFileLacks());   // the file lacks Delta
    simCloseDocument(libraryDoc());
    simSetActiveDocument(letter);
    simUserCommand(CMD_EXPRESSION_LIB);
    ASSERT_TRUE(simUserSelectListPosition(libraryDialog(), 3));   // Gamma
    ASSERT_TRUE(simUserClickItem(libraryDialog(), LIBRARY_INSERT));
    EXPECT_EQ("Dear Body of Gammareader, thanks.", simFlowText(letter));
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Gamma"}), listOf(libraryDialog()).labels);
}

TEST_F(PairedFailures, ADoneOnALibraryReadAgainDeletesNothing)
{
    ASSERT_NO_FATAL_FAILURE(startWithAStoreTheFileLacks());
    simCloseDocument(libraryDoc());
    simUserCommand(CMD_EXPRESSION_LIB);
    size_t alerts = simAlerts.alerts.size();
    simQueueModalAction(simSelectAction(2));   // Delta
    simQueueModalAction(simClickAction(DELETE_MARK));
    simQueueModalAction(simClickAction(DELETE_DONE));
    ASSERT_TRUE(simUserClickItem(libraryDialog(), LIBRARY_DELETE));
    std::vector<std::string> told = noticesSince(alerts);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(nothingDeletedNotice, told.back());
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Gamma"}), libraryNames());
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Gamma"}), listOf(libraryDialog()).labels);
}

// A second initialisation is handed back the library document the module
// holds, with a store its file lacks (the save failed): the store is still
// saved before the next one, so a replace that then fails reads back a file
// that holds it.
TEST_F(PairedFailures, ASecondInitialisationKeepsAStoreItsFileLacks)
{
    ASSERT_NO_FATAL_FAILURE(startWithAStoreTheFileLacks());
    int32_t held = libraryDoc();
    ASSERT_EQ(0, simInitialize(1));
    ASSERT_EQ(held, libraryReadByInsert());

    storeChanged(1, "Body of Beta", [] { simFailOpcode(OP_PASTE_CLIPBOARD, SIM_ERR_INJECTED); });
    simClearFaults();
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Delta", "Gamma"}), libraryNames());
    EXPECT_EQ((std::vector<std::string>{"Alpha: Body of Alpha", "Beta: Body of Beta", "Delta: ",
                                        "Gamma: Body of Gamma"}),
              savedExpressions());
    expectNoInvariantBroken();
}

// A second initialisation that cannot open the library while the document
// the module holds has a store its file lacks (the save failed): the user is
// told, and the held document stays the library, so the next store saves
// both.  Before, the module let go of it and the first store was lost.
TEST_F(PairedFailures, ASecondInitialisationThatCannotOpenTheLibraryKeepsTheOneHeld)
{
    ASSERT_NO_FATAL_FAILURE(startWithAStoreTheFileLacks());
    int32_t held = libraryDoc();
    size_t alerts = simAlerts.alerts.size();
    simFailOpcode(OP_OPEN_DOCUMENT, SIM_ERR_INJECTED);
    simInitialize(1);
    simClearFaults();
    EXPECT_EQ(std::vector<std::string>{"Error opening expression library.\n"}, noticesSince(alerts));
    EXPECT_EQ(held, libraryReadByInsert());
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Delta", "Gamma"}), libraryNames());

    storeNew("Epsilon");
    EXPECT_EQ((std::vector<std::string>{"Alpha: Body of Alpha", "Beta: Body of Beta", "Delta: ",
                                        "Epsilon: ", "Gamma: Body of Gamma"}),
              savedExpressions());
    expectNoInvariantBroken();
}

// A second initialisation whose search opens another library file (the
// user's copy, written meanwhile) while the document the module holds has a
// store its file lacks: the held document stays the library, and the other
// one, which the module opened, is closed again.
TEST_F(PairedFailures, ASecondInitialisationClosesTheLibraryItDoesNotKeep)
{
    ASSERT_NO_FATAL_FAILURE(startWithAStoreTheFileLacks());
    int32_t held = libraryDoc();
    installLibrary(savedLibraryPath, {"Zeta"});
    size_t mark = simLogMark();
    ASSERT_EQ(0, simInitialize(1));
    EXPECT_EQ(0, simFindDocumentByName(savedLibraryPath));
    EXPECT_EQ(1, simLogCount("closeObject", mark));
    EXPECT_EQ(held, libraryReadByInsert());
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Delta", "Gamma"}), libraryNames());
    expectNoInvariantBroken();
}

// An insert from a library the host closed, whose file cannot be opened
// again: the lists are read afresh (empty), nothing is inserted, and the
// position the user clicked is not read in lists that no longer hold it.
TEST_F(PairedFailures, AnInsertWhoseLibraryCannotBeOpenedAgainInsertsNothing)
{
    start();
    simSetActiveDocument(letter);
    simUserCommand(CMD_EXPRESSION_LIB);
    ASSERT_TRUE(simUserSelectListPosition(libraryDialog(), 2));
    simCloseDocument(libraryDoc());
    simFailOpcode(OP_OPEN_DOCUMENT, SIM_ERR_INJECTED);
    size_t clicked = simLogMark();
    ASSERT_TRUE(simUserClickItem(libraryDialog(), LIBRARY_INSERT));
    simClearFaults();
    EXPECT_EQ("Dear reader, thanks.", simFlowText(letter));
    EXPECT_EQ(std::vector<std::string>{}, listOf(libraryDialog()).labels) << simLogText(clicked);
    // Not read whole, the library is read again from its file before the
    // next change, which stops there: Done deletes nothing, says so, and
    // writes nothing over the file; the dialog lists what was read.
    size_t mark = simLogMark();
    simQueueModalAction(simClickAction(DELETE_DONE));
    ASSERT_TRUE(simUserClickItem(libraryDialog(), LIBRARY_DELETE));
    EXPECT_EQ(1, simLogCount("openDocument", mark)) << simLogText(mark);
    EXPECT_EQ(nothingDeletedNotice, simAlerts.alerts.back().text);
    EXPECT_TRUE(savedNames().empty());
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Gamma"}), listOf(libraryDialog()).labels);
}

// Kappa is stored while the library cannot be saved; a new expression
// named Gamma is made in the edit window; the host closes the library.
// Save: the owed save fails once more, the library is read again from its
// file, and that listing is cut after Alpha.  A library not listed whole is
// not changed: the store is refused and Gamma stays in the window.  Once
// the library reads whole, Gamma goes over the file's Gamma only after the
// question.
TEST_F(PairedFailures, AStoreOnALibraryReadAgainButNotWholeIsRefused)
{
    start();
    simFailOpcode(OP_SAVE_DOCUMENT, SIM_ERR_INJECTED);
    storeNew("Kappa");
    simClearFaults();
    simQueuePromptAnswer("Gamma");
    ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_NEW));
    hostClosesLibrary();

    simFailFirstOf(OP_SAVE_DOCUMENT, SIM_ERR_INJECTED);
    simFailNthOf(2, OP_GET_ID, PROP_NEXT_SIBLING, SIM_ERR_INJECTED);
    size_t alerts = simAlerts.alerts.size();
    ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_SAVE));
    simClearFaults();
    EXPECT_EQ(std::vector<std::string>{}, questionsSince(alerts));
    EXPECT_EQ((std::vector<std::string>{unableToSave, notStoredNotice}), noticesSince(alerts));
    EXPECT_EQ(std::vector<std::string>{}, savedExpressions());
    EXPECT_EQ("Gamma", editName());

    simQueueAlertAnswer(0);
    alerts = simAlerts.alerts.size();
    ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_SAVE));
    EXPECT_EQ(std::vector<std::string>{"This will overwrite the <Gamma> expression"}, questionsSince(alerts));
    EXPECT_EQ((std::vector<std::string>{"Alpha: Body of Alpha", "Beta: Body of Beta", "Gamma: "}),
              savedExpressions());
    expectNoInvariantBroken();
}

// The library dialog is up on the letter; the host closes the library; the
// user inserts Beta, by the dialog's Insert, a double click or the Quick
// Insert key.  The library read again is cut after Alpha: nothing is
// inserted, the user is told why, and the dialog lists what the module
// could read.
enum InsertWay { insertButton, doubleClick, quickInsertKey };

struct CutReadAgainCase {
    const char* what;
    InsertWay way;
};

const CutReadAgainCase cutReadAgainCases[] = {
    {"Insert", insertButton},
    {"a double click", doubleClick},
    {"the Quick Insert key", quickInsertKey},
};

struct AnInsertOnALibraryNotReadAgainWholeSaysWhy : PairedFailures,
    ::testing::WithParamInterface<CutReadAgainCase> {};

TEST_P(AnInsertOnALibraryNotReadAgainWholeSaysWhy, Case)
{
    const CutReadAgainCase& c = GetParam();
    start();
    simSetActiveDocument(letter);
    std::string letterText = simFlowText(letter);
    simUserCommand(CMD_EXPRESSION_LIB);
    if (c.way == insertButton) ASSERT_TRUE(simUserSelectListPosition(libraryDialog(), 1));
    if (c.way == quickInsertKey) {
        simUserCommand(CMD_QUICK_INSERT);
        simUserTypeText("B");
        ASSERT_EQ("Exp: Beta", status(letter));
    }
    hostClosesLibrary();
    simFailNthOf(2, OP_GET_ID, PROP_NEXT_SIBLING, SIM_ERR_INJECTED);
    size_t alerts = simAlerts.alerts.size();
    switch (c.way) {
    case insertButton: ASSERT_TRUE(simUserClickItem(libraryDialog(), LIBRARY_INSERT)); break;
    case doubleClick: ASSERT_TRUE(simUserDoubleClickListPosition(libraryDialog(), 1)); break;
    case quickInsertKey: simUserFunction(FN_INSERT); break;
    }
    simClearFaults();
    EXPECT_EQ(letterText, simFlowText(letter));
    EXPECT_EQ(std::vector<std::string>{insertLibraryNotWholeNotice}, noticesSince(alerts));
    EXPECT_EQ(std::vector<std::string>{"Alpha"}, listOf(libraryDialog()).labels);
    expectNoInvariantBroken();
}

INSTANTIATE_TEST_SUITE_P(PairedFailures, AnInsertOnALibraryNotReadAgainWholeSaysWhy,
                         ::testing::ValuesIn(cutReadAgainCases), CaseNameOfWhat());

}  // namespace
