// The module driven through its entry points against the simulated host:
// linked into this executable, and as the dlopen()ed libtessivar.so.
#include "support/file_service_session.h"
#include "hostsim/build_paths.h"
#include "tests/hostsim_fixture.h"

namespace {

struct ModuleSmoke : HostSimTest {};

TEST_F(ModuleSmoke, LinkedModuleStartsAndShutsDown)
{
    simUseModule(simLinkedModule());
    ASSERT_TRUE(simStartModule());
    EXPECT_TRUE(simSession.started);
    EXPECT_EQ(&simHostRequest, hostLink.callback);
    EXPECT_EQ(simSession.clientId, hostLink.clientId);
    EXPECT_EQ(0, simSession.bracketDepth);
    EXPECT_EQ(0, simShutdown());
    EXPECT_FALSE(simSession.started);
    EXPECT_EQ(0, sessionOpen);
}

TEST_F(ModuleSmoke, SharedModuleLoadsLikeTheDll)
{
    SimModule module{};
    std::string error;
    ASSERT_TRUE(simLoadModule(buildModulePath, &module, &error)) << error;
    simUseModule(module);
    EXPECT_EQ(0, simVersionValidate(1, 0));
    EXPECT_EQ(-1, simVersionValidate(0, 0));
    ASSERT_TRUE(simStartModule());
    EXPECT_EQ(0, simMessage(1, 2, 3));
    EXPECT_EQ(0, simShutdown());
    simUnloadModule(&module);
    EXPECT_EQ(nullptr, module.startup);
    EXPECT_FALSE(simLoadModule("/nonexistent/libtessivar.so", &module, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
