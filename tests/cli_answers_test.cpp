// The simulated host asking a person (through the hooks the command-line
// host sets) for questions and prompts that no queued answer covers.
#include <string.h>

#include <string>
#include <vector>

#include "tests/hostsim_fixture.h"

namespace {

struct AskedAnswers : HostSimTest {
    std::vector<std::string> asked;

    void SetUp() override
    {
        HostSimTest::SetUp();
        simBeginDirectSession(simSession.clientId);
        simAlerts.askQuestion = [this](const std::string& text, int32_t type) {
            asked.push_back(std::to_string(type) + " " + text);
            return 7;
        };
        simAlerts.askPrompt = [this](const std::string& message, const std::string& offered) {
            asked.push_back(message + " [" + offered + "]");
            return SimPromptAnswer{true, std::string(300, 'p')};
        };
    }
};

TEST_F(AskedAnswers, QuestionsAreAskedOnlyWhenNothingIsQueued)
{
    simQueueAlertAnswer(1);
    EXPECT_EQ(1, sendRequest(54, {(intptr_t)"Save Expression?", 5}).reply);   // the queue first
    EXPECT_EQ(7, sendRequest(54, {(intptr_t)"Overwrite?", 1}).reply);
    EXPECT_EQ(0, sendRequest(54, {(intptr_t)"Saved.", 2}).reply);             // notices ask nothing
    EXPECT_EQ((std::vector<std::string>{"1 Overwrite?"}), asked);
    EXPECT_EQ(7, simAlerts.alerts[1].answer);
}

TEST_F(AskedAnswers, PromptAnswersFromThePersonStillFitTheBuffer)
{
    char buffer[256 + 8];
    memset(buffer, '#', sizeof buffer);
    strcpy(buffer, "offered");
    simQueuePromptCancel();
    EXPECT_NE(0, sendRequest(57, {(intptr_t)"Name?", (intptr_t)buffer}).reply);   // the queue first
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(0, sendRequest(57, {(intptr_t)"Name?", (intptr_t)buffer}).reply);
    EXPECT_EQ((std::vector<std::string>{"Name? [offered]"}), asked);
    EXPECT_EQ(std::string(255, 'p'), std::string(buffer));
    EXPECT_EQ('#', buffer[256]);
}

}  // namespace
