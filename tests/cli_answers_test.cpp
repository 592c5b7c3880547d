// The simulated host asking a person (through the hooks the command-line
// host sets) for questions and prompts that no queued answer covers, and
// tessivar-host showing them.
#include <string.h>

#include <string>
#include <vector>

#include "hostsim/cli/terminal_answers.h"
#include "tests/cli_fixture.h"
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

// The same questions and prompts as tessivar-host shows them in a step:
// in the order the plug-in made them, each saying where its answer came from.

namespace {

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The stand-in plug-in on command 774: a prompt for a name, then a question,
// then a notice; what it was answered is kept.
struct CliQuestions : CliTest {
    static std::vector<int32_t> replies;

    void SetUp() override
    {
        CliTest::SetUp();
        replies.clear();
        fake().command = [](int32_t) {
            char name[256] = "offered";
            replies.push_back((int32_t)sendRequest(57, {(intptr_t)"Name?", (intptr_t)name}).reply);
            replies.push_back((int32_t)sendRequest(54, {(intptr_t)"Overwrite?", 1}).reply);
            sendRequest(54, {(intptr_t)"Stored.", 2});
        };
    }
};

std::vector<int32_t> CliQuestions::replies;

TEST_F(CliQuestions, ReportedInTheOrderMadeAndSayingWhereTheAnswerCameFrom)
{
    run("reply Warranty");
    run("answer cancel");
    EXPECT_EQ("  prompt: Name? [offered] -> queued reply: \"Warranty\"\n"
              "  question (OK/cancel): Overwrite?\n"
              "    -> queued answer: cancel\n"
              "  alert: Stored.\n",
              command(774));
    EXPECT_EQ((std::vector<int32_t>{0, 1}), replies);

    // Nothing queued, as in a script: cancel to both, never OK, each with
    // an error line so the script fails.
    replies.clear();
    int errors = cliShell.errors;
    EXPECT_EQ("  prompt: Name? [offered] -> cancelled (nothing queued)\n"
              "error: the plug-in's prompt had no answer queued and got cancel (queue one with reply)\n"
              "  question (OK/cancel): Overwrite?\n"
              "    -> cancel (nothing queued)\n"
              "error: the plug-in's OK/cancel question had no answer queued and got cancel (queue one with answer)\n"
              "  alert: Stored.\n",
              command(774));
    EXPECT_EQ((std::vector<int32_t>{1, 1}), replies);   // 1: the prompt cancelled
    EXPECT_EQ(errors + 2, cliShell.errors);
}

TEST_F(CliQuestions, TheQueueIsListedAndCleared)
{
    EXPECT_EQ("  no answer is queued for questions\n  no reply is queued for prompts\n", run("answer"));
    run("answer yes 7");
    run("reply \"Product Name\"");
    run("cancel");
    run("reply \"\"");
    EXPECT_EQ("  queued for questions: yes/OK, 7\n  queued for prompts: \"Product Name\", cancel, \"\"\n", run("answer"));
    EXPECT_EQ(run("answer"), run("reply")) << "reply alone lists the queue too";
    EXPECT_EQ("  the queue is empty now (5 answers dropped)\n", run("answer --clear"));
    EXPECT_EQ("  no answer is queued for questions\n  no reply is queued for prompts\n", run("answer"));
    std::string asked = command(774);
    EXPECT_FALSE(contains(asked, "queued answer") || contains(asked, "queued reply"))
        << "a cleared queue answers nothing:\n" << asked;
}

// At the terminal: asked as they come, the earlier ones reported first; the
// end of input or Ctrl-C answers no or cancel, never yes or OK.
TEST_F(CliQuestions, AtTheTerminalNoAnswerTypedMeansNoOrCancel)
{
    static std::vector<CliLineResult> results;
    const struct {
        const char* what;
        CliLineResult result;
        const char* said;
    } cases[] = {
        {"end of input", CLI_LINE_END, "-> cancel (end of input)"},
        {"Ctrl-C", CLI_LINE_INTERRUPTED, "-> cancel (Ctrl-C)"},
    };
    askAtTerminal(true);
    for (const auto& c : cases) {
        results = {c.result, c.result};
        cliShell.readLine = [](const std::string&, std::string*, bool) {
            CliLineResult result = results.front();
            results.erase(results.begin());
            return result;
        };
        replies.clear();
        run("reply Warranty");   // the queue goes first
        std::string out = command(774);
        EXPECT_EQ((std::vector<int32_t>{0, 1}), replies) << c.what;
        size_t prompt = out.find("prompt: Name? [offered] -> queued reply: \"Warranty\"");
        size_t question = out.find("question (OK/cancel): Overwrite?");
        EXPECT_LT(prompt, question) << c.what << "\n" << out;
        EXPECT_LT(question, out.find(c.said)) << c.what << "\n" << out;
        EXPECT_EQ(std::string::npos, out.find("question", question + 1)) << "asked once, not repeated:\n" << out;
    }
    askAtTerminal(false);
}

// A yes/no question is answered only by what the person types: Ctrl-C and
// a first Ctrl-D ask again, saying what yes and no do; a second Ctrl-D in
// a row answers no, as a terminal that is gone does.  A lone . at a prompt
// cancels, and says so.
TEST_F(CliQuestions, AYesNoQuestionIsAnsweredOnlyByWhatIsTyped)
{
    struct Typed {
        CliLineResult result;
        const char*   line;
    };
    static std::vector<Typed> typed;
    fake().command = [](int32_t) {
        replies.push_back((int32_t)sendRequest(54, {(intptr_t)"Save Expression?", 5}).reply);
    };
    const struct {
        const char*        what;
        std::vector<Typed> keys;
        int32_t            reply;
        const char*        last;   // the line that gave the answer, "" for a typed one
        int                again;  // how often it was asked again
    } cases[] = {
        {"Ctrl-C, then yes", {{CLI_LINE_INTERRUPTED, ""}, {CLI_LINE_READ, "yes"}}, 0, "", 1},
        {"Ctrl-D, Ctrl-C, Ctrl-D, no", {{CLI_LINE_END, ""}, {CLI_LINE_INTERRUPTED, ""}, {CLI_LINE_END, ""},
                                        {CLI_LINE_READ, "no"}}, 1, "", 3},
        {"Ctrl-D twice", {{CLI_LINE_END, ""}, {CLI_LINE_END, ""}}, 1, "-> no (Ctrl-D twice)", 1},
        {"the terminal gone", {{CLI_LINE_GONE, ""}}, 1, "-> no (the session is ending)", 0},
    };
    askAtTerminal(true);
    for (const auto& c : cases) {
        typed = c.keys;
        cliShell.readLine = [](const std::string&, std::string* line, bool) {
            Typed next = typed.front();
            typed.erase(typed.begin());
            *line = next.line;
            return next.result;
        };
        replies.clear();
        std::string out = command(774);
        EXPECT_EQ((std::vector<int32_t>{c.reply}), replies) << c.what << "\n" << out;
        EXPECT_TRUE(typed.empty()) << c.what << ": every key was read";
        int again = 0;
        for (size_t at = 0; (at = out.find("does not answer this question", at)) != std::string::npos; at++) again++;
        EXPECT_EQ(c.again, again) << c.what << "\n" << out;
        if (*c.last != 0) EXPECT_TRUE(contains(out, c.last)) << c.what << "\n" << out;
    }
    typed = {{CLI_LINE_INTERRUPTED, ""}, {CLI_LINE_READ, "n"}};
    std::string out = command(774);
    EXPECT_TRUE(contains(out, "  Ctrl-C does not answer this question (it is asked again): type yes or no\n")) << out;

    // OK/cancel and prompts: Ctrl-C still cancels, which keeps everything;
    // a lone . cancels as visibly.
    fake().command = [](int32_t) {
        char name[256] = "offered";
        replies.push_back((int32_t)sendRequest(57, {(intptr_t)"Name?", (intptr_t)name}).reply);
        replies.push_back((int32_t)sendRequest(54, {(intptr_t)"Overwrite?", 1}).reply);
    };
    typed = {{CLI_LINE_READ, "."}, {CLI_LINE_INTERRUPTED, ""}};
    replies.clear();
    out = command(774);
    EXPECT_EQ((std::vector<int32_t>{1, 1}), replies) << out;
    EXPECT_TRUE(contains(out, "-> cancelled (a lone .)")) << out;
    EXPECT_TRUE(contains(out, "-> cancel (Ctrl-C)")) << out;
    askAtTerminal(false);
}

}  // namespace
