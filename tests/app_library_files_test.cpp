// Library files as real users have them: written by hand, by another tool or
// by an older copy, not in byte order or holding a name twice.  The module
// keeps their order, and still never stores an expression twice nor puts one
// in the place of another.
#include "app/dialog_items.h"
#include "tests/case_names.h"
#include "tests/keeping_fixture.h"

#include "app/expression_lists.h"
#include "app/notices.h"

namespace {


struct Expression {
    std::string name, body;
};

// A library holding the expressions in the order given, each body a
// paragraph of its own text.
std::string libraryOf(const std::vector<Expression>& expressions)
{
    std::string xml =
        "<document><flow><element def=\"Library\">"
        "<element def=\"Expression\"><element def=\"Name\"></element>"
        "<element def=\"Body\"></element></element>";
    for (const Expression& e : expressions)
        xml += "<element def=\"Expression\"><element def=\"Name\"><text>" + e.name +
               "</text></element><element def=\"Body\"><element def=\"Para\">" + e.body +
               "</element></element></element>";
    return xml + "</element></flow></document>";
}

struct LibraryFiles : KeepingTest {
    void start(const std::vector<Expression>& library)
    {
        writeFile(editorPath, editorXml);
        writeFile(shippedLibraryPath, libraryOf(library));
        beginLibraryRun();
        ASSERT_TRUE(simStartModule());
    }

    // The library dialog's Change... of the expression at a position.
    static void change(int32_t position)
    {
        simUserCommand(CMD_EXPRESSION_LIB);
        ASSERT_TRUE(simUserSelectListPosition(libraryDialog(), position));
        ASSERT_TRUE(simUserClickItem(libraryDialog(), LIBRARY_CHANGE));
    }

    static void appendToBody(const std::string& body, const std::string& text)
    {
        ASSERT_TRUE(simPlaceInsertionPoint(editDoc(), body, true));
        int32_t begin = 0, end = 0, placed = 0;
        ASSERT_TRUE(simSelectionOffsets(simDocument(editDoc()), &begin, &end));
        ASSERT_EQ(SIM_OK, simInsertText(simDocument(editDoc()), begin, text, &placed));
    }

};

const std::vector<Expression> twice = {
    {"Alpha", "a"}, {"Beta", "first"}, {"Beta", "second"}, {"Gamma", "g"}};
const std::vector<Expression> outOfOrder = {
    {"Alpha", "a"}, {"e-mail", "m"}, {"Echo", "old echo"}, {"Zulu", "z"}};

// Listing keeps the file's order and tells the console once, naming the
// first name out of place; a file in order gets no word.
struct ListingKeepsCase {
    const char* what;
    std::vector<Expression> library;
    std::vector<std::string> listed;
    std::string told;   // the console's note, or empty
};

const ListingKeepsCase listingKeepsCases[] = {
    {"in byte order", {{"Alpha", "a"}, {"Zeta", "z"}, {"alpha", "l"}}, {"Alpha", "Zeta", "alpha"}, ""},
    {"a name twice", twice, {"Alpha", "Beta", "Beta", "Gamma"},
     "Note: the expression library holds the name <Beta> more than once; a new expression of "
     "that name replaces the first.\n"},
    {"not in byte order", outOfOrder, {"Alpha", "e-mail", "Echo", "Zulu"},
     "Note: the expression library is not in name order from <Echo> on; its expressions are "
     "kept in the file's order.\n"},
};

struct TheListingKeepsTheFilesOrderAndTellsOnce : LibraryFiles,
    ::testing::WithParamInterface<ListingKeepsCase> {};

TEST_P(TheListingKeepsTheFilesOrderAndTellsOnce, Case)
{
    const ListingKeepsCase& c = GetParam();
    start(c.library);
    EXPECT_EQ(c.listed, names());
    std::string console = simConsoleText();
    size_t at = console.find("Note: ");
    EXPECT_EQ(c.told, at == std::string::npos ? "" : console.substr(at));
    expectNoInvariantBroken();
}

INSTANTIATE_TEST_SUITE_P(LibraryFiles, TheListingKeepsTheFilesOrderAndTellsOnce,
                         ::testing::ValuesIn(listingKeepsCases), CaseNameOfWhat());

// Change... on the second of two Betas and Save replaces that Beta, without
// a question; the first keeps its content.
TEST_F(LibraryFiles, ASaveReplacesTheElementThatWasLoaded)
{
    start(twice);
    change(2);
    appendToBody("second", " edited");
    size_t alerts = simAlerts.alerts.size();
    ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_SAVE));
    EXPECT_EQ(std::vector<std::string>{}, questionsSince(alerts));
    EXPECT_EQ((std::vector<std::string>{"Alpha: a", "Beta: first", "Beta: second edited", "Gamma: g"}), savedExpressions());
    expectListsMatchLibrary();

    // And again, now that the Beta it stored is a new element.
    change(2);
    appendToBody("second edited", " twice");
    ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_SAVE));
    EXPECT_EQ((std::vector<std::string>{"Alpha: a", "Beta: first", "Beta: second edited twice", "Gamma: g"}),
              savedExpressions());
    expectNoInvariantBroken();
}

