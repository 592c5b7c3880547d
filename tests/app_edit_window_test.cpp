// The edit window: finding its template, the root it must have, starting,
// loading and storing expressions, and what a failing host leaves behind.
#include "app/dialog_items.h"
#include "tests/case_names.h"
#include "tests/edit_window_fixture.h"

#include "app/edit_window.h"
#include "app/notices.h"
#include "host/value_records_test_hooks.h"

namespace {

struct EditWindow : EditTest {
    int32_t letter = 0;

    void start(const std::vector<std::string>& library = {"Beta", "Delta"},
               const std::string& editor = editorXml)
    {
        startEditing(library, editor);
        letter = openLetter();
    }

    // Command 775: the edit dialog in mode 0, the first expression loaded.
    int32_t openEditor()
    {
        simUserCommand(CMD_EXPRESSION_EDIT);
        return editDialog();
    }

    // New in the edit dialog, with the name typed at the prompt.
    void newNamed(const std::string& name)
    {
        simQueuePromptAnswer(name);
        ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_NEW));
    }

    void save() { ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_SAVE)); }

    // The user selects text in a document and types over it.
    static void typeOver(int32_t doc, const std::string& old, const char* text)
    {
        simSetActiveDocument(doc);
        ASSERT_TRUE(simSelectText(doc, old));
        simUserTypeText(text);
    }
};

std::string id(int32_t value)
{
    return std::to_string(value);
}

// The objects a store's requests name: the edit window's expression and
// its parts, the library's flow and root, and the edit dialog's list.
struct StoreIds {
    std::string E, L, D, list;
    int32_t flow, root, expression, name, body, libraryFlow, libraryRoot;
};

StoreIds storeIds(int32_t edit)
{
    StoreIds ids;
    ids.E = id(hostEditDocument());
    ids.L = id(hostLibraryDocument());
    ids.D = id(edit);
    ids.list = id(editList);
    ids.flow = requestId(0, hostEditDocument(), 422);
    ids.root = simRootElement(hostEditDocument());
    ids.expression = simChildElements(ids.root).at(0);
    ids.name = simChildElements(ids.expression).at(0);
    ids.body = simChildElements(ids.expression).at(1);
    ids.libraryFlow = requestId(0, hostLibraryDocument(), 422);
    ids.libraryRoot = simRootElement(hostLibraryDocument());
    return ids;
}

// Directories: 84 and 90 are given folders of their own here.
struct TemplateSearchOrderCase {
    std::vector<const char*> files;
    const char* opened;
};

const TemplateSearchOrderCase templateSearchOrderCases[] = {
    {{"C:\\H90\\fminit\\editor.tpl", "C:\\H84\\fminit\\editor.tpl", "C:\\Home\\editor.tpl"},
     "C:\\H90\\fminit\\editor.tpl"},
    {{"C:\\H84\\fminit\\editor.tpl", "C:\\Home\\editor.tpl"}, "C:\\H84\\fminit\\editor.tpl"},
    {{"C:\\Home\\editor.tpl", "C:\\Home\\fminit\\editor.tpl"}, "C:\\Home\\editor.tpl"},
};

struct TemplateSearchOrder : EditWindow, ::testing::WithParamInterface<TemplateSearchOrderCase> {};

TEST_P(TemplateSearchOrder, Case)
{
    const TemplateSearchOrderCase& c = GetParam();
    installLibrary("C:\\Home\\vorn.lib", {"Alpha"});
    simSetSessionString(84, "C:\\H84");
    simSetSessionString(90, "C:\\H90");
    for (const char* file : c.files) writeFile(file, editorXml);
    ASSERT_TRUE(simStartModule());
    simUserCommand(CMD_EXPRESSION_EDIT);
    ASSERT_NE(0, editDoc());
    EXPECT_EQ(c.opened, simDocument(editDoc())->name);
    EXPECT_EQ("Alpha", editName());
    // The module knows the window by that name: the user's save of it is
    // taken as a store, and the host's own save is cancelled.
    EXPECT_FALSE(simUserSaveDocument(editDoc()));
}

