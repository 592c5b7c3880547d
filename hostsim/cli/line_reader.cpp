/* Reading the person's lines: libedit's readline interface does the key
** handling and the history.  Built without it, a plain line is read. */
#include "hostsim/cli/line_reader.h"

#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "hostsim/cli/shell.h"
#include "hostsim/cli/terminal_text.h"

#ifdef TESSIVAR_HAVE_LIBEDIT
#include <editline/readline.h>
#else
#include <iostream>
#endif

namespace {

/* Set by the signal handler, taken by the reader: interrupted by Ctrl-C,
** ended by the signal that asks the host to end. */
volatile sig_atomic_t interrupted;
volatile sig_atomic_t ended;

void onSignal(int signal)
{
    if (signal == SIGINT) interrupted = 1;
    else ended = signal;
}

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
    signal(SIGPIPE, SIG_IGN);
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

CliLineResult readTerminalLine(const std::string& prompt, std::string* line, bool remember)
{
    static bool ready = false;
    static std::string lastRemembered;
    if (!ready) {
        /* The name ~/.editrc sections may select. */
        rl_readline_name = "tessivar-host";
        /* The line editor's own signal handling would put its handler in
        ** front of ours and, on each Ctrl-C, send the signal again to the
        ** whole process group (kill(0, SIGINT)): to a parent shell too,
        ** which may end and take the terminal with it.  Ours is the one
        ** handler: the read comes back and the line is abandoned. */
        rl_catch_signals = 0;
        using_history();
        ready = true;
    }
    for (;;) {
        if (ended) return CLI_LINE_GONE;
        interrupted = 0;   /* a Ctrl-C while a step ran abandons nothing */
        fflush(stdout);
        char* text = readline(hostToTerminal(prompt).c_str());
        if (text == nullptr) return noLine();
        std::string typed = text;
        free(text);
        /* A command typed again in a row is one history entry, as in a
        ** shell; a refused one is there too, to be mended. */
        if (remember && typed.find_first_not_of(" \t") != std::string::npos && typed != lastRemembered) {
            add_history(typed.c_str());
            lastRemembered = typed;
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
