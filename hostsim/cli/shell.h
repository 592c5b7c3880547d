/* The running session of tessivar-host: what the person's commands share,
** and the lines it prints.  Everything goes to standard output, in order:
** the transcript of a script shows each command with what followed it. */
#ifndef TESSIVAR_HOSTSIM_CLI_SHELL_H
#define TESSIVAR_HOSTSIM_CLI_SHELL_H

#include <stddef.h>

#include <string>

struct CliShell {
    bool   started;        /* the plug-in's start-up returned 0 */
    bool   stopped;        /* ApiClientShutdown was called */
    bool   trace;          /* print each step's requests */
    bool   quit;           /* the person asked to end the session */
    int    errors;         /* error lines printed */
    size_t stepLogBegin;   /* the requests of the last step: [begin, end) in the log */
    size_t stepLogEnd;
};

/* The one session, owned by main. */
extern CliShell cliShell;

/* "  text": a line of what happened.  Each line of a text that holds
** several starts with the same indentation. */
void sayLine(const std::string& text);
/* "error: text" on one line; counted. */
void sayError(const std::string& text);
/* "warning: text" on one line. */
void sayWarning(const std::string& text);

/* A text shown on one line: quoted, with newlines and control bytes escaped. */
std::string quotedText(const std::string& text);

#endif
