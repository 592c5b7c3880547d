// Output to the host console: the pieces and messages the console window
// receives, its absence, and the one retry after a refused send.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostsim/platform/sim_console.h"
#include "support/format.h"
#include "module/entry_points.h"
#include "support/memory.h"

namespace {

struct Console : ::testing::Test {
    void SetUp() override
    {
        resetSimConsole();
        resetLoadedModule();
    }
    void TearDown() override { resetLoadedModule(); }
};

std::vector<size_t> pieceLengths()
{
    std::vector<size_t> lengths;
    for (auto& piece : simConsole.pieces) lengths.push_back(piece.size());
    return lengths;
}

TEST_F(Console, BannerArrivesAsSixPieces)
{
    int total = printFormatted(nullptr, "%s: Version %s, Release Date %s\n", "Tessivar", "0.6",
                               "November 27, 1996");
    std::vector<std::string> expected = {"Tessivar", ": Version ", "0.6", ", Release Date ",
                                         "November 27, 1996", "\n"};
    EXPECT_EQ(expected, simConsole.pieces);
    EXPECT_EQ(54, total);
    // Each piece is one message 1025 with first parameter 0 and the piece's
    // address as the second, to the window that the one lookup found.
    ASSERT_EQ(6u, simConsole.messages.size());
    for (auto& message : simConsole.messages) {
        EXPECT_EQ(1025u, message.message);
        EXPECT_EQ(0u, message.wParam);
        EXPECT_NE(0, message.lParam);
        EXPECT_EQ(simConsole.window, message.window);
    }
    EXPECT_EQ(1, simConsole.lookups);
    EXPECT_EQ(std::vector<std::string>{"MakerConsClass"}, simConsole.lookupClasses);
}

TEST_F(Console, LongTextsArriveIn255CharacterPieces)
{
    std::string value(600, 'v');
    EXPECT_EQ(600, printFormatted(nullptr, "%s", value.c_str()));
    EXPECT_EQ((std::vector<size_t>{255, 255, 90}), pieceLengths());
    EXPECT_EQ(value, simConsoleText());

    struct {
        int length;
        std::vector<size_t> pieces;
    } cases[] = {{254, {254}}, {255, {255}}, {256, {255, 1}}, {510, {255, 255}}, {511, {255, 255, 1}}};
    for (auto& c : cases) {
        std::string text(c.length, 't');
        resetSimConsole();
        EXPECT_EQ(c.length, printFormatted(nullptr, text.c_str())) << c.length;   // plain text
        EXPECT_EQ(c.pieces, pieceLengths()) << c.length;
        resetSimConsole();
        EXPECT_EQ(c.length, printFormatted(nullptr, "%s", text.c_str())) << c.length;   // a value
        EXPECT_EQ(c.pieces, pieceLengths()) << c.length;
        EXPECT_EQ(text, simConsoleText());
    }

    // A value other than %s longer than the value buffer arrives whole.
    resetSimConsole();
    EXPECT_EQ(300, printFormatted(nullptr, "%300d", 42));
    EXPECT_EQ((std::vector<size_t>{255, 45}), pieceLengths());
    EXPECT_EQ(std::string(298, ' ') + "42", simConsoleText());
}

TEST_F(Console, NoEmptyPieces)
{
    EXPECT_EQ(3, printFormatted(nullptr, "%d%s%d", 1, "", 2 * 11));
    EXPECT_EQ((std::vector<std::string>{"1", "22"}), simConsole.pieces);
    resetSimConsole();
    EXPECT_EQ(4, printFormatted(nullptr, "%%a%%%c", 'b'));
    EXPECT_EQ((std::vector<std::string>{"%", "a", "%", "b"}), simConsole.pieces);
    EXPECT_EQ("%a%b", simConsoleText());
    resetSimConsole();
    EXPECT_EQ(0, printFormatted(nullptr, ""));
    EXPECT_EQ(0, printFormatted(nullptr, nullptr));
    EXPECT_TRUE(simConsole.messages.empty());
    EXPECT_EQ(0, simConsole.lookups);
}

TEST_F(Console, NoConsoleWindowDropsTextButCountsIt)
{
    simConsole.present = 0;
    EXPECT_EQ(54, printFormatted(nullptr, "%s: Version %s, Release Date %s\n", "Tessivar", "0.6",
                                 "November 27, 1996"));
    EXPECT_TRUE(simConsole.messages.empty());
    EXPECT_EQ(6, simConsole.lookups);   // each piece looks again

    // Once the console is there, the next output finds it.
    reopenSimConsole();
    EXPECT_EQ(2, printFormatted(nullptr, "ok"));
    EXPECT_EQ("ok", simConsoleText());
    EXPECT_EQ(7, simConsole.lookups);
}

TEST_F(Console, RefusedSendLooksAgainAndSendsOnceMore)
{
    // The window refuses and reopens under a new handle: the piece is sent
    // again to the window now found, and the later pieces go there too.
    simConsole.refuseSends = 1;
    simConsole.reopenAfterRefusal = 1;
    HWND first = simConsole.window;
    EXPECT_EQ(3, printFormatted(nullptr, "a%sc", "b"));
    HWND second = simConsole.window;
    ASSERT_NE(first, second);
    ASSERT_EQ(4u, simConsole.messages.size());
    EXPECT_EQ(first, simConsole.messages[0].window);
    EXPECT_EQ("a", simConsole.messages[0].text);
    EXPECT_EQ(second, simConsole.messages[1].window);
    EXPECT_EQ("a", simConsole.messages[1].text);
    EXPECT_EQ(second, simConsole.messages[2].window);
    EXPECT_EQ(second, simConsole.messages[3].window);
    EXPECT_EQ("abc", simConsoleText());
    EXPECT_EQ(2, simConsole.lookups);
}

TEST_F(Console, SecondAnswerIsNotExamined)
{
    simConsole.refuseSends = 3;
    simConsole.refusalAnswer = 2;   // any answer other than 1 is a refusal
    EXPECT_EQ(2, printFormatted(nullptr, "x%c", 'y'));
    // "x": refused, looked up, refused again and left; "y": refused, looked
    // up, sent once more and taken.
    ASSERT_EQ(4u, simConsole.messages.size());
    EXPECT_EQ("x", simConsole.messages[0].text);
    EXPECT_EQ("x", simConsole.messages[1].text);
    EXPECT_EQ("y", simConsole.messages[2].text);
    EXPECT_EQ("y", simConsole.messages[3].text);
    EXPECT_EQ(std::vector<std::string>{"y"}, simConsole.pieces);
    EXPECT_EQ(3, simConsole.lookups);
}

TEST_F(Console, ConsoleClosedBetweenCallsIsFoundAgain)
{
    EXPECT_EQ(1, printFormatted(nullptr, "a"));
    reopenSimConsole();   // the module still holds the old handle
    EXPECT_EQ(1, printFormatted(nullptr, "b"));
    ASSERT_EQ(3u, simConsole.messages.size());
    EXPECT_EQ(0, simConsole.messages[1].answer);
    EXPECT_EQ("ab", simConsoleText());
    EXPECT_EQ(2, simConsole.lookups);

    // Closed and not back: the retry finds nothing and sends nothing more.
    simConsole.present = 0;
    EXPECT_EQ(1, printFormatted(nullptr, "c"));
    EXPECT_EQ(4u, simConsole.messages.size());
    EXPECT_EQ(3, simConsole.lookups);
}

TEST_F(Console, ConsoleWriteTakesTextAsItIs)
{
    consoleWrite(nullptr);
    EXPECT_EQ(0, simConsole.lookups);
    consoleWrite("as it is");
    EXPECT_EQ(std::vector<std::string>{"as it is"}, simConsole.pieces);
}

TEST_F(Console, RefusedBlockForALongStringStopsTheOutput)
{
    std::string value(600, 'v');
    memoryFaultCountdown = 1;
    EXPECT_EQ(2, printFormatted(nullptr, "ab%scd%d", value.c_str(), 5));
    EXPECT_EQ("ab", simConsoleText());
    EXPECT_EQ(0, memoryFaultCountdown);

    // The same for a value that only turns out too long for the buffer.
    resetSimConsole();
    memoryFaultCountdown = 1;
    EXPECT_EQ(1, printFormatted(nullptr, "a%300dcd", 5));
    EXPECT_EQ("a", simConsoleText());

    // Short values never touch the heap.
    resetSimConsole();
    memoryFaultCountdown = 1;
    EXPECT_EQ(258, printFormatted(nullptr, "%s|%254d|", "ab", 1));
    EXPECT_EQ(1, memoryFaultCountdown);
}

}  // namespace
