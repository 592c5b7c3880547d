// The entry points as the host sees them: the version rule, start-up and
// shut-down against the simulated file service.
#include <gtest/gtest.h>

#include "module/entry_points.h"
#include "support/file_service_session.h"
#include "hostsim/platform/sim_files.h"
#include "hostsim/platform/sim_system.h"
#include "tests/fake_host.h"

namespace {

struct EntryPoints : ::testing::Test {
    void SetUp() override
    {
        resetLoadedModule();
        resetSimFiles();
        resetSimSystem();
    }
};

TEST_F(EntryPoints, VersionRule)
{
    struct { int32_t first, second, expected; } cases[] = {
        {1, 0, 0}, {1, 7, 0}, {1, -1, -1}, {0, 0, -1}, {2, 0, -1},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.expected, ApiClientVersionValidate(c.first, c.second))
            << c.first << "," << c.second;
}

TEST_F(EntryPoints, RefusedSessionKeepsLinkEmpty)
{
    simFiles.refuseSessions = 1;
    StartupRecord record{nullptr, 42, 1, 2};
    EXPECT_EQ(1, ApiClientStartup(&record));
    EXPECT_EQ(0, hostLink.clientId);
    EXPECT_EQ(0, sessionOpen);
}

TEST_F(EntryPoints, TwoStartupsOneSessionSecondRecordKept)
{
    StartupRecord first{nullptr, 42, 1, 2};
    StartupRecord second{nullptr, 43, 3, 4};
    EXPECT_EQ(0, ApiClientStartup(&first));
    EXPECT_EQ(0, ApiClientStartup(&second));
    EXPECT_EQ(1, simFiles.sessionsCreated);
    EXPECT_EQ(43, hostLink.clientId);
    EXPECT_EQ(3, hostLink.reserved1);
    EXPECT_EQ(4, hostLink.reserved2);
}

TEST_F(EntryPoints, ShutdownDestroysOnlyAnOpenSession)
{
    EXPECT_EQ(0, ApiClientShutdown());
    EXPECT_EQ(0, simFiles.sessionsDestroyed);
    StartupRecord record{nullptr, 42, 0, 0};
    ASSERT_EQ(0, ApiClientStartup(&record));
    EXPECT_EQ(0, ApiClientShutdown());
    EXPECT_EQ(0, ApiClientShutdown());
    EXPECT_EQ(1, simFiles.sessionsDestroyed);
    EXPECT_EQ(42, hostLink.clientId);  // shut-down leaves the link filled
}

// The parameter: the version the platform reports.
struct HandleCountAskedOnlyOnVersionThree : EntryPoints, ::testing::WithParamInterface<uint32_t> {};

TEST_P(HandleCountAskedOnlyOnVersionThree, Case)
{
    uint32_t version = GetParam();
    simSystem.version = version;
    ASSERT_EQ(0, openFileServiceSession());
    EXPECT_EQ(version == 3 ? 1 : 0, simSystem.handleCountCalls);
    if (version == 3) EXPECT_EQ(35u, simSystem.lastHandleCount);
}

INSTANTIATE_TEST_SUITE_P(EntryPoints, HandleCountAskedOnlyOnVersionThree, ::testing::Values(3u, 4u, 0x103u),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                             return "Version" + std::to_string(info.param);
                         });

// Started with a host that fails every request it is sent.
TEST_F(EntryPoints, EntryPointsReturnZeroWhateverTheRequestsDo)
{
    fakeHost.reset();
    fakeHost.answer.reply = 7;
    fakeHost.answer.hostError = 7;
    fakeHost.answer.errorSlot = 7;
    StartupRecord record{fakeHostCallback, 42, 0, 0};
    ASSERT_EQ(0, ApiClientStartup(&record));

    EXPECT_EQ(0, ApiClientMessage(1, 2, 3));
    EXPECT_EQ(0, ApiClientMessage(-1, 0, 0x7FFFFFFF));
    EXPECT_TRUE(fakeHost.seen.empty()) << "ApiClientMessage makes no request";

    EXPECT_EQ(0, ApiClientInitialize(0));
    EXPECT_TRUE(fakeHost.seen.empty()) << "code 0 makes no request";
    EXPECT_EQ(0, ApiClientInitialize(1));
    EXPECT_EQ(0, ApiClientCommand(774));
    EXPECT_EQ(0, ApiClientNotify(42, 0, "", 2314));
    EXPECT_EQ(0, ApiClientDialog(301, -1, 0));
    EXPECT_EQ(0, ApiClientShutdown());
    fakeHost.reset();
}

// Every entry point that would make requests, as a host tearing down or not
// yet started might call it: commands, notifications with a document name
// and typed text, and events of all three dialogs.
static void callEveryRequestingEntryPoint()
{
    EXPECT_EQ(0, ApiClientInitialize(1));
    for (int32_t command : {774, 775, 776, 777}) EXPECT_EQ(0, ApiClientCommand(command)) << command;
    EXPECT_EQ(0, ApiClientNotify(5, 0, "C:\\Host\\fminit\\editor.tpl", 0));
    EXPECT_EQ(0, ApiClientNotify(11, 0, "C:\\Host\\fminit\\editor.tpl", 0));
    EXPECT_EQ(0, ApiClientNotify(42, 0, "a", 3570));
    EXPECT_EQ(0, ApiClientNotify(43, 0, "a", 3570));
    for (int32_t dialog : {301, 302, 303})
        for (int32_t item : {1, 2, -1}) EXPECT_EQ(0, ApiClientDialog(dialog, item, 0)) << dialog;
}

// Before any start-up the link is empty: there is no request function to
// call, and a host that calls too early gets nothing done, not a crash.
TEST_F(EntryPoints, BeforeStartupNothingIsRequested)
{
    callEveryRequestingEntryPoint();
    EXPECT_EQ(nullptr, hostLink.callback);
}

// After shut-down (and after a start-up that failed) the host's request
// function may be gone: the module asks nothing of it.  A new start-up in
// the same process opens a session in which the module speaks again.
TEST_F(EntryPoints, OutsideASessionNoRequestIsMade)
{
    fakeHost.reset();
    StartupRecord record{fakeHostCallback, 42, 0, 0};
    ASSERT_EQ(0, ApiClientStartup(&record));
    ASSERT_EQ(0, ApiClientInitialize(1));
    ASSERT_FALSE(fakeHost.seen.empty()) << "inside the session start-up makes requests";

    ASSERT_EQ(0, ApiClientShutdown());
    fakeHost.reset();
    callEveryRequestingEntryPoint();
    EXPECT_TRUE(fakeHost.seen.empty()) << "after shut-down";

    simFiles.refuseSessions = 1;
    ASSERT_EQ(1, ApiClientStartup(&record));
    callEveryRequestingEntryPoint();
    EXPECT_TRUE(fakeHost.seen.empty()) << "after a failed start-up";

    simFiles.refuseSessions = 0;
    ASSERT_EQ(0, ApiClientStartup(&record));
    EXPECT_EQ(0, ApiClientCommand(774));
    EXPECT_FALSE(fakeHost.seen.empty()) << "a new session speaks again";
    ApiClientShutdown();
    fakeHost.reset();
}

}  // namespace
