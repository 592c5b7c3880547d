/* Answering the plug-in's questions and prompts at the terminal. */
#include "hostsim/cli/terminal_answers.h"

#include <string>

#include "hostsim/cli/document_view.h"
#include "hostsim/cli/line_words.h"
#include "hostsim/cli/shell.h"
#include "hostsim/cli/step_report.h"
#include "hostsim/host_sim.h"

namespace {

/* A line from the terminal, kept out of the command history. */
CliLineResult readAnswerLine(const std::string& prompt, std::string* line)
{
    if (cliShell.readLine == nullptr) return CLI_LINE_END;
    CliLineResult result = cliShell.readLine(prompt, line, false);
    if (result == CLI_LINE_END || result == CLI_LINE_GONE) sayText("\n");
    return result;
}

/* Why no answer was typed, for the line that gives the answer taken. */
const char* noAnswerReason(CliLineResult result)
{
    if (result == CLI_LINE_INTERRUPTED) return "Ctrl-C";
    return result == CLI_LINE_GONE ? "the session is ending" : "end of input";
}

/* What yes and no do at the plug-in's yes/no questions, said when a key
** that is no answer was pressed there: they are about the expression in
** its edit window. */
std::string yesNoMeaning(bool editWindow)
{
    if (!editWindow) return "type yes or no";
    return "yes stores the expression in the edit window in the library, no gives up the expression in the "
           "edit window; type yes or no";
}

/* The question is shown as the step report would show it, and the answer
** typed is the one given.  At an OK/cancel question the end of input or
** Ctrl-C answers cancel, which keeps everything.  A yes/no question is
** answered only by what the person types, since no throws the edit
** window's expression away: Ctrl-C and a first Ctrl-D ask again, saying
** what each answer does; a second Ctrl-D in a row answers no, and so does a
** terminal that is gone (no one is left to answer). */
int32_t askQuestion(const std::string& text, int32_t type)
{
    reportNewMessages();
    /* The plug-in's questions are about the expression in its edit window,
    ** which may be hidden, or hold what the person never saw there (a New...
    ** whose name was cancelled): it is shown as the question finds it. */
    int32_t editWindow = pluginEditWindow();
    if (editWindow != 0) showDocument(editWindow, "the plug-in's edit window, as the question finds it");
    const char* choices = type == 5 ? "yes/no" : "ok/cancel";
    sayLine(std::string("question (") + (type == 5 ? "yes/no" : "OK/cancel") + "): " + text);
    bool endOfInput = false;
    for (;;) {
        std::string line;
        CliLineResult result = readAnswerLine(std::string("  answer [") + choices + "]: ", &line);
        bool again = type == 5 && (result == CLI_LINE_INTERRUPTED || (result == CLI_LINE_END && !endOfInput));
        if (again) {
            endOfInput = result == CLI_LINE_END;
            sayLine(std::string(result == CLI_LINE_END ? "Ctrl-D" : "Ctrl-C") + " does not answer this question (" +
                    (result == CLI_LINE_END ? "a second Ctrl-D answers no" : "it is asked again") + "): " +
                    yesNoMeaning(editWindow != 0));
            continue;
        }
        if (result != CLI_LINE_READ) {
            const char* reason = type == 5 && result == CLI_LINE_END ? "Ctrl-D twice" : noAnswerReason(result);
            sayLine(std::string("-> ") + (type == 5 ? "no" : "cancel") + " (" + reason + ")");
            return 1;
        }
        endOfInput = false;
        int answer = 0;
        if (parseAnswer(line.c_str(), &answer)) return answer;
        if (numberOutOfRange(line)) sayLine(outOfRangeError(line));
        else sayText(std::string("  please answer ") + choices + " (or a number)\n");
    }
}

SimPromptAnswer askPrompt(const std::string& message, const std::string& defaultText)
{
    reportNewMessages();
    sayLine("prompt: " + message + " [" + defaultText + "]");
    std::string line;
    CliLineResult result = readAnswerLine("  text (Enter keeps it, a lone . cancels): ", &line);
    if (result != CLI_LINE_READ) {
        sayLine(std::string("-> cancelled (") + noAnswerReason(result) + ")");
        return SimPromptAnswer{false, std::string()};
    }
    if (line == ".") {
        sayLine("-> cancelled (a lone .)");
        return SimPromptAnswer{false, std::string()};
    }
    if (line.empty()) return SimPromptAnswer{true, defaultText};
    return SimPromptAnswer{true, line};
}

}  // namespace

bool parseAnswer(const char* text, int* answer)
{
    std::string word = lowerCase(text);
    if (word == "yes" || word == "y" || word == "ok") *answer = 0;
    else if (word == "no" || word == "n" || word == "cancel") *answer = 1;
    else {
        long number = 0;
        if (!parseNumber(word, &number)) return false;
        *answer = (int)number;
    }
    return true;
}

std::string answerText(int32_t answer, int32_t type)
{
    if (answer == 0) return type == 5 ? "yes" : "OK";
    if (answer == 1) return type == 5 ? "no" : "cancel";
    return std::to_string(answer);
}

void askAtTerminal(bool on)
{
    /* Unanswered, a question is never taken as yes: a script that did not
    ** queue an answer has not agreed to an overwrite. */
    simAlerts.defaultAnswer = 1;
    simAlerts.askQuestion = on ? askQuestion : nullptr;
    simAlerts.askPrompt = on ? askPrompt : nullptr;
}
