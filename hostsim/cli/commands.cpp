/* The command table and the running of one line: the command, then a report
** of what the step changed. */
#include "hostsim/cli/commands.h"

#include <algorithm>

#include "hostsim/cli/shell.h"
#include "hostsim/cli/step_report.h"
#include "hostsim/host_sim.h"

namespace {

void commandHelp(const CommandLine& line);
void commandLog(const CommandLine& line);
void commandTrace(const CommandLine& line);
void commandEcho(const CommandLine& line);
void commandQuit(const CommandLine& line);

/* One command of the session.  step: it may change what the person sees,
** so the report follows it and `log` shows its requests. */
struct CliCommand {
    const char* name;
    const char* arguments;
    const char* summary;
    void (*run)(const CommandLine& line);
    bool step;
};

/* name, arguments, what it does, handler, step */
const CliCommand commandTable[] = {
    {"start", "", "start the plug-in (ApiClientStartup, ApiClientInitialize 1)", commandStart, true},
    {"stop", "", "shut the plug-in down (ApiClientShutdown)", commandStop, true},
    {"command", "CODE|NAME|LABEL", "give a command: 774 ExpressionLib, 775 ExpressionEdit,\n"
                "776 InsertExpression (Quick Insert), 777 NewExpression (Quick New)", commandCommand, true},
    {"type", "TEXT", "type text in the active document (host function 3570)", commandType, true},
    {"key", "CODE|NAME", "press a host function key: next 258, previous 257, insert 559,\n"
            "escape 1 (any other key), keep 2314 (shows what is on screen\n"
            "while it runs), or a code", commandKey, true},
    {"mouse", "CODE", "a mouse action in the active document (notification 44)", commandMouse, true},
    {"open", "PATH", "open a document and make it active: C:\\Home\\letter.doc, or a\n"
             "file of this machine (copied to C:\\Home first)", commandOpen, true},
    {"show", "[DOC]", "print a document (default: the active one; 'library' for the\n"
             "plug-in's library, 'editor' for its edit window)", commandShow, false},
    {"docs", "", "list the open documents", commandDocuments, false},
    {"activate", "DOC", "make an open document the active one (by id or name)", commandActivate, true},
    {"select", "TEXT | FROM TO", "select a text of the active document, or a range of offsets", commandSelect, true},
    {"caret", "WHERE", "put the insertion point: caret 117, caret after TEXT,\n"
              "caret before TEXT", commandCaret, true},
    {"save", "[DOC|PATH]", "save a document as the user would (default: the active one,\n"
             "under its name; a Windows path saves the active one there)", commandSave, true},
    {"close", "[DOC]", "close a document as the user would (default: the active one)", commandClose, true},
    {"cat", "PATH", "print a file of the simulated disk, e.g. C:\\Home\\vorn.lib", commandCat, false},
    {"dialogs", "", "list the plug-in's dialogs, their items and the queued modal actions", commandDialogs, false},
    {"click", "ITEM [DIALOG]", "press item ITEM (its number) of the dialog in front, or of\n"
              "DIALOG (its id, resource name or title)", commandClick, true},
    {"pick", "POS [DIALOG]", "select position POS of the dialog's list (0 is the first)", commandPick, true},
    {"double", "POS [DIALOG]", "double-click position POS of the dialog's list", commandDoubleClick, true},
    {"close-dialog", "[DIALOG]", "close the dialog by its frame", commandCloseDialog, true},
    {"modal", "ACTION|clear", "queue an action for the next modal dialog: click N, pick N,\n"
              "double N or close; alone, list the queue", commandModal, false},
    {"answer", "yes|no|ok|cancel|N ...", "answer the next question(s) the plug-in asks", commandAnswer, false},
    {"reply", "TEXT", "answer the next prompt with a text", commandReply, false},
    {"cancel", "", "cancel the next prompt", commandCancel, false},
    {"log", "", "print the requests the last step made", commandLog, false},
    {"trace", "on|off", "print the requests of every step", commandTrace, false},
    {"echo", "TEXT", "print a line", commandEcho, false},
    {"help", "", "list the commands", commandHelp, false},
    {"quit", "", "end the session", commandQuit, false},
};

void commandHelp(const CommandLine&)
{
    std::string text = "Commands (a line starting with # is a comment):\n";
    for (const CliCommand& command : commandTable) {
        std::string head = std::string(command.name) + " " + command.arguments;
        head.resize(std::max(head.size(), (size_t)30), ' ');
        text += "  " + head + "  ";
        for (const char* c = command.summary; *c != 0; c++) {
            text += *c;
            if (*c == '\n') text += std::string(34, ' ');
        }
        text += "\n";
    }
    text += "A command of the plug-in may also be given alone: InsertExpression, 776, Quick Insert.\n"
            "Dialogs are worked by item number and list position, as the dialog report shows\n"
            "them; a greyed or withdrawn item refuses the click and says so.  A modal dialog\n"
            "runs inside the plug-in's request: it takes the actions queued with modal, and at\n"
            "the terminal it asks for the next one when none is queued.\n"
            "Questions and prompts take the answers queued with answer and reply; at the\n"
            "terminal they are asked there, otherwise questions get yes/OK and prompts are cancelled.\n";
    sayText(text);
}

void commandLog(const CommandLine&)
{
    std::vector<std::string> lines = simLogLines(cliShell.stepLogBegin);
    size_t count = cliShell.stepLogEnd - cliShell.stepLogBegin;
    if (count == 0) sayLine("the last step made no requests");
    for (size_t i = 0; i < count && i < lines.size(); i++) sayLine(lines[i]);
}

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

void commandQuit(const CommandLine&)
{
    cliShell.quit = true;
}

const CliCommand* findCommand(const std::string& name)
{
    for (const CliCommand& command : commandTable)
        if (sameName(name, command.name)) return &command;
    if (sameName(name, "exit")) return findCommand("quit");
    return nullptr;
}

}  // namespace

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
        if (moduleCommandCode(whole) == 0) {
            sayError("unknown command " + quotedText(line.name) + " (help lists the commands)");
            return;
        }
        line.words = {whole};
        line.rest = whole;
        line.name = "command";
        command = findCommand("command");
    }

    StepMark before = markStep();
    command->run(line);
    if (!command->step) return;
    cliShell.stepLogBegin = before.log;
    cliShell.stepLogEnd = simLogMark();
    if (cliShell.trace)
        for (const std::string& request : simLogLines(before.log)) sayLine("request: " + request);
    reportStep(before);
}
