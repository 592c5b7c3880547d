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
** again.  Ctrl-C abandons the line being typed (CLI_LINE_INTERRUPTED);
** Ctrl-D on an empty line is the end of input (CLI_LINE_END), after which
** the person may still type; a hang-up, a request to terminate or a
** terminal that is gone give CLI_LINE_GONE, so the session ends in order. */
CliLineResult readTerminalLine(const std::string& prompt, std::string* line, bool remember);

/* The file the history of commands is kept in from one session to the
** next; "" keeps it for this session only.  Read at the first prompt. */
void keepHistoryIn(const std::string& path);

/* Catches Ctrl-C (SIGINT), hang-up (SIGHUP) and termination (SIGTERM) for
** the whole run, and ignores SIGPIPE, so that a write to a closed pipe
** fails (EPIPE) instead: none of them ends the host on the spot, which
** would leave the simulated disk behind.  Ctrl-Z (SIGTSTP) at the prompt
** gives the terminal back as it was before the host is stopped; after fg
** the prompt comes again. */
void catchInterrupts(void);

/* Ctrl-C was pressed since the last call; for the lines of a script, which
** are not read at a prompt. */
bool interruptPending(void);

/* The signal that asked the host to end (SIGHUP or SIGTERM), 0 for none. */
int endingSignal(void);

#endif
