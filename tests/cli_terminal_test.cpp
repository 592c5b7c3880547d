// tessivar-host at a terminal: the built executable runs on a
// pseudo-terminal, and keys are typed at its prompt as a person would.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hostsim/build_paths.h"

#if defined(TESSIVAR_HAVE_HOST) && defined(TESSIVAR_HOST_HAS_LIBEDIT)

namespace {

// The lines the host printed on their own: a line begins after a newline
// and ends at the terminal's carriage return.
bool printedLine(const std::string& output, const std::string& line)
{
    return output.find("\n" + line + "\r\n") != std::string::npos;
}

struct Terminal {
    pid_t       child = -1;
    int         master = -1;
    std::string seen;   // everything the host wrote since the last wait

    // Starts the host with no script: it goes straight to its prompt.
    // temporary: the folder its simulated disk is made in.
    // disk: a --disk folder for it.
    bool start(const std::string& temporary = std::string(), const std::string& disk = std::string())
    {
        std::string samples = std::string(buildSourceDir) + "/samples";
        struct winsize size = {24, 100, 0, 0};
        child = forkpty(&master, nullptr, nullptr, &size);
        if (child < 0) return false;
        if (child == 0) {
            setenv("TERM", "xterm", 1);
            setenv("HOME", "/nonexistent", 1);   // no ~/.editrc of the machine's user, no history kept there
            unsetenv("XDG_STATE_HOME");
            if (!temporary.empty()) setenv("TMPDIR", temporary.c_str(), 1);
            if (disk.empty()) execl(buildHostPath, buildHostPath, "--samples", samples.c_str(), (char*)nullptr);
            else execl(buildHostPath, buildHostPath, "--samples", samples.c_str(), "--disk", disk.c_str(), (char*)nullptr);
            _exit(127);
        }
        return true;
    }

    // Starts the host under a parent shell in the same process group, as
    // a script that runs it and goes on afterwards: bash -c 'SHELL'
    // with the host's command line as "$@".
    bool startUnderShell(const std::string& shell)
    {
        std::string samples = std::string(buildSourceDir) + "/samples";
        struct winsize size = {24, 100, 0, 0};
        child = forkpty(&master, nullptr, nullptr, &size);
        if (child < 0) return false;
        if (child == 0) {
            setenv("TERM", "xterm", 1);
            setenv("HOME", "/nonexistent", 1);
            unsetenv("XDG_STATE_HOME");
            execl("/bin/bash", "bash", "-c", shell.c_str(), "parent", buildHostPath, "--samples",
                  samples.c_str(), (char*)nullptr);
            _exit(127);
        }
        return true;
    }

    // The process the parent shell started (the host); -1 when none is
    // seen within ten seconds.
    pid_t shellChild()
    {
        std::string path = "/proc/" + std::to_string(child) + "/task/" + std::to_string(child) + "/children";
        for (int waited = 0; waited < 1000; waited++) {
            FILE* file = fopen(path.c_str(), "r");
            if (file == nullptr) return -1;
            long pid = -1;
            int got = fscanf(file, "%ld", &pid);
            fclose(file);
            if (got == 1) return (pid_t)pid;
            usleep(10000);
        }
        return -1;
    }

    // The process started here (the host, or its parent shell) is still
    // running.
    bool running()
    {
        return child > 0 && waitpid(child, nullptr, WNOHANG) == 0;
    }

    // Reads until what the host wrote passes the test; false after ten
    // quiet seconds or at the end of its output.
    template <typename Test>
    bool readUntil(Test passes)
    {
        while (!passes(seen)) {
            struct pollfd ready = {master, POLLIN, 0};
            if (poll(&ready, 1, 10000) <= 0) return false;
            char buffer[4096];
            ssize_t got = read(master, buffer, sizeof buffer);
            if (got <= 0) return false;
            seen.append(buffer, (size_t)got);
        }
        return true;
    }