// Named after the template opened.
INSTANTIATE_TEST_SUITE_P(EditWindow, TemplateSearchOrder, ::testing::ValuesIn(templateSearchOrderCases),
                         [](const ::testing::TestParamInfo<TemplateSearchOrderCase>& info) {
                             return caseName(info.param.opened);
                         });

TEST_F(EditWindow, NoTemplateTellsTwiceAndBailsOut)
{
    startWith({"Alpha"});
    size_t alerts = simAlerts.alerts.size();
    int bailOuts = simSession.bailOuts;
    simUserCommand(CMD_EXPRESSION_EDIT);
    std::vector<std::string> told = simAlertTexts();
    told.erase(told.begin(), told.begin() + (long)alerts);
    EXPECT_EQ((std::vector<std::string>{
                  "There is no editing template present.\nPlease install <editor.tpl> in a proper "
                  "fminit directory,\nor contact Corvandel for assistance.",
                  "Error opening edit window.\nPlease check that there is a valid <editor.tpl> in "
                  "the appropriate fminit directory,\nor contact Corvandel."}),
              told);
    EXPECT_EQ(bailOuts + 1, simSession.bailOuts);
    EXPECT_EQ(0, lastEditDocumentOpened());
    EXPECT_EQ(0, simSession.bracketDepth);
}

TEST_F(EditWindow, AnUnreadableTemplateGivesOnlyTheOpenError)
{
    writeFile(editorPath, "<document><flow>not closed");
    startWith({"Alpha"});
    size_t alerts = simAlerts.alerts.size();
    simUserCommand(CMD_EXPRESSION_EDIT);
    ASSERT_EQ(alerts + 1, simAlerts.alerts.size());
    EXPECT_EQ(0u, simAlerts.alerts.back().text.find("Error opening edit window."));
    EXPECT_EQ(0, editDoc());
}

TEST_F(EditWindow, ARootOfAnotherDefinitionIsRepairedAndReadAgain)
{
    start({"Alpha"},
          "<document><definitions><definition name=\"Edit Document\"/></definitions><flow>"
          "<element def=\"Something Else\"><element def=\"Expression\"><element def=\"Name\"/>"
          "<element def=\"Body\"/></element></element></flow></document>");
    size_t mark = simLogMark();
    openEditor();
    int32_t root = simRootElement(editDoc());
    EXPECT_EQ("Edit Document", simDefinitionName(simElementNode(root)->definition));
    EXPECT_EQ(1, simLogCount("hostOp89", mark));
    EXPECT_EQ("Alpha", editName());
    EXPECT_EQ(1u, simChildElements(root).size());
    EXPECT_TRUE(simLogFailures(mark).empty()) << simLogText(mark);
}

TEST_F(EditWindow, AnEmptyFlowGetsARoot)
{
    start({"Alpha"},
          "<document><definitions><definition name=\"Edit Document\"/></definitions>"
          "<flow></flow></document>");
    size_t mark = simLogMark();
    openEditor();
    int32_t root = simRootElement(editDoc());
    ASSERT_NE(0, root);
    EXPECT_EQ("Edit Document", simDefinitionName(simElementNode(root)->definition));
    EXPECT_EQ(1, simLogCount("newElement", mark));
    EXPECT_EQ("Alpha", editName());
}