// In a file not in byte order ("Echo" sorts before "e-mail"): the loaded
// Echo goes back in its place, and a new expression named Echo is stored
// over it only after the question.
TEST_F(LibraryFiles, AFileOutOfOrderKeepsOneExpressionOfEachName)
{
    start(outOfOrder);
    change(2);
    appendToBody("old echo", " edited");
    ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_SAVE));
    EXPECT_EQ((std::vector<std::string>{"Alpha: a", "e-mail: m", "Echo: old echo edited", "Zulu: z"}), savedExpressions());

    struct Case {
        const char* what;
        int32_t answer;   // to the overwrite question
        std::string echo;
    } cases[] = {{"Cancel", 1, "old echo edited"}, {"OK", 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        simUserCommand(CMD_EXPRESSION_LIB);
        simQueuePromptAnswer("Echo");
        ASSERT_TRUE(simUserClickItem(libraryDialog(), LIBRARY_NEW));
        simQueueAlertAnswer(c.answer);
        size_t alerts = simAlerts.alerts.size();
        ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_SAVE));
        EXPECT_EQ(std::vector<std::string>{"This will overwrite the <Echo> expression"}, questionsSince(alerts));
        EXPECT_EQ((std::vector<std::string>{"Alpha: a", "e-mail: m", "Echo: " + c.echo, "Zulu: z"}), savedExpressions());
        expectListsMatchLibrary();
        if (c.answer != 0) {
            simQueueAlertAnswer(1);   // "Save Expression?": no
            ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_CANCEL));
            if (editDialog() != 0) simUserCloseDialog(editDialog());
        }
    }
    expectNoInvariantBroken();
}

// Change... on the second of two Betas, Save while the paste into the
// library fails (told, the old second Beta read back from the file), then
// Save again: the second Beta is replaced, without a question, and the
// first keeps its content.  The library read again is the same file, so the
// window's expression is the element at the same place in it.
TEST_F(LibraryFiles, AFailedReplaceOfTheSecondOfTwoNamesReplacesTheSecondOnTheNextSave)
{
    start(twice);
    change(2);
    appendToBody("second", " edited");
    simFailOpcode(OP_PASTE_CLIPBOARD, SIM_ERR_INJECTED);
    size_t alerts = simAlerts.alerts.size();
    ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_SAVE));
    simClearFaults();
    EXPECT_EQ(std::vector<std::string>{notReplacedKeptOldNotice}, noticesSince(alerts));

    alerts = simAlerts.alerts.size();
    ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_SAVE));
    EXPECT_EQ(std::vector<std::string>{}, questionsSince(alerts));
    EXPECT_EQ((std::vector<std::string>{"Alpha: a", "Beta: first", "Beta: second edited", "Gamma: g"}),
              savedExpressions());
    expectListsMatchLibrary();
    expectNoInvariantBroken();
}

// The edit command loads the first Ba; the library dialog's Delete...
// takes that Ba out, so the window's expression is no longer the library's.
// A Save over the other Ba asks; it is answered OK and the paste fails; the
// next Save, under the name the other Ba has (kept, or typed back after a
// store under Ca's name failed), asks again, and Cancel keeps every
// expression of the file.
struct AfterADeletedLoadCase {
    const char* what;
    const char* firstName;   // the window's name for the save that fails
};

