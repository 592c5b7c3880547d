/* The command table and the running of one line: the command, then a report
** of what the step changed. */
#include "hostsim/cli/commands.h"

#include <algorithm>

#include "hostsim/cli/shell.h"
#include "hostsim/cli/step_report.h"
#include "hostsim/host_sim.h"

namespace {

// Declared ahead of the table because its rows hold these handlers' addresses, while commandHelp,
// defined below it, has to walk the finished table.
void commandHelp(const CommandLine& line);
void commandLog(const CommandLine& line);
void commandTrace(const CommandLine& line);
void commandEcho(const CommandLine& line);
void commandQuit(const CommandLine& line);

/* What a command does besides printing. */
enum {
    // The values are separate bits, so a row can join them with | and runCommandLine can test each
    // with &. The row for click has 1 + 2 + 4 = 7; a row with 0 skips the number check, the
    // stopped check and the step report.
    STEP = 1,      /* it may change what the person sees: the report follows
                   ** it and `log` shows its requests */
    NUMBERS = 2,   /* its arguments are numbers or names, never a text */
    // Tested against cliShell.stopped before the handler runs, so a handler with this bit is not
    // entered from runCommandLine while the plug-in is stopped.
    PLUGIN = 4     /* it is for the plug-in alone (its commands, its dialogs):
                   ** refused while it is stopped.  Keys, typing, saves and
                   ** closes are the host's own and work without it. */
};

/* One command of the session. */
struct CliCommand {
    // Compared through sameName, and the first matching row wins, so a second row of the same name
    // would not be reached.
    const char* name;
    // Shown by help, but also a rule: an empty text makes runCommandLine refuse the command when
    // words follow it. A command that takes optional words must therefore have some text here, as
    // show has "[DOC]".
    const char* arguments;
    // A newline starts a continuation line, which commandHelp indents to the summary column. The
    // text itself needs no padding and no newline at its end.
    const char* summary;
    // Returns nothing: after a STEP command, runCommandLine judges the outcome by what changed in
    // cliShell (errors, outcomeSaid, linesPrinted, silentNote).
    void (*run)(const CommandLine& line);
    // STEP, NUMBERS and PLUGIN joined with |, or 0.
    int what;
};

/* name, arguments, what it does, handler, what else */
const CliCommand commandTable[] = {
    {"start", "", "start the plug-in (ApiClientStartup, ApiClientInitialize 1)", commandStart, STEP},
    {"stop", "", "shut the plug-in down (ApiClientShutdown); start starts it again", commandStop, STEP},
    {"command", "CODE|NAME|LABEL", "give a command: 774 ExpressionLib, 775 ExpressionEdit,\n"
                "776 InsertExpression (Quick Insert), 777 NewExpression (Quick New)",
     commandCommand, STEP | NUMBERS | PLUGIN},
    {"type", "TEXT", "type text in the active document (host function 3570); quote it\n"
             "to keep its leading or trailing spaces: type \"  indented\"", commandType, STEP},
    {"key", "CODE|NAME", "press a host function key: next 258, previous 257, insert 559,\n"
            "escape 1 (any other key), keep 2314 (shows what is on screen\n"
            "while it runs), or a code", commandKey, STEP | NUMBERS},
    {"mouse", "CODE", "a mouse action in the active document (notification 44)", commandMouse,
     STEP | NUMBERS},
    {"list", "", "list the library's expressions by position, as the plug-in lists them", commandList, 0},
    {"open", "PATH", "open a document and make it active: C:\\Home\\letter.doc, or a\n"
             "file of this machine (copied to C:\\Home once it opens as a\n"
             "document, never over a file of the disk: the copy then takes a\n"
             "free name, letter-2.doc)", commandOpen, STEP},
    {"show", "[DOC]", "print a document (default: the active one; 'library' for the\n"
             "plug-in's library, 'editor' for its edit window)", commandShow, NUMBERS},
    {"docs", "", "list the open documents; changed ones have unsaved changes", commandDocuments, 0},
    {"activate", "DOC", "make an open document the active one (by id or name)", commandActivate,
     STEP | NUMBERS},
    {"select", "TEXT | FROM TO", "select a text of the active document, or a range of offsets", commandSelect, STEP},
    {"caret", "WHERE", "put the insertion point: caret 117, caret after TEXT,\n"
              "caret before TEXT", commandCaret, STEP},
    {"save", "[--replace] [DOC|PATH]", "save a document as the user would (default: the active one,\n"
             "under its name; a Windows path saves the active one there).\n"
             "A file the disk holds is replaced only after a yes at the\n"
             "terminal, in a script only with --replace; the plug-in's files\n"
             "(vorn.lib, exprlib.tpl, editor.tpl) never", commandSave, STEP},
    {"close", "[--discard] [DOC]", "close a document as the user would (default: the active one);\n"
              "one with unsaved changes is asked about, or with --discard\n"
              "closed without them", commandClose, STEP | NUMBERS},
    {"cat", "PATH", "print a file of the simulated disk, e.g. C:\\Home\\vorn.lib", commandCat, 0},
    {"dir", "[PATH]", "list the simulated disk's files (default: all of C:\\), with sizes", commandDir, 0},
    {"dialogs", "", "list the plug-in's dialogs, their items and the queued modal actions", commandDialogs, 0},
    {"click", "ITEM [DIALOG]", "press item ITEM (its number) of the dialog in front, or of\n"
              "DIALOG (its id, resource name or title)", commandClick, STEP | NUMBERS | PLUGIN},
    {"pick", "POS [DIALOG]", "select position POS of the dialog's list (0 is the first)", commandPick,
     STEP | NUMBERS | PLUGIN},
    {"double", "POS [DIALOG]", "double-click position POS of the dialog's list", commandDoubleClick,
     STEP | NUMBERS | PLUGIN},
    {"close-dialog", "[DIALOG]", "close the dialog by its frame", commandCloseDialog, STEP | NUMBERS | PLUGIN},
    {"modal", "ACTION|clear", "queue an action for the next modal dialog: click N, pick N,\n"
              "double N or close; alone, list the queue", commandModal, NUMBERS},
    {"answer", "yes|no|ok|cancel|N ...", "answer the next question(s) the plug-in asks; alone, list\n"
               "the queued answers and replies; --clear empties the queue", commandAnswer, NUMBERS},
    {"reply", "TEXT", "answer the next prompt with a text (reply \"\" for an empty one);\n"
              "alone, list the queued answers and replies", commandReply, 0},
    {"cancel", "", "cancel the next prompt", commandCancel, 0},
    {"log", "", "print the requests the last step made", commandLog, 0},
    {"trace", "on|off", "print the requests of every step", commandTrace, 0},
    {"echo", "TEXT", "print a line", commandEcho, 0},
    {"help", "", "list the commands", commandHelp, 0},
    {"quit", "", "end the session (so does the end of input, Ctrl-D)", commandQuit, 0},
};

// Builds the whole help in one string and prints it with one call: the quoting rules, a row for
// each table entry, then the longer notes. A new table row shows up here without further work.
void commandHelp(const CommandLine&)
{
    std::string text = "Commands (a line starting with # is a comment).  Words are separated by\n"
                       "blanks; a text in double quotes is one word with its blanks kept, leading\n"
                       "and trailing ones too (\\\" and \\\\ inside it stand for \" and \\), and \"\"\n"
                       "is an empty text:\n";
    for (const CliCommand& command : commandTable) {
        std::string head = std::string(command.name) + " " + command.arguments;
        // Pads to 30 columns. The maximum keeps a longer head whole, since resize alone would cut
        // it; the cast gives std::max two arguments of one type.
        head.resize(std::max(head.size(), (size_t)30), ' ');
        text += "  " + head + "  ";
        for (const char* c = command.summary; *c != 0; c++) {
            text += *c;
            // 34 is where the summary starts: 2 blanks, the head's 30 columns and 2 more blanks.
            // Changing the padding above means changing this number too.
            if (*c == '\n') text += std::string(34, ' ');
        }
        text += "\n";
    }
    text += "A command of the plug-in may also be given alone: InsertExpression, 776, Quick Insert.\n"
            "Quick Insert (776) puts the active document's status line in picking mode.  Each\n"
            "type TEXT is one text the host reports, and the plug-in matches each on its own,\n"
            "never joined to the one before: the first name that begins with it becomes the\n"
            "candidate, ignoring case (type Pro shows Product Name).  A text whose first byte\n"
            "is that of the text that chose the candidate steps to the next name instead,\n"
            "when that name begins with the same byte: type C, type C, type C show Caution\n"
            "Hot Surface, Company Name, Copyright.  Stepping compares exact bytes, so type c\n"
            "twice shows Caution Hot Surface twice (the names begin with C), and type P,\n"
            "type Pr, type Pro, typed as a person types, show Product Name, Product Version,\n"
            "Product Name.  key next and key previous step through the names, key insert\n"
            "inserts the candidate, any other key ends the mode.\n"
            "Dialogs are worked by item number and list position, as the dialog report shows\n"
            "them; a greyed or withdrawn item refuses the click and says so.  A modal dialog\n"
            "runs inside the plug-in's request: it takes the actions queued with modal, and at\n"
            "the terminal it asks for the next one when none is queued.\n"
            "Questions and prompts take the answers queued with answer and reply, and the step\n"
            "says so; at the terminal they are asked there, with the plug-in's edit window\n"
            "shown as the question finds it.  At an OK/cancel question and a prompt, Ctrl-C\n"
            "or Ctrl-D cancels, which keeps everything (so does a lone . at a prompt).  A\n"
            "yes/no question is answered only by what is typed, since no gives up the\n"
            "expression in the edit window: Ctrl-C and a first Ctrl-D ask again, saying what\n"
            "yes and no do; a second Ctrl-D in a row answers no.  In a script, a question or\n"
            "prompt with nothing queued is answered no or cancel, with an error line, and\n"
            "answers queued that nothing asked for are an error line at its end.\n"
            "Ctrl-C abandons the line being typed; Ctrl-C or Ctrl-D at a modal dialog's\n"
            "prompt closes it by its frame; Ctrl-Z stops the host, and fg brings the prompt\n"
            "back.  Tab completes these commands and the disk's names (C:\\Hom to C:\\Home\\).\n"
            "The commands typed are kept from one session to the next (with the --disk\n"
            "folder, else in ~/.local/state/tessivar-host).  quit or Ctrl-D ends the\n"
            "session, after naming the documents with unsaved changes, and an expression\n"
            "in the edit window the library does not hold, and asking (Ctrl-D or Ctrl-C\n"
            "there answers no, and the session goes on).  The simulated disk is removed\n"
            "then, unless tessivar-host was given --disk DIR or --keep-disk.\n";
    sayText(text);
}

// Prints the requests of the latest STEP command. Since log is not a STEP itself, it leaves the
// range alone and can be given repeatedly with the same result.
void commandLog(const CommandLine&)
{
    // The call is given only where to begin, so the lines may run on past the step when later
    // commands have added requests. The count below cuts them off: with begin 40 and end 43, three
    // lines are printed even if the log has reached 50.
    std::vector<std::string> lines = simLogLines(cliShell.stepLogBegin);
    size_t count = cliShell.stepLogEnd - cliShell.stepLogBegin;
    if (count == 0) sayLine("the last step made no requests");
    // The second bound guards the index should fewer lines come back than the marks promise.
    for (size_t i = 0; i < count && i < lines.size(); i++) sayLine(lines[i]);
}

// Takes exactly one word, spelled on or off in lower case. Anything else is an error and leaves
// the setting as it was.
void commandTrace(const CommandLine& line)
{
    if (line.words.size() == 1 && (line.words[0] == "on" || line.words[0] == "off")) {
        cliShell.trace = line.words[0] == "on";
        return;
    }
    sayError("trace needs on or off");
}

void commandEcho(const CommandLine& line)
{
    sayText(restAsText(line) + "\n");
}

// Only raises the flag and returns. As quit is not a STEP, no report follows it.
void commandQuit(const CommandLine&)
{
    cliShell.quit = true;
}

// Looks a name up in the table; null when there is no such command. The alias exit has no row, so
// it is turned into a second lookup for quit, which ends there because quit has one.
const CliCommand* findCommand(const std::string& name)
{
    for (const CliCommand& command : commandTable)
        if (sameName(name, command.name)) return &command;
    if (sameName(name, "exit")) return findCommand("quit");
    return nullptr;
}

}  // namespace

