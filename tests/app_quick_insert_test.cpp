// Quick Insert as the user sees it on the status line, the keys the module
// keeps from the host and the ones it lets through, and the insertion.
#include <algorithm>

#include "app/dialog_items.h"
#include "tests/case_names.h"
#include "tests/app_fixture.h"

#include "app/quick_insert.h"
#include "host/host_codes.h"

namespace {

struct QuickInsert : AppTest {
    int32_t doc = 0;

    void start(const std::vector<std::string>& library)
    {
        startWith(library);
        doc = openLetter();
        ASSERT_TRUE(simUserCommand(CMD_QUICK_INSERT));
    }

    // One key: true when the host carried it out, false when the module kept it.
    bool type(const char* text) { return simUserTypeText(text); }
    bool press(int32_t function) { return simUserFunction(function); }

    // Whether the mode is on as the host knows it: the module hears of the
    // user's mouse actions only while it is.
    static bool modeOn() { return simNotificationOn(NOTE_MOUSE_ACTION); }
};

TEST_F(QuickInsert, StartShowsThePromptAndAsksForKeys)
{
    startWith({"Alpha"});
    doc = openLetter();
    size_t mark = simLogMark();
    ASSERT_TRUE(simUserCommand(CMD_QUICK_INSERT));
    EXPECT_EQ((std::vector<std::string>{"getId(0, 0, 51)",
                                        "setString(0, " + std::to_string(doc) + ", 108, \"Exp: \")",
                                        "requestNotification(42, 1)", "requestNotification(44, 1)"}),
              simLogCalls(mark));
    EXPECT_EQ("Exp: ", status(doc));
}

TEST_F(QuickInsert, NoActiveDocumentNothingHappens)
{
    startWith({"Alpha"});
    size_t mark = simLogMark();
    ASSERT_TRUE(simUserCommand(CMD_QUICK_INSERT));
    EXPECT_EQ((std::vector<std::string>{"getId(0, 0, 51)"}), simLogCalls(mark));
    EXPECT_TRUE(simAlertTexts().empty());
    EXPECT_FALSE(modeOn());

    // A mode already running keeps its document when the command comes
    // again with no active document.
    doc = openLetter();
    ASSERT_TRUE(simUserCommand(CMD_QUICK_INSERT));
    EXPECT_FALSE(simUserTypeText("a"));
    simSetActiveDocument(0);
    ASSERT_TRUE(simUserCommand(CMD_QUICK_INSERT));
    simSetActiveDocument(doc);
    EXPECT_FALSE(simUserFunction(FN_NEXT_1));
    EXPECT_EQ("Exp: Alpha", status(doc));
    EXPECT_TRUE(simUserFunction(1234));
    EXPECT_EQ("", status(doc));
    EXPECT_EQ(std::vector<std::string>{}, simLogFailures(mark));
}

// Alpha, Apple, Beta: the same first byte steps on while the next name
// shares it; otherwise the search starts again, with case folded.
TEST_F(QuickInsert, TypeAheadWalk)
{
    start({"Alpha", "Apple", "Beta"});
    struct {
        const char* typed;
        const char* shown;
    } steps[] = {
        {"A", "Exp: Alpha"}, {"A", "Exp: Apple"}, {"A", "Exp: Alpha"},
        {"b", "Exp: Beta"},   // folded
        {"a", "Exp: Alpha"},  // another first byte: afresh, folded
        {"a", "Exp: Alpha"},  // exact bytes: Apple begins with 'A', not 'a'
        {"AP", "Exp: Apple"}, // a text is matched whole, on its own
        {"x", "Exp: "},       // nothing begins with it: no candidate
        {"B", "Exp: Beta"},
    };
    for (auto& step : steps) {
        EXPECT_FALSE(type(step.typed)) << step.typed;   // kept from the host
        EXPECT_EQ(step.shown, status(doc)) << "after typing " << step.typed;
    }
    EXPECT_EQ("Dear reader, thanks.", simFlowText(doc));   // nothing typed reached it
}

TEST_F(QuickInsert, StepsWrapAround)
{
    start({"Alpha", "Apple", "Beta"});
    struct {
        int32_t function;
        const char* shown;
    } steps[] = {
        {FN_NEXT_1, "Exp: Alpha"},      // from no candidate: the first
        {FN_NEXT_2, "Exp: Apple"},     {FN_NEXT_1, "Exp: Beta"},
        {FN_NEXT_1, "Exp: Alpha"},      // past the last: the first
        {FN_PREVIOUS_1, "Exp: Beta"},   // before the first: the last
        {FN_PREVIOUS_2, "Exp: Apple"},
    };
    for (auto& step : steps) {
        EXPECT_FALSE(press(step.function)) << step.function;
        EXPECT_EQ(step.shown, status(doc)) << step.function;
    }
    // Previous right after a start gives the last name.
    ASSERT_TRUE(simUserCommand(CMD_QUICK_INSERT));
    EXPECT_FALSE(press(FN_PREVIOUS_2));
    EXPECT_EQ("Exp: Beta", status(doc));
}

TEST_F(QuickInsert, NoNamesStepsReadNothing)
{
    start({});
    for (int32_t function : {FN_NEXT_1, FN_PREVIOUS_1, FN_NEXT_2, FN_PREVIOUS_2}) {
        EXPECT_FALSE(press(function));
        EXPECT_EQ("Exp: ", status(doc));   // no name is a candidate
    }
    EXPECT_FALSE(type("a"));
    EXPECT_EQ("Exp: ", status(doc));
    // Inserting with no candidate inserts nothing.
    EXPECT_FALSE(press(FN_INSERT));
    EXPECT_EQ("Dear reader, thanks.", simFlowText(doc));
    EXPECT_EQ("", status(doc));
}

TEST_F(QuickInsert, OtherFunctionsEndTheModeAndAreCarriedOut)
{
    start({"Alpha"});
    EXPECT_TRUE(press(FN_IGNORED));   // passed to the host, mode goes on
    EXPECT_TRUE(modeOn());
    EXPECT_EQ("Exp: ", status(doc));
    EXPECT_TRUE(press(1234));         // ends the mode, carried out
    EXPECT_FALSE(modeOn());
    EXPECT_EQ("", status(doc));
    EXPECT_FALSE(simNotificationOn(44));
    // Typing now goes to the document.
    EXPECT_TRUE(type("x"));
    EXPECT_EQ("Dear xreader, thanks.", simFlowText(doc));
}

// Ending Quick Insert leaves notification 42 on: start-up turned it on for
// the edit window's handling of host function 2314, which must keep working.
struct EndingLeavesNotificationFortyTwoOn : QuickInsert, ::testing::WithParamInterface<int32_t> {};

TEST_P(EndingLeavesNotificationFortyTwoOn, Case)
{
    start({"Alpha"});
    size_t mark = simLogMark();
    press(GetParam());
    EXPECT_EQ((std::vector<std::string>{"requestNotification(44, 0)"}), simLogCallsOf({"requestNotification"}, mark));
    EXPECT_TRUE(simNotificationOn(42));
    EXPECT_TRUE(simNotificationOn(43));
    EXPECT_FALSE(simNotificationOn(44));
}

// By the insert key, or by another function.
INSTANTIATE_TEST_SUITE_P(QuickInsert, EndingLeavesNotificationFortyTwoOn,
                         ::testing::Values((int32_t)FN_INSERT, 1234),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return info.param == FN_INSERT ? std::string("Insert") : std::string("Function1234");
                         });