TEST_F(EditWindow, NewCopiesTheActiveSelectionAndGivesItBack)
{
    start();
    openEditor();
    ASSERT_TRUE(simSelectText(letter, "reader"));
    simSetActiveDocument(letter);
    TextRange selected = simTextSelection(letter);
    size_t mark = simLogMark();
    newNamed("Gamma");

    EXPECT_EQ("Gamma", editName());
    EXPECT_EQ("reader", editBody());
    TextRange after = simTextSelection(letter);
    EXPECT_EQ(selected.begin.offset, after.begin.offset);
    EXPECT_EQ(selected.end.offset, after.end.offset);
    EXPECT_EQ(editDoc(), simActiveDocument());
    EXPECT_TRUE(onScreen(editDoc()));
    // The letter's last request is hostOp51, then the edit window is made
    // active.
    std::vector<std::string> calls = simLogCalls(mark);
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ("hostOp51(" + id(letter) + ")", calls[calls.size() - 3]);
    EXPECT_EQ("setId(0, 0, 51, " + id(editDoc()) + ")", calls[calls.size() - 2]);
    // Nothing stored until Save, and the window's expression is asked about.
    EXPECT_EQ((std::vector<std::string>{"Beta", "Delta"}), libraryNames());
    EXPECT_TRUE(asksToSave());
}

TEST_F(EditWindow, NewFromTheEditWindowOrAnEmptySelectionCopiesNothing)
{
    start();
    openEditor();   // the edit window is the active document now
    size_t mark = simLogMark();
    newNamed("Gamma");
    EXPECT_EQ("", editBody());
    EXPECT_EQ(0, simLogCount("hostOp51", mark));

    simSetActiveDocument(letter);
    simPlaceInsertionPoint(letter, "Dear ", true);
    mark = simLogMark();
    simQueueAlertAnswer(1);   // "Save Expression?" for Gamma: no
    newNamed("Epsilon");
    EXPECT_EQ("", editBody());
    EXPECT_EQ(1, simLogCount("copySelection", mark));   // the blank template's only
    EXPECT_EQ(1, simLogCount("hostOp51", mark));
}

TEST_F(EditWindow, CancelledNameInMode1GoesBackToTheLibrary)
{
    start();
    simUserCommand(CMD_EXPRESSION_LIB);
    int32_t library = libraryDialog();
    simQueuePromptCancel();
    ASSERT_TRUE(simUserClickItem(library, LIBRARY_NEW));
    EXPECT_EQ(0, editDialog());
    EXPECT_FALSE(onScreen(editDoc()));
    EXPECT_EQ("11111", usable(library));
    EXPECT_TRUE(asksToSave());
    // The next New... opens a fresh dialog.
    simQueuePromptAnswer("Gamma");
    size_t mark = simLogMark();
    ASSERT_TRUE(simUserClickItem(library, LIBRARY_NEW));
    EXPECT_NE(0, editDialog());
    EXPECT_EQ(1, simLogCount("openResource", mark));
    EXPECT_EQ("Gamma", editName());
}

struct SortedPlaceCase {
    const char* name;
    std::vector<std::string> after;
    int32_t position;
};

const SortedPlaceCase sortedPlaceCases[] = {
    {"Alpha", {"Alpha", "Beta", "Delta"}, 0},
    {"Charlie", {"Beta", "Charlie", "Delta"}, 1},
    {"Echo", {"Beta", "Delta", "Echo"}, 2},
    {"", {"", "Beta", "Delta"}, 0},
    {"beta", {"Beta", "Delta", "beta"}, 2},   // bytes, not letters
};

struct SavePutsEachNameAtItsSortedPlace : EditWindow,
    ::testing::WithParamInterface<SortedPlaceCase> {};

TEST_P(SavePutsEachNameAtItsSortedPlace, Case)
{
    const SortedPlaceCase& c = GetParam();
    start();
    int32_t edit = openEditor();
    newNamed(c.name);
    size_t alerts = simAlerts.alerts.size();
    save();
    EXPECT_EQ(alerts, simAlerts.alerts.size());
    EXPECT_EQ(c.after, names());
    expectListsMatchLibrary();
    EXPECT_EQ(c.after, savedNames());
    EXPECT_EQ(c.after, listOf(edit).labels);
    EXPECT_EQ(c.position, listOf(edit).selection);
    EXPECT_FALSE(asksToSave());
}

// Named after the name stored.
INSTANTIATE_TEST_SUITE_P(EditWindow, SavePutsEachNameAtItsSortedPlace, ::testing::ValuesIn(sortedPlaceCases),
                         [](const ::testing::TestParamInfo<SortedPlaceCase>& info) {
                             return info.param.name[0] != 0 ? std::string(info.param.name) : "EmptyName";
                         });