// The table's names in table order, then four plug-in command names that runCommandLine accepts
// without the word command before them. The alias exit is not among them.
std::vector<std::string> commandWords(void)
{
    std::vector<std::string> words;
    for (const CliCommand& command : commandTable) words.push_back(command.name);
    for (const char* name : {"ExpressionLib", "ExpressionEdit", "InsertExpression", "NewExpression"})
        words.push_back(name);
    return words;
}

// Runs one line in a fixed order: parse, find the command, check its words and the plug-in's
// state, run the handler, then report if it is a STEP. A line refused by a check returns before
// the step range is touched, so log still shows the previous step.
void runCommandLine(const std::string& text)
{
    CommandLine line;
    std::string problem;
    if (!parseCommandLine(text, &line, &problem)) {
        sayError(problem);
        return;
    }
    if (line.name.empty()) return;

    const CliCommand* command = findCommand(line.name);
    if (command == nullptr) {
        /* The whole line may name a command of the plug-in. */
        std::string whole = line.rest.empty() ? line.name : line.name + " " + line.rest;
        // Tested before the name lookup, so that a number too large for 32 bits is reported as out
        // of range and not as an unknown command.
        if (numberOutOfRange(whole)) {
            sayError(outOfRangeError(whole));
            return;
        }
        // Code 0 means that the text names no plug-in command.
        if (moduleCommandCode(whole) == 0) {
            sayError("unknown command " + quotedText(line.name) + " (help lists the commands)");
            return;
        }
        // The line is rewritten as if command had been typed before it. Quick Insert was parsed as
        // name "Quick" and rest "Insert"; it becomes the single word "Quick Insert" for
        // commandCommand. The checks below then apply to it as well, including the refusal while
        // the plug-in is stopped.
        line.words = {whole};
        line.rest = whole;
        line.name = "command";
        command = findCommand("command");
    }
    // Commands that may take a text lack this bit, so type 99999999999 is typed as it stands and
    // not refused as a number.
    if (command->what & NUMBERS) {
        /* The host's numbers are 32 bits: a larger one would wrap round. */
        for (const std::string& word : line.words)
            if (numberOutOfRange(word)) {
                sayError(outOfRangeError(word));
                return;
            }
    }
    // Only surplus words are caught here. Missing or wrong ones are left to the handler, as
    // commandTrace shows.
    if (*command->arguments == 0 && !line.words.empty()) {
        /* quit now: a word the command does not take may mean something
        ** the person expected it to do. */
        sayError(std::string(command->name) + " takes nothing after it: " + quotedText(line.rest) +
                 " is not run (help lists the commands)");
        return;
    }
    if ((command->what & PLUGIN) && cliShell.stopped) {
        sayError("the plug-in is stopped; `start` starts it");
        return;
    }

    // The mark and both counters must be taken before the handler runs, because everything
    // reported afterwards is a difference from them.
    StepMark before = markStep();
    size_t linesBefore = cliShell.linesPrinted;
    int errorsBefore = cliShell.errors;
    // Cleared for each command, so that a remark left by an earlier one cannot silence or colour
    // this step's closing line.
    cliShell.outcomeSaid = false;
    cliShell.silentNote.clear();
    command->run(line);
    // Other commands stop here with the step range unchanged, which is what lets log, show or docs
    // come between a step and a look at its requests.
    if (!(command->what & STEP)) return;
    cliShell.stepLogBegin = before.log;
    // Taken right after the handler, before the trace and the report, so requests logged later do
    // not count as the step's own.
    cliShell.stepLogEnd = simLogMark();
    if (cliShell.trace)
        for (const std::string& request : simLogLines(before.log)) sayLine("request: " + request);
    // Has to come before the test below, which counts the lines printed since the start of the
    // command, the report's included.
    reportStep(before);
    /* A step that showed nothing beyond the action itself says what came
    ** of it, so the person is not left guessing. */
    if (cliShell.errors == errorsBefore && !cliShell.outcomeSaid && cliShell.linesPrinted - linesBefore <= 1) {
        size_t requests = cliShell.stepLogEnd - cliShell.stepLogBegin;
        // The separator is added only when there is a note, so both messages below read well
        // without one. With the note "X" and two requests the line is: nothing the user sees
        // changed; X (the plug-in made 2 requests; log lists them).
        std::string note = cliShell.silentNote.empty() ? std::string() : "; " + cliShell.silentNote;
        if (requests == 0) sayLine("the plug-in made no request" + note);
        else sayLine("nothing the user sees changed" + note + " (the plug-in made " + std::to_string(requests) +
                     (requests == 1 ? " request" : " requests") + "; log lists them)");
    }
}
