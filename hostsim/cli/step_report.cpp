/* Printing what one step of the session changed. */
#include "hostsim/cli/step_report.h"

#include "hostsim/cli/document_view.h"
#include "hostsim/cli/shell.h"
#include "hostsim/host_sim.h"
#include "hostsim/sim_console.h"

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

/* Alert type 2 is a notice; 5 asks yes or no, 1 asks OK or cancel. */
std::string alertLine(const SimAlert& alert)
{
    std::string text = hanging(alert.text);
    if (alert.type == 5)
        return "question (yes/no): " + text + "\n  -> " + (alert.answer == 0 ? "yes" : "no");
    if (alert.type == 1)
        return "question (OK/cancel): " + text + "\n  -> " + (alert.answer == 0 ? "OK" : "cancel");
    if (alert.type == 2) return "alert: " + text;
    return "alert (type " + std::to_string(alert.type) + "): " + text;
}

std::string promptLine(const SimPrompt& prompt)
{
    return "prompt: " + hanging(prompt.message) + " [" + prompt.defaultText + "] -> " +
           (prompt.confirmed ? quotedText(prompt.answer) : std::string("cancelled"));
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

const char* itemKindName(int kind)
{
    switch (kind) {
    case SIM_ITEM_BUTTON: return "button";
    case SIM_ITEM_LABEL:  return "label";
    case SIM_ITEM_LIST:   return "list";
    default:              return "item";
    }
}

/* One item: number, kind, text; a list's labels with the selection starred. */
std::string itemText(size_t number, const SimDialogItem& item)
{
    std::string text = std::to_string(number) + " " + itemKindName(item.kind);
    if (!item.text.empty()) text += " " + quotedText(item.text);
    if (!item.sensitive) text += " (greyed)";
    if (!item.offered) text += " (withdrawn)";
    if (item.kind == SIM_ITEM_LIST) {
        text += ":";
        for (size_t i = 0; i < item.labels.size(); i++)
            text += std::string(" ") + ((int32_t)i == item.selection ? "*" : "") + std::to_string(i) +
                    "=" + quotedText(item.labels[i]);
        if (item.labels.empty()) text += " (empty)";
    }
    return text;
}

std::string dialogText(const SimDialog& dialog)
{
    std::string text = "dialog " + std::to_string(dialog.id) + " " + quotedText(dialog.title) + " (" +
                       dialog.resource + (dialog.modal ? ", modal" : "") +
                       (dialog.shown ? ", shown" : ", not shown") + ")";
    for (size_t i = 0; i < dialog.items.size(); i++) text += "\n  " + itemText(i, dialog.items[i]);
    return text;
}

std::string menuText(const char* name)
{
    std::string text;
    for (const std::string& entry : simMenuContents(name)) text += (text.empty() ? "" : ", ") + entry;
    return text;
}

}  // namespace

StepMark markStep(void)
{
    StepMark mark;
    mark.log = simLogMark();
    mark.alerts = simAlerts.alerts.size();
    mark.prompts = simAlerts.prompts.size();
    mark.console = simConsole.pieces.size();
    mark.notes = simSession.notes.size();
    mark.violations = simSession.violations.size();
    mark.bailOuts = simSession.bailOuts;
    mark.active = simActiveDocument();
    for (SimDocument& doc : simDocs.documents)
        if (doc.open) mark.documents[doc.id] = documentMark(doc);
    mark.dialogs = shownDialogsText();
    mark.commands = simMenus.commands.size();
    mark.menu = menuText("SpecialMenu");
    return mark;
}

std::string shownDialogsText(void)
{
    std::string text;
    for (const SimDialog& dialog : simDialogs.dialogs) {
        if (!dialog.alive || !dialog.shown) continue;
        if (!text.empty()) text += "\n";
        text += dialogText(dialog);
    }
    return text;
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
}

/* What the plug-in said and asked, and what the host noticed. */
static void reportMessages(const StepMark& before)
{
    for (size_t i = before.violations; i < simSession.violations.size(); i++)
        sayError("protocol violation: " + simSession.violations[i]);
    reportConsole(before.console);
    for (size_t i = before.alerts; i < simAlerts.alerts.size(); i++)
        sayLine(alertLine(simAlerts.alerts[i]));
    for (size_t i = before.prompts; i < simAlerts.prompts.size(); i++)
        sayLine(promptLine(simAlerts.prompts[i]));
    for (size_t i = before.notes; i < simSession.notes.size(); i++)
        sayLine("host note: " + simSession.notes[i]);
    if (simSession.bailOuts > before.bailOuts) sayLine("the plug-in asked the host to bail out");
}

static void reportCommands(const StepMark& before)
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

/* Documents opened, closed, renamed, shown or hidden, and status lines. */
static void reportDocuments(const StepMark& before, const std::map<int32_t, DocumentMark>& now)
{
    int32_t active = simActiveDocument();
    for (const auto& [id, mark] : before.documents)
        if (now.count(id) == 0) sayLine("closed " + mark.name + " (id " + std::to_string(id) + ")");
    for (const auto& [id, mark] : now) {
        auto old = before.documents.find(id);
        bool opened = old == before.documents.end();
        /* The active one is shown in full at the end. */
        if (opened && id != active) sayLine("opened " + documentHeading(id));
        if (!opened && old->second.name != mark.name)
            sayLine("document " + std::to_string(id) + " is now named " + mark.name);
        if (!opened && old->second.visible != mark.visible)
            sayLine("document " + documentHeading(id) + (mark.visible ? ": shown now" : ": hidden now"));
        bool statusChanged = opened ? !mark.status.empty() : old->second.status != mark.status;
        if (id == active && (statusChanged || !mark.status.empty()))
            sayLine("status line: " + quotedText(mark.status));
        else if (id != active && statusChanged)
            sayLine("status line of " + mark.name + ": " + quotedText(mark.status));
    }
}

void reportStep(const StepMark& before)
{
    reportMessages(before);
    reportCommands(before);
    std::map<int32_t, DocumentMark> now;
    for (SimDocument& doc : simDocs.documents)
        if (doc.open) now[doc.id] = documentMark(doc);
    reportDocuments(before, now);

    std::string dialogs = shownDialogsText();
    if (dialogs != before.dialogs) sayLine(dialogs.empty() ? "no dialog is shown" : dialogs);

    int32_t active = simActiveDocument();
    if (active == 0) {
        if (before.active != 0) sayLine("no active document");
        return;
    }
    auto old = before.documents.find(active);
    if (old == before.documents.end() || !sameView(old->second, now[active]) || before.active != active)
        showDocument(active);
}
