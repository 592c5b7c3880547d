/* Answering the plug-in's questions and prompts at the terminal. */
#include "hostsim/cli/terminal_answers.h"

#include <stdio.h>

#include <iostream>
#include <string>

#include "hostsim/cli/line_words.h"
#include "hostsim/cli/shell.h"
#include "hostsim/host_sim.h"

namespace {

/* A line from the terminal; false at the end of input. */
bool readAnswerLine(const std::string& prompt, std::string* line)
{
    printf("%s", prompt.c_str());
    fflush(stdout);
    return static_cast<bool>(std::getline(std::cin, *line));
}

int32_t askQuestion(const std::string& text, int32_t type)
{
    const char* choices = type == 5 ? "yes/no" : "ok/cancel";
    printf("  the plug-in asks (%s): %s\n", choices, text.c_str());
    for (;;) {
        std::string line;
        if (!readAnswerLine(std::string("  answer [") + choices + "]: ", &line)) {
            printf("\n");
            return 0;
        }
        int answer = 0;
        if (parseAnswer(line.c_str(), &answer)) return answer;
        printf("  please answer %s (or a number)\n", choices);
    }
}

SimPromptAnswer askPrompt(const std::string& message, const std::string& defaultText)
{
    printf("  the plug-in prompts: %s\n", message.c_str());
    std::string line;
    if (!readAnswerLine("  text [" + defaultText + "] (Enter keeps it, a lone . cancels): ", &line)) {
        printf("\n");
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