const AfterADeletedLoadCase afterADeletedLoadCases[] = {
    {"the same name", "Ba"},
    {"renamed onto Ca for the failed save, then back", "Ca"},
};

struct AFailedReplaceAfterTheLoadedExpressionWasDeletedAsksAgain : LibraryFiles,
    ::testing::WithParamInterface<AfterADeletedLoadCase> {};

TEST_P(AFailedReplaceAfterTheLoadedExpressionWasDeletedAsksAgain, Case)
{
    const AfterADeletedLoadCase& c = GetParam();
    start({{"Ba", "first Ba"}, {"Ba", "second Ba"}, {"Ca", "Ca body"}});
    simUserCommand(CMD_EXPRESSION_EDIT);
    ASSERT_EQ("first Ba", editBody());
    simUserCommand(CMD_EXPRESSION_LIB);
    simQueueModalAction(simSelectAction(0));
    simQueueModalAction(simClickAction(DELETE_MARK));
    simQueueModalAction(simClickAction(DELETE_DONE));
    ASSERT_TRUE(simUserClickItem(libraryDialog(), LIBRARY_DELETE));
    ASSERT_EQ((std::vector<std::string>{"Ba: second Ba", "Ca: Ca body"}), savedExpressions());

    if (std::string(c.firstName) != "Ba") retype(editDoc(), "Ba", c.firstName);
    simFailOpcode(OP_PASTE_CLIPBOARD, SIM_ERR_INJECTED);
    simQueueAlertAnswer(0);
    size_t alerts = simAlerts.alerts.size();
    ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_SAVE));
    simClearFaults();
    EXPECT_EQ(std::vector<std::string>{"This will overwrite the <" + std::string(c.firstName) + "> expression"},
              questionsSince(alerts));
    EXPECT_EQ(std::vector<std::string>{notReplacedKeptOldNotice}, noticesSince(alerts));

    if (std::string(c.firstName) != "Ba") retype(editDoc(), c.firstName, "Ba");
    simQueueAlertAnswer(1);
    alerts = simAlerts.alerts.size();
    ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_SAVE));
    EXPECT_EQ(std::vector<std::string>{"This will overwrite the <Ba> expression"}, questionsSince(alerts));
    EXPECT_EQ((std::vector<std::string>{"Ba: second Ba", "Ca: Ca body"}), savedExpressions());
    EXPECT_EQ("first Ba", editBody());
    expectNoInvariantBroken();
}

INSTANTIATE_TEST_SUITE_P(LibraryFiles, AFailedReplaceAfterTheLoadedExpressionWasDeletedAsksAgain,
                         ::testing::ValuesIn(afterADeletedLoadCases), CaseNameOfWhat());

// Change... of the second Beta, and the library read again from its file
// before the Save: after a replace that failed, or after the host closed
// the library (also one that held, before that Beta, a store of Aardvark
// its file lacks, so the Beta is one place further on in the document than
// in the file).  The element is still in the file, so the Save puts the
// edited Beta in its place without a question, and the first Beta stays.
enum ReadAgainBy { failedReplace, hostCloses, hostClosesAfterAStore };

struct LoadedElementReadAgainCase {
    const char* what;
    ReadAgainBy by;
};

const LoadedElementReadAgainCase loadedElementReadAgainCases[] = {
    {"after a failed replace", failedReplace},
    {"after the host closed the library", hostCloses},
    {"after the host closed a library holding a store before it", hostClosesAfterAStore},
};

struct TheLoadedElementReadAgainGoesBackInPlaceUnasked : LibraryFiles,
    ::testing::WithParamInterface<LoadedElementReadAgainCase> {};

