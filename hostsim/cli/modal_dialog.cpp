/* Showing a modal dialog while it is up, and asking the person for its
** actions when none is queued. */
#include "hostsim/cli/modal_dialog.h"

#include "hostsim/cli/dialog_view.h"
#include "hostsim/cli/line_words.h"
#include "hostsim/cli/shell.h"
#include "hostsim/cli/step_report.h"
#include "hostsim/host_sim.h"

namespace {

/* The dialog as last printed here, so an unchanged dialog is not printed
** again at every action, nor its list when only the selection moved; a new
** showing is printed in full. */
struct Printed {
    int32_t     id;
    uint32_t    shownOrder;
    std::string text;
    std::vector<std::string> labels;
};

Printed printed{0, 0, std::string(), {}};

void showIfChanged(int32_t dialogId)
{
    const SimDialog* dialog = simDialog(dialogId);
    if (dialog == nullptr) return;
    std::string text = dialogText(*dialog);
    bool sameShowing = printed.id == dialogId && printed.shownOrder == dialog->shownOrder;
    if (sameShowing && printed.text == text) return;
    std::vector<std::string> labels = dialogListLabels(*dialog);
    sayLine(sameShowing && printed.labels == labels ? dialogText(*dialog, false) : text);
    printed = Printed{dialogId, dialog->shownOrder, text, labels};
}

/* The last action taken, until the next hook call tells what it did: an
** action that changed nothing the person sees says so, with whether the
** plug-in made any request for it. */
struct Taken {
    bool   pending;
    size_t lines;     /* cliShell.linesPrinted after it was echoed */
    size_t log;       /* simLogMark() before it was applied */
};

Taken taken{false, 0, 0};

void reportLastAction(void)
{
    if (!taken.pending) return;
    taken.pending = false;
    if (cliShell.linesPrinted != taken.lines) return;
    size_t requests = simLogMark() - taken.log;
    if (requests == 0) sayLine("the plug-in made no request");
    else sayLine("nothing the user sees changed (the plug-in made " + std::to_string(requests) +
                 (requests == 1 ? " request)" : " requests)"));
}

/* What happened since the last action, then the dialog as it stands. */
void reportSoFar(int32_t dialogId, size_t holdNotes = 0)
{
    reportNewMessages(holdNotes);
    showIfChanged(dialogId);
    reportLastAction();
}

void reportModalAction(int32_t dialogId, const SimDialogAction& action, int source)
{
    /* Closed by its frame for want of an action: the host's note about it
    ** follows the dialog it closes. */
    reportSoFar(dialogId, source == SIM_MODAL_FRAME ? 1 : 0);
    reportNewMessages();
    const SimDialog* dialog = simDialog(dialogId);
    std::string label = dialog != nullptr ? dialogActionLabel(*dialog, action) : std::string();
    std::string text = dialogActionText(action) + (label.empty() ? "" : " " + quotedText(label));
    if (source == SIM_MODAL_QUEUED) sayLine("modal dialog takes the queued action: " + text);
    else if (source == SIM_MODAL_ASKED) sayLine("modal dialog takes the action: " + text);
    taken = Taken{true, cliShell.linesPrinted, simLogMark()};
}

/* The person's next action for the modal dialog.  Ctrl-C, Ctrl-D and a
** terminal that is gone close it by its frame, the way out of a dialog,
** and the line says which key did. */
bool askModalAction(int32_t dialogId, SimDialogAction* action)
{
    if (cliShell.readLine == nullptr) return false;
    reportSoFar(dialogId);
    const SimDialog* dialog = simDialog(dialogId);
    std::string prompt = "  modal " + (dialog != nullptr ? dialog->resource : std::string("dialog")) + "> ";
    for (;;) {
        std::string text;
        CliLineResult result = cliShell.readLine(prompt, &text, false);
        if (result == CLI_LINE_END || result == CLI_LINE_GONE) sayText("\n");
        if (result != CLI_LINE_READ) {
            sayLine(std::string("-> close by its frame (") +
                    (result == CLI_LINE_INTERRUPTED ? "Ctrl-C" : result == CLI_LINE_END ? "Ctrl-D" : "the session is ending") +
                    ")");
            *action = simCloseAction();
            return true;
        }
        CommandLine line;
        std::string problem;
        if (!parseCommandLine(text, &line, &problem)) {
            sayError(problem);
            continue;
        }
        std::vector<std::string> words = line.words;
        if (!line.name.empty()) words.insert(words.begin(), line.name);
        if (words.size() == 1 && (sameName(words[0], "show") || sameName(words[0], "dialogs"))) {
            if (simDialog(dialogId) != nullptr) sayLine(dialogText(*simDialog(dialogId)));
            continue;
        }
        if (words.size() == 2 && numberOutOfRange(words[1])) {
            sayError(outOfRangeError(words[1]));
            continue;
        }
        if (words.empty()) {
            sayLine("the modal dialog is up: click N, pick N, double N, close (by its frame), or show");
            continue;
        }
        if (!parseDialogAction(words, action)) {
            sayError("not an action for the modal dialog: " + quotedText(text) +
                     " (click N, pick N, double N, close (by its frame), or show)");
            continue;
        }
        std::string refusal = simDialogRefusal(dialogId, *action);
        if (refusal.empty()) return true;
        sayLine("refused: " + refusal);
    }
}

}  // namespace

void forgetModalAction(void)
{
    taken = Taken{false, 0, 0};
}

void watchModalDialogs(void)
{
    printed = Printed{0, 0, std::string(), {}};
    taken = Taken{false, 0, 0};
    simDialogs.onModalAction = reportModalAction;
    simDialogs.askModalAction = askModalAction;
}

bool parseDialogAction(const std::vector<std::string>& words, SimDialogAction* action)
{
    if (words.size() == 1 && sameName(words[0], "close")) {
        *action = simCloseAction();
        return true;
    }
    long number = 0;
    if (words.size() != 2 || !parseNumber(words[1], &number)) return false;
    if (sameName(words[0], "click")) *action = simClickAction((int32_t)number);
    else if (sameName(words[0], "pick")) *action = simSelectAction((int32_t)number);
    else if (sameName(words[0], "double")) *action = simDoubleClickAction((int32_t)number);
    else return false;
    return true;
}

std::string dialogActionText(const SimDialogAction& action)
{
    switch (action.kind) {
    case SIM_ACTION_CLICK:        return "click " + std::to_string(action.item);
    case SIM_ACTION_SELECT:       return "pick " + std::to_string(action.position);
    case SIM_ACTION_DOUBLE_CLICK: return "double " + std::to_string(action.position);
    default:                      return "close";
    }
}

std::string dialogActionLabel(const SimDialog& dialog, const SimDialogAction& action)
{
    if (action.kind == SIM_ACTION_CLICK) {
        if (action.item < 0 || (size_t)action.item >= dialog.items.size()) return std::string();
        return dialog.items[(size_t)action.item].text;
    }
    if (action.kind != SIM_ACTION_SELECT && action.kind != SIM_ACTION_DOUBLE_CLICK) return std::string();
    int32_t list = simDialogListItem(&dialog);
    if (list < 0) return std::string();
    const std::vector<std::string>& labels = dialog.items[(size_t)list].labels;
    if (action.position < 0 || (size_t)action.position >= labels.size()) return std::string();
    return labels[(size_t)action.position];
}
