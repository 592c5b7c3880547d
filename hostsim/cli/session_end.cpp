/* Ending the session with what the user would lose named first. */
#include "hostsim/cli/session_end.h"

#include <string>

#include "hostsim/cli/line_words.h"
#include "hostsim/cli/shell.h"
#include "hostsim/host_sim.h"

bool mayEndSession(void)
{
    std::string names;
    int count = 0;
    for (const SimDocument& doc : simDocs.documents) {
        if (!doc.open || !doc.visible || !simDocumentChanged(doc.id)) continue;
        names += (count++ == 0 ? "" : ", ") + doc.name;
    }
    if (count == 0) return true;
    std::string what = (count == 1 ? "unsaved changes in " : "unsaved changes in these documents: ") + names;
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
