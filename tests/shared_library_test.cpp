// libtessivar.so as a foreign host meets it: loaded with dlopen, the eight
// entry points found by their plain names, and nothing else exported.  The
// library is a separate copy of the module with its own state; the platform
// and file-service functions it calls are the ones this executable supplies.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

#include <set>
#include <string>

#include "module/entry_points.h"
#include "hostsim/build_paths.h"
#include "hostsim/platform/sim_files.h"

namespace {

const char* const entryPointNames[] = {
    "ApiClientStartup", "ApiClientVersionValidate", "ApiClientInitialize", "ApiClientCommand",
    "ApiClientNotify",  "ApiClientMessage",         "ApiClientDialog",     "ApiClientShutdown",
};

// The host's side of the start-up record and the request function, declared
// as a host program would: four pointer-wide words, and a record of twenty.
struct ForeignStartup {
    intptr_t (*callback)(intptr_t* request);
    intptr_t clientId;
    intptr_t reserved1;
    intptr_t reserved2;
};

int foreignRequests;

intptr_t foreignCallback(intptr_t* request)
{
    foreignRequests++;
    request[2] = 0;    // reply
    request[19] = 0;   // hostError
    return 0;
}

struct SharedLibrary : ::testing::Test {
    void* library = nullptr;

    void SetUp() override
    {
        resetSimFiles();
        foreignRequests = 0;
        library = dlopen(buildModulePath, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(nullptr, library) << dlerror();
    }
    void TearDown() override
    {
        if (library) dlclose(library);
    }
    template <class F>
    F entry(const char* name)
    {
        return (F)dlsym(library, name);
    }
};

TEST_F(SharedLibrary, ExportsTheEightEntryPointsAndHidesTheRest)
{
    for (const char* name : entryPointNames) EXPECT_NE(nullptr, dlsym(library, name)) << name;
    // Module-wide state and helpers stay inside (global variables keep their
    // plain names in C++, so these would show if exported).
    for (const char* name : {"hostLink", "lastHostError", "promptBuffer", "openReturnList",
                             "rawAllocationFaults", "sessionOpen", "fileServiceSession"})
        EXPECT_EQ(nullptr, dlsym(library, name)) << name;
}

TEST_F(SharedLibrary, VersionRuleStartupAndShutdown)
{
    auto validate = entry<int32_t (*)(int32_t, int32_t)>("ApiClientVersionValidate");
    auto startup = entry<int32_t (*)(const ForeignStartup*)>("ApiClientStartup");
    auto message = entry<int32_t (*)(int32_t, int32_t, int32_t)>("ApiClientMessage");
    auto shutdown = entry<int32_t (*)(void)>("ApiClientShutdown");
    ASSERT_TRUE(validate && startup && message && shutdown);

    EXPECT_EQ(0, validate(1, 0));
    EXPECT_EQ(0, validate(1, 7));
    EXPECT_EQ(-1, validate(1, -1));
    EXPECT_EQ(-1, validate(2, 0));

    intptr_t linkBefore = hostLink.clientId;
    ForeignStartup record{foreignCallback, 0x4242, 1, 2};
    EXPECT_EQ(0, startup(&record));
    EXPECT_EQ(1, simFiles.sessionsCreated) << "the library opens its file-service session here";
    EXPECT_EQ(linkBefore, hostLink.clientId) << "the library keeps its own link";

    EXPECT_EQ(0, message(1, 2, 3));
    EXPECT_EQ(0, foreignRequests);

    EXPECT_EQ(0, shutdown());
    EXPECT_EQ(1, simFiles.sessionsDestroyed);
    EXPECT_EQ(0, simFiles.openSession);
}

TEST_F(SharedLibrary, RefusedSessionFailsStartup)
{
    auto startup = entry<int32_t (*)(const ForeignStartup*)>("ApiClientStartup");
    ASSERT_TRUE(startup);
    simFiles.refuseSessions = 1;
    ForeignStartup record{foreignCallback, 1, 0, 0};
    EXPECT_EQ(1, startup(&record));
}

TEST(SharedLibrarySymbols, OnlyTheEightEntryPointsAreDefinedDynamicSymbols)
{
    if (system("command -v nm >/dev/null 2>&1") != 0) GTEST_SKIP() << "nm is not installed";
    std::string command = std::string("nm -D --defined-only '") + std::string(buildModulePath) + "'";
    FILE* listing = popen(command.c_str(), "r");
    ASSERT_NE(nullptr, listing);
    std::set<std::string> functions, others;
    char line[512];
    while (fgets(line, sizeof line, listing)) {
        char address[64], type[8], name[400];
        if (sscanf(line, "%63s %7s %399s", address, type, name) != 3) continue;
        std::string kind = type;
        if (kind == "T" || kind == "t" || kind == "W" || kind == "i") functions.insert(name);
        else others.insert(name);
    }
    ASSERT_EQ(0, pclose(listing));
    std::set<std::string> expected(std::begin(entryPointNames), std::end(entryPointNames));
    EXPECT_EQ(expected, functions);
    EXPECT_TRUE(others.empty()) << "exported data: " << *others.begin();
}

}  // namespace
