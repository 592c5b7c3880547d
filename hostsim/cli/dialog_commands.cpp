/* The plug-in's dialogs as the user works them: a shown modeless dialog
** takes clicks at once; a modal one runs inside the request that shows it,
** so its actions are queued beforehand with `modal` (or asked for at the
** terminal while it is up, modal_dialog.cpp). */
#include "hostsim/cli/commands.h"
#include "hostsim/cli/dialog_view.h"
#include "hostsim/cli/modal_dialog.h"
#include "hostsim/cli/shell.h"
#include "hostsim/cli/step_report.h"
#include "hostsim/host_sim.h"

namespace {

/* The dialog a command acts on: the one named by the given word (id,
** resource or title), else the modeless dialog in front.  0 after printing
** an error. */
int32_t targetDialog(const CommandLine& line, size_t word)
{
    if (line.words.size() > word) {
        std::string name = line.words[word];
        for (size_t i = word + 1; i < line.words.size(); i++) name += " " + line.words[i];
        int32_t id = dialogNamed(name);
        if (id == 0) sayError("no dialog is named " + quotedText(name) + " (dialogs lists them)");
        return id;
    }
    int32_t front = frontDialog();
    if (front == 0) sayError("no dialog is shown");
    return front;
}

/* The number that is the command's first word; false after an error. */
bool firstNumber(const CommandLine& line, const char* what, long* number)
{
    if (!line.words.empty() && parseNumber(line.words[0], number)) return true;
    sayError(line.name + " needs " + what);
    return false;
}

/* What the person did, with the label clicked: "click 0 "Insert" in dialog
** 1108 "Expression Library"". */
std::string actionDescription(const SimDialog& dialog, const SimDialogAction& action)
{
    if (action.kind == SIM_ACTION_CLOSE) return "close " + dialogName(dialog) + " by its frame";
    std::string label = dialogActionLabel(dialog, action);
    return dialogActionText(action) + (label.empty() ? "" : " " + quotedText(label)) + " in " + dialogName(dialog);
}

/* Gives the action to the dialog unless the dialog would refuse it; then
** the person is told why. */
void act(const CommandLine& line, int32_t dialogId, const SimDialogAction& action)
{
    std::string refusal = simDialogRefusal(dialogId, action);
    const SimDialog* dialog = simDialog(dialogId);
    if (refusal.empty() && dialog->modal) refusal = "it is modal: queue its actions with modal";
    if (!refusal.empty()) {
        sayError(line.name + (line.rest.empty() ? "" : " " + line.rest) + " refused: " + refusal);
        return;
    }
    sayLine(actionDescription(*dialog, action));
    /* A button that acts on the list's selection does nothing without
    ** one: the person is told there was none, should nothing else show. */
    if (action.kind == SIM_ACTION_CLICK)
        for (const SimDialogItem& item : dialog->items)
            if (item.kind == SIM_ITEM_LIST && item.selection < 0 && !item.labels.empty())
                cliShell.silentNote = "nothing was selected in the dialog's list";
    switch (action.kind) {
    case SIM_ACTION_CLICK:        simUserClickItem(dialogId, action.item); break;
    case SIM_ACTION_SELECT:       simUserSelectListPosition(dialogId, action.position); break;
    case SIM_ACTION_DOUBLE_CLICK: simUserDoubleClickListPosition(dialogId, action.position); break;
    default:                      simUserCloseDialog(dialogId); break;
    }
}

void listAction(const CommandLine& line, SimDialogAction (*make)(int32_t))
{
    long position = 0;
    if (!firstNumber(line, "a list position (0 is the first)", &position)) return;
    int32_t dialog = targetDialog(line, 1);
    if (dialog != 0) act(line, dialog, make((int32_t)position));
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
    if (dialog != 0) act(line, dialog, simClickAction((int32_t)item));
}

void commandPick(const CommandLine& line)
{
    listAction(line, simSelectAction);
}

void commandDoubleClick(const CommandLine& line)
{
    listAction(line, simDoubleClickAction);
}

void commandCloseDialog(const CommandLine& line)
{
    int32_t dialog = targetDialog(line, 0);
    if (dialog != 0) act(line, dialog, simCloseAction());
}

void commandModal(const CommandLine& line)
{
    if (line.words.empty()) {
        std::string queued;
        for (const SimDialogAction& action : simDialogs.modalActions)
            queued += (queued.empty() ? "" : ", ") + dialogActionText(action);
        sayLine(queued.empty() ? "no action is queued for modal dialogs" : "queued for modal dialogs: " + queued);
        return;
    }
    if (line.words.size() == 1 && sameName(line.words[0], "clear")) {
        simDialogs.modalActions.clear();
        sayLine("no action is queued for modal dialogs now");
        return;
    }
    SimDialogAction action;
    if (!parseDialogAction(line.words, &action)) {
        sayError("modal needs click N, pick N, double N, close, or clear");
        return;
    }
    simQueueModalAction(action);
    sayLine("queued for the next modal dialog: " + dialogActionText(action));
}
