/* Printing what one step of the session changed. */
#include "hostsim/cli/step_report.h"

#include <algorithm>
#include <vector>

#include "hostsim/cli/dialog_view.h"
#include "hostsim/cli/document_view.h"
#include "hostsim/cli/modal_dialog.h"
#include "hostsim/cli/shell.h"
#include "hostsim/cli/terminal_answers.h"
#include "hostsim/host_sim.h"
#include "hostsim/platform/sim_console.h"

namespace {

DocumentMark documentMark(SimDocument& doc)
{
    DocumentMark mark{doc.version, doc.selection.kind, 0, 0, doc.statusLine, doc.name, doc.visible};
    simSelectionOffsets(&doc, &mark.begin, &mark.end);
    return mark;
}

bool sameView(const DocumentMark& a, const DocumentMark& b)
{
    return a.version == b.version && a.selectionKind == b.selectionKind && a.begin == b.begin &&
           a.end == b.end;
}

/* A text of several lines: the later ones indented under the first. */
std::string hanging(std::string text)
{
    while (!text.empty() && text.back() == '\n') text.pop_back();
    for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 5) text.replace(at, 1, "\n    ");
    return text;
}

/* Where a question's answer or a prompt's text came from, when the
** person did not just type it. */
std::string answerSource(int source, const std::string& answer)
{
    if (source == SIM_ANSWER_QUEUED) return "queued answer: " + answer;
    return answer + " (nothing queued)";
}

/* A question or prompt no one answered: the script did not foresee it,
** and what the host answered for it (no, cancel) may not be what the
** script meant.  One error line, so the script ends with status 1. */
void sayUnanswered(const char* what, const char* given, const char* queue)
{
    sayError(std::string("the plug-in's ") + what + " had no answer queued and got " + given +
             " (queue one with " + queue + ")");
}

/* Alert type 2 is a notice; 5 asks yes or no, 1 asks OK or cancel. */
std::string alertLine(const SimAlert& alert)
{
    std::string text = hanging(alert.text);
    if (alert.type == 5 || alert.type == 1)
        return std::string("question (") + (alert.type == 5 ? "yes/no" : "OK/cancel") + "): " + text +
               "\n  -> " + answerSource(alert.source, answerText(alert.answer, alert.type));
    if (alert.type == 2) return "alert: " + text;
    return "alert (type " + std::to_string(alert.type) + "): " + text;
}

std::string promptLine(const SimPrompt& prompt)
{
    std::string given = prompt.confirmed ? quotedText(prompt.answer) : std::string("cancelled");
    if (prompt.source == SIM_ANSWER_QUEUED)
        given = prompt.confirmed ? "queued reply: " + given : "queued: cancelled";
    else if (!prompt.confirmed)
        given = "cancelled (nothing queued)";
    return "prompt: " + hanging(prompt.message) + " [" + prompt.defaultText + "] -> " + given;
}

