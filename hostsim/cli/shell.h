/* The running session of tessivar-host: what the person's commands share,
** and the lines it prints.  Everything goes to standard output, in order:
** the transcript of a script shows each command with what followed it.
** The session's texts are in the host's character set, converted to the
** terminal's as they are printed (terminal_text.h). */
#ifndef TESSIVAR_HOSTSIM_CLI_SHELL_H
#define TESSIVAR_HOSTSIM_CLI_SHELL_H

#include <stddef.h>

#include <string>

/* What reading a line at the terminal gave. */
enum CliLineResult {
    CLI_LINE_READ,             /* a line */
    CLI_LINE_END,              /* the end of input (Ctrl-D): the person may type on */
    CLI_LINE_INTERRUPTED,      /* Ctrl-C: the line being typed is abandoned */
    CLI_LINE_GONE              /* no more lines will come: the terminal hung up, or
                               ** the host was told to end (SIGHUP, SIGTERM) */
};

/* Reads one line typed by the person after showing prompt; remember puts
** it in the history that the arrow keys step through.  The prompt and the
** line are in the host's character set. */
typedef CliLineResult (*CliLineReader)(const std::string& prompt, std::string* line, bool remember);

struct CliShell {
    bool   started;        /* the plug-in's start-up returned 0 */
    bool   stopped;        /* ApiClientShutdown was called */
    bool   trace;          /* print each step's requests */
    bool   quit;           /* the person asked to end the session */
    int    errors;         /* error lines printed */
    size_t stepLogBegin;   /* the requests of the last step: [begin, end) in the log */
    size_t stepLogEnd;
    /* What the plug-in said and the host noticed, printed so far: a step
    ** prints the rest in the order it came, and a modal dialog or a
    ** question prints what came before it first. */
    size_t notesReported;
    size_t alertsReported, promptsReported, consoleReported, violationsReported;
    int    bailOutsReported;
    size_t linesPrinted;   /* lines the session printed, for telling a silent step */
    bool   outcomeSaid;    /* the step's command told what came of it (sayOutcome) */
    /* What the step's command knows that a step which shows nothing
    ** should add (a click in a dialog whose list has no selection); the
    ** command sets it, each line clears it. */
    std::string silentNote;
    /* The person at the terminal (main sets it when input is a terminal);
    ** null: no one is asked, scripts queue their answers. */
    CliLineReader readLine;
    /* Not null: what the session prints is appended here instead (tests). */
    std::string* capture;
    /* Standard output is gone (a closed pipe: head has read what it
    ** wanted): nothing more can be shown, and the session ends. */
    bool   outputLost;
};

/* The one session, owned by main. */
extern CliShell cliShell;

/* True once a write to standard output has failed (EPIPE when the reader
** of a pipe has gone); the session then ends in order. */
bool outputLost(void);

/* Text printed as it is (converted for the terminal). */
void sayText(const std::string& text);
/* "  text": a line of what happened.  Each line of a text that holds
** several starts with the same indentation. */
void sayLine(const std::string& text);
/* A line that tells what came of the person's action ("saved ...", "the
** plug-in cancelled the close ..."): a step that says it is not silent. */
void sayOutcome(const std::string& text);
/* "error: text" on one line; counted. */
void sayError(const std::string& text);
/* "warning: text" on one line. */
void sayWarning(const std::string& text);
/* A line, and an error, whose text is UTF-8 of this machine (a file's
** contents, a refused line) rather than the host's. */
void sayUtf8Line(const std::string& text);
void sayUtf8Error(const std::string& text);

/* A text shown on one line: quoted, with newlines and control bytes escaped. */
std::string quotedText(const std::string& text);

#endif
