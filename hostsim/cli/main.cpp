/* tessivar-host: a person drives the plug-in on the simulated host.  The
** plug-in (libtessivar.so) is loaded by its entry points on a simulated
** disk made from the samples (a temporary one, or --disk DIR kept from one
** session to the next); commands come from a script, then from the
** terminal, and after each step the host shows what the user would see. */
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "hostsim/cli/commands.h"
#include "hostsim/cli/line_reader.h"
#include "hostsim/cli/machine.h"
#include "hostsim/cli/modal_dialog.h"
#include "hostsim/cli/options.h"
#include "hostsim/cli/session_end.h"
#include "hostsim/cli/shell.h"
#include "hostsim/cli/terminal_answers.h"
#include "hostsim/cli/terminal_text.h"
#include "hostsim/platform/sim_sandbox.h"

namespace {

/* Why the session stops before its end, as the exit status it gives: 0
** while it runs on; 128 + the signal for a signal (Ctrl-C during a script
** 130, a hang-up 129, a request to terminate 143), and 141 for an output
** that was closed, as SIGPIPE would have given.  Whichever way, the session
** still ends in order and the simulated disk is removed. */
int stopStatus;

/* True once the session must stop.  interruptsStop: Ctrl-C counts, as it
** does while a script runs; at the prompt it only abandons a line. */
bool mustStop(bool interruptsStop)
{
    if (stopStatus != 0) return true;
    if (outputLost()) {
        stopStatus = 128 + SIGPIPE;
        /* Standard output is gone; the person may still see this. */
        fprintf(stderr, "tessivar-host: the output was closed; the session ends\n");
    } else if (endingSignal() != 0) {
        stopStatus = 128 + endingSignal();
        printf("tessivar-host: %s; the session ends\n", endingSignal() == SIGHUP ? "hung up" : "terminated");
    } else if (interruptsStop && interruptPending()) {
        stopStatus = 128 + SIGINT;
        printf("tessivar-host: interrupted; the session ends\n");
    }
    fflush(stdout);
    return stopStatus != 0;
}

/* The script's text; false and a one-line message for a file that cannot
** be read or is not text (a NUL byte: a program, an image), whose bytes
** are not echoed to the terminal as a transcript. */
bool readScript(const std::string& path, std::string* text, std::string* problem)
{
    std::error_code failed;
    if (std::filesystem::is_directory(path, failed)) {
        *problem = "the script " + path + " is a folder, not a file of commands: it is not run";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    if (file) contents << file.rdbuf();
    if (!file || file.bad()) {
        *problem = "cannot read the script " + path;
        return false;
    }
    *text = contents.str();
    if (text->find('\0') != std::string::npos) {
        *problem = "the script " + path + " is not text (it holds NUL bytes): it is not run";
        return false;
    }
    /* A byte-order mark, as some editors write at the start of a UTF-8
    ** file, is no part of the first command. */
    if (text->compare(0, 3, "\xEF\xBB\xBF") == 0) text->erase(0, 3);
    return true;
}

/* Runs every line of a stream, showing each as "> line" (comments as
** written), as a transcript.  A script file is UTF-8; standard input has
** the terminal's encoding. */
void runTranscript(std::istream& input, bool file)
{
    std::string line;
    while (!cliShell.quit && !mustStop(true) && std::getline(input, line)) {
        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos) {
            printf("\n");
            continue;
        }
        if (line[first] == '#') printf("%s\n", line.c_str() + first);
        else printf("> %s\n", line.c_str() + first);
        fflush(stdout);
        if (line[first] == '#') continue;
        std::string hostLine, problem;
        if (file ? fileLineToHost(line, &hostLine, &problem) : terminalLineToHost(line, &hostLine, &problem))
            runCommandLine(hostLine);
        else
            sayUtf8Error(problem + ": the line is not run");
    }
    mustStop(true);   /* a read cut short by a signal ends the loop too */
}

/* Where the history of commands is kept: in a kept disk's folder, beside
** its drive, so it goes with that disk; else in the user's state folder
** ($XDG_STATE_HOME, or ~/.local/state), as line editors keep theirs.  ""
** when there is no such folder to be had. */
std::string historyPath(const CliOptions& options)
{
    if (!options.disk.empty()) return simSandboxRoot() + "/history";
    const char* state = getenv("XDG_STATE_HOME");
    const char* home = getenv("HOME");
    std::string folder;
    if (state != nullptr && *state == '/') folder = state;
    else if (home != nullptr && *home == '/') folder = std::string(home) + "/.local/state";
    else return std::string();
    folder += "/tessivar-host";
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    return std::filesystem::is_directory(folder, failed) ? folder + "/history" : std::string();
}

/* The person at the terminal: a prompt per line, with line editing and
** history; questions and modal dialogs are asked there. */
void runTerminal(void)
{
    cliShell.readLine = readTerminalLine;
    askAtTerminal(true);
    printf("Type help for the commands, quit to end.\n");
    std::string line;
    for (;;) {
        if (mustStop(false)) break;
        if (cliShell.quit) {
            if (mayEndSession()) break;
            cliShell.quit = false;
        }
        CliLineResult result = readTerminalLine("tessivar> ", &line, true);
        if (result == CLI_LINE_INTERRUPTED) continue;   /* the line is abandoned */
        if (result == CLI_LINE_GONE) {
            /* No one is left to ask: what is unsaved is named, and lost. */
            printf("\n");
            mayEndSession();
            break;
        }
        if (result == CLI_LINE_END) {
            printf("\n");
            if (mayEndSession()) break;
            continue;
        }
        runCommandLine(line);
    }
    askAtTerminal(false);
    cliShell.readLine = nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    useTerminalLocale();
    CliOptions options;
    std::string problem;
    if (!parseOptions(argc, argv, &options, &problem)) {
        fprintf(stderr, "tessivar-host: %s\n", problem.c_str());
        return 2;
    }
    if (options.help) {
        fputs(usageText(), stdout);
        return 0;
    }
    std::string scriptText;
    if (!options.script.empty() && !readScript(options.script, &scriptText, &problem)) {
        fprintf(stderr, "tessivar-host: %s\n", problem.c_str());
        return 2;
    }

    /* From before the disk is made to after it is removed, no signal ends
    ** the host on the spot. */
    catchInterrupts();
    std::vector<std::string> warnings;
    bool reused = false;
    if (!setUpMachine(options, &warnings, &problem, &reused)) {
        fprintf(stderr, "tessivar-host: %s\n", problem.c_str());
        tearDownMachine(!options.disk.empty());   /* a folder of the person's stays */
        return 2;
    }
    printf("tessivar-host: the plug-in %s on a simulated host\n", options.module.c_str());
    if (reused)
        printf("tessivar-host: the simulated disk of %s, as the last session left it\n", simSandboxRoot().c_str());
    else
        printf("tessivar-host: disk C:\\Host\\fminit holds %s, C:\\Home\\letter.doc the user's letter\n",
               options.samples.c_str());
    fflush(stdout);
    for (const std::string& warning : warnings) sayWarning(warning);
    watchModalDialogs();
    askAtTerminal(false);

    bool terminal = isatty(0) != 0;
    if (!options.script.empty() && !mustStop(true)) {
        std::istringstream script(scriptText);
        runTranscript(script, true);
    }
    int scriptErrors = cliShell.errors;
    bool atTerminal = false;
    /* Standard input follows the script with --interactive (or is the
    ** script when none is named): at a prompt on a terminal, read as more
    ** of the script from a pipe or a file. */
    if (!cliShell.quit && !mustStop(true) && (options.script.empty() || options.interactive) && !terminal) {
        runTranscript(std::cin, false);
    } else if (!cliShell.quit && !mustStop(true) && terminal && (options.interactive || options.script.empty())) {
        keepHistoryIn(historyPath(options));
        runTerminal();
        atTerminal = true;
    }
    /* A script's end (or its quit) with unsaved changes is one more error;
    ** at the terminal the person was asked. */
    if (!atTerminal && !mustStop(false)) {
        reportUnusedAnswers();
        mayEndSession();
    }
    if (!atTerminal) scriptErrors = cliShell.errors;

    /* Why the session stops is said before where the disk is: that is the
    ** last line, however the session ended. */
    bool stopped = mustStop(false);
    bool kept = options.keepDisk || !options.disk.empty();
    std::string disk = tearDownMachine(kept);
    if (kept) printf("tessivar-host: the simulated disk is kept in %s\n", disk.c_str());
    else printf("tessivar-host: the simulated disk was removed\n");
    fflush(stdout);
    if (stopped) return stopStatus;
    return scriptErrors > 0 ? 1 : 0;
}