TEST_F(EditWindow, SavingALoadedExpressionReplacesItWithoutAQuestion)
{
    start({"Beta", "Delta", "Echo"});
    int32_t edit = openEditor();
    ASSERT_TRUE(simUserDoubleClickListPosition(edit, 1));
    int32_t old = libraryExpressions().at(1);
    typeOver(editDoc(), "Body of Delta", "New body");
    size_t alerts = simAlerts.alerts.size();
    save();
    EXPECT_EQ(alerts, simAlerts.alerts.size());
    EXPECT_EQ((std::vector<std::string>{"Beta", "Delta", "Echo"}), names());
    expectListsMatchLibrary();
    EXPECT_NE(old, libraryExpressions().at(1));
    EXPECT_EQ("New body", bodyOf(libraryExpressions().at(1)));
    EXPECT_EQ(names(), savedNames());
    EXPECT_NE(std::string::npos, readFile(savedLibraryPath).find("New body"));
}

TEST_F(EditWindow, RenamingALoadedExpressionStoresANewOne)
{
    start();
    openEditor();   // Beta loaded
    typeOver(editDoc(), "Beta", "Gamma");
    save();
    EXPECT_EQ((std::vector<std::string>{"Beta", "Delta", "Gamma"}), names());
    EXPECT_EQ("Body of Beta", bodyOf(libraryExpressions().at(2)));
    expectListsMatchLibrary();
}

struct OverwritingNewCase {
    const char* what;
    int32_t answer;
    bool overwritten;
};

const OverwritingNewCase overwritingNewCases[] = {{"OK", 0, true}, {"Cancel", 1, false}};

struct OverwritingANewExpressionAsksFirst : EditWindow,
    ::testing::WithParamInterface<OverwritingNewCase> {};

TEST_P(OverwritingANewExpressionAsksFirst, Case)
{
    const OverwritingNewCase& c = GetParam();
    start();
    openEditor();
    ASSERT_TRUE(simSelectText(letter, "reader"));
    simSetActiveDocument(letter);
    newNamed("Delta");
    size_t alerts = simAlerts.alerts.size();
    simQueueAlertAnswer(c.answer);
    save();
    std::vector<SimAlert> asked = alertsSince(alerts);
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ("This will overwrite the <Delta> expression", asked[0].text);
    EXPECT_EQ(ALERT_OK_CANCEL, asked[0].type);
    EXPECT_EQ((std::vector<std::string>{"Beta", "Delta"}), names());
    expectListsMatchLibrary();
    EXPECT_EQ(c.overwritten ? "reader" : "Body of Delta", bodyOf(libraryExpressions().at(1)));
    EXPECT_EQ(c.overwritten, !savedNames().empty());
    // Declining the overwrite keeps the new expression unsaved: closing
    // asks about it, and only a "no" there gives it up.
    alerts = simAlerts.alerts.size();
    if (!c.overwritten) simQueueAlertAnswer(1);
    ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_CLOSE));
    asked = alertsSince(alerts);
    ASSERT_EQ(c.overwritten ? 0u : 1u, asked.size());
    if (!c.overwritten) EXPECT_EQ("Save Expression?", asked[0].text);
    EXPECT_FALSE(asksToSave());
    EXPECT_EQ(c.overwritten ? "reader" : "Body of Delta", bodyOf(libraryExpressions().at(1)));
}

INSTANTIATE_TEST_SUITE_P(EditWindow, OverwritingANewExpressionAsksFirst,
                         ::testing::ValuesIn(overwritingNewCases), CaseNameOfWhat());

