/* The lines a person types at the terminal: the tessivar> prompt and the
** answers to the plug-in's questions, with line editing and a history of
** commands when the host is built with libedit. */
#ifndef TESSIVAR_HOSTSIM_CLI_LINE_READER_H
#define TESSIVAR_HOSTSIM_CLI_LINE_READER_H

#include <string>

/* Shows prompt and reads one line from standard input, which is a
** terminal.  remember: the line goes into the history (the up and down
** keys step through it).  False at the end of input.  The prompt and the
** line are in the host's character set; a line it cannot hold is refused
** with a message and read again. */
bool readTerminalLine(const std::string& prompt, std::string* line, bool remember);

#endif
