/* The lines a person types at the terminal: the tessivar> prompt and the
** answers to the plug-in's questions, with line editing and a history of
** commands when the host is built with libedit. */
#ifndef TESSIVAR_HOSTSIM_CLI_LINE_READER_H
#define TESSIVAR_HOSTSIM_CLI_LINE_READER_H

#include <string>

#include "hostsim/cli/shell.h"

/* Shows prompt and reads one line from standard input, which is a
** terminal.  remember: the line goes into the history (the up and down
** keys step through it).  The prompt and the line are in the host's
** character set; a line it cannot hold is refused with a message and read
** again.  Ctrl-C abandons the line being typed (CLI_LINE_INTERRUPTED); a
** hang-up or a request to terminate is taken as the end of input, so the
** session still ends in order. */
CliLineResult readTerminalLine(const std::string& prompt, std::string* line, bool remember);

/* Catches Ctrl-C (SIGINT), hang-up and termination for the whole run: none
** of them ends the host on the spot, which would leave the simulated disk
** behind. */
void catchInterrupts(void);

/* Ctrl-C was pressed, or the run was asked to end, since the last call;
** for the lines of a script, which are not read at a prompt. */
bool interruptPending(void);

#endif
