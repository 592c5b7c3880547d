/* Reading the person's lines: libedit's readline interface does the key
** handling and the history.  Built without it, a plain line is read. */
#include "hostsim/cli/line_reader.h"

#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "hostsim/cli/commands.h"
#include "hostsim/cli/shell.h"
#include "hostsim/cli/terminal_text.h"
#include "hostsim/platform/sim_charset.h"
#include "hostsim/platform/sim_sandbox.h"

#ifdef TESSIVAR_HAVE_LIBEDIT
#include <ctype.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include <editline/readline.h>
#else
#include <iostream>
#endif

namespace {

/* Set by the signal handler, taken by the reader: interrupted by Ctrl-C,
** ended by the signal that asks the host to end. */
volatile sig_atomic_t interrupted;
volatile sig_atomic_t ended;
volatile sig_atomic_t suspended;   /* Ctrl-Z: stop at the prompt */

void onSignal(int signal)
{
    if (signal == SIGINT) interrupted = 1;
    else if (signal == SIGTSTP) suspended = 1;
    else ended = signal;
}

/* Ctrl-Z: the host stops as a program stopped by the terminal does, with
** the terminal as the line editor left it once the read came back (its
** own mode, echo on), and when it is continued (fg) the read begins again
** with a fresh prompt and the line editor's own mode.  Stopping from the
** handler itself would leave the terminal in the line editor's mode. */
void stopHere(void)
{
    suspended = 0;
    fputs("\n", stdout);
    fflush(stdout);
    signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);   /* stopped here until continued */
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTSTP, &action, nullptr);
}

std::string historyFile;   /* owner: keepHistoryIn */

