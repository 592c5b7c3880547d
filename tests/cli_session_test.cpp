// tessivar-host's session: what a step that changes nothing says, numbers
// the host's 32 bits cannot hold, the plug-in stopped and started again,
// and the library listed as the plug-in lists it.
#include "tests/cli_fixture.h"

namespace {

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

int countLines(const std::string& text)
{
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

// The stand-in plug-in hears the keys (notification 42) and defines
// command 774; what it does with a key is the test's.
struct CliSession : CliTest {
    static std::function<void()> onKey;

    void SetUp() override
    {
        CliTest::SetUp();
        onKey = nullptr;
        sendRequest(8, {42, 1});
        int32_t command = 0;
        sendRequest(152, {774, (intptr_t)"ExpressionLib", (intptr_t)"Expression Library", (intptr_t)"",
                          (intptr_t)&command});
        fake().notify = [](int32_t, int32_t, const char*, int32_t) {
            if (onKey) onKey();
        };
        cliShell.started = true;
    }
};

std::function<void()> CliSession::onKey;

TEST_F(CliSession, AStepThatShowsNothingSaysWhatCameOfIt)
{
    int32_t letter = simOpenDocumentXml("<document><flow><element def=\"Letter\">Dear reader,</element></flow></document>",
                                        "C:\\Home\\letter.doc");
    simSetActiveDocument(letter);
    run("key escape");   // the letter has been printed once
    const struct {
        const char* what;
        std::function<void()> plugIn;
        const char* said;   // null: no such line, the effect is shown
    } cases[] = {
        {"no request", nullptr, "  the plug-in made no request\n"},
        {"a request nothing shows",
         [] { requestId(0, 0, 51); },
         "  nothing the user sees changed (the plug-in made 1 request; log lists them)\n"},
        {"a bail-out",
         [] { sendRequest(15, {}); },
         "  the plug-in asked the host to bail out: it reports a failure that leaves it unusable (its alert says "
         "which); the simulated host keeps it loaded and the session goes on, so what the failure left working can "
         "still be tried\n"},
        {"a status line",
         [] { sendRequest(101, {0, simActiveDocument(), 108, (intptr_t)"Exp: "}); },
         nullptr},
    };
    for (const auto& c : cases) {
        onKey = c.plugIn;
        std::string out = run("key escape");
        EXPECT_EQ(0u, out.find("  key escape (1): carried out by the host\n")) << c.what << "\n" << out;
        if (c.said != nullptr) EXPECT_EQ(2, countLines(out)) << c.what << "\n" << out;
        if (c.said != nullptr) EXPECT_TRUE(contains(out, c.said)) << c.what << "\n" << out;
        else EXPECT_FALSE(contains(out, "the plug-in made")) << c.what << "\n" << out;
    }
    // Commands that only look say nothing more.
    EXPECT_FALSE(contains(run("docs"), "request"));
}

TEST_F(CliSession, NumbersOutsideThirtyTwoBitsAreRefused)
{
    int32_t dialog = openDialogResource("exprlib");
    setListLabels(dialog, 4, {"Address", "Product Name", "Warranty"});
    sendRequest(131, {301, dialog});
    fake().calls.clear();
    for (const char* line : {"pick 4294967298", "command 4294968070", "4294968070", "click -2147483649",
                             "answer 4294967296", "key 4294967554", "modal pick 4294967296"}) {
        std::string out = run(line);
        EXPECT_EQ(0u, out.find("error: ")) << line << "\n" << out;
        EXPECT_TRUE(contains(out, "outside the 32-bit range")) << line << "\n" << out;
        EXPECT_EQ(1, countLines(out)) << line << "\n" << out;
    }
    EXPECT_TRUE(fake().calls.empty());
    EXPECT_EQ(-1, simDialog(dialog)->items[4].selection);
    EXPECT_TRUE(simDialogs.modalActions.empty());
    EXPECT_TRUE(simAlerts.answers.empty());
    // Text is not a number: it is typed as it is.
    EXPECT_TRUE(contains(run("type 4294967298"), "typed \"4294967298\""));
}

TEST_F(CliSession, AfterStopThePlugInHearsNothingUntilItStartsAgain)
{
    int32_t dialog = openDialogResource("exprlib");
    sendRequest(131, {301, dialog});
    EXPECT_TRUE(contains(run("stop"), "shut down: ApiClientShutdown"));
    fake().calls.clear();
    size_t violations = simSession.violations.size();
    for (const char* line : {"command 774", "ExpressionLib", "click 0", "close-dialog"})
        EXPECT_EQ("error: the plug-in is stopped; `start` starts it\n", run(line)) << line;
    // The user's own work in a document is the host's: it goes on, and
    // the plug-in, which had asked for the keys, hears of none of it.
    int32_t letter = simOpenDocumentXml("<document><flow><element def=\"Letter\">Dear reader,</element></flow></document>",
                                        "C:\\letter.doc");
    simSetActiveDocument(letter);
    run("select reader");
    EXPECT_TRUE(contains(run("type customer"), "Letter: Dear customer|")) << out;
    EXPECT_TRUE(contains(run("key next"), "key next (258): carried out by the host")) << out;
    EXPECT_TRUE(contains(run("mouse 5"), "carried out by the host")) << out;
    EXPECT_TRUE(contains(run("save"), "saved C:\\letter.doc")) << out;
    EXPECT_TRUE(contains(run("close"), "closed C:\\letter.doc")) << out;
    EXPECT_EQ(0, cliShell.errors - 4);
    EXPECT_TRUE(fake().calls.empty());
    EXPECT_EQ(violations, simSession.violations.size());
    EXPECT_EQ(nullptr, simFindCommand(774)) << "its commands went with it";

    std::string started = run("start");
    EXPECT_TRUE(contains(started, "started again")) << started;
    EXPECT_EQ((std::vector<std::string>{"startup", "initialize 1"}), fake().calls);
    EXPECT_TRUE(contains(run("key next"), "key next (258)"));
}

TEST_F(CliSession, ListGivesTheLibrarysNamesByTheirPositionsInThePlugInsLists)
{
    EXPECT_EQ(0u, run("list").find("error: "));
    simOpenDocumentXml(
        "<document><flow><element def=\"Library\">"
        "<element def=\"Expression\"><element def=\"Name\"></element><element def=\"Body\"></element></element>"
        "<element def=\"Expression\"><element def=\"Name\">Address</element><element def=\"Body\">x</element></element>"
        "<element def=\"Expression\"><element def=\"Body\">no name</element></element>"
        "<element def=\"Expression\"><element def=\"Name\">Warranty</element><element def=\"Body\">y</element></element>"
        "</element></flow></document>",
        "C:\\Home\\vorn.lib");
    EXPECT_EQ("  C:\\Home\\vorn.lib holds 2 expressions (and 1 without a name, left out of the lists):\n"
              "       0  \"Address\"\n"
              "       1  \"Warranty\"\n",
              run("list"));
}

}  // namespace