TEST_F(EditWindow, LoadingOverAnUnsavedNewExpressionOffersToStoreItFirst)
{
    // Storing "Alpha" moves every name down one place; the one the user
    // chose is still the one loaded.
    start();
    int32_t edit = openEditor();
    newNamed("Alpha");
    ASSERT_TRUE(simUserSelectListPosition(edit, 1));   // Delta
    simQueueAlertAnswer(0);
    ASSERT_TRUE(simUserClickItem(edit, EDIT_CHANGE));
    EXPECT_EQ("Save Expression?", simAlerts.alerts.back().text);
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Delta"}), savedNames());
    EXPECT_EQ("Delta", editName());
    EXPECT_FALSE(asksToSave());
}

// The host closes the edit document (a "close all") while it holds a new
// expression not stored: that expression went with it, and the fresh window
// the edit command opens is not asked about; nothing blank is stored.
TEST_F(EditWindow, AWindowTheHostClosedLeavesNothingToAskAbout)
{
    start();
    openEditor();
    newNamed("Alpha");
    simCloseDocument(editDoc());
    size_t alerts = simAlerts.alerts.size();
    int32_t edit = openEditor();
    std::vector<std::string> asked;
    for (const SimAlert& alert : alertsSince(alerts)) asked.push_back(alert.text);
    EXPECT_EQ(std::vector<std::string>{}, asked);
    EXPECT_EQ("Beta", editName());
    EXPECT_EQ((std::vector<std::string>{"Beta", "Delta"}), listOf(edit).labels);
    EXPECT_TRUE(savedNames().empty());
}

// An overwrite question the host could not put is no yes: the other
// expression of that name stays, and the user is told the new one was not
// stored.
TEST_F(EditWindow, AnOverwriteQuestionTheHostCouldNotPutOverwritesNothing)
{
    start();
    openEditor();
    newNamed("Delta");
    size_t alerts = simAlerts.alerts.size();
    simFailFirstOf(OP_ALERT, SIM_ERR_INJECTED);
    save();
    simClearFaults();
    std::vector<SimAlert> told = alertsSince(alerts);
    ASSERT_EQ(1u, told.size());
    EXPECT_EQ(notStoredNotice, told[0].text);
    EXPECT_EQ((std::vector<std::string>{"Beta", "Delta"}), libraryNames());
    EXPECT_EQ("Body of Delta", bodyOf(libraryExpressions().at(1)));
    EXPECT_TRUE(onScreen(editDoc()));
    EXPECT_EQ("Delta", editName());
}

// "Save Expression?" that the host could not put is no answer: the new
// expression stays in the window, on screen, and the next Close asks.
TEST_F(EditWindow, AQuestionTheHostCouldNotPutKeepsTheNewExpression)
{
    start();
    openEditor();
    newNamed("Alpha");
    simFailOpcode(OP_ALERT, SIM_ERR_INJECTED);
    ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_CLOSE));
    simClearFaults();
    ASSERT_NE(0, editDialog());
    EXPECT_TRUE(onScreen(editDoc()));
    EXPECT_EQ("Alpha", editName());

    size_t alerts = simAlerts.alerts.size();
    simQueueAlertAnswer(0);
    ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_CLOSE));
    std::vector<SimAlert> asked = alertsSince(alerts);
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ("Save Expression?", asked[0].text);
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Delta"}), savedNames());
}

TEST_F(EditWindow, EditCommandOnAnEmptyLibraryLoadsNothingAndNewStillWorks)
{
    start({});
    int32_t edit = openEditor();
    ASSERT_NE(0, edit);
    EXPECT_TRUE(onScreen(editDoc()));
    EXPECT_EQ("", editName());
    EXPECT_EQ(0, simSession.bracketDepth);
    newNamed("First");
    save();
    EXPECT_EQ((std::vector<std::string>{"First"}), names());
    expectListsMatchLibrary();
    EXPECT_EQ(names(), savedNames());
}

struct FailedCopyOrPasteCase {
    const char* what;
    int32_t opcode;
};

const FailedCopyOrPasteCase failedCopyOrPasteCases[] = {{"copy fails", OP_COPY_SELECTION},
                                                        {"paste fails", OP_PASTE_CLIPBOARD}};

