// The shared library a foreign host loads behaves, request for request, as
// the module linked into the tests.
#include "tests/app_fixture.h"

#include "host/host_codes.h"

namespace {

struct SharedModule : AppTest {
    // Start-up and a Quick Insert session; the calls made and the letter.
    static std::pair<std::vector<std::string>, std::string> session()
    {
        installLibrary("C:\\Host\\fminit\\exprlib.tpl", {"Alpha", "Apple", "Beta"});
        EXPECT_TRUE(simStartModule());
        int32_t doc = openLetter();
        simUserCommand(CMD_QUICK_INSERT);
        simUserTypeText("A");
        simUserTypeText("A");
        simUserFunction(FN_NEXT_1);
        simUserFunction(FN_INSERT);
        simShutdown();
        return {simLogCalls(), simFlowText(doc)};
    }
};

TEST_F(SharedModule, SameRequestsAsTheLinkedModule)
{
    auto linked = session();
    EXPECT_EQ("Dear Body of Betareader, thanks.", linked.second);

    TearDown();
    SetUp();
    SimModule module{};
    std::string error;
    ASSERT_TRUE(simLoadModule(TESSIVAR_SO_PATH, &module, &error)) << error;
    simUseModule(module);
    auto shared = session();
    simUnloadModule(&module);

    EXPECT_EQ(linked.first, shared.first);
    EXPECT_EQ(linked.second, shared.second);
    EXPECT_GT(linked.first.size(), 40u);
    // Its banner reaches the host's console in the same six pieces.
    EXPECT_EQ((std::vector<std::string>{"Tessivar", ": Version ", "0.6", ", Release Date ",
                                        "November 27, 1996", "\n"}),
              simConsole.pieces);
}

}  // namespace