TEST_P(TheLoadedElementReadAgainGoesBackInPlaceUnasked, Case)
{
    const LoadedElementReadAgainCase& c = GetParam();
    start(twice);
    int32_t secondBeta = 2;
    if (c.by == hostClosesAfterAStore) {
        simUserCommand(CMD_EXPRESSION_LIB);
        simQueuePromptAnswer("Aardvark");
        ASSERT_TRUE(simUserClickItem(libraryDialog(), LIBRARY_NEW));
        simFailOpcode(OP_SAVE_DOCUMENT, SIM_ERR_INJECTED);
        ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_SAVE));
        simClearFaults();
        secondBeta = 3;
    }
    change(secondBeta);
    appendToBody("second", " edited");
    size_t alerts = simAlerts.alerts.size();
    if (c.by != failedReplace) {
        hostClosesLibrary();
    } else {
        simFailOpcode(OP_PASTE_CLIPBOARD, SIM_ERR_INJECTED);
        ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_SAVE));
        simClearFaults();
    }
    ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_SAVE));
    EXPECT_EQ(std::vector<std::string>{}, questionsSince(alerts));
    EXPECT_EQ((std::vector<std::string>{"Alpha: a", "Beta: first", "Beta: second edited", "Gamma: g"}),
              savedExpressions());
    expectNoInvariantBroken();
}

INSTANTIATE_TEST_SUITE_P(LibraryFiles, TheLoadedElementReadAgainGoesBackInPlaceUnasked,
                         ::testing::ValuesIn(loadedElementReadAgainCases), CaseNameOfWhat());

// An expression whose name element holds no text, loaded by the edit
// command and saved twice: neither save asks, since it is the window's own
// expression both times.
TEST_F(LibraryFiles, AnExpressionWithoutANameIsNotAskedAboutOnItsSecondSave)
{
    start({{"", "nameless"}, {"Alpha", "a"}});
    ASSERT_TRUE(simUserCommand(CMD_EXPRESSION_EDIT));
    appendToBody("nameless", " edited");
    for (const char* save : {"first", "second"}) {
        SCOPED_TRACE(save);
        size_t alerts = simAlerts.alerts.size();
        ASSERT_TRUE(simUserClickItem(editDialog(), EDIT_SAVE));
        EXPECT_EQ(std::vector<std::string>{}, questionsSince(alerts));
        EXPECT_EQ((std::vector<std::string>{": nameless edited", "Alpha: a"}), savedExpressions());
    }
    expectListsMatchLibrary();
    expectNoInvariantBroken();
}

// Quick Insert shows Echo (typed "Ec") in a file not in byte order ("Echo"
// sorts before "e-mail"); a Done in the delete dialog takes Alpha out.  The
// candidate is still Echo, where the file's order puts it.
struct QuickInsertOutOfOrder : LibraryFiles {
    int32_t letter = 0;

    void SetUp() override
    {
        LibraryFiles::SetUp();
        start(outOfOrder);
        letter = openLetter();
        ASSERT_TRUE(simUserCommand(CMD_QUICK_INSERT));
        EXPECT_FALSE(simUserTypeText("Ec"));
        ASSERT_EQ("Exp: Echo", status(letter));

        simUserCommand(CMD_EXPRESSION_LIB);
        simQueueModalAction(simSelectAction(0));
        simQueueModalAction(simClickAction(DELETE_MARK));
        simQueueModalAction(simClickAction(DELETE_DONE));
        ASSERT_TRUE(simUserClickItem(libraryDialog(), LIBRARY_DELETE));
        ASSERT_EQ((std::vector<std::string>{"e-mail", "Echo", "Zulu"}), names());
        simSetActiveDocument(letter);
    }
};

// The next candidate is the one after Echo.
TEST_F(QuickInsertOutOfOrder, TheNextKeyStepsOnFromTheNameShown)
{
    EXPECT_FALSE(simUserFunction(FN_NEXT_1));
    EXPECT_EQ("Exp: Zulu", status(letter));
    expectNoInvariantBroken();
}

// The insert key inserts Echo, the expression shown.
TEST_F(QuickInsertOutOfOrder, TheInsertKeyInsertsTheNameShown)
{
    EXPECT_FALSE(simUserFunction(FN_INSERT));
    EXPECT_EQ("", status(letter));
    EXPECT_EQ("Dear old echoreader, thanks.", simFlowText(letter));
    expectNoInvariantBroken();
}

}  // namespace
