/* The plug-in's lifecycle, its commands, and the keys the user presses in
** the active document (host functions, reported to the plug-in through
** notification 42 while it asks for them). */
#include "hostsim/cli/commands.h"
#include "hostsim/cli/shell.h"
#include "hostsim/cli/terminal_answers.h"
#include "hostsim/host_sim.h"

namespace {

/* The plug-in's commands by code, name and menu label, for naming them
** before the plug-in has registered them. */
const struct {
    int32_t     code;
    const char* name;
    const char* label;
    bool        onActive;   /* it works on the active document */
} knownCommands[] = {
    {774, "ExpressionLib",    "Expression Library", false},
    {775, "ExpressionEdit",   "Tessivar",           false},
    {776, "InsertExpression", "Quick Insert",       true},
    {777, "NewExpression",    "Quick New",          true},
};

/* Host functions by a friendly name: the keys of Quick Insert, and one that
** means nothing to it. */
const struct {
    const char* name;
    int32_t     function;
} keyNames[] = {
    {"previous", 257}, {"next", 258}, {"next2", 259}, {"previous2", 260},
    {"insert", 559},   {"escape", 1}, {"other", 1},   {"ignored", 3569},
    {"keep", 2314},
};

const int32_t CANCELLED = -10001;   /* the plug-in took the key */

std::string keyName(int32_t function)
{
    for (const auto& key : keyNames)
        if (key.function == function) return std::string(key.name) + " (" + std::to_string(function) + ")";
    return std::to_string(function);
}

std::string commandDescription(int32_t code)
{
    const SimCommand* command = simFindCommand(code);
    if (command != nullptr) return std::to_string(code) + " " + command->name + " (" + command->label + ")";
    for (const auto& known : knownCommands)
        if (known.code == code) return std::to_string(code) + " " + known.name + " (" + known.label + ")";
    return std::to_string(code);
}

bool requireText(const CommandLine& line, const char* what)
{
    if (!line.words.empty()) return true;
    sayError(line.name + " needs " + what);
    return false;
}

}  // namespace

int32_t moduleCommandCode(const std::string& text)
{
    long number = 0;
    if (parseNumber(text, &number)) return (int32_t)number;
    for (const SimCommand& command : simMenus.commands)
        if (sameName(text, command.name) || sameName(text, command.label)) return command.code;
    for (const auto& known : knownCommands)
        if (sameName(text, known.name) || sameName(text, known.label)) return known.code;
    return 0;
}

void commandStart(const CommandLine&)
{
    if (cliShell.started) {
        sayError("the plug-in is already started");
        return;
    }
    int32_t answer = simStartup();
    if (answer != 0) {
        sayLine("ApiClientStartup answered " + std::to_string(answer) + ": the plug-in did not start");
        return;
    }
    cliShell.started = true;
    bool again = cliShell.stopped;
    cliShell.stopped = false;
    simInitialize(1);
    sayLine(std::string(again ? "started again" : "started") + ": ApiClientStartup, then ApiClientInitialize(1)");
}

void commandStop(const CommandLine&)
{
    if (!cliShell.started) {
        sayError("the plug-in is not running");
        return;
    }
    simShutdown();
    cliShell.started = false;
    cliShell.stopped = true;
    /* The plug-in is gone from the host: its commands and their menu
    ** entries go with it, and a later start registers them afresh. */
    for (SimMenu& menu : simMenus.menus) {
        std::vector<int32_t> kept;
        for (int32_t item : menu.items)
            if (simCommandObject(item) == nullptr) kept.push_back(item);
        menu.items = kept;
    }
    for (const SimCommand& command : simMenus.commands) simKillObject(command.id);
    simMenus.commands.clear();
    /* Nor does it hear of anything any more: keys, typing, saves and
    ** closes are the host's alone until it starts again. */
    for (bool& on : simNotifications.on) on = false;
    sayOutcome("shut down: ApiClientShutdown; its commands are withdrawn (start starts it again)");
}

void commandCommand(const CommandLine& line)
{
    if (!requireText(line, "a command code or name (774 to 777, ExpressionLib ...)")) return;
    std::string text = restAsText(line);
    int32_t code = moduleCommandCode(text);
    if (code == 0) {
        sayError("no command is named " + quotedText(text));
        return;
    }
    if (simFindCommand(code) == nullptr) {
        sayError("command " + commandDescription(code) +
                 " is not registered with the host" + (cliShell.started ? "" : " (start the plug-in first)"));
        return;
    }
    sayLine("command " + commandDescription(code));
    simUserCommand(code);
    /* Quick Insert and Quick New work on the active document; without one
    ** the plug-in does nothing the user could see, and the step says why. */
    for (const auto& known : knownCommands)
        if (known.code == code && known.onActive && simActiveDocument() == 0)
            sayOutcome(std::string("there is no active document for ") + known.label + " to work on (open one first)");
}

