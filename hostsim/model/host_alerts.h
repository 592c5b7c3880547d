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
** buffer, as the host's edit field would.  Each alert and prompt records
** where its answer came from and its place among all of them, so a front
** end can tell the person in the order they were made.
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

/* Where an answer came from. */
enum SimAnswerSource {
    SIM_ANSWER_NONE,           /* a notice: nothing to answer */
    SIM_ANSWER_DEFAULT,        /* nothing queued, no one asked: the default */
    SIM_ANSWER_QUEUED,         /* the queue */
    SIM_ANSWER_ASKED           /* the askQuestion or askPrompt hook */
};

struct SimAlert {
    std::string text;
    int32_t     type;
    int32_t     answer;
    int         source;        /* SimAnswerSource */
    uint32_t    order;         /* 1, 2, ... over alerts and prompts together */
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
    int         source;        /* SimAnswerSource */
    uint32_t    order;         /* as SimAlert.order */
};

struct SimAlertStore {
    std::vector<SimAlert>       alerts;
    std::deque<int32_t>         answers;
    int32_t                     defaultAnswer;
    std::vector<SimPrompt>      prompts;
    std::deque<SimPromptAnswer> promptAnswers;
    uint32_t                    made;   /* alerts and prompts so far: the last order given */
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
