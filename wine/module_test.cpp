// Tessivar.dll as the host meets it: loaded by the platform's loader beside
// the FMDBMS32.dll stand-in, its eight entry points found by their decorated
// names, started and driven through a request function of either calling
// convention.
#include <gtest/gtest.h>

#include "wine/module_fixture.h"

namespace {

const char* const decoratedNames[] = {
    "_ApiClientStartup@4", "_ApiClientVersionValidate@8", "_ApiClientInitialize@4",
    "_ApiClientCommand@4", "_ApiClientNotify@16",         "_ApiClientMessage@12",
    "_ApiClientDialog@12", "_ApiClientShutdown@0",
};

TEST_F(ModuleTest, TheEightEntryPointsAreFoundByTheirDecoratedNamesOnly)
{
    for (const char* name : decoratedNames) EXPECT_NE(nullptr, module.entry(name)) << name;
    for (const char* name : {"ApiClientStartup", "ApiClientStartup@4", "ApiClientInitialize",
                             "initializeClient", "hostLink", "fatalStop"})
        EXPECT_EQ(nullptr, module.entry(name)) << name;
}

TEST_F(ModuleTest, VersionRule)
{
    const struct {
        Word first, second, answer;
    } cases[] = {{1, 0, 0}, {1, 7, 0}, {1, -1, -1}, {0, 0, -1}, {2, 0, -1}};
    for (const auto& c : cases) {
        Word moved = 99;
        EXPECT_EQ(c.answer, (int32_t)module.call("_ApiClientVersionValidate@8", {c.first, c.second},
                                                  &moved))
            << c.first << ", " << c.second;
        EXPECT_EQ(0, moved) << "the entry removes its two arguments itself";
    }
}

TEST_F(ModuleTest, StartupOpensOneFileServiceSessionAndShutdownClosesIt)
{
    EXPECT_EQ(0, module.call("_ApiClientShutdown@0", {}));
    EXPECT_EQ(0, standIn::sessionsDestroyed()) << "no session to close before start-up";

    Word moved = 99;
    EXPECT_EQ(0, startup(Convention::Stdcall, &moved));
    EXPECT_EQ(0, moved);
    EXPECT_EQ(0, startup(Convention::Stdcall));
    EXPECT_EQ(1, standIn::sessionsCreated()) << "a second start-up keeps the open session";
    EXPECT_EQ(1, standIn::sessionsOpen());
    EXPECT_EQ(0, module.call("_ApiClientMessage@12", {1, 2, 3}, &moved));
    EXPECT_EQ(0, moved);
    EXPECT_TRUE(host.requests.empty()) << "start-up and messages make no request";

    EXPECT_EQ(0, module.call("_ApiClientShutdown@0", {}, &moved));
    EXPECT_EQ(0, moved);
    EXPECT_EQ(1, standIn::sessionsDestroyed());
    EXPECT_EQ(0, standIn::sessionsOpen());
    EXPECT_EQ(0, module.call("_ApiClientShutdown@0", {}));
    EXPECT_EQ(1, standIn::sessionsDestroyed()) << "a second shut-down closes nothing";
}

TEST_F(ModuleTest, ARefusedSessionFailsStartup)
{
    standIn::refuseSessions(true);
    EXPECT_EQ(1, startup(Convention::Stdcall));
    EXPECT_EQ(0, standIn::sessionsOpen());
    EXPECT_EQ(std::vector<std::string>{"FilterCreateApiSession() = 0"}, standIn::log());
}

// GetVersion and SetHandleCount are the platform's own, imported from
// KERNEL32 by name.  The module asks for 35 handles only where GetVersion
// gives exactly 3 (Win32s); the platform here does not, so a stand-in for
// GetVersion that answers 3 shows the other branch against the real
// SetHandleCount.
DWORD versionAnswer;
int versionAsked;
std::vector<UINT> handleCountsAsked;
std::vector<UINT> handleCountsGiven;
UINT(WINAPI* realSetHandleCount)(UINT);

DWORD WINAPI fakeGetVersion(void)
{
    versionAsked++;
    return versionAnswer;
}

UINT WINAPI recordingSetHandleCount(UINT count)
{
    handleCountsAsked.push_back(count);
    UINT given = realSetHandleCount(count);
    handleCountsGiven.push_back(given);
    return given;
}

TEST_F(ModuleTest, GetVersionAndSetHandleCount)
{
    DWORD realVersion = GetVersion();
    ASSERT_NE(3u, realVersion);
    ASSERT_NE(nullptr, replaceImport(module.dll, "KERNEL32.dll", "GetVersion", (void*)&fakeGetVersion));
    realSetHandleCount = (UINT(WINAPI*)(UINT))replaceImport(module.dll, "KERNEL32.dll",
                                                            "SetHandleCount",
                                                            (void*)&recordingSetHandleCount);
    ASSERT_NE(nullptr, realSetHandleCount);

    const struct {
        DWORD version;
        std::vector<UINT> asked;
    } cases[] = {{realVersion, {}}, {3, {35}}, {0x300, {}}};
    for (const auto& c : cases) {
        versionAnswer = c.version;
        versionAsked = 0;
        handleCountsAsked.clear();
        handleCountsGiven.clear();
        EXPECT_EQ(0, startup(Convention::Stdcall));
        EXPECT_EQ(1, versionAsked) << "once per session opened";
        EXPECT_EQ(c.asked, handleCountsAsked) << "version " << c.version;
        EXPECT_EQ(c.asked, handleCountsGiven) << "the platform grants the handles asked for";
        EXPECT_EQ(0, module.call("_ApiClientShutdown@0", {}));
    }
}

// ---------------------------------------------------------------------------
// The same scenarios with a request function of each convention (on x86_64
// there is one).  The stand-in file service returns in the same convention.

struct Scenario : ModuleTest, ::testing::WithParamInterface<Convention> {
    void SetUp() override
    {
        ModuleTest::SetUp();
        if (GetParam() == Convention::Cdecl) {
            ASSERT_TRUE(standIn::returnAsCdecl(true));
        }
    }
};

TEST_P(Scenario, StartupMakesItsRequestsInOrder)
{
    startAndInitialize(GetParam());
    std::vector<int> expected = {61,  100, 100, 100, 18,  102, 102, 102, 102, 102,
                                 102, 102, 102, 126, 102, 102, 126, 102, 63,  156,
                                 156, 152, 152, 63,  154, 103, 8,   8};
    EXPECT_EQ(expected, host.opcodes());
    for (const auto& r : host.requests) EXPECT_EQ(host.clientId, r[0]) << "opcode " << r[1];
    EXPECT_EQ(std::vector<std::string>{libraryFile}, host.openedFiles);
    EXPECT_EQ(std::vector<std::string>{}, host.alerts);

    // The library was found through the file service, over the real file.
    std::vector<std::string> fileService = {
        "FilterQueryIdFunc(" + scratch.path + "Home\\vorn.lib, 0) = 0",
        "FilterQueryIdFunc(" + libraryFile + ", 0) = 1",
        "FilterReleaseIdFunc(1) = 0",
    };
    std::vector<std::string> log = standIn::log();
    ASSERT_EQ(4u, log.size());
    EXPECT_NE("FilterCreateApiSession() = 0", log[0]);
    EXPECT_EQ(fileService, std::vector<std::string>(log.begin() + 1, log.end()));

    std::vector<std::string> banner = {"Tessivar", ": Version ", "0.6", ", Release Date ",
                                       "November 27, 1996", "\n"};
    EXPECT_EQ(banner, console.pieces);
}

// Words of a few records of each kind of argument, as the host reads them.
TEST_P(Scenario, RequestRecordsWordByWord)
{
    startAndInitialize(GetParam());
    ASSERT_EQ(28u, host.requests.size());
    auto record = [&](int i) { return host.requests[i]; };

    // getString(0, 0, 47, error slot): numbers and a slot.
    std::vector<Word> w = record(1);
    EXPECT_EQ(100, w[1]);
    EXPECT_EQ(0, w[3]);
    EXPECT_EQ(0, w[4]);
    EXPECT_EQ(47, w[5]);
    EXPECT_NE(0, w[6]) << "the error slot's address";

    // openDocument(name, parameter list, return-list slot, error slot).
    w = record(4);
    EXPECT_EQ(18, w[1]);
    EXPECT_EQ(std::vector<std::string>{libraryFile}, host.strings[4]);
    ASSERT_EQ(37u, host.openParamCodes.size()) << "the open parameter list's 28-byte entries";
    EXPECT_EQ("1:1:0", host.openParamCodes[0]);
    EXPECT_EQ("5:1:0", host.openParamCodes[1]) << "the library opens without showing";
    EXPECT_EQ("15:1:3", host.openParamCodes[11]);
    EXPECT_EQ("31:3:0", host.openParamCodes[32]) << "a string entry, left null";
    EXPECT_EQ("37:1:0", host.openParamCodes[36]);
    EXPECT_NE(0, w[5]);
    EXPECT_EQ(0, host.slotsBefore[4]) << "the return-list slot arrives null";
    EXPECT_NE(0, w[6]);
    EXPECT_NE(w[5], w[6]);

    // getText(library, name element, 1, result block).
    w = record(13);
    EXPECT_EQ(126, w[1]);
    EXPECT_EQ(MiniHost::libraryDocument, w[3]);
    EXPECT_EQ(MiniHost::nameElement(1), w[4]);
    EXPECT_EQ(1, w[5]);
    EXPECT_NE(0, w[6]);

    // defineAndAddCommand(775, menu, three strings, command-id slot).
    w = record(19);
    EXPECT_EQ(156, w[1]);
    EXPECT_EQ(775, w[3]);
    EXPECT_EQ(MiniHost::menu, w[4]);
    EXPECT_EQ((std::vector<std::string>{"ExpressionEdit", "Tessivar", "\\!oee"}), host.strings[19]);
    EXPECT_NE(0, w[8]);
    EXPECT_EQ(0, host.slotsBefore[19]) << "the command-id slot arrives 0";

    // setId(menu, separator, 1923, the id the host gave command 775).
    w = record(25);
    EXPECT_EQ(103, w[1]);
    EXPECT_EQ(MiniHost::menu, w[3]);
    EXPECT_EQ(MiniHost::separator, w[4]);
    EXPECT_EQ(1923, w[5]);
    EXPECT_EQ(975, w[6]);

    // requestNotification(43, 1).
    w = record(27);
    EXPECT_EQ(8, w[1]);
    EXPECT_EQ(43, w[3]);
    EXPECT_EQ(1, w[4]);
}

TEST_P(Scenario, LibraryDialogCommand)
{
    startAndInitialize(GetParam());
    host.forgetRequests();
    Word moved = 99;
    EXPECT_EQ(0, module.call("_ApiClientCommand@4", {774}, &moved));
    EXPECT_EQ(0, moved);
    EXPECT_EQ((std::vector<int>{129, 130, 130, 130, 130, 130, 101, 105, 131}), host.opcodes());
    ASSERT_EQ(9u, host.requests.size());
    EXPECT_EQ(43, host.requests[0][3]);
    EXPECT_EQ(std::vector<std::string>{"exprlib"}, host.strings[0]);
    EXPECT_EQ(std::vector<std::string>{"Expression Library"}, host.dialogTitles);
    ASSERT_EQ(1u, host.listLabels.size());
    EXPECT_EQ(host.names, host.listLabels[0]);
    EXPECT_EQ(301, host.requests[8][3]);
    EXPECT_EQ(700, host.requests[8][4]);

    // A dialog event: closing the dialog by its frame makes no request.
    host.forgetRequests();
    EXPECT_EQ(0, module.call("_ApiClientDialog@12", {301, -1, 0}, &moved));
    EXPECT_EQ(0, moved);
}

// The host's error word is the record's last: a resource the host cannot
// open is reported from it.
TEST_P(Scenario, TheHostErrorWordIsTheLast)
{
    startAndInitialize(GetParam());
    host.openResourceHostError = 7;
    EXPECT_EQ(0, module.call("_ApiClientCommand@4", {774}));
    ASSERT_FALSE(host.alerts.empty());
    EXPECT_EQ("ERROR opening library resource.", host.alerts[0]);
}

TEST_P(Scenario, QuickInsert)
{
    startAndInitialize(GetParam());
    Word moved = 99;
    EXPECT_EQ(0, module.call("_ApiClientCommand@4", {776}, &moved));
    EXPECT_EQ(0, moved);
    const char* typed = "b";
    EXPECT_EQ(0, module.call("_ApiClientNotify@16", {42, host.activeDocument, (Word)typed, 3570},
                             &moved));
    EXPECT_EQ(0, moved);
    EXPECT_EQ(0, module.call("_ApiClientNotify@16", {42, host.activeDocument, 0, 258}, &moved));
    EXPECT_EQ(0, moved);
    EXPECT_EQ(0, module.call("_ApiClientNotify@16", {42, host.activeDocument, 0, 1}, &moved));
    EXPECT_EQ(0, moved);
    EXPECT_EQ((std::vector<std::string>{"Exp: ", "Exp: Beta", "Exp: Alpha", ""}),
              host.statusLines);
    EXPECT_EQ((std::vector<int32_t>{-10001, -10001}), host.callbackReturns);
}

// A session ended and begun again: the file service is still used
// correctly after many calls in the convention.
TEST_P(Scenario, RepeatedStartupsAndShutdowns)
{
    startAndInitialize(GetParam());
    for (int i = 0; i < 20; i++) {
        ASSERT_EQ(0, module.call("_ApiClientShutdown@0", {}));
        ASSERT_EQ(0, startup(GetParam()));
        ASSERT_EQ(0, module.call("_ApiClientInitialize@4", {1}));
    }
    EXPECT_EQ(21, standIn::sessionsCreated());
    EXPECT_EQ(20, standIn::sessionsDestroyed());
    EXPECT_EQ(21u, host.openedFiles.size());
    EXPECT_EQ(21u * 6, console.pieces.size());
}

// Outside a session the module asks nothing: a host calling too early (the
// link still empty) or while tearing down (after shut-down, its request
// function maybe gone) gets 0 and no request.
TEST_P(Scenario, NoRequestOutsideASession)
{
    const char* name = "C:\\Host\\fminit\\editor.tpl";
    auto callEveryRequestingEntryPoint = [&] {
        EXPECT_EQ(0, module.call("_ApiClientInitialize@4", {1}));
        for (Word command : {774, 775, 776, 777})
            EXPECT_EQ(0, module.call("_ApiClientCommand@4", {command}));
        for (Word code : {5, 11})
            EXPECT_EQ(0, module.call("_ApiClientNotify@16", {code, 0, (Word)name, 0}));
        EXPECT_EQ(0, module.call("_ApiClientNotify@16", {42, host.activeDocument, (Word)"b", 3570}));
        for (Word dialog : {301, 302, 303})
            EXPECT_EQ(0, module.call("_ApiClientDialog@12", {dialog, 1, 0}));
    };
    callEveryRequestingEntryPoint();
    EXPECT_TRUE(host.requests.empty()) << "before start-up";

    startAndInitialize(GetParam());
    ASSERT_EQ(0, module.call("_ApiClientShutdown@0", {}));
    host.forgetRequests();
    callEveryRequestingEntryPoint();
    EXPECT_TRUE(host.requests.empty()) << "after shut-down";
}

INSTANTIATE_TEST_SUITE_P(Conventions, Scenario, ::testing::ValuesIn(conventionsOfThisPlatform()),
                         [](const ::testing::TestParamInfo<Convention>& info) {
                             return std::string(conventionName(info.param));
                         });

}  // namespace