void commandType(const CommandLine& line)
{
    if (!requireText(line, "the text to type")) return;
    std::string text = restAsText(line);
    int32_t active = simActiveDocument();
    uint32_t version = active != 0 ? simDocument(active)->version : 0;
    bool carriedOut = simUserTypeText(text.c_str());
    if (!carriedOut) sayLine("typed " + quotedText(text) + ": taken by the plug-in");
    else if (simActiveDocument() == 0) sayLine("typed " + quotedText(text) + ": there is no active document");
    else if (!text.empty() && simActiveDocument() == active && simDocument(active)->version == version)
        sayOutcome("typed " + quotedText(text) + ": it went nowhere in the document");
    else {
        rememberEditorTyping();
        sayLine("typed " + quotedText(text) + " into the document");
    }
}

void commandKey(const CommandLine& line)
{
    if (!requireText(line, "a host function: a code, or next, previous, insert, escape, keep")) return;
    long function = 0;
    bool known = parseNumber(line.words[0], &function);
    for (const auto& key : keyNames)
        if (!known && sameName(line.words[0], key.name)) {
            function = key.function;
            known = true;
        }
    if (!known) {
        sayError("no key is named " + quotedText(line.words[0]) + " (next, previous, insert, escape, keep, or a code)");
        return;
    }
    bool named = false;
    for (const auto& key : keyNames) named = named || key.function == function;
    bool carriedOut = simUserFunction((int32_t)function, nullptr);
    /* The simulated host carries out only the functions it names; another
    ** code reaches the plug-in all the same, as a key the host would act
    ** on. */
    std::string outcome = !carriedOut ? ": taken by the plug-in"
                          : named     ? ": carried out by the host"
                                      : ": not taken by the plug-in; the simulated host has no function of that "
                                        "code, so nothing else happens";
    sayLine("key " + keyName((int32_t)function) + outcome);
}

void commandMouse(const CommandLine& line)
{
    long function = 0;
    if (line.words.empty() || !parseNumber(line.words[0], &function)) {
        sayError("mouse needs a host function code");
        return;
    }
    bool carriedOut = simUserMouseAction((int32_t)function);
    sayLine("mouse action " + std::to_string(function) +
            (carriedOut ? ": carried out by the host" : ": taken by the plug-in"));
}

namespace {

/* The answers and replies waiting for the plug-in's next questions and
** prompts, in the order they will be taken. */
void listQueuedAnswers(void)
{
    std::string answers, replies;
    for (int32_t answer : simAlerts.answers) {
        std::string text = answer == 0 ? "yes/OK" : answer == 1 ? "no/cancel" : std::to_string(answer);
        answers += (answers.empty() ? "" : ", ") + text;
    }
    for (const SimPromptAnswer& reply : simAlerts.promptAnswers)
        replies += (replies.empty() ? "" : ", ") + (reply.confirm ? quotedText(reply.text) : std::string("cancel"));
    sayLine(answers.empty() ? "no answer is queued for questions" : "queued for questions: " + answers);
    sayLine(replies.empty() ? "no reply is queued for prompts" : "queued for prompts: " + replies);
}

}  // namespace

void commandAnswer(const CommandLine& line)
{
    if (line.words.empty()) {
        listQueuedAnswers();
        return;
    }
    if (line.words.size() == 1 && line.words[0] == "--clear") {
        size_t dropped = simAlerts.answers.size() + simAlerts.promptAnswers.size();
        simAlerts.answers.clear();
        simAlerts.promptAnswers.clear();
        sayLine(dropped == 0 ? "nothing was queued" : "the queue is empty now (" + std::to_string(dropped) +
                                                          (dropped == 1 ? " answer" : " answers") + " dropped)");
        return;
    }
    std::vector<int> answers;
    for (const std::string& word : line.words) {
        int answer = 0;
        if (!parseAnswer(word.c_str(), &answer)) {
            sayError("not an answer: " + quotedText(word) + " (yes, no, ok, cancel or a number; --clear)");
            return;
        }
        answers.push_back(answer);
    }
    for (int answer : answers) simQueueAlertAnswer(answer);
    sayLine("the next " + std::to_string(answers.size()) + " question(s) will be answered from here" +
            (simAlerts.answers.size() > answers.size()
                 ? ", after the " + std::to_string(simAlerts.answers.size() - answers.size()) + " queued before"
                 : std::string()));
}

void commandReply(const CommandLine& line)
{
    if (line.words.empty()) {
        listQueuedAnswers();
        return;
    }
    std::string text = restAsText(line);
    simQueuePromptAnswer(text);
    sayLine("the next prompt will be answered " + quotedText(text));
}

void commandCancel(const CommandLine&)
{
    simQueuePromptCancel();
    sayLine("the next prompt will be cancelled");
}