    // Until the host has written nothing for a while: the line editor is
    // back waiting for a key.  A Ctrl-C is pressed then, as a person would:
    // one sent while the editor is still echoing the last key reaches it
    // between two reads, where a signal cannot cut a read short.
    void settle()
    {
        struct pollfd ready = {master, POLLIN, 0};
        while (poll(&ready, 1, 200) > 0) {
            char buffer[4096];
            ssize_t got = read(master, buffer, sizeof buffer);
            if (got <= 0) return;
            seen.append(buffer, (size_t)got);
        }
    }

    // The prompt, and the line editor holding the terminal: it shows the
    // prompt first and takes the terminal out of line mode afterwards, and
    // keys typed in between would reach the terminal's own line mode.
    bool waitForPrompt()
    {
        bool prompted = readUntil([](const std::string& text) {
            static const std::string prompt = "tessivar> ";
            return text.size() >= prompt.size() &&
                   text.compare(text.size() - prompt.size(), prompt.size(), prompt) == 0;
        });
        return prompted && lineEditorHolds();
    }

    // The line editor has taken the terminal out of line mode (ten seconds
    // at most).
    bool lineEditorHolds()
    {
        for (int waited = 0; waited < 10000; waited++) {
            struct termios mode;
            if (tcgetattr(master, &mode) != 0) return false;
            if ((mode.c_lflag & ICANON) == 0) return true;
            usleep(1000);
        }
        return false;
    }

    // Types keys; true when the host then prints line on a line of its own
    // and comes back to its prompt.  (The prompt alone is no sign: the line
    // editor redraws it as it recalls lines.)
    bool typeAndSee(const std::string& keys, const std::string& line)
    {
        seen.clear();
        if (write(master, keys.data(), keys.size()) != (ssize_t)keys.size()) return false;
        bool printed = readUntil([&line](const std::string& text) { return printedLine(text, line); });
        size_t end = seen.find("\n" + line + "\r\n") + line.size() + 3;
        seen.erase(0, printed ? end : 0);
        return printed && waitForPrompt();
    }

