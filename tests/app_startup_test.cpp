// Start-up as the host sees it: the banner, the library found by its search
// order and listed, the commands and menu entries, and notifications 42/43.
#include "tests/case_names.h"
#include "tests/app_fixture.h"

#include "app/handlers.h"
#include "host/host_codes.h"

#include <algorithm>
#include <map>

namespace {

struct Startup : AppTest {};

std::string id(int32_t value)
{
    return std::to_string(value);
}

TEST_F(Startup, RequestsInOrderAndTheBannerInSixPieces)
{
    startWith({"Alpha", "Beta"});

    int32_t lib = simFindDocumentByName("C:\\Host\\fminit\\exprlib.tpl");
    ASSERT_NE(0, lib);
    std::string L = id(lib);
    std::string flow = id(simDocument(lib)->flow);
    int32_t rootId = simRootElement(lib);
    std::vector<int32_t> children = simChildElements(rootId);
    ASSERT_EQ(3u, children.size());
    std::string T = id(children[0]), A = id(children[1]), B = id(children[2]);
    std::string nameA = id(simChildElements(children[1])[0]);
    std::string nameB = id(simChildElements(children[2])[0]);
    std::string menu = id(simFindMenu("SpecialMenu"));
    std::string separator = id(simFindMenuItem("Separator2"));
    std::string editCommand = id(simFindCommand(775)->id);

    std::vector<std::string> expected = {
        "getClientName()",
        "getString(0, 0, 47)",
        "getString(0, 0, 89)",
        "getString(0, 0, 90)",
        "openDocument(\"C:\\\\Host\\\\fminit\\\\exprlib.tpl\", params[37])",
        "getId(0, " + L + ", 422)",
        "getId(" + L + ", " + flow + ", 1509)",
        "getId(" + L + ", " + id(rootId) + ", 1623)",
        "getId(" + L + ", " + T + ", 1626)",
        "getId(" + L + ", " + A + ", 1626)",
        "getId(" + L + ", " + B + ", 1626)",
        "getId(" + L + ", " + T + ", 1626)",
        "getId(" + L + ", " + A + ", 1623)",
        "getText(" + L + ", " + nameA + ", 1)",
        "getId(" + L + ", " + A + ", 1626)",
        "getId(" + L + ", " + B + ", 1623)",
        "getText(" + L + ", " + nameB + ", 1)",
        "getId(" + L + ", " + B + ", 1626)",
        "getNamedObject(0, 55, \"SpecialMenu\")",
        "defineAndAddCommand(775, " + menu + ", \"ExpressionEdit\", \"Tessivar\", \"\\\\!oee\")",
        "defineAndAddCommand(774, " + menu + ", \"ExpressionLib\", \"Expression Library\", \"\\\\!oel\")",
        "defineCommand(776, \"InsertExpression\", \"Quick Insert\", \"\")",
        "defineCommand(777, \"NewExpression\", \"Quick New\", \"\")",
        "getNamedObject(0, 57, \"Separator2\")",
        "addToMenu(" + menu + ", " + separator + ")",
        "setId(" + menu + ", " + separator + ", 1923, " + editCommand + ")",
        "requestNotification(42, 1)",
        "requestNotification(43, 1)",
    };
    EXPECT_EQ(expected, simLogCalls());
    EXPECT_EQ(std::vector<std::string>(), simLogFailures());

    std::vector<std::string> banner = {"Tessivar", ": Version ", "0.6", ", Release Date ",
                                       "November 27, 1996", "\n"};
    EXPECT_EQ(banner, simConsole.pieces);
    EXPECT_TRUE(simNotificationOn(42));
    EXPECT_TRUE(simNotificationOn(43));
    std::vector<std::string> menuItems = simMenuContents("SpecialMenu");
    for (const char* item : {"ExpressionEdit", "ExpressionLib", "Separator2"})
        EXPECT_EQ(1, std::count(menuItems.begin(), menuItems.end(), item)) << item;
    EXPECT_EQ(0, simDocument(lib)->visible);   // the library is never shown
    // The document opened is the one the module reads expressions from.
    size_t mark = simLogMark();
    EXPECT_EQ("Body of Alpha", insertedAt(0));
    EXPECT_NE(std::string::npos, simLogText(mark).find("getId(" + L + ", " + A + ", ")) << simLogText(mark);
}

TEST_F(Startup, ListsHoldTheExpressionsInDocumentOrderWithoutTheTemplate)
{
    startWith({"Alpha", "Zeta", "alpha"});   // byte order: capitals first
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Zeta", "alpha"}), names());
    expectEachPositionInserts();
    // The first child, left out, is the blank template New copies.
    expectNewGivesTheBlankTemplate();
}

// Which file wins: the user's copy, then fminit under directory 90, then
// fminit under 89, then the template directly in 89.
const std::string userCopy = "C:\\Home\\vorn.lib";
const std::string hostFminit = "C:\\Host\\fminit\\exprlib.tpl";
const std::string homeFminit = "C:\\Home\\fminit\\exprlib.tpl";
const std::string homePlain = "C:\\Home\\exprlib.tpl";
struct CandidateSearchOrderCase {
    std::vector<std::string> present;
    std::string opened;
};

const CandidateSearchOrderCase candidateSearchOrderCases[] = {
    {{userCopy, hostFminit, homeFminit, homePlain}, userCopy},
    {{hostFminit, homeFminit, homePlain}, hostFminit},
    {{homeFminit, homePlain}, homeFminit},
    {{homePlain}, homePlain},
};

struct CandidateSearchOrder : Startup, ::testing::WithParamInterface<CandidateSearchOrderCase> {};

TEST_P(CandidateSearchOrder, Case)
{
    const CandidateSearchOrderCase& c = GetParam();
    for (auto& path : c.present) installLibrary(path, {path.substr(3, 4)});
    ASSERT_TRUE(simStartModule());
    EXPECT_EQ((std::vector<std::string>{"openDocument(\"" + simQuote(c.opened.c_str()).substr(1)
                                        + ", params[37])"}),
              simLogCallsOf({"openDocument"}))
        << c.opened;
    EXPECT_EQ(std::vector<std::string>{}, simAlertTexts());
    EXPECT_EQ((std::vector<std::string>{c.opened.substr(3, 4)}), names());
}

// Named after the library opened.
INSTANTIATE_TEST_SUITE_P(Startup, CandidateSearchOrder, ::testing::ValuesIn(candidateSearchOrderCases),
                         [](const ::testing::TestParamInfo<CandidateSearchOrderCase>& info) {
                             return caseName(info.param.opened);
                         });

TEST_F(Startup, OpenListCarriesTheSixChangedValues)
{
    startWith({"Alpha"});
    size_t at = 0;
    while (at < simLog.entries.size() && simLog.entries[at].name != "openDocument") at++;
    ASSERT_LT(at, simLog.entries.size());
    const auto& params = simLog.entries[at].params;
    ASSERT_EQ(37u, params.size());
    std::map<int32_t, intptr_t> byCode(params.begin(), params.end());
    EXPECT_EQ(0, byCode[5]);
    EXPECT_EQ(3, byCode[15]);
    EXPECT_EQ(3, byCode[14]);
    EXPECT_EQ(1, byCode[23]);
    EXPECT_EQ(1, byCode[22]);
    EXPECT_EQ(1, byCode[28]);
    EXPECT_EQ(12, byCode[16]);   // an unchanged default
    EXPECT_EQ(5, params[1].first);   // order kept
}

TEST_F(Startup, NoLibraryBothMessagesBailOutAndStartUpGoesOn)
{
    ASSERT_TRUE(simStartModule());
    EXPECT_EQ((std::vector<std::string>{
                  "There is no expression library present.\nPlease install <exprlib.tpl> in a "
                  "proper fminit directory,\nor contact Corvandel for assistance.",
                  "Error opening expression library.\n"}),
              simAlertTexts());
    EXPECT_EQ(1, simSession.bailOuts);
    EXPECT_EQ(0, simLogCount("openDocument"));
    EXPECT_EQ(4, simLogCount("defineAndAddCommand") + simLogCount("defineCommand"));
    EXPECT_TRUE(simNotificationOn(42));
    EXPECT_TRUE(simNotificationOn(43));
    EXPECT_EQ(std::vector<std::string>{}, names());
}

// Also where the host hands back an id from the open that failed.
TEST_F(Startup, UnreadableAsADocumentGivesOnlyTheOpeningError)
{
    for (bool idOnFailure : {false, true}) {
        SCOPED_TRACE(idOnFailure ? "an id on failure" : "reply 0 on failure");
        if (idOnFailure) newSession();
        SimHostChoices choices;
        choices.failedOpenSaveGivesId = idOnFailure;
        simSetHostChoices(choices);
        writeFile("C:\\Home\\vorn.lib", "this is not a document");
        ASSERT_TRUE(simStartModule());
        EXPECT_EQ((std::vector<std::string>{"Error opening expression library.\n"}), simAlertTexts());
        EXPECT_EQ(1, simSession.bailOuts);
        // Nothing is taken for the library: none is listed, and no request
        // names the id a failed open handed back (the one failure is the
        // library dialog's close, after the list was read).
        size_t mark = simLogMark();
        EXPECT_EQ(std::vector<std::string>{}, names());
        EXPECT_EQ(std::vector<std::string>{closingLookup}, simLogFailures(mark)) << simLogText(mark);
    }
}

// A directory of 300 characters, in folders the disk can hold.
std::string overlongHome()
{
    std::string longHome = "C:";
    while (longHome.size() < 300) longHome += "\\" + std::string(9, 'h');
    longHome.resize(300);
    return longHome;
}

// Directory names come from the host: one too long for a 256-byte file name
// never overruns it; its candidates count as not readable.
TEST_F(Startup, OverlongDirectoryCandidatesAreNotReadable)
{
    std::string longHome = overlongHome();
    simSetSessionString(89, longHome);
    installLibrary(longHome + "\\vorn.lib", {"Never"});
    installLibrary("C:\\Host\\fminit\\exprlib.tpl", {"Shipped"});
    ASSERT_TRUE(simStartModule());
    EXPECT_EQ((std::vector<std::string>{"Shipped"}), names());
}

// Nothing readable at all when the only library sits under the long name.
TEST_F(Startup, OverlongDirectoryCandidatesAreNotReadableWhenAlone)
{
    std::string longHome = overlongHome();
    simSetSessionString(89, longHome);
    installLibrary(longHome + "\\vorn.lib", {"Never"});
    ASSERT_TRUE(simStartModule());
    EXPECT_EQ(2u, simAlertTexts().size());
    EXPECT_EQ(0, simLogCount("openDocument"));
}

// A 251-character directory still fits "\vorn.lib" in 255 characters; one
// more does not.  The parameter: characters beyond 246 in the directory.
struct CandidateNameAtTheBufferBoundary : Startup, ::testing::WithParamInterface<int> {};

TEST_P(CandidateNameAtTheBufferBoundary, Case)
{
    int extra = GetParam();
    std::string home = "C:\\" + std::string(246 - 3 + extra, 'd');   // 246 + extra characters
    ASSERT_EQ(246u + extra, home.size());
    simSetSessionString(89, home);
    installLibrary(home + "\\vorn.lib", {"Mine"});
    ASSERT_TRUE(simStartModule());
    EXPECT_EQ(extra == 0 ? 1 : 0, simLogCount("openDocument"));
}

INSTANTIATE_TEST_SUITE_P(Startup, CandidateNameAtTheBufferBoundary, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("Fits") : std::string("OneTooMany");
                         });