struct AFailedCopyOrPasteOnReplaceKeepsTheFileAndTellsTheUser : EditWindow,
    ::testing::WithParamInterface<FailedCopyOrPasteCase> {};

TEST_P(AFailedCopyOrPasteOnReplaceKeepsTheFileAndTellsTheUser, Case)
{
    const FailedCopyOrPasteCase& c = GetParam();
    start();
    int32_t edit = openEditor();   // Beta loaded
    save();                        // written once: the file holds Beta and Delta
    ASSERT_EQ((std::vector<std::string>{"Beta", "Delta"}), savedNames());
    std::string file = readFile(savedLibraryPath);
    size_t alerts = simAlerts.alerts.size();
    simFailOpcode(c.opcode, SIM_ERR_INJECTED);
    save();
    simClearFaults();

    EXPECT_EQ(file, readFile(savedLibraryPath));
    std::vector<SimAlert> told = alertsSince(alerts);
    ASSERT_EQ(1u, told.size());
    EXPECT_EQ(ALERT_NOTICE, told[0].type);
    EXPECT_NE(std::string::npos, told[0].text.find("still in the edit window"));
    expectListsMatchLibrary();
    EXPECT_EQ(names(), listOf(edit).labels);
    EXPECT_EQ("Beta", editName());
    EXPECT_TRUE(asksToSave());

    // Saving again stores it, and the file holds both again.
    save();
    EXPECT_EQ((std::vector<std::string>{"Beta", "Delta"}), savedNames());
    expectListsMatchLibrary();
}

INSTANTIATE_TEST_SUITE_P(EditWindow, AFailedCopyOrPasteOnReplaceKeepsTheFileAndTellsTheUser,
                         ::testing::ValuesIn(failedCopyOrPasteCases), CaseNameOfWhat());

TEST_F(EditWindow, AFailedInsertLeavesTheListsAsTheLibrary)
{
    start();
    int32_t edit = openEditor();
    newNamed("Charlie");
    simFailOpcode(OP_PASTE_CLIPBOARD, SIM_ERR_INJECTED);
    save();
    simClearFaults();
    EXPECT_EQ((std::vector<std::string>{"Beta", "Delta"}), names());
    expectListsMatchLibrary();
    EXPECT_EQ(names(), listOf(edit).labels);
    EXPECT_TRUE(savedNames().empty());
    EXPECT_TRUE(asksToSave());
    save();
    EXPECT_EQ((std::vector<std::string>{"Beta", "Charlie", "Delta"}), savedNames());
}

// Memory running out while the edit window's name is read, or the host
// refusing its text: the expression is not stored under the empty name; it
// stays in the edit window to be stored.
struct UncopiedNameCase {
    const char* what;
    int32_t* countdown;   // or null: the host refuses the request below
    int32_t refused;
};

const UncopiedNameCase uncopiedNameCases[] = {
    {"the name's copy", &memoryFaultCountdown, 0},
    {"the text items", &rawAllocationFaults.failCountdown, 0},
    {"the host refuses the text", nullptr, OP_GET_TEXT},
};

struct ANameThatCannotBeCopiedIsNotStored : EditWindow,
    ::testing::WithParamInterface<UncopiedNameCase> {};

TEST_P(ANameThatCannotBeCopiedIsNotStored, Case)
{
    const UncopiedNameCase& c = GetParam();
    start();
    openEditor();
    newNamed("Charlie");
    size_t alerts = simAlerts.alerts.size();
    if (c.countdown != nullptr)
        *c.countdown = 1;   // the first allocation of Save
    else
        simFailFirstOf(c.refused, SIM_ERR_INJECTED);
    save();
    if (c.countdown != nullptr) EXPECT_EQ(0, *c.countdown);   // that allocation was made, and refused
    EXPECT_EQ((std::vector<std::string>{"Beta", "Delta"}), names());
    expectListsMatchLibrary();
    EXPECT_TRUE(savedNames().empty());
    EXPECT_TRUE(asksToSave());
    std::vector<SimAlert> told = alertsSince(alerts);
    ASSERT_EQ(1u, told.size());
    EXPECT_NE(std::string::npos, told[0].text.find("still in the edit window"));
    save();
    EXPECT_EQ((std::vector<std::string>{"Beta", "Charlie", "Delta"}), savedNames());
}

