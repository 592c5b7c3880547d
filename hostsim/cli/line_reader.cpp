/* Reading the person's lines: libedit's readline interface does the key
** handling and the history.  Built without it, a plain line is read. */
#include "hostsim/cli/line_reader.h"

#include <stdio.h>
#include <stdlib.h>

#ifdef TESSIVAR_HAVE_LIBEDIT
#include <editline/readline.h>
#else
#include <iostream>
#endif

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
    fflush(stdout);
    char* text = readline(prompt.c_str());
    if (text == nullptr) return false;
    *line = text;
    free(text);
    /* A command typed again in a row is one history entry, as in a shell. */
    if (remember && line->find_first_not_of(" \t") != std::string::npos && *line != lastRemembered) {
        add_history(line->c_str());
        lastRemembered = *line;
    }
    return true;
}

#else

bool readTerminalLine(const std::string& prompt, std::string* line, bool)
{
    fputs(prompt.c_str(), stdout);
    fflush(stdout);
    return static_cast<bool>(std::getline(std::cin, *line));
}

#endif
