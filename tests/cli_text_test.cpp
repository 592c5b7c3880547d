// The command-line host's texts: the host's bytes inside the session,
// UTF-8 (the terminal's encoding in the tests) where they are printed.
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

}  // namespace