INSTANTIATE_TEST_SUITE_P(EditWindow, ANameThatCannotBeCopiedIsNotStored,
                         ::testing::ValuesIn(uncopiedNameCases), CaseNameOfWhat());

// A host that reports the name element's text as beginning at the largest
// offset: the name's place one past it wraps round rather than overflow.
TEST_F(EditWindow, ANameAtTheLargestOffsetDoesNotOverflow)
{
    start();
    openEditor();
    elementTextBeginsAt(INT32_MAX);
    size_t mark = simLogMark();
    newNamed("Charlie");
    std::vector<std::string> added = simLogCallsOf({"addText"}, mark);
    ASSERT_EQ(1u, added.size());
    EXPECT_NE(std::string::npos, added[0].find(std::to_string(INT32_MIN))) << added[0];
}

TEST_F(EditWindow, SaveRequestsForAnInsert)
{
    start({"Beta", "Delta"});
    int32_t edit = openEditor();
    newNamed("Charlie");
    StoreIds ids = storeIds(edit);
    const std::string &E = ids.E, &L = ids.L, &D = ids.D, &list = ids.list;
    int32_t flow = ids.flow, root = ids.root, expression = ids.expression, name = ids.name;
    int32_t body = ids.body, libraryFlow = ids.libraryFlow, libraryRoot = ids.libraryRoot;
    int32_t delta = libraryExpressions().at(1);
    std::string at = "{" + id(libraryRoot) + ", " + id(delta) + ", 0}";
    std::string end = "{" + id(expression) + ", 0, 0}";
    size_t mark = simLogMark();
    save();

    std::vector<std::string> expected = {
        "dialogItemId(" + D + ", " + id(EDIT_SAVE) + ")",
        "beginBracket()",
        "getId(0, " + E + ", 422)",
        "getId(" + E + ", " + id(flow) + ", 1509)",
        "getId(" + E + ", " + id(root) + ", 1623)",
        "getId(" + E + ", " + id(expression) + ", 1623)",
        "getText(" + E + ", " + id(name) + ", 1)",
        "setStrings(" + D + ", " + list + ", 1703, [\"Beta\", \"Charlie\", \"Delta\"])",
        "setStrings(0, 0, 1703, [\"Beta\", \"Charlie\", \"Delta\"])",
        "getId(" + E + ", " + id(expression) + ", 1622)",
        "getId(" + E + ", " + id(expression) + ", 1626)",
        "setElementRange(0, " + E + ", 1494, {{" + id(root) + ", " + id(expression) + ", 0}, {" +
            id(root) + ", 0, 0}})",
        "copySelection(" + E + ", 0)",
        "getId(" + E + ", " + id(expression) + ", 1623)",
        "getId(" + E + ", " + id(name) + ", 1626)",
        "getId(" + E + ", " + id(body) + ", 1622)",
        "setElementRange(0, " + E + ", 1494, {" + end + ", " + end + "})",
        "getId(0, " + L + ", 422)",
        "getId(" + L + ", " + id(libraryFlow) + ", 1509)",
        "getId(" + L + ", " + id(libraryRoot) + ", 1623)",
        "setElementRange(0, " + L + ", 1494, {" + at + ", " + at + "})",
        "pasteClipboard(" + L + ", 0)",
        "getId(" + L + ", " + id(delta) + ", 1625)",
        "endBracket()",
        "getString(0, 0, 47)",
        "getString(0, 0, 89)",
    };
    std::vector<std::string> calls = simLogCalls(mark);
    ASSERT_EQ(expected.size() + 3, calls.size()) << simLogText(mark);
    EXPECT_EQ(expected, std::vector<std::string>(calls.begin(), calls.begin() + (long)expected.size()));
    EXPECT_EQ(0u, calls[expected.size()].find("saveDocument(" + L + ", \"C:\\\\Home\\\\vorn.lib\""))
        << calls[expected.size()];
    EXPECT_EQ("setInt(" + D + ", " + list + ", 1702, 1)", calls[expected.size() + 1]);
    EXPECT_EQ("setInt(0, " + E + ", 32, 1)", calls[expected.size() + 2]);
}