TEST_F(Startup, MenuAndCommandFailures)
{
    simRemoveMenu("SpecialMenu");
    simFailOpcode(OP_DEFINE_COMMAND, SIM_ERR_INJECTED);
    startWith({"Alpha"});
    // The host refuses to add commands to menu 0, so each menu command gets
    // its own message and bail-out as well.
    EXPECT_EQ((std::vector<std::string>{"Tessivar can not find Special menu.",
                                        "Tessivar unable to add menu command.",
                                        "Tessivar unable to add menu command.",
                                        "Unable to add quick insert command.",
                                        "Unable to add quick insert command."}),
              simAlertTexts());
    EXPECT_EQ(3, simSession.bailOuts);
    // The commands are still asked for with menu 0, and so are the separator steps.
    std::string separator = std::to_string(simFindMenuItem("Separator2"));
    EXPECT_EQ((std::vector<std::string>{
                  "defineAndAddCommand(775, 0, \"ExpressionEdit\", \"Tessivar\", \"\\\\!oee\")",
                  "defineAndAddCommand(774, 0, \"ExpressionLib\", \"Expression Library\", "
                  "\"\\\\!oel\")",
                  "addToMenu(0, " + separator + ")",
                  "setId(0, " + separator + ", 1923, 0)"}),
              simLogCallsOf({"defineAndAddCommand", "addToMenu", "setId"}));
    EXPECT_TRUE(simNotificationOn(43));
}

