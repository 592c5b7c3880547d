/* Ending the session with what the user would lose named first. */
#include "hostsim/cli/session_end.h"

#include <string>

#include "hostsim/cli/commands.h"
#include "hostsim/cli/document_view.h"
#include "hostsim/cli/line_words.h"
#include "hostsim/cli/shell.h"
#include "hostsim/host_sim.h"

bool mayEndSession(void)
{
    /* The plug-in's edit window holds what the plug-in put there from its
    ** library and its template, which is not the person's to save: saving
    ** the window stores its expression.  What the library does not hold as
    ** the window shows it (a new expression, changes made there) is named
    ** apart, as the work that would be lost. */
    int32_t editWindow = pluginEditWindow();
    std::string names;
    int count = 0;
    for (const SimDocument& doc : simDocs.documents) {
        if (!doc.open || !doc.visible || doc.id == editWindow || !simDocumentChanged(doc.id)) continue;
        names += (count++ == 0 ? "" : ", ") + doc.name;
    }
    std::string unstored;
    bool editing = editWindow != 0 && simDocument(editWindow)->visible && editWindowUnstored(&unstored);
    if (count == 0 && !editing) return true;
    std::string what = count == 0 ? std::string()
                                  : (count == 1 ? "unsaved changes in " : "unsaved changes in these documents: ") + names;
    if (editing) what += (count == 0 ? "" : " and ") + unstored;
    if (cliShell.readLine == nullptr) {
        sayError("the session ends with " + what + ": they are lost (save, or close --discard, before it ends)");
        return true;
    }
    sayLine(what);
    for (;;) {
        std::string answer;
        CliLineResult result = cliShell.readLine("  end the session without them? [yes/no]: ", &answer, false);
        if (result == CLI_LINE_GONE) {
            /* No one is left to save them. */
            sayText("\n");
            sayLine("the session ends without them");
            return true;
        }
        if (result == CLI_LINE_END) sayText("\n");
        std::string word = lowerCase(answer);
        if (result != CLI_LINE_READ || word == "no" || word == "n") {
            sayLine("the session goes on: save them, or close --discard");
            return false;
        }
        if (word == "yes" || word == "y") return true;
        sayText("  please answer yes or no\n");
    }
}

void reportUnusedAnswers(void)
{
    std::string unused;
    for (int32_t answer : simAlerts.answers)
        unused += (unused.empty() ? "" : ", ") +
                  (answer == 0 ? std::string("yes/OK") : answer == 1 ? std::string("no/cancel") : std::to_string(answer));
    for (const SimPromptAnswer& reply : simAlerts.promptAnswers)
        unused += (unused.empty() ? "" : ", ") + (reply.confirm ? "reply " + quotedText(reply.text) : std::string("cancel"));
    simAlerts.answers.clear();
    simAlerts.promptAnswers.clear();
    if (!unused.empty())
        sayError("the session ends with answers queued that the plug-in never asked for: " + unused);
}