TEST_F(QuickInsert, InsertPutsTheBodyAtTheInsertionPointAndEndsTheMode)
{
    start({"Alpha", "Beta"});
    EXPECT_FALSE(type("b"));
    EXPECT_FALSE(press(FN_INSERT));
    EXPECT_EQ("Dear Body of Betareader, thanks.", simFlowText(doc));
    EXPECT_EQ("", status(doc));
    EXPECT_FALSE(modeOn());
    // The insertion point stands right behind the inserted content.
    TextRange selection = simTextSelection(doc);
    EXPECT_EQ(selection.begin.offset, selection.end.offset);
    EXPECT_TRUE(type("!"));
    EXPECT_EQ("Dear Body of Beta!reader, thanks.", simFlowText(doc));
    // The structure came along: a Para inside the letter's Para.
    EXPECT_NE(std::string::npos, simOutline(doc).find("Para(\"Body of Beta\")")) << simOutline(doc);
}

// The status line is emptied once the insert is done: while it runs (and
// tells the user anything) the host still shows the candidate.
TEST_F(QuickInsert, TheStatusLineIsEmptiedAfterTheInsert)
{
    start({"Alpha", "Beta"});
    type("b");
    size_t mark = simLogMark();
    press(FN_INSERT);
    std::vector<std::string> calls = simLogCalls(mark);
    std::string paste = "pasteClipboard(" + std::to_string(doc) + ", 0)";
    std::string emptied = "setString(0, " + std::to_string(doc) + ", 108, \"\")";
    auto pasted = std::find(calls.begin(), calls.end(), paste);
    auto cleared = std::find(calls.begin(), calls.end(), emptied);
    ASSERT_NE(calls.end(), pasted) << simLogText(mark);
    ASSERT_NE(calls.end(), cleared) << simLogText(mark);
    EXPECT_LT(pasted, cleared) << simLogText(mark);
    EXPECT_EQ(1, simLogCount("setString", mark)) << simLogText(mark);
}

// A new start forgets what was typed before: after a step, a typed text is
// looked up afresh rather than stepping on from the last session's letter.
TEST_F(QuickInsert, ANewStartForgetsTheLastTyping)
{
    start({"Bat", "Bee"});
    type("B");
    EXPECT_EQ("Exp: Bat", status(doc));
    EXPECT_TRUE(press(1234));
    ASSERT_TRUE(simUserCommand(CMD_QUICK_INSERT));
    press(FN_NEXT_1);
    EXPECT_EQ("Exp: Bat", status(doc));
    type("Ba");
    EXPECT_EQ("Exp: Bat", status(doc));
}