TEST_F(Startup, MenuCommandNotAddedBailsOutEachTime)
{
    simFailOpcode(OP_DEFINE_AND_ADD_COMMAND, SIM_ERR_INJECTED);
    startWith({"Alpha"});
    EXPECT_EQ((std::vector<std::string>{"Tessivar unable to add menu command.",
                                        "Tessivar unable to add menu command."}),
              simAlertTexts());
    EXPECT_EQ(2, simSession.bailOuts);
    EXPECT_EQ(2, simLogCount("defineCommand"));
}

TEST_F(Startup, OtherCodesAndCommandsDoNothing)
{
    installLibrary("C:\\Host\\fminit\\exprlib.tpl", {"Alpha"});
    ASSERT_EQ(0, simStartup());
    for (int32_t code : {0, 2, -1}) simInitialize(code);
    EXPECT_EQ(0, simLogMark());
    EXPECT_TRUE(simConsole.pieces.empty());
    ASSERT_EQ(0, simInitialize(1));
    size_t mark = simLogMark();
    for (int32_t code : {0, 773, 778, -774}) simCommand(code);
    EXPECT_EQ(mark, simLogMark());
    EXPECT_TRUE(simAlertTexts().empty());
}

// Names the library file may hold: longer than any buffer, bytes above 0x7F,
// empty, doubled, out of order.  All load; each is listed as the file has it.
TEST_F(Startup, UnusualNamesLoad)
{
    std::string longName(1000, 'L');
    std::string accented = "\x80pfel \xE9t\xE9";   // raw bytes of the host's character set
    startWith({"", "Same", "Same", accented, longName, "Aardvark"});
    EXPECT_EQ((std::vector<std::string>{"", "Same", "Same", accented, longName, "Aardvark"}), names());
    expectEachPositionInserts();
}

}  // namespace

namespace {

// The host may initialise twice; the lists are built afresh, the old ones
// released (the sanitizer build reports a leak otherwise).
TEST_F(Startup, SecondInitialisationRebuildsTheLists)
{
    startWith({"Alpha", "Beta"});
    installLibrary("C:\\Home\\vorn.lib", {"Gamma"});
    ASSERT_EQ(0, simInitialize(1));
    EXPECT_EQ((std::vector<std::string>{"Gamma"}), names());
    expectEachPositionInserts();
}

}  // namespace
