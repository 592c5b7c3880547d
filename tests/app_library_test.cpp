// The library store: saving to the user's copy, the lookups the rest of the
// module relies on, the separator rule, and the lists when the walk fails.
#include "app/dialog_items.h"
#include "tests/case_names.h"
#include "tests/app_fixture.h"

#include "app/expression_lists.h"
#include "app/elements.h"
#include "app/library.h"
#include "host/host_codes.h"
#include "host/value_records_test_hooks.h"
#include "tests/library_invariants.h"

namespace {

struct Library : AppTest {};

TEST_F(Library, SaveGoesToTheUserCopyAndAdoptsTheSavedId)
{
    startWith({"Alpha", "Beta"});
    simSession.newIdOnSave = true;
    int32_t before = libraryDoc();
    size_t mark = simLogMark();
    runInside(saveLibrary);
    EXPECT_EQ((std::vector<std::string>{"getString(0, 0, 47)", "getString(0, 0, 89)",
                                        "saveDocument(" + std::to_string(before) +
                                            ", \"C:\\\\Home\\\\vorn.lib\", params[15])"}),
              simLogCalls(mark));
    // The saved document's new id is the one the next save names.
    int32_t saved = simFindDocumentByName("C:\\Home\\vorn.lib");
    EXPECT_NE(before, saved);
    mark = simLogMark();
    runInside(saveLibrary);
    EXPECT_EQ(1, simLogCount("saveDocument", mark));
    EXPECT_EQ(0u, simLogCalls(mark).back().find("saveDocument(" + std::to_string(saved) + ", "))
        << simLogText(mark);
    EXPECT_TRUE(simAlertTexts().empty());
    std::string written = readFile("C:\\Home\\vorn.lib");
    EXPECT_NE(std::string::npos, written.find("Alpha"));
    EXPECT_NE(std::string::npos, written.find("Beta"));

    // The next start-up finds the user's copy first.
    newSession();
    installLibrary("C:\\Host\\fminit\\exprlib.tpl", {"Shipped"});
    writeFile("C:\\Home\\vorn.lib", written);
    ASSERT_TRUE(simStartModule());
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta"}), names());
}

struct SaveFailuresCase {
    const char* what;
    std::function<void()> arrange;
    int saves;
};

const SaveFailuresCase saveFailuresCases[] = {
    {"the host refuses the save",
     [] { simFailOpcode(OP_SAVE_DOCUMENT, SIM_ERR_INJECTED); }, 1},
    // A directory whose file name would not fit 256 bytes is not saved
    // under a cut name.
    {"directory too long", [] { simSetSessionString(89, "C:\\" + std::string(250, 'd')); }, 0},
};

struct SaveFailures : Library, ::testing::WithParamInterface<SaveFailuresCase> {};

TEST_P(SaveFailures, Case)
{
    const SaveFailuresCase& c = GetParam();
    startWith({"Alpha"});
    int32_t before = libraryDoc();
    c.arrange();
    size_t mark = simLogMark();
    runInside(saveLibrary);
    EXPECT_EQ(c.saves, simLogCount("saveDocument", mark)) << c.what;
    EXPECT_EQ((std::vector<std::string>{"Tessivar is unable to save the expression library."}),
              simAlertTexts())
        << c.what;
    EXPECT_EQ(0, simSession.bailOuts) << c.what;
    // The module still works on the document it had: an insertion reads
    // the library there.
    mark = simLogMark();
    EXPECT_EQ("Body of Alpha", insertedAt(0)) << c.what;
    EXPECT_NE(std::string::npos, simLogText(mark).find("getId(" + std::to_string(before) + ", ")) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Library, SaveFailures, ::testing::ValuesIn(saveFailuresCases), CaseNameOfWhat());

TEST_F(Library, SeparatorByPlatformName)
{
    struct {
        const char* platform;
        const char* home;
        const char* expected;
    } cases[] = {
        {"MSWindows", "C:\\HOME", "C:\\HOME\\vorn.lib"},
        {"Macintosh", "HD:Home", "HD:Home:vorn.lib"},
        {"X Windows", "/home", "/home/vorn.lib"},
        {"mswindows", "C:\\HOME", "C:\\HOME/vorn.lib"},   // exact, case counts
        {"Plan 9", "C:\\HOME", "C:\\HOME/vorn.lib"},
    };
    startWith({"Alpha"});
    for (auto& c : cases) {
        simSetSessionString(47, c.platform);
        simSetSessionString(89, c.home);
        size_t mark = simLogMark();
        runInside(saveLibrary);
        std::vector<std::string> saves = simLogCallsOf({"saveDocument"}, mark);
        ASSERT_EQ(1u, saves.size()) << c.platform;
        EXPECT_NE(std::string::npos, saves[0].find(simQuote(c.expected))) << saves[0];
    }
}

TEST_F(Library, Lookups)
{
    startWith({"Alpha", "Zeta", "alpha", "beta"});
    struct {
        const char* name;
        int32_t position;
    } positions[] = {
        {"Alpha", 0}, {"Aardvark", 0}, {"", 0}, {nullptr, 0}, {"Beta", 1}, {"Zeta", 1},
        {"ZZ", 1},    {"alpha", 2},    {"b", 3}, {"zzz", 4},
    };
    for (auto& p : positions)
        EXPECT_EQ(p.position, findNamePosition(p.name)) << (p.name ? p.name : "NULL");
    struct {
        const char* prefix;
        int32_t position;
    } prefixes[] = {
        {"AL", 0}, {"al", 0}, {"z", 1}, {"BET", 3}, {"", 0}, {nullptr, -1}, {"q", -1},
        {"alphabet", -1},
    };
    for (auto& p : prefixes)
        EXPECT_EQ(p.position, findByPrefix(p.prefix)) << (p.prefix ? p.prefix : "NULL");
}

TEST_F(Library, EmptyLibraryLookups)
{
    startWith({});
    EXPECT_EQ(std::vector<std::string>{}, names());
    EXPECT_EQ(0, findNamePosition("anything"));
    EXPECT_EQ(-1, findByPrefix(""));
    expectNewGivesTheBlankTemplate();
}

TEST_F(Library, SelectElementSelectsExactlyThatElement)
{
    startWith({"Alpha", "Beta"});
    int32_t lib = libraryDoc();
    int32_t root = simRootElement(lib);
    std::vector<int32_t> held = libraryExpressions(lib);
    for (int i = 0; i < 2; i++) {
        int32_t e = held.at((size_t)i);
        int32_t next = i == 0 ? held.at(1) : 0;
        size_t mark = simLogMark();
        runInside([&] { selectElement(lib, e); });
        std::string R = std::to_string(root), E = std::to_string(e), N = std::to_string(next);
        std::vector<std::string> calls = simLogCalls(mark);
        ASSERT_EQ(3u, calls.size());
        EXPECT_EQ("setElementRange(0, " + std::to_string(lib) + ", 1494, {{" + R + ", " + E +
                      ", 0}, {" + R + ", " + N + ", 0}})",
                  calls[2]);
    }
}

// A name element without text lists under a real empty name; the name is
// never a null entry handed on to the host.
TEST_F(Library, NameWithoutTextIsTheEmptyName)
{
    startWith({"", "Beta"});
    EXPECT_EQ((std::vector<std::string>{"", "Beta"}), names());
    expectEachPositionInserts();
}

// The second walk of the library: a step to the next expression that fails
// ends it, with the lists holding what was filled, equal in length, no slot
// left empty.  A name that cannot be read leaves out that expression alone,
// with a line on the host console: the ones after it are listed, so a later
// store still goes in name order.
// Start-up's requests up to the walks: name, platform, two directories,
// open, flow, root, first child; then the count walk (4), then the name
// walk, which begins with the next sibling of the template (request 13),
// then per expression: first child, text, next sibling.
struct UnreadableNameCase {
    int n;
    const char* what;
    std::vector<std::string> listed;
    std::vector<std::string> savedAfterDelta;   // empty: the walk ended, not tried
};

const UnreadableNameCase unreadableNameCases[] = {
    {16, "the step from the first expression", {"Alpha"}, {}},
    {17, "the second expression's name element", {"Alpha", "Gamma"}, {"Alpha", "Beta", "Delta", "Gamma"}},
    {18, "the second expression's name text", {"Alpha", "Gamma"}, {"Alpha", "Beta", "Delta", "Gamma"}},
};

struct AnUnreadableNameIsLeftOutTheRestListed : Library,
    ::testing::WithParamInterface<UnreadableNameCase> {};

TEST_P(AnUnreadableNameIsLeftOutTheRestListed, Case)
{
    const UnreadableNameCase& c = GetParam();
    installLibrary("C:\\Host\\fminit\\exprlib.tpl", {"Alpha", "Beta", "Gamma"});
    writeFile(editorPath, editorXml);
    simFailNthRequest(c.n, SIM_ERR_INJECTED);
    ASSERT_TRUE(simStartModule());
    simClearFaults();
    EXPECT_EQ(c.listed, names()) << simLogText();
    expectEachPositionInserts();
    bool toldOnConsole = simConsoleText().find("cannot be read; it is left out of the lists.\n") !=
                         std::string::npos;
    EXPECT_EQ(!c.savedAfterDelta.empty(), toldOnConsole) << simConsoleText();
    checkLibraryInvariants(false);
    EXPECT_EQ(std::vector<std::string>{}, simSession.invariantFailures);
    if (c.savedAfterDelta.empty()) return;

    // A store afterwards goes between the listed neighbours, and the
    // saved file stays in name order.
    int32_t letter = openLetter();
    simSelectText(letter, "reader");
    simQueuePromptAnswer("Delta");
    ASSERT_TRUE(simUserCommand(CMD_QUICK_NEW));
    bool readable = false;
    EXPECT_EQ(c.savedAfterDelta, namesInLibraryFile(savedLibraryPath, &readable));
    EXPECT_TRUE(readable);
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Delta", "Gamma"}), names());
}

INSTANTIATE_TEST_SUITE_P(Library, AnUnreadableNameIsLeftOutTheRestListed,
                         ::testing::ValuesIn(unreadableNameCases), CaseNameOfWhat());

// A name that is there but cannot be copied for lack of memory is left out
// like a name the host cannot give: it is never listed as the empty name,
// which would stand for no expression and break the order.
// Listing {Alpha, Beta, Gamma} again: the module heap gives the two
// lists, then one copy per name; the host-copy heap an items block and
// the string per name.
struct UncopiedNameCase {
    const char* what;
    int32_t* countdown;
    int32_t n;
};

const UncopiedNameCase uncopiedNameCases[] = {
    {"Beta's copy", &memoryFaultCountdown, 4},
    {"Beta's text items", &rawAllocationFaults.failCountdown, 3},
    {"Beta's text string", &rawAllocationFaults.failCountdown, 4},
};

struct ANameThatCannotBeCopiedIsLeftOut : Library,
    ::testing::WithParamInterface<UncopiedNameCase> {};

TEST_P(ANameThatCannotBeCopiedIsLeftOut, Case)
{
    const UncopiedNameCase& c = GetParam();
    startWith({"Alpha", "Beta", "Gamma"});
    *c.countdown = c.n;
    runInside(buildExpressionLists);
    EXPECT_EQ(0, *c.countdown);   // that allocation was made, and refused
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Gamma"}), names());
    expectEachPositionInserts();
    checkLibraryInvariants(false);
    EXPECT_EQ(std::vector<std::string>{}, simSession.invariantFailures);
}

INSTANTIATE_TEST_SUITE_P(Library, ANameThatCannotBeCopiedIsLeftOut,
                         ::testing::ValuesIn(uncopiedNameCases), CaseNameOfWhat());

}  // namespace