    // Types keys; true when what the host then writes holds text and comes
    // back to prompt (the tessivar> prompt, or one of the plug-in's
    // questions) with the line editor holding the terminal.
    bool typeAndFind(const std::string& keys, const std::string& text,
                     const std::string& prompt = "tessivar> ")
    {
        seen.clear();
        if (write(master, keys.data(), keys.size()) != (ssize_t)keys.size()) return false;
        bool found = readUntil([&](const std::string& written) {
            size_t at = written.find(text);
            return at != std::string::npos && written.size() >= prompt.size() &&
                   written.compare(written.size() - prompt.size(), prompt.size(), prompt) == 0;
        });
        return found && lineEditorHolds();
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

TEST(CliTerminal, ThePromptEditsLinesAndRecallsThem)
{
    Terminal terminal;
    if (!terminal.start()) GTEST_SKIP() << "this machine gives no pseudo-terminal";
    ASSERT_TRUE(terminal.waitForPrompt()) << terminal.seen;

    // Two left arrows and an inserted letter: the line as edited runs.
    ASSERT_TRUE(terminal.typeAndSee("echo abc\x1b[D\x1b[DX\r", "aXbc")) << terminal.seen;
    ASSERT_TRUE(terminal.typeAndSee("echo second\r", "second")) << terminal.seen;
    // Up twice recalls the line before last, as edited.
    ASSERT_TRUE(terminal.typeAndSee("\x1b[A\x1b[A\r", "aXbc")) << terminal.seen;
    // Up twice, then rub out the end of the recalled line.
    ASSERT_TRUE(terminal.typeAndSee("\x1b[A\x1b[A\x7f\x7f\x7f\r", "sec")) << terminal.seen;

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

// What the person types is in the terminal's encoding (UTF-8 here, where the
// environment names no locale) and reaches the plug-in in the host's: é
// finds "Électrique Avertissement" of the sample library, a name typed at the
// plug-in's prompt is saved as the same characters, and a character the
// host's set lacks is refused where it is typed.
TEST(CliTerminal, AccentedLettersReachThePlugInAsTheHostsCharacters)
{
    const char* locale = getenv("LC_ALL");
    std::string before = locale != nullptr ? locale : "";
    setenv("LC_ALL", "C", 1);
    Terminal terminal;
    bool started = terminal.start();
    if (locale != nullptr) setenv("LC_ALL", before.c_str(), 1);
    else unsetenv("LC_ALL");
    if (!started) GTEST_SKIP() << "this machine gives no pseudo-terminal";
    ASSERT_TRUE(terminal.waitForPrompt()) << terminal.seen;

    ASSERT_TRUE(terminal.typeAndFind("start\r", "started")) << terminal.seen;
    ASSERT_TRUE(terminal.typeAndFind("open C:\\Home\\letter.doc\r", "opened")) << terminal.seen;
    ASSERT_TRUE(terminal.typeAndFind("command Quick Insert\r", "status line: \"Exp: \"")) << terminal.seen;
    ASSERT_TRUE(terminal.typeAndFind(u8"type é\r", u8"status line: \"Exp: Électrique Avertissement\"")) << terminal.seen;
    ASSERT_TRUE(terminal.typeAndFind(u8"type ☺\r",
                                     u8"error: \"☺\": U+263A is not in the host's character set (Mac OS Roman): "
                                     u8"the line is not taken")) << terminal.seen;
    ASSERT_TRUE(terminal.typeAndFind("key escape\r", "status line: \"\"")) << terminal.seen;

    ASSERT_TRUE(terminal.typeAndFind("select \"Yours sincerely,\"\r", "selection")) << terminal.seen;
    const char* answer = "(Enter keeps it, a lone . cancels): ";
    ASSERT_TRUE(terminal.typeAndFind("command NewExpression\r", "prompt: Enter a short name for expression", answer)) << terminal.seen;
    ASSERT_TRUE(terminal.typeAndFind(u8"Grüße ☺\r", u8"error: \"☺\"", answer)) << terminal.seen;
    // Typed with the accent after its letter (u, then U+0308): one ü.
    ASSERT_TRUE(terminal.typeAndFind(u8"Gru\u0308ße\r", "C:\\Home\\vorn.lib (id 1003, hidden): its content changed")) << terminal.seen;
    ASSERT_TRUE(terminal.typeAndFind("cat C:\\Home\\vorn.lib\r", u8"<element def=\"Name\">Grüße</element>"))
        << terminal.seen;

    terminal.seen.clear();
    ASSERT_EQ(5, (int)write(terminal.master, "quit\r", 5));
    terminal.readUntil([](const std::string&) { return false; });   // to the end of its output
    int status = terminal.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// The folders a test's simulated disks are made in, empty and removed after.
struct TemporaryFolder {
    std::string path;

    TemporaryFolder()
    {
        char name[] = "/tmp/tessivar-terminal-XXXXXX";
        if (mkdtemp(name) != nullptr) path = name;
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    bool empty() const { return std::filesystem::is_empty(path); }
};

TEST(CliTerminal, CtrlCAbandonsTheLineAndCtrlDEndsTheSessionRemovingTheDisk)
{
    TemporaryFolder disks;
    ASSERT_FALSE(disks.path.empty());
    Terminal terminal;
    if (!terminal.start(disks.path)) GTEST_SKIP() << "this machine gives no pseudo-terminal";
    ASSERT_TRUE(terminal.waitForPrompt()) << terminal.seen;
    EXPECT_FALSE(disks.empty()) << "the simulated disk is there while the session runs";

    // Half a line, then Ctrl-C: the line is dropped, the host goes on.
    terminal.seen.clear();
    ASSERT_EQ(10, (int)write(terminal.master, "echo lost ", 10));
    ASSERT_TRUE(terminal.readUntil([](const std::string& text) { return text.find("lost ") != std::string::npos; }));
    terminal.settle();
    ASSERT_EQ(1, (int)write(terminal.master, "\x03", 1));
    ASSERT_TRUE(terminal.waitForPrompt()) << terminal.seen;
    ASSERT_TRUE(terminal.typeAndSee("echo kept\r", "kept")) << terminal.seen;
    EXPECT_FALSE(printedLine(terminal.seen, "lost"));

    // Ctrl-D at the prompt: the session ends in order.
    ASSERT_EQ(1, (int)write(terminal.master, "\x04", 1));
    struct pollfd ready = {terminal.master, POLLIN, 0};
    while (poll(&ready, 1, 10000) > 0) {
        char buffer[512];
        if (read(terminal.master, buffer, sizeof buffer) <= 0) break;
    }
    int status = terminal.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(disks.empty()) << "the simulated disk is removed";
}

// Ctrl-C only ever abandons the line or answers no or cancel: at the
// prompt, in the middle of a line, at the plug-in's prompt and at the
// question that ends a session with unsaved changes.  The host runs under a
// shell that goes on after it, as scripts/run.sh once did: the keys' signal
// reaches both, and both are still there afterwards.
TEST(CliTerminal, CtrlCNeverEndsTheSessionNorItsParentShell)
{
    Terminal terminal;
    if (!terminal.startUnderShell("\"$@\"; echo \"parent: the host ended with status $?\""))
        GTEST_SKIP() << "this machine gives no pseudo-terminal";
    ASSERT_TRUE(terminal.waitForPrompt()) << terminal.seen;
    const char* answer = "(Enter keeps it, a lone . cancels): ";
    const char* ending = "end the session without them? [yes/no]: ";
    const struct {
        const char* what;
        std::vector<std::string> lines;   // run first, each to the prompt
        const char* keys;      // typed before the Ctrl-C
        const char* waitFor;   // what the host shows before the Ctrl-C
        const char* prompt;    // where it stops before the Ctrl-C
        const char* after;     // what the Ctrl-C gives
    } cases[] = {
        {"at the prompt", {}, "", "", "tessivar> ", "^C"},
        {"mid-line", {}, "echo lost ", "lost ", "lost ", "^C"},
        {"again at once", {}, "", "", "tessivar> ", "^C"},
        {"at the plug-in's prompt", {"start", "open C:\\Home\\letter.doc", "select \"Yours sincerely,\""},
         "command NewExpression\r", "prompt: Enter a short name", answer, "-> cancelled (Ctrl-C)"},
        {"at the question that ends the session", {"type Regards,"}, "quit\r",
         "unsaved changes in C:\\Home\\letter.doc", ending, "the session goes on"},
    };
    for (const auto& c : cases) {
        for (const std::string& line : c.lines)
            ASSERT_TRUE(terminal.typeAndFind(line + "\r", "")) << c.what << ": " << line << "\n" << terminal.seen;
        terminal.seen.clear();
        if (*c.keys != 0) {
            ASSERT_EQ((ssize_t)strlen(c.keys), write(terminal.master, c.keys, strlen(c.keys))) << c.what;
            ASSERT_TRUE(terminal.readUntil([&c](const std::string& text) {
                size_t at = text.find(c.waitFor);
                return at != std::string::npos && text.size() >= strlen(c.prompt) &&
                       text.compare(text.size() - strlen(c.prompt), strlen(c.prompt), c.prompt) == 0;
            })) << c.what << "\n" << terminal.seen;
            ASSERT_TRUE(terminal.lineEditorHolds()) << c.what;
        }
        terminal.settle();
        ASSERT_TRUE(terminal.typeAndFind("\x03", c.after)) << c.what << "\n" << terminal.seen;
        ASSERT_TRUE(terminal.typeAndSee("echo still here\r", "still here")) << c.what << "\n" << terminal.seen;
        EXPECT_TRUE(terminal.running()) << c.what << ": the parent shell ended";
        EXPECT_FALSE(printedLine(terminal.seen, "lost")) << c.what;
    }

    // Ending in order: asked again about the letter, yes; then the shell
    // goes on after the host.
    terminal.seen.clear();
    ASSERT_TRUE(terminal.typeAndFind("quit\r", "unsaved changes", ending)) << terminal.seen;
    ASSERT_EQ(4, (int)write(terminal.master, "yes\r", 4));
    ASSERT_TRUE(terminal.readUntil([](const std::string& text) {
        return text.find("parent: the host ended with status 0") != std::string::npos;
    })) << terminal.seen;
    EXPECT_NE(std::string::npos, terminal.seen.find("the simulated disk was removed")) << terminal.seen;
    int status = terminal.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Ctrl-D answers no or cancel wherever the host asks, the question that
// ends a session with unsaved changes too: the session goes on, and the
// next Ctrl-D at the prompt asks again.
TEST(CliTerminal, CtrlDAnswersNoEvenWhenTheSessionWouldEnd)
{
    TemporaryFolder disks;
    ASSERT_FALSE(disks.path.empty());
    Terminal terminal;
    if (!terminal.start(disks.path)) GTEST_SKIP() << "this machine gives no pseudo-terminal";
    ASSERT_TRUE(terminal.waitForPrompt()) << terminal.seen;
    const char* answer = "(Enter keeps it, a lone . cancels): ";
    const char* ending = "end the session without them? [yes/no]: ";
    ASSERT_TRUE(terminal.typeAndFind("start\r", "started")) << terminal.seen;
    ASSERT_TRUE(terminal.typeAndFind("open C:\\Home\\letter.doc\r", "opened")) << terminal.seen;
    ASSERT_TRUE(terminal.typeAndFind("select \"Yours sincerely,\"\r", "selection")) << terminal.seen;
    ASSERT_TRUE(terminal.typeAndFind("command NewExpression\r", "prompt: Enter a short name", answer)) << terminal.seen;
    terminal.settle();
    ASSERT_TRUE(terminal.typeAndFind("\x04", "-> cancelled (end of input)")) << terminal.seen;

    ASSERT_TRUE(terminal.typeAndFind("type Regards,\r", "into the document")) << terminal.seen;
    ASSERT_TRUE(terminal.typeAndFind("quit\r", "unsaved changes in C:\\Home\\letter.doc", ending)) << terminal.seen;
    terminal.settle();
    ASSERT_TRUE(terminal.typeAndFind("\x04", "the session goes on")) << terminal.seen;
    EXPECT_EQ(std::string::npos, terminal.seen.find("the session ends without them")) << terminal.seen;
    ASSERT_TRUE(terminal.typeAndSee("echo still here\r", "still here")) << terminal.seen;
    EXPECT_FALSE(disks.empty()) << "the session and its disk are still there";

    // Ctrl-D at the empty prompt: asked again, and yes ends the session.
    terminal.settle();
    ASSERT_TRUE(terminal.typeAndFind("\x04", "unsaved changes in C:\\Home\\letter.doc", ending)) << terminal.seen;
    terminal.seen.clear();
    ASSERT_EQ(4, (int)write(terminal.master, "yes\r", 4));
    terminal.readUntil([](const std::string&) { return false; });   // to the end of its output
    EXPECT_NE(std::string::npos, terminal.seen.find("the simulated disk was removed")) << terminal.seen;
    int status = terminal.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(disks.empty()) << "the simulated disk is removed";
}

// "Save Expression?" is answered only by what the person types: Ctrl-C
// and a first Ctrl-D ask again, saying what yes and no do; a typed no, or
// Ctrl-D twice, gives the expression up, and that is told.  The question
// shows the edit window as it finds it, also when all it holds is a New...
// whose name was cancelled.
TEST(CliTerminal, AnExpressionIsGivenUpOnlyByATypedNoAndThatIsTold)
{
    Terminal terminal;
    if (!terminal.start()) GTEST_SKIP() << "this machine gives no pseudo-terminal";
    ASSERT_TRUE(terminal.waitForPrompt()) << terminal.seen;
    const char* answer = "(Enter keeps it, a lone . cancels): ";
    const char* question = "answer [yes/no]: ";
    const char* shown = "the plug-in's edit window, as the question finds it";
    const char* told = "the edit window's expression was not stored in the library (the question was answered no)";
    const char* meaning = "yes stores the expression in the edit window in the library, no gives up the expression "
                          "in the edit window; type yes or no";
    ASSERT_TRUE(terminal.typeAndFind("start\r", "started")) << terminal.seen;
    ASSERT_TRUE(terminal.typeAndFind("open C:\\Home\\letter.doc\r", "opened")) << terminal.seen;
    ASSERT_TRUE(terminal.typeAndFind("select \"Yours sincerely,\"\r", "selection")) << terminal.seen;
    ASSERT_TRUE(terminal.typeAndFind("command ExpressionLib\r", "Expression Library")) << terminal.seen;

    // New..., its name cancelled: the window keeps a nameless expression.
    ASSERT_TRUE(terminal.typeAndFind("click 1\r", "prompt: Enter a short name", answer)) << terminal.seen;
    terminal.settle();
    ASSERT_TRUE(terminal.typeAndFind("\x03", "-> cancelled (Ctrl-C)")) << terminal.seen;

    // New... again: asked about that one, shown first; Ctrl-C asks again,
    // and a typed no gives it up.
    ASSERT_TRUE(terminal.typeAndFind("click 1\r", "question (yes/no): Save Expression?", question)) << terminal.seen;
    size_t window = terminal.seen.find(shown);
    EXPECT_LT(window, terminal.seen.find("question (yes/no): Save Expression?")) << terminal.seen;
    EXPECT_NE(std::string::npos, terminal.seen.find("Name: \r\n", window)) << "its name is empty:\n" << terminal.seen;
    terminal.settle();
    ASSERT_TRUE(terminal.typeAndFind("\x03", std::string("Ctrl-C does not answer this question (it is asked again): ") +
                                                 meaning, question)) << terminal.seen;
    EXPECT_EQ(std::string::npos, terminal.seen.find("-> no")) << terminal.seen;
    ASSERT_TRUE(terminal.typeAndFind("no\r", "prompt: Enter a short name", answer)) << terminal.seen;
    ASSERT_TRUE(terminal.typeAndFind("Sign-off\r", told)) << terminal.seen;

    // Closing the window with the named one: Ctrl-D asks again, a second
    // Ctrl-D answers no, and that is told.
    ASSERT_TRUE(terminal.typeAndFind("close editor\r", "question (yes/no): Save Expression?", question)) << terminal.seen;
    window = terminal.seen.find(shown);
    EXPECT_NE(std::string::npos, terminal.seen.find("Name: Sign-off", window)) << terminal.seen;
    terminal.settle();
    ASSERT_TRUE(terminal.typeAndFind("\x04", "Ctrl-D does not answer this question (a second Ctrl-D answers no)",
                                     question)) << terminal.seen;
    terminal.settle();
    ASSERT_TRUE(terminal.typeAndFind("\x04", told)) << terminal.seen;
    EXPECT_NE(std::string::npos, terminal.seen.find("-> no (Ctrl-D twice)")) << terminal.seen;
    ASSERT_TRUE(terminal.typeAndFind("list\r", "holds 16 expressions")) << terminal.seen;
    EXPECT_EQ(std::string::npos, terminal.seen.find("Sign-off")) << terminal.seen;

    terminal.seen.clear();
    ASSERT_EQ(5, (int)write(terminal.master, "quit\r", 5));
    terminal.readUntil([](const std::string&) { return false; });
    int status = terminal.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << terminal.seen;
}

// The host sends no signal to anyone: a SIGINT given to the host alone
// abandons its line, and the parent shell, which would tell of any SIGINT
// that reached it, hears none (a line editor that sent it on to the whole
// process group would reach it).
TEST(CliTerminal, AnInterruptOfTheHostReachesNoOtherProcess)
{
    Terminal terminal;
    if (!terminal.startUnderShell("trap 'echo \"parent: a SIGINT reached the shell\"' INT; \"$@\"; "
                                  "echo \"parent: the host ended with status $?\""))
        GTEST_SKIP() << "this machine gives no pseudo-terminal";
    ASSERT_TRUE(terminal.waitForPrompt()) << terminal.seen;
    pid_t host = terminal.shellChild();
    ASSERT_GT(host, 0) << "the shell's child is not to be seen in /proc";
    for (const char* keys : {"", "echo lost ", ""}) {
        terminal.seen.clear();
        if (*keys != 0) {
            ASSERT_EQ((ssize_t)strlen(keys), write(terminal.master, keys, strlen(keys)));
            ASSERT_TRUE(terminal.readUntil([](const std::string& text) { return text.find("lost ") != std::string::npos; }));
        }
        // Sent while the line editor still echoes, the signal would fall
        // between two reads, where it cuts none short.
        terminal.settle();
        ASSERT_EQ(0, kill(host, SIGINT));
        ASSERT_TRUE(terminal.readUntil([](const std::string& text) { return text.find("^C") != std::string::npos; }))
            << terminal.seen;
        ASSERT_TRUE(terminal.waitForPrompt()) << terminal.seen;
    }
    ASSERT_TRUE(terminal.typeAndSee("echo kept\r", "kept")) << terminal.seen;
    terminal.seen.clear();
    ASSERT_EQ(5, (int)write(terminal.master, "quit\r", 5));
    ASSERT_TRUE(terminal.readUntil([](const std::string& text) {
        return text.find("parent: the host ended with status 0") != std::string::npos;
    })) << terminal.seen;
    EXPECT_EQ(std::string::npos, terminal.seen.find("parent: a SIGINT reached the shell")) << terminal.seen;
    terminal.finish();
}

// Read to the end of what the host writes; its exit status.
int toTheEnd(Terminal& terminal)
{
    terminal.readUntil([](const std::string&) { return false; });
    return terminal.finish();
}

std::string lastLineOf(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    size_t end = text.find_last_of('\n');
    std::string line = end == std::string::npos ? text : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// Ctrl-Z stops the host with the terminal given back; after fg the prompt
// comes again and a line typed is echoed once, as typed.
TEST(CliTerminal, AfterCtrlZAndFgThePromptComesBackAndEchoIsRight)
{
    Terminal terminal;
    if (!terminal.startUnderShell("set -m; \"$@\"; echo \"parent: stopped\"; fg >/dev/null; "
                                  "echo \"parent: the host ended with status $?\""))
        GTEST_SKIP() << "this machine gives no pseudo-terminal";
    ASSERT_TRUE(terminal.waitForPrompt()) << terminal.seen;
    terminal.settle();
    terminal.seen.clear();
    ASSERT_EQ(1, (int)write(terminal.master, "\x1a", 1));
    ASSERT_TRUE(terminal.readUntil([](const std::string& text) { return text.find("parent: stopped") != std::string::npos; }))
        << terminal.seen;
    ASSERT_TRUE(terminal.waitForPrompt()) << "no prompt after fg:\n" << terminal.seen;
    terminal.settle();
    terminal.seen.clear();
    ASSERT_EQ(12, (int)write(terminal.master, "echo abcdef\r", 12));
    ASSERT_TRUE(terminal.readUntil([](const std::string& text) { return printedLine(text, "abcdef"); })) << terminal.seen;
    size_t first = terminal.seen.find("echo abcdef");
    EXPECT_NE(std::string::npos, first) << terminal.seen;
    EXPECT_EQ(std::string::npos, terminal.seen.find("echo abcdef", first + 1)) << "echoed twice:\n" << terminal.seen;
    ASSERT_TRUE(terminal.waitForPrompt()) << terminal.seen;
    terminal.seen.clear();
    ASSERT_EQ(5, (int)write(terminal.master, "quit\r", 5));
    ASSERT_TRUE(terminal.readUntil([](const std::string& text) {
        return text.find("parent: the host ended with status 0") != std::string::npos;
    })) << terminal.seen;
    terminal.finish();
}

// Tab completes the host's words and the disk's names, never the files of
// this machine; the commands typed are there in the next session on the
// same disk.
TEST(CliTerminal, TabCompletesTheHostsWordsAndTheHistoryIsKeptWithTheDisk)
{
    TemporaryFolder disks;
    ASSERT_FALSE(disks.path.empty());
    std::string disk = disks.path + "/disk";
    Terminal terminal;
    if (!terminal.start(std::string(), disk)) GTEST_SKIP() << "this machine gives no pseudo-terminal";
    ASSERT_TRUE(terminal.waitForPrompt()) << terminal.seen;
    ASSERT_TRUE(terminal.typeAndSee("ec\tC:\\hom\tle\t\r", "C:\\Home\\letter.doc")) << terminal.seen;
    ASSERT_TRUE(terminal.typeAndSee("echo /tm\t\r", "/tm")) << "a file of this machine was completed:\n" << terminal.seen;
    ASSERT_TRUE(terminal.typeAndSee("echo remembered\r", "remembered")) << terminal.seen;
    terminal.seen.clear();
    ASSERT_EQ(5, (int)write(terminal.master, "quit\r", 5));
    EXPECT_EQ(0, WEXITSTATUS(toTheEnd(terminal)));

    Terminal next;
    ASSERT_TRUE(next.start(std::string(), disk));
    ASSERT_TRUE(next.waitForPrompt()) << next.seen;
    // Up twice: quit, then the line before it.
    ASSERT_TRUE(next.typeAndSee("\x1b[A\x1b[A\r", "remembered")) << next.seen;
    next.seen.clear();
    ASSERT_EQ(5, (int)write(next.master, "quit\r", 5));
    EXPECT_EQ(0, WEXITSTATUS(toTheEnd(next)));
}

// kill -TERM at the prompt: the last line says where the disk is.
TEST(CliTerminal, AfterATerminateTheLastLineSaysWhereTheDiskIs)
{
    TemporaryFolder disks;
    ASSERT_FALSE(disks.path.empty());
    Terminal terminal;
    if (!terminal.start(disks.path)) GTEST_SKIP() << "this machine gives no pseudo-terminal";
    ASSERT_TRUE(terminal.waitForPrompt()) << terminal.seen;
    terminal.settle();
    terminal.seen.clear();
    ASSERT_EQ(0, kill(terminal.child, SIGTERM));
    int status = toTheEnd(terminal);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 143) << status;
    EXPECT_NE(std::string::npos, terminal.seen.find("tessivar-host: terminated; the session ends")) << terminal.seen;
    EXPECT_EQ("tessivar-host: the simulated disk was removed", lastLineOf(terminal.seen)) << terminal.seen;
    EXPECT_TRUE(disks.empty());
}

}  // namespace

#endif

#ifdef TESSIVAR_HAVE_HOST

namespace {

// Named from its own folder, the plug-in is still found: a name without a
// slash would otherwise be looked up on the system's library path.
TEST(CliModuleOption, APlugInNamedFromTheCurrentFolderLoads)
{
    std::string folder = std::filesystem::path(buildModulePath).parent_path().string();
    std::string name = std::filesystem::path(buildModulePath).filename().string();
    std::string command = "cd '" + folder + "' && printf 'start\\n' | '" + std::string(buildHostPath) +
                          "' --module " + name + " --samples '" + std::string(buildSourceDir) + "/samples' 2>&1";
    FILE* host = popen(command.c_str(), "r");
    ASSERT_NE(nullptr, host);
    std::string out;
    char buffer[4096];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, host)) > 0) out.append(buffer, got);
    int status = pclose(host);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_NE(std::string::npos, out.find("started: ApiClientStartup")) << out;
}

}  // namespace

#endif