TEST_F(EditWindow, SaveRequestsForAReplace)
{
    // The old element is cleared first, then the expression is pasted in
    // its place, before the next one.
    start({"Beta", "Delta", "Echo"});
    int32_t edit = openEditor();
    ASSERT_TRUE(simUserDoubleClickListPosition(edit, 1));   // Delta, loaded
    StoreIds ids = storeIds(edit);
    const std::string &E = ids.E, &L = ids.L, &D = ids.D, &list = ids.list;
    int32_t flow = ids.flow, root = ids.root, expression = ids.expression, name = ids.name;
    int32_t body = ids.body, libraryFlow = ids.libraryFlow, libraryRoot = ids.libraryRoot;
    int32_t delta = libraryExpressions().at(1), echo = libraryExpressions().at(2);
    std::string R = id(libraryRoot);
    std::string before = "{" + R + ", " + id(echo) + ", 0}";
    std::string end = "{" + id(expression) + ", 0, 0}";
    size_t mark = simLogMark();
    save();

    std::vector<std::string> expected = {
        "dialogItemId(" + D + ", " + id(EDIT_SAVE) + ")",
        "beginBracket()",
        "getId(0, " + E + ", 422)",
        "getId(" + E + ", " + id(flow) + ", 1509)",
        "getId(" + E + ", " + id(root) + ", 1623)",
        "getId(" + E + ", " + id(expression) + ", 1623)",
        "getText(" + E + ", " + id(name) + ", 1)",
        "getId(" + L + ", " + id(delta) + ", 1622)",
        "getId(" + L + ", " + id(delta) + ", 1626)",
        "setElementRange(0, " + L + ", 1494, {{" + R + ", " + id(delta) + ", 0}, " + before + "})",
        "clearSelection(" + L + ", 0)",
        "getId(" + E + ", " + id(expression) + ", 1622)",
        "getId(" + E + ", " + id(expression) + ", 1626)",
        "setElementRange(0, " + E + ", 1494, {{" + id(root) + ", " + id(expression) + ", 0}, {" +
            id(root) + ", 0, 0}})",
        "copySelection(" + E + ", 0)",
        "getId(" + E + ", " + id(expression) + ", 1623)",
        "getId(" + E + ", " + id(name) + ", 1626)",
        "getId(" + E + ", " + id(body) + ", 1622)",
        "setElementRange(0, " + E + ", 1494, {" + end + ", " + end + "})",
        "getId(0, " + L + ", 422)",
        "getId(" + L + ", " + id(libraryFlow) + ", 1509)",
        "getId(" + L + ", " + R + ", 1623)",
        "setElementRange(0, " + L + ", 1494, {" + before + ", " + before + "})",
        "pasteClipboard(" + L + ", 0)",
        "getId(" + L + ", " + id(echo) + ", 1625)",
        "endBracket()",
        "getString(0, 0, 47)",
        "getString(0, 0, 89)",
    };
    std::vector<std::string> calls = simLogCalls(mark);
    ASSERT_EQ(expected.size() + 3, calls.size()) << simLogText(mark);
    EXPECT_EQ(expected, std::vector<std::string>(calls.begin(), calls.begin() + (long)expected.size()));
    EXPECT_EQ("setInt(" + D + ", " + list + ", 1702, 1)", calls[expected.size() + 1]);
    EXPECT_EQ("setInt(0, " + E + ", 32, 1)", calls[expected.size() + 2]);
    expectListsMatchLibrary();
}

}  // namespace
