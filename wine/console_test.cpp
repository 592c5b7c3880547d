// The host's console as the module finds it on the platform: a top-level
// window of class "MakerConsClass" found with FindWindowA and sent message
// 1025 with each piece of text.
#include <gtest/gtest.h>

#include "wine/module_fixture.h"

namespace {

// The tests compare whole vectors, so the module must send these six pieces separately, in this
// order, with nothing before, between or after.
const std::vector<std::string> banner = {"Tessivar", ": Version ", "0.6", ", Release Date ",
                                         "November 27, 1996", "\n"};

struct Console : ModuleTest {
    void initializeAgain()
    {
        // Requests left from an earlier start-up would add to the 28 counted below.
        host.forgetRequests();
        EXPECT_EQ(0, module.call("_ApiClientInitialize@4", {1}));
        EXPECT_EQ(28u, host.requests.size()) << "the start-up goes on as without a console";
    }
};

TEST_F(Console, WithoutAConsoleTheOutputIsDroppedAndTheNextOutputLooksAgain)
{
    // A window of this class already on the desktop would be found by the module, and the first
    // start-up would no longer run without a console.
    ASSERT_EQ(nullptr, FindWindowA("MakerConsClass", nullptr));
    ASSERT_EQ(0, startup(Convention::Stdcall));
    host.directory90 = scratch.path;
    scratch.write("fminit\\exprlib.tpl", "library");
    initializeAgain();

    ASSERT_TRUE(console.open());
    // One banner, not two, shows that the pieces dropped earlier were not kept for later.
    initializeAgain();
    EXPECT_EQ(banner, console.pieces);
}

TEST_F(Console, AConsoleClosedAndOpenedAgainIsFoundAgain)
{
    startAndInitialize();
    EXPECT_EQ(banner, console.pieces);

    console.close();
    // A second object starts with no pieces, so the banner recorded before the close cannot
    // satisfy the last check.
    ConsoleWindow reopened;
    ASSERT_TRUE(reopened.open());
    initializeAgain();
    EXPECT_EQ(banner, reopened.pieces) << "the first piece went to the new window after the old "
                                          "one did not answer";
}

TEST_F(Console, APieceNotTakenIsSentOnceMore)
{
    ASSERT_TRUE(console.open());
    console.reply = 0;
    startAndInitialize();
    std::vector<std::string> twice;
    // Each repeat directly follows its piece, giving twelve entries; a third attempt or a resent
    // whole banner would fail.
    for (const std::string& piece : banner) {
        twice.push_back(piece);
        twice.push_back(piece);
    }
    EXPECT_EQ(twice, console.pieces);
}

}  // namespace
