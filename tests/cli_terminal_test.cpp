// tessivar-host at a terminal: the built executable runs on a
// pseudo-terminal, and keys are typed at its prompt as a person would.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#if defined(TESSIVAR_HOST_PATH) && defined(TESSIVAR_HOST_HAS_LIBEDIT)

namespace {

struct Terminal {
    pid_t       child = -1;
    int         master = -1;
    std::string seen;   // everything the host wrote since the last wait

    // Starts the host with no script: it goes straight to its prompt.
    bool start()
    {
        struct winsize size = {24, 100, 0, 0};
        child = forkpty(&master, nullptr, nullptr, &size);
        if (child < 0) return false;
        if (child == 0) {
            setenv("TERM", "xterm", 1);
            setenv("HOME", "/nonexistent", 1);   // no ~/.editrc of the machine's user
            execl(TESSIVAR_HOST_PATH, TESSIVAR_HOST_PATH, "--samples", TESSIVAR_SOURCE_DIR "/samples",
                  (char*)nullptr);
            _exit(127);
        }
        return true;
    }

    // Reads until the output ends with text; false after ten quiet seconds.
    bool waitFor(const std::string& text)
    {
        for (;;) {
            if (seen.size() >= text.size() && seen.compare(seen.size() - text.size(), text.size(), text) == 0)
                return true;
            struct pollfd ready = {master, POLLIN, 0};
            if (poll(&ready, 1, 10000) <= 0) return false;
            char buffer[4096];
            ssize_t got = read(master, buffer, sizeof buffer);
            if (got <= 0) return false;
            seen.append(buffer, (size_t)got);
        }
    }

    // Types keys, then takes what the host writes up to its next prompt.
    std::string type(const std::string& keys)
    {
        seen.clear();
        EXPECT_EQ((ssize_t)keys.size(), write(master, keys.data(), keys.size()));
        EXPECT_TRUE(waitFor("tessivar> ")) << "no prompt after " << keys << "; seen:\n" << seen;
        return seen;
    }

    // The host's exit status once it has ended by itself (ten seconds at
    // most); -1 when it had to be killed.
    int finish()
    {
        int status = -1;
        for (int waited = 0; child > 0 && waited < 1000; waited++) {
            if (waitpid(child, &status, WNOHANG) == child) {
                child = -1;
                break;
            }
            usleep(10000);
        }
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            status = -1;
        }
        if (master >= 0) close(master);
        return status;
    }
};

// The lines the host printed on their own: a line begins after a newline
// and ends at the terminal's carriage return.
bool printedLine(const std::string& output, const std::string& line)
{
    return output.find("\n" + line + "\r\n") != std::string::npos;
}

TEST(CliTerminal, ThePromptEditsLinesAndRecallsThem)
{
    Terminal terminal;
    if (!terminal.start()) GTEST_SKIP() << "this machine gives no pseudo-terminal";
    ASSERT_TRUE(terminal.waitFor("tessivar> ")) << terminal.seen;

    // Two left arrows and an inserted letter: the line as edited runs.
    EXPECT_TRUE(printedLine(terminal.type("echo abc\x1b[D\x1b[DX\r"), "aXbc"));
    EXPECT_TRUE(printedLine(terminal.type("echo second\r"), "second"));
    // Up twice recalls the line before last, as edited.
    EXPECT_TRUE(printedLine(terminal.type("\x1b[A\x1b[A\r"), "aXbc"));
    // Up twice, then rub out the end of the recalled line.
    EXPECT_TRUE(printedLine(terminal.type("\x1b[A\x1b[A\x7f\x7f\x7f\r"), "sec"));

    terminal.seen.clear();
    ASSERT_EQ(4, (int)write(terminal.master, "quit", 4));
    ASSERT_EQ(1, (int)write(terminal.master, "\r", 1));
    struct pollfd ready = {terminal.master, POLLIN, 0};
    while (poll(&ready, 1, 10000) > 0) {
        char buffer[512];
        if (read(terminal.master, buffer, sizeof buffer) <= 0) break;   // the host has ended
    }
    int status = terminal.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace

#endif