void reportConsole(size_t from)
{
    std::string text;
    for (size_t i = from; i < simConsole.pieces.size(); i++) text += simConsole.pieces[i];
    if (text.empty()) return;
    if (text.back() == '\n') text.pop_back();
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        sayLine("console: " + text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

std::string menuText(const char* name)
{
    std::string text;
    for (const std::string& entry : simMenuContents(name)) text += (text.empty() ? "" : ", ") + entry;
    return text;
}

size_t shownModelessDialogs(void)
{
    size_t count = 0;
    for (const SimDialog& dialog : simDialogs.dialogs)
        if (dialog.alive && dialog.shown && !dialog.modal) count++;
    return count;
}

std::map<int32_t, std::string> shownDialogs(void)
{
    std::map<int32_t, std::string> shown;
    for (const SimDialog& dialog : simDialogs.dialogs)
        if (dialog.alive && dialog.shown) shown[dialog.id] = dialogText(dialog);
    return shown;
}

/* A document shown or hidden for the time of a host function: how it stood
** while the function ran, when that differs from before the step, and
** whether it is back as it was. */
void reportFunctionRuns(const StepMark& before, const std::map<int32_t, DocumentMark>& now)
{
    for (size_t i = before.functionRuns; i < simNotifications.runs.size(); i++) {
        const SimFunctionRun& run = simNotifications.runs[i];
        for (const SimDocumentOnScreen& doc : run.documents) {
            auto old = before.documents.find(doc.id);
            if (old == before.documents.end() || (old->second.visible != 0) == doc.shown) continue;
            std::string during = doc.shown ? "shown" : "hidden";
            sayLine("while host function " + std::to_string(run.function) + " ran: " + doc.name + " (id " +
                    std::to_string(doc.id) + ") was " + during);
            auto after = now.find(doc.id);
            if (after == now.end()) continue;   /* its closing is reported with the documents */
            if ((after->second.visible != 0) != doc.shown)
                sayLine("after it: " + doc.name + " is " + (doc.shown ? "hidden" : "shown") + " again");
        }
    }
}

void reportCommands(const StepMark& before)
{
    for (size_t i = before.commands; i < simMenus.commands.size(); i++) {
        const SimCommand& command = simMenus.commands[i];
        sayLine("command defined: " + std::to_string(command.code) + " " + command.name + " " +
                quotedText(command.label) +
                (command.shortcut.empty() ? "" : ", shortcut " + command.shortcut));
    }
    std::string menu = menuText("SpecialMenu");
    if (menu != before.menu) sayLine("SpecialMenu holds: " + menu);
}

/* A document to print in full at the end of the report, with why. */
struct FullView {
    int32_t     id;
    std::string note;
};

/* Documents opened, closed, renamed, shown or hidden, their status lines;
** gives those the user can see that are to be printed in full: the active
** one when it or its selection changed or it became active, any other
** shown one when it is new, just shown, or changed. */
std::vector<FullView> reportDocuments(const StepMark& before, const std::map<int32_t, DocumentMark>& now)
{
    std::vector<FullView> full;
    FullView activeView{0, std::string()};
    int32_t active = simActiveDocument();
    for (const auto& [id, mark] : before.documents)
        if (now.count(id) == 0) sayLine("closed " + mark.name + " (id " + std::to_string(id) + ")");
    for (const auto& [id, mark] : now) {
        auto old = before.documents.find(id);
        bool opened = old == before.documents.end();
        bool becameShown = !opened && !old->second.visible && mark.visible;
        bool becameHidden = !opened && old->second.visible && !mark.visible;
        bool changed = opened || !sameView(old->second, mark);
        std::string note = opened ? "opened" : becameShown ? "shown now" : "";
        if (id == active && before.active != active && note.empty()) note = "active now";

        if (!opened && old->second.name != mark.name)
            sayLine("document " + std::to_string(id) + " is now named " + mark.name);
        if (becameHidden) sayLine("document " + documentHeading(id) + ": hidden now");
        if (id == active && (changed || becameShown || before.active != active)) {
            activeView = FullView{id, note};
        } else if (id != active && mark.visible && (changed || becameShown)) {
            full.push_back(FullView{id, note});
        } else if (opened) {
            sayLine("opened " + documentHeading(id));
        } else if (becameShown) {
            sayLine("document " + documentHeading(id) + ": shown now");
        } else if (id != active && old->second.version != mark.version) {
            sayLine("document " + documentHeading(id) + ": its content changed (show " + std::to_string(id) +
                    " prints it)");
        }

        bool statusChanged = opened ? !mark.status.empty() : old->second.status != mark.status;
        if (id == active && (statusChanged || !mark.status.empty()))
            sayLine("status line: " + quotedText(mark.status));
        else if (id != active && statusChanged)
            sayLine("status line of " + mark.name + ": " + quotedText(mark.status));
    }
    if (activeView.id != 0) full.push_back(activeView);
    return full;
}

/* Dialogs that came up, changed, went down or were closed; where clicks go
** when several are shown. */
void reportDialogs(const StepMark& before)
{
    std::map<int32_t, std::string> now = shownDialogs();
    /* Gone: shown before the step, or shown during it (a modal dialog). */
    for (const SimDialog& dialog : simDialogs.dialogs) {
        bool wasShown = before.dialogs.count(dialog.id) != 0 || dialog.shownOrder > before.dialogShows;
        if (!wasShown || now.count(dialog.id) != 0) continue;
        sayLine(dialogName(dialog) + (dialog.alive ? " is no longer shown" : " is closed"));
    }
    for (const auto& [id, text] : now) {
        auto old = before.dialogs.find(id);
        if (old != before.dialogs.end() && old->second == text) continue;
        /* A list the person saw unchanged a step ago is not printed again. */
        const SimDialog* dialog = simDialog(id);
        auto labels = before.dialogLabels.find(id);
        bool sameLabels = labels != before.dialogLabels.end() && labels->second == dialogListLabels(*dialog);
        sayLine(old != before.dialogs.end() && sameLabels ? dialogText(*dialog, false) : text);
    }
    int32_t front = frontDialog();
    if (shownModelessDialogs() > 1 && front != before.frontDialog)
        sayLine("in front: " + dialogName(*simDialog(front)) + " (click and pick go there unless a dialog is named)");
}

/* The plug-in asks a yes or no question only about its edit window's
** expression ("Save Expression?") before the window's content goes.  A no
** (typed, queued, or Ctrl-C and Ctrl-D, which answer no) with the library
** unchanged since the step began drops the expression: the person is told,
** as a close of the window that drops typing tells it. */
void reportExpressionNotStored(const StepMark& before)
{
    if (pluginEditWindow() == 0) return;
    bool declined = false;
    for (size_t i = before.alerts; i < simAlerts.alerts.size(); i++)
        if (simAlerts.alerts[i].type == 5 && simAlerts.alerts[i].answer != 0) declined = true;
    int32_t library = pluginLibraryDocument();
    const SimDocument* doc = simDocument(library);
    if (!declined || library != before.library || doc == nullptr || doc->version != before.libraryVersion) return;
    sayLine("the edit window's expression was not stored in the library (the question was answered no)");
}

}  // namespace

StepMark markStep(void)
{
    forgetModalAction();
    StepMark mark;
    mark.log = simLogMark();
    /* What the plug-in said before the step was reported with its own step. */
    cliShell.notesReported = simSession.notes.size();
    cliShell.alertsReported = simAlerts.alerts.size();
    cliShell.promptsReported = simAlerts.prompts.size();
    cliShell.consoleReported = simConsole.pieces.size();
    cliShell.violationsReported = simSession.violations.size();
    cliShell.bailOutsReported = simSession.bailOuts;
    mark.active = simActiveDocument();
    for (SimDocument& doc : simDocs.documents)
        if (doc.open) mark.documents[doc.id] = documentMark(doc);
    mark.dialogs = shownDialogs();
    for (const auto& entry : mark.dialogs) mark.dialogLabels[entry.first] = dialogListLabels(*simDialog(entry.first));
    mark.frontDialog = frontDialog();
    mark.dialogShows = simDialogs.shows;
    mark.commands = simMenus.commands.size();
    mark.functionRuns = simNotifications.runs.size();
    mark.menu = menuText("SpecialMenu");
    mark.alerts = simAlerts.alerts.size();
    mark.library = pluginLibraryDocument();
    mark.libraryVersion = mark.library != 0 ? simDocument(mark.library)->version : 0;
    return mark;
}

void reportNewMessages(size_t holdNotes)
{
    for (size_t i = cliShell.violationsReported; i < simSession.violations.size(); i++)
        sayError("protocol violation: " + simSession.violations[i]);
    cliShell.violationsReported = std::max(cliShell.violationsReported, simSession.violations.size());
    reportConsole(cliShell.consoleReported);
    cliShell.consoleReported = std::max(cliShell.consoleReported, simConsole.pieces.size());
    /* Alerts and prompts in the order the plug-in made them; those the
    ** person answered at the terminal were shown as they were asked. */
    size_t alert = cliShell.alertsReported, prompt = cliShell.promptsReported;
    while (alert < simAlerts.alerts.size() || prompt < simAlerts.prompts.size()) {
        bool alertFirst = prompt >= simAlerts.prompts.size() ||
                          (alert < simAlerts.alerts.size() &&
                           simAlerts.alerts[alert].order < simAlerts.prompts[prompt].order);
        if (alertFirst) {
            const SimAlert& made = simAlerts.alerts[alert++];
            if (made.source != SIM_ANSWER_ASKED) sayLine(alertLine(made));
            if (made.source == SIM_ANSWER_DEFAULT)
                sayUnanswered(made.type == 5 ? "question" : "OK/cancel question",
                              made.type == 5 ? "no" : "cancel", "answer");
        } else {
            const SimPrompt& made = simAlerts.prompts[prompt++];
            if (made.source != SIM_ANSWER_ASKED) sayLine(promptLine(made));
            if (made.source == SIM_ANSWER_DEFAULT) sayUnanswered("prompt", "cancel", "reply");
        }
    }
    cliShell.alertsReported = std::max(alert, cliShell.alertsReported);
    cliShell.promptsReported = std::max(prompt, cliShell.promptsReported);
    size_t notes = simSession.notes.size() - std::min(holdNotes, simSession.notes.size());
    for (size_t i = cliShell.notesReported; i < notes; i++) sayLine("host note: " + simSession.notes[i]);
    cliShell.notesReported = std::max(cliShell.notesReported, notes);
    /* A host may give up on a plug-in that asks it to; this one keeps it
    ** loaded, and the person should know what still works. */
    if (simSession.bailOuts > cliShell.bailOutsReported)
        sayLine("the plug-in asked the host to bail out: it reports a failure that leaves it unusable (its alert "
                "says which); the simulated host keeps it loaded and the session goes on, so what the failure left "
                "working can still be tried");
    cliShell.bailOutsReported = std::max(cliShell.bailOutsReported, simSession.bailOuts);
}

void showAllDialogs(void)
{
    bool any = false;
    for (const SimDialog& dialog : simDialogs.dialogs) {
        if (!dialog.alive) continue;
        sayLine(dialogText(dialog));
        any = true;
    }
    if (!any) sayLine("no dialogs");
    if (shownModelessDialogs() > 1) sayLine("in front: " + dialogName(*simDialog(frontDialog())));
    std::string queued;
    for (const SimDialogAction& action : simDialogs.modalActions)
        queued += (queued.empty() ? "" : ", ") + dialogActionText(action);
    if (!queued.empty()) sayLine("queued for modal dialogs: " + queued);
}

void reportStep(const StepMark& before)
{
    reportNewMessages();
    reportCommands(before);
    std::map<int32_t, DocumentMark> now;
    for (SimDocument& doc : simDocs.documents)
        if (doc.open) now[doc.id] = documentMark(doc);
    reportFunctionRuns(before, now);
    std::vector<FullView> full = reportDocuments(before, now);
    reportDialogs(before);
    for (const FullView& view : full) showDocument(view.id, view.note);
    if (simActiveDocument() == 0 && before.active != 0) sayLine("no active document");
    reportExpressionNotStored(before);
}
