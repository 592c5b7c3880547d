/* The plug-in's dialogs as the user works them: a shown modeless dialog
** takes clicks at once; a modal one runs inside the request that shows it,
** so its actions are queued beforehand with `modal`. */
#include "hostsim/cli/commands.h"
#include "hostsim/cli/shell.h"
#include "hostsim/cli/step_report.h"
#include "hostsim/host_sim.h"

namespace {

/* The dialog a command acts on: the id given as its second word, else the
** modeless dialog shown last.  0 after printing an error. */
int32_t targetDialog(const CommandLine& line, size_t word)
{
    if (line.words.size() > word) {
        long id = 0;
        if (!parseNumber(line.words[word], &id) || simDialog((int32_t)id) == nullptr) {
            sayError("no dialog has the id " + line.words[word] + " (dialogs lists them)");
            return 0;
        }
        return (int32_t)id;
    }
    for (size_t i = simDialogs.dialogs.size(); i > 0; i--) {
        const SimDialog& dialog = simDialogs.dialogs[i - 1];
        if (dialog.alive && dialog.shown && !dialog.modal) return dialog.id;
    }
    sayError("no dialog is shown");
    return 0;
}

/* The number that is the command's first word; false after an error. */
bool firstNumber(const CommandLine& line, const char* what, long* number)
{
    if (!line.words.empty() && parseNumber(line.words[0], number)) return true;
    sayError(line.name + " needs " + what);
    return false;
}

void refused(const std::string& what)
{
    sayError("the dialog does not take " + what + " (greyed, withdrawn or not there)");
}

}  // namespace

void commandDialogs(const CommandLine&)
{
    showAllDialogs();
}

void commandClick(const CommandLine& line)
{
    long item = 0;
    if (!firstNumber(line, "an item number", &item)) return;
    int32_t dialog = targetDialog(line, 1);
    if (dialog == 0) return;
    if (!simUserClickItem(dialog, (int32_t)item)) refused("a click on item " + line.words[0]);
}

void commandPick(const CommandLine& line)
{
    long position = 0;
    if (!firstNumber(line, "a list position", &position)) return;
    int32_t dialog = targetDialog(line, 1);
    if (dialog == 0) return;
    if (!simUserSelectListPosition(dialog, (int32_t)position))
        refused("list position " + line.words[0]);
}

void commandDoubleClick(const CommandLine& line)
{
    long position = 0;
    if (!firstNumber(line, "a list position", &position)) return;
    int32_t dialog = targetDialog(line, 1);
    if (dialog == 0) return;
    if (!simUserDoubleClickListPosition(dialog, (int32_t)position))
        refused("a double click on list position " + line.words[0]);
}

void commandCloseDialog(const CommandLine& line)
{
    int32_t dialog = targetDialog(line, 0);
    if (dialog == 0) return;
    if (!simUserCloseDialog(dialog)) refused("closing");
}

void commandModal(const CommandLine& line)
{
    const char* usage = "modal needs click N, pick N, double N or close";
    if (line.words.empty()) {
        sayError(usage);
        return;
    }
    const std::string& kind = line.words[0];
    long number = 0;
    bool hasNumber = line.words.size() == 2 && parseNumber(line.words[1], &number);
    SimDialogAction action;
    if (sameName(kind, "close") && line.words.size() == 1) action = simCloseAction();
    else if (sameName(kind, "click") && hasNumber) action = simClickAction((int32_t)number);
    else if (sameName(kind, "pick") && hasNumber) action = simSelectAction((int32_t)number);
    else if (sameName(kind, "double") && hasNumber) action = simDoubleClickAction((int32_t)number);
    else {
        sayError(usage);
        return;
    }
    simQueueModalAction(action);
    sayLine("queued for the next modal dialog: " + line.rest);
}