TEST_F(QuickInsert, TwoInsertionsInARow)
{
    start({"Alpha", "Beta"});
    type("A");
    press(FN_INSERT);
    ASSERT_TRUE(simUserCommand(CMD_QUICK_INSERT));
    press(FN_PREVIOUS_1);
    press(FN_INSERT);
    EXPECT_EQ("Dear Body of AlphaBody of Betareader, thanks.", simFlowText(doc));
}

// A name longer than the status line's 256-byte buffer is shown cut.
TEST_F(QuickInsert, LongNameIsCutOnTheStatusLine)
{
    std::string longName(1000, 'N');
    start({longName});
    EXPECT_FALSE(type("n"));
    EXPECT_EQ("Exp: " + std::string(250, 'N'), status(doc));
    EXPECT_FALSE(press(FN_INSERT));
    EXPECT_EQ("Dear Body of " + longName + "reader, thanks.", simFlowText(doc));
}

TEST_F(QuickInsert, AccentedCapitalsFold)
{
    start({"\x80pfel", "Zoo"});    // Mac OS Roman capital A with diaeresis
    EXPECT_FALSE(type("\x8A"));    // its small letter
    EXPECT_EQ("Exp: \x80pfel", status(doc));
}

// The names move under a running Quick Insert when an expression is stored
// or deleted through the dialogs: the keys still act on the name the status
// line shows, and when that expression is gone the insert key inserts
// nothing and ends the mode.
const int32_t storeAardvark = -1;
struct KeysFollowCase {
    const char* what;
    int32_t deleted;                  // the position the delete dialog's Done deletes, or storeAardvark
    std::vector<std::string> names;   // after it
    int32_t step;                     // a key before inserting, 0 for none
    const char* shown;                // the status line before inserting
    const char* inserted;             // what the letter gets
};

const KeysFollowCase keysFollowCases[] = {
    {"a store before it", storeAardvark, {"Aardvark", "Alpha", "Beta", "Gamma"}, 0, "Exp: Gamma",
     "Body of Gamma"},
    {"a store before it, then previous", storeAardvark, {"Aardvark", "Alpha", "Beta", "Gamma"},
     FN_PREVIOUS_1, "Exp: Beta", "Body of Beta"},
    {"a Done deleting one before it", 0, {"Beta", "Gamma"}, 0, "Exp: Gamma", "Body of Gamma"},
    {"a Done deleting it", 2, {"Alpha", "Beta"}, 0, "Exp: Gamma", ""},
};

struct TheKeysFollowTheShownNameWhenTheListsMove : QuickInsert,
    ::testing::WithParamInterface<KeysFollowCase> {};

TEST_P(TheKeysFollowTheShownNameWhenTheListsMove, Case)
{
    const KeysFollowCase& c = GetParam();
    writeFile(editorPath, editorXml);
    start({"Alpha", "Beta", "Gamma"});
    EXPECT_FALSE(type("G"));
    ASSERT_EQ("Exp: Gamma", status(doc));

    simUserCommand(CMD_EXPRESSION_LIB);
    if (c.deleted == storeAardvark) {
        simQueuePromptAnswer("Aardvark");
        simUserClickItem(simShownDialog(DIALOG_LIBRARY), LIBRARY_NEW);
        simUserClickItem(simShownDialog(DIALOG_EDIT), EDIT_SAVE);
    } else {
        simQueueModalAction(simSelectAction(c.deleted));
        simQueueModalAction(simClickAction(DELETE_MARK));
        simQueueModalAction(simClickAction(DELETE_DONE));
        simUserClickItem(simShownDialog(DIALOG_LIBRARY), LIBRARY_DELETE);
    }
    ASSERT_EQ(c.names, names());
    ASSERT_TRUE(modeOn());

    simSetActiveDocument(doc);
    if (c.step != 0) EXPECT_FALSE(press(c.step));
    EXPECT_EQ(c.shown, status(doc));
    EXPECT_FALSE(press(FN_INSERT));
    EXPECT_EQ(std::string("Dear ") + c.inserted + "reader, thanks.", simFlowText(doc));
    EXPECT_EQ("", status(doc));
    EXPECT_FALSE(modeOn());
    EXPECT_TRUE(type("!"));   // keys go to the document again
}

INSTANTIATE_TEST_SUITE_P(QuickInsert, TheKeysFollowTheShownNameWhenTheListsMove,
                         ::testing::ValuesIn(keysFollowCases), CaseNameOfWhat());

// The library file holds "École" in UTF-8; the host hands the module its own
// bytes, in which the module's folding pairs É (0x83) with é (0x8E).
TEST_F(QuickInsert, AnAccentedNameInTheFileIsFoundByItsSmallLetter)
{
    start({"Zoo", "\x83" "cole"});
    ASSERT_NE(std::string::npos, readFile(shippedLibraryPath).find(u8"<text>École</text>"));
    EXPECT_FALSE(type("\x8E"));
    EXPECT_EQ("Exp: \x83" "cole", status(doc));
    EXPECT_FALSE(press(FN_INSERT));
    EXPECT_EQ("Dear Body of \x83" "colereader, thanks.", simFlowText(doc));
}

}  // namespace