/* The terminal is no longer there to read from: it hung up (a closed
** window), or standard input is closed.  Ctrl-D leaves it readable. */
bool terminalGone(void)
{
    struct pollfd input = {0, POLLIN, 0};
    if (poll(&input, 1, 0) < 0) return false;
    return (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

/* A read that came back without a line: Ctrl-D, Ctrl-C, or the end of the
** session. */
CliLineResult noLine(void)
{
    if (ended || terminalGone()) return CLI_LINE_GONE;
    if (!interrupted) return CLI_LINE_END;
    interrupted = 0;
    /* The line editor leaves the cursor behind the abandoned text. */
    fputs("^C\n", stdout);
    fflush(stdout);
    return CLI_LINE_INTERRUPTED;
}

/* A typed line the host's character set cannot hold is refused where it
** was typed, and the prompt comes again. */
bool refused(const std::string& typed, std::string* line)
{
    std::string problem;
    if (terminalLineToHost(typed, line, &problem)) return false;
    sayUtf8Error(problem + ": the line is not taken");
    return true;
}

}  // namespace

void catchInterrupts(void)
{
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    /* No SA_RESTART: a read waiting for the person's keys comes back. */
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    /* Only when Ctrl-Z stops a program here: a host started with it
    ** ignored (nohup, a job without job control) keeps it so. */
    struct sigaction before;
    if (sigaction(SIGTSTP, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) sigaction(SIGTSTP, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

void keepHistoryIn(const std::string& path)
{
    historyFile = path;
}

bool interruptPending(void)
{
    bool pending = interrupted;
    interrupted = 0;
    return pending;
}

int endingSignal(void)
{
    return ended;
}

#ifdef TESSIVAR_HAVE_LIBEDIT

namespace {

/* Tab completes the host's own words at the start of a line and the names
** of the simulated disk after a drive (C:\\Ho to C:\\Home\\), never the
** files of this machine, which the host does not take for the disk's.
** Owner: completeLine, which fills it for nextCompletion. */
std::vector<std::string> completions;

char* nextCompletion(const char*, int state)
{
    static size_t next;
    if (state == 0) next = 0;
    if (next >= completions.size()) return nullptr;
    return strdup(completions[next++].c_str());
}

bool startsWithIgnoringCase(const std::string& text, const std::string& start)
{
    return text.size() >= start.size() && sameName(text.substr(0, start.size()), start);
}

/* The disk's entries of the folder a partly typed Windows path is in. */
void completeDiskPath(const std::string& typed)
{
    size_t slash = typed.find_last_of("\\/");
    std::string folder = slash == std::string::npos ? typed.substr(0, 2) + "\\" : typed.substr(0, slash + 1);
    std::string start = slash == std::string::npos ? typed.substr(2) : typed.substr(slash + 1);
    std::string machinePath;
    std::error_code failed;
    if (!simMapPath(folder.c_str(), &machinePath)) return;
    for (const auto& entry : std::filesystem::directory_iterator(machinePath, failed)) {
        std::string name = entry.path().filename().string();
        if (!startsWithIgnoringCase(name, start)) continue;
        std::string hostName;
        SimCharsetProblem problem{0, 0};
        if (!simHostFromUtf8(name, &hostName, &problem)) continue;
        completions.push_back(hostToTerminal(folder + hostName + (entry.is_directory(failed) ? "\\" : "")));
    }
    std::sort(completions.begin(), completions.end());
}

char** completeLine(const char* text, int start, int)
{
    rl_attempted_completion_over = 1;   /* no file names of this machine */
    completions.clear();
    std::string word = text;
    std::string before(rl_line_buffer, (size_t)start);
    if (before.find_first_not_of(" \t") == std::string::npos) {
        for (const std::string& command : commandWords())
            if (startsWithIgnoringCase(command, word)) completions.push_back(command);
    } else if (word.size() >= 2 && isalpha((unsigned char)word[0]) && word[1] == ':') {
        completeDiskPath(word);
    }
    /* A folder is completed to its separator, for the next name to follow. */
    bool folder = completions.size() == 1 && !completions[0].empty() && completions[0].back() == '\\';
    rl_completion_append_character = folder ? '\0' : ' ';
    if (completions.empty()) return nullptr;
    return rl_completion_matches(text, nextCompletion);
}

}  // namespace

CliLineResult readTerminalLine(const std::string& prompt, std::string* line, bool remember)
{
    static bool ready = false;
    static std::string lastRemembered;
    static char wordBreaks[] = " \t";
    if (!ready) {
        /* The name ~/.editrc sections may select. */
        rl_readline_name = "tessivar-host";
        /* The line editor's own signal handling would put its handler in
        ** front of ours and, on each Ctrl-C, send the signal again to the
        ** whole process group (kill(0, SIGINT)): to a parent shell too,
        ** which may end and take the terminal with it.  Ours is the one
        ** handler: the read comes back and the line is abandoned. */
        rl_catch_signals = 0;
        rl_attempted_completion_function = completeLine;
        /* Words break at blanks only: a Windows path is one word. */
        rl_completer_word_break_characters = wordBreaks;
        rl_basic_word_break_characters = wordBreaks;
        using_history();
        stifle_history(1000);
        if (!historyFile.empty()) read_history(historyFile.c_str());
        ready = true;
    }
    for (;;) {
        if (ended) return CLI_LINE_GONE;
        if (suspended) stopHere();
        interrupted = 0;   /* a Ctrl-C while a step ran abandons nothing */
        fflush(stdout);
        char* text = readline(hostToTerminal(prompt).c_str());
        if (text == nullptr && suspended && !ended) {
            stopHere();
            continue;
        }
        if (text == nullptr) return noLine();
        std::string typed = text;
        free(text);
        /* A command typed again in a row is one history entry, as in a
        ** shell; a refused one is there too, to be mended.  The history
        ** file is written at once: a session cut short keeps it too. */
        if (remember && typed.find_first_not_of(" \t") != std::string::npos && typed != lastRemembered) {
            add_history(typed.c_str());
            lastRemembered = typed;
            if (!historyFile.empty()) write_history(historyFile.c_str());
        }
        if (!refused(typed, line)) return CLI_LINE_READ;
    }
}

#else

CliLineResult readTerminalLine(const std::string& prompt, std::string* line, bool)
{
    for (;;) {
        if (ended) return CLI_LINE_GONE;
        interrupted = 0;
        fputs(hostToTerminal(prompt).c_str(), stdout);
        fflush(stdout);
        std::string typed;
        if (!std::getline(std::cin, typed)) {
            CliLineResult result = noLine();
            if (result != CLI_LINE_GONE) {
                /* Ctrl-D or a read cut short: the terminal is still there. */
                std::cin.clear();
                clearerr(stdin);
            }
            return result;
        }
        if (!refused(typed, line)) return CLI_LINE_READ;
    }
}

#endif
