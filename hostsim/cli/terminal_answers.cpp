/* Answering the plug-in's questions and prompts at the terminal. */
#include "hostsim/cli/terminal_answers.h"

#include <string>

#include "hostsim/cli/line_words.h"
#include "hostsim/cli/shell.h"
#include "hostsim/host_sim.h"

namespace {

/* A line from the terminal, kept out of the command history; false at the
** end of input. */
bool readAnswerLine(const std::string& prompt, std::string* line)
{
    return cliShell.readLine != nullptr && cliShell.readLine(prompt, line, false);
}

int32_t askQuestion(const std::string& text, int32_t type)
{
    const char* choices = type == 5 ? "yes/no" : "ok/cancel";
    sayText(std::string("  the plug-in asks (") + choices + "): " + text + "\n");
    for (;;) {
        std::string line;
        if (!readAnswerLine(std::string("  answer [") + choices + "]: ", &line)) {
            sayText("\n");
            return 0;
        }
        int answer = 0;
        if (parseAnswer(line.c_str(), &answer)) return answer;
        sayText(std::string("  please answer ") + choices + " (or a number)\n");
    }
}

SimPromptAnswer askPrompt(const std::string& message, const std::string& defaultText)
{
    sayText("  the plug-in prompts: " + message + "\n");
    std::string line;
    if (!readAnswerLine("  text [" + defaultText + "] (Enter keeps it, a lone . cancels): ", &line)) {
        sayText("\n");
        return SimPromptAnswer{false, std::string()};
    }
    if (line == ".") return SimPromptAnswer{false, std::string()};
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

void askAtTerminal(bool on)
{
    simAlerts.askQuestion = on ? askQuestion : nullptr;
    simAlerts.askPrompt = on ? askPrompt : nullptr;
}
