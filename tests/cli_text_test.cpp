// The command-line host's texts: the host's bytes inside the session,
// UTF-8 (the terminal's encoding in the tests) where they are printed.
#include "hostsim/cli/terminal_text.h"
#include "tests/cli_fixture.h"

namespace {

using CliText = CliTest;

TEST_F(CliText, TheHostsTextIsPrintedInTheTerminalsEncoding)
{
    EXPECT_EQ(u8"Été ™\n", run("echo \x83t\x8E \xAA"));
}

// A file is shown as the disk holds it: UTF-8, even a character the host's
// set lacks.
TEST_F(CliText, CatShowsTheFileAsItIs)
{
    writeFile("C:\\Home\\note.txt", u8"Grüße ☺\n");
    EXPECT_EQ(u8"  Grüße ☺\n", run("cat C:\\Home\\note.txt"));
}

// A letter followed by a combining accent is the accented letter, as the
// composed form has it; an accent the host's set has no letter for is
// still refused, naming it.
TEST_F(CliText, ALetterAndItsCombiningAccentAreOneCharacter)
{
    const struct {
        const char* typed;
        const char* host;   // null: refused
    } cases[] = {
        {u8"e\u0301t\u00E9", "\x8Et\x8E"},
        {u8"E\u0301cole", "\x83" "cole"},
        {u8"c\u0327a u\u0308ber A\u030A", "\x8D" "a \x9F" "ber \x81"},
        {u8"x\u0301", nullptr},
    };
    for (const auto& c : cases) {
        std::string host, problem;
        bool taken = fileLineToHost(c.typed, &host, &problem);
        EXPECT_EQ(c.host != nullptr, taken) << c.typed << ": " << problem;
        if (c.host != nullptr) EXPECT_EQ(c.host, host) << c.typed;
        else EXPECT_NE(std::string::npos, problem.find("U+0301")) << problem;
        std::string typed;
        EXPECT_EQ(taken, terminalLineToHost(c.typed, &typed, &problem)) << c.typed;
    }
}

}  // namespace
