/* Reading the person's lines: libedit's readline interface does the key
** handling and the history.  Built without it, a plain line is read. */
#include "hostsim/cli/line_reader.h"

#include <stdio.h>
#include <stdlib.h>

#include "hostsim/cli/shell.h"
#include "hostsim/cli/terminal_text.h"

#ifdef TESSIVAR_HAVE_LIBEDIT
#include <editline/readline.h>
#else
#include <iostream>
#endif

namespace {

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

#ifdef TESSIVAR_HAVE_LIBEDIT

bool readTerminalLine(const std::string& prompt, std::string* line, bool remember)
{
    static bool ready = false;
    static std::string lastRemembered;
    if (!ready) {
        /* The name ~/.editrc sections may select. */
        rl_readline_name = "tessivar-host";
        using_history();
        ready = true;
    }
    for (;;) {
        fflush(stdout);
        char* text = readline(hostToTerminal(prompt).c_str());
        if (text == nullptr) return false;
        std::string typed = text;
        free(text);
        /* A command typed again in a row is one history entry, as in a
        ** shell; a refused one is there too, to be mended. */
        if (remember && typed.find_first_not_of(" \t") != std::string::npos && typed != lastRemembered) {
            add_history(typed.c_str());
            lastRemembered = typed;
        }
        if (!refused(typed, line)) return true;
    }
}

#else

bool readTerminalLine(const std::string& prompt, std::string* line, bool)
{
    for (;;) {
        fputs(hostToTerminal(prompt).c_str(), stdout);
        fflush(stdout);
        std::string typed;
        if (!std::getline(std::cin, typed)) return false;
        if (!refused(typed, line)) return true;
    }
}

#endif
