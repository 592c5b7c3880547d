/* Alerts and prompts: recorded, answered from the test's queues. */
#include "hostsim/model/host_alerts.h"

#include <string.h>

#include "hostsim/model/host_catalogue.h"
#include "hostsim/model/host_errors.h"
#include "hostsim/model/host_state.h"

// Records each alert and prompt of the module and chooses its answer. The test fills the two
// queues beforehand; the handlers simOpAlert and simOpPromptString then take from the front of
// their queue, turn to a hook when it is empty, and use the default when no hook is set. Both
// share simAlerts and its one counter, so alerts and prompts fall into a single sequence. Calls
// rejected for a bad argument leave before they are recorded or use up an answer.
SimAlertStore simAlerts;

/* What the prompt answers when the user cancels: any nonzero reply. */
static const int32_t PROMPT_CANCELLED = 1;

void simResetAlerts(void)
{
    // A fresh store also clears both hooks and sets defaultAnswer and the counter to 0, so a front
    // end must install its hooks again after a reset.
    simAlerts = SimAlertStore{};
}

void simQueueAlertAnswer(int32_t answer)
{
    simAlerts.answers.push_back(answer);
}

void simQueuePromptAnswer(const std::string& text)
{
    simAlerts.promptAnswers.push_back(SimPromptAnswer{true, text});
}

void simQueuePromptCancel(void)
{
    simAlerts.promptAnswers.push_back(SimPromptAnswer{false, std::string()});
}

std::vector<std::string> simAlertTexts(void)
{
    std::vector<std::string> texts;
    for (const SimAlert& alert : simAlerts.alerts) texts.push_back(alert.text);
    return texts;
}

void simOpAlert(SimCall* call)
{
    const char* text = simArgString(call, 0);
    int32_t type = simArgInt(call, 1);
    if (text == nullptr) {
        call->error = SIM_ERR_BAD_ARGUMENT;
        return;
    }
    int32_t answer = 0;
    int source = SIM_ANSWER_NONE;
    if (type == 1 || type == 5) {
        answer = simAlerts.defaultAnswer;
        source = SIM_ANSWER_DEFAULT;
        if (!simAlerts.answers.empty()) {
            answer = simAlerts.answers.front();
            simAlerts.answers.pop_front();
            source = SIM_ANSWER_QUEUED;
        } else if (simAlerts.askQuestion) {
            answer = simAlerts.askQuestion(text, type);
            source = SIM_ANSWER_ASKED;
        }
    }
    // The increment comes before the value is stored: the first entry gets 1, and a prompt that
    // follows it gets 2.
    simAlerts.alerts.push_back(SimAlert{text, type, answer, source, ++simAlerts.made});
    call->reply = answer;
}

/* The buffer is the module's 256 bytes: the default is read up to its NUL
** (a buffer without one is a fault of the module), and the answer written
** back is cut to 255 bytes and terminated. */
void simOpPromptString(SimCall* call)
{
    const char* message = simArgString(call, 0);
    char* buffer = (char*)simArgPointer(call, 1);
    if (message == nullptr) {
        call->error = SIM_ERR_BAD_ARGUMENT;
        return;
    }
    // The search is bounded, so a buffer without a NUL is reported rather than read past its 256
    // bytes; the string built below relies on the terminator found here.
    const void* terminator = memchr(buffer, 0, 256);
    if (terminator == nullptr) {
        simViolation("promptString: the prompt buffer holds no NUL in its 256 bytes");
        call->error = SIM_ERR_BAD_ARGUMENT;
        return;
    }
    SimPrompt prompt{message, std::string(buffer, (const char*)terminator - buffer), false,
                     std::string(), SIM_ANSWER_DEFAULT, 0};
    SimPromptAnswer given{false, std::string()};
    if (!simAlerts.promptAnswers.empty()) {
        given = simAlerts.promptAnswers.front();
        simAlerts.promptAnswers.pop_front();
        prompt.source = SIM_ANSWER_QUEUED;
    } else if (simAlerts.askPrompt) {
        given = simAlerts.askPrompt(message, prompt.defaultText);
        prompt.source = SIM_ANSWER_ASKED;
    }
    prompt.order = ++simAlerts.made;
    if (given.confirm) {
        prompt.confirmed = true;
        prompt.answer = given.text.substr(0, 255);
        // The added 1 copies the NUL: a 300-byte answer is cut to 255, and 256 bytes fill the
        // buffer exactly. After a cancel the buffer keeps the module's default text.
        memcpy(buffer, prompt.answer.c_str(), prompt.answer.size() + 1);
        call->reply = 0;
    } else {
        call->reply = PROMPT_CANCELLED;
    }
    simAlerts.prompts.push_back(prompt);
    call->answer = prompt.confirmed ? "0 " + prompt.answer : "cancelled";
}
