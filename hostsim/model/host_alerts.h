/* Alerts and prompts: recorded, and answered from queues the test fills.
**
** Alert answers: the questions (types 1 and 5) take the next queued answer;
** with the queue empty they get simAlerts.defaultAnswer, 0 (OK, Yes) unless
** the test sets another.  Notices (type 2 and any other type) are answered 0
** and take nothing from the queue.
** Prompt answers: the next queued one; with the queue empty the user
** cancels.  A front end that asks a person (the command-line host) sets
** askQuestion and askPrompt: they answer in place of the defaults when the
** queue is empty.  An answer longer than 255 bytes is cut to fit the 256-byte
** buffer, as the host's edit field would.
**
** State owned here: simAlerts.
*/
#ifndef TESSIVAR_HOSTSIM_HOST_ALERTS_H
#define TESSIVAR_HOSTSIM_HOST_ALERTS_H

#include <stdint.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

struct SimAlert {
    std::string text;
    int32_t     type;
    int32_t     answer;
};

struct SimPromptAnswer {
    bool        confirm;
    std::string text;
};

struct SimPrompt {
    std::string message;
    std::string defaultText;   /* what the module offered in the buffer */
    bool        confirmed;
    std::string answer;        /* what was written back (cut to 255 bytes) */
};

struct SimAlertStore {
    std::vector<SimAlert>       alerts;
    std::deque<int32_t>         answers;
    int32_t                     defaultAnswer;
    std::vector<SimPrompt>      prompts;
    std::deque<SimPromptAnswer> promptAnswers;
    /* Asked when the queue is empty; unset, the default answers. */
    std::function<int32_t(const std::string& text, int32_t type)> askQuestion;
    std::function<SimPromptAnswer(const std::string& message, const std::string& defaultText)>
        askPrompt;
};

extern SimAlertStore simAlerts;

void simResetAlerts(void);
void simQueueAlertAnswer(int32_t answer);
void simQueuePromptAnswer(const std::string& text);
void simQueuePromptCancel(void);
std::vector<std::string> simAlertTexts(void);

#endif
