// Documents in tessivar-host's step report: the plug-in's edit window, a
// document opened hidden, shown and hidden through property 110, appears as
// documents do, so the person sees an expression arrive in it.
#include <deque>

#include "tests/cli_fixture.h"

namespace {

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

constexpr const char* editorPath = "C:\\Host\\fminit\\editor.tpl";

// The stand-in plug-in's edit window: 775 opens it hidden, 776 shows it and
// types a name into it, 777 makes it the active document, 774 hides it and
// gives the letter back, then changes its content while hidden.
struct CliEditDocument : CliTest {
    static int32_t letter, editor;

    void SetUp() override
    {
        CliTest::SetUp();
        writeFile(editorPath,
                  "<document><flow><element def=\"Edit Document\"><element def=\"Expression\">"
                  "<element def=\"Name\"></element><element def=\"Body\"></element>"
                  "</element></element></flow></document>");
        letter = simOpenDocumentXml("<document><flow><element def=\"Letter\"><element def=\"Para\">"
                                    "Dear reader,</element></element></flow></document>",
                                    "C:\\Home\\letter.doc");
        simSetActiveDocument(letter);
        editor = 0;
        fake().command = [](int32_t code) {
            int32_t after = 0;
            switch (code) {
            case 775:
                editor = simOpenDocumentFile(editorPath, false);
                break;
            case 776:
                sendRequest(94, {0, editor, 110, 1});
                simInsertText(simDocument(editor), 3, "Greeting", &after);
                break;
            case 777:
                sendRequest(103, {0, 0, 51, editor});
                break;
            case 774:
                sendRequest(94, {0, editor, 110, 0});
                sendRequest(103, {0, 0, 51, letter});
                simInsertText(simDocument(editor), 3, "Warm ", &after);
                break;
            }
        };
    }
};

int32_t CliEditDocument::letter;
int32_t CliEditDocument::editor;

TEST_F(CliEditDocument, HiddenThenShownThenHidden)
{
    std::string opened = command(775);
    std::string id = std::to_string(editor);
    EXPECT_EQ(std::string("  opened ") + editorPath + " (id " + id + ", hidden)\n", opened)
        << "a hidden document is named, not printed";

    std::string shown = command(776);
    EXPECT_EQ(0u, shown.find(std::string("  document ") + editorPath + " (id " + id + ", shown): shown now\n"))
        << shown;
    EXPECT_TRUE(contains(shown, "Name: Greeting")) << "the name arrives in it:\n" << shown;
    EXPECT_FALSE(contains(shown, "letter.doc")) << "the active letter did not change";

    std::string active = command(777);
    EXPECT_EQ(0u, active.find(std::string("  document ") + editorPath + " (id " + id +
                              ", active, shown): active now\n"))
        << active;

    std::string hidden = command(774);
    EXPECT_TRUE(contains(hidden, std::string("  document ") + editorPath + " (id " + id + ", hidden): hidden now\n"))
        << hidden;
    EXPECT_TRUE(contains(hidden, "its content changed (show " + id + " prints it)")) << hidden;
    EXPECT_FALSE(contains(hidden, "Warm Greeting")) << "a hidden document's text is not printed";
    EXPECT_TRUE(contains(hidden, "document C:\\Home\\letter.doc (id " + std::to_string(letter) +
                                     ", active, shown): active now"))
        << hidden;

    EXPECT_TRUE(contains(run("show editor"), "Name: Warm Greeting"));
}

// The edit window as the plug-in treats the user's actions on it: saving it
// stores instead (cancelled), closing it hides it instead (cancelled), and
// host function 2314 has it on screen while it runs.
struct CliEditWindowNotifications : CliEditDocument {
    static bool hideAfterFunction;
    static int32_t wasShown;

    void SetUp() override
    {
        CliEditDocument::SetUp();
        hideAfterFunction = true;
        for (int32_t code : {5, 11, 42, 43}) sendRequest(8, {code, 1});
        fake().notify = [](int32_t code, int32_t, const char* text, int32_t function) {
            bool editWindow = text != nullptr && editor != 0 && std::string(text) == editorPath;
            if (code == 5 && editWindow) {
                sendRequest(149, {-10001});
            } else if (code == 11 && editWindow) {
                sendRequest(94, {0, editor, 110, 0});
                sendRequest(149, {-10001});
            } else if (code == 42 && function == 2314) {
                wasShown = requestInt(0, editor, 110);
                sendRequest(94, {0, editor, 110, 1});
            } else if (code == 43 && function == 2314 && !wasShown && hideAfterFunction) {
                sendRequest(94, {0, editor, 110, 0});
            }
        };
        command(775);
        fake().calls.clear();
    }

    static std::vector<std::string> notifications(int32_t code)
    {
        std::vector<std::string> seen;
        for (const std::string& call : fake().calls)
            if (call.rfind("notify " + std::to_string(code) + " ", 0) == 0) seen.push_back(call);
        return seen;
    }
};

bool CliEditWindowNotifications::hideAfterFunction;
int32_t CliEditWindowNotifications::wasShown;

TEST_F(CliEditWindowNotifications, KeepKeyShowsWhatIsOnScreenWhileTheFunctionRuns)
{
    const std::string during = std::string("while host function 2314 ran: ") + editorPath + " (id ";
    const std::string again = std::string("after it: ") + editorPath + " is hidden again";
    const struct {
        const char* what;
        bool shownBefore, hiddenAfter;
        bool saysDuring, saysAgain, saysShownNow;
    } cases[] = {
        {"hidden: shown while it runs, hidden after", false, true, true, true, false},
        {"on screen already: nothing to tell", true, true, false, false, false},
        {"left on screen by the plug-in", false, false, true, false, true},
    };
    for (const auto& c : cases) {
        sendRequest(94, {0, editor, 110, c.shownBefore ? 1 : 0});
        hideAfterFunction = c.hiddenAfter;
        std::string out = run("key keep");
        EXPECT_TRUE(contains(out, "key keep (2314): carried out by the host")) << c.what << "\n" << out;
        EXPECT_EQ(c.saysDuring, contains(out, during + std::to_string(editor) + ") was shown")) << c.what << "\n" << out;
        EXPECT_EQ(c.saysAgain, contains(out, again)) << c.what << "\n" << out;
        EXPECT_EQ(c.saysShownNow, contains(out, "shown now")) << c.what << "\n" << out;
    }
    // Typing is a host function too; it changes nothing on screen.
    std::string typed = run("type x");
    EXPECT_FALSE(contains(typed, "while host function")) << typed;
}

TEST_F(CliEditWindowNotifications, SaveAndCloseReachThePlugInThatCancelsThem)
{
    std::string before = readFile(editorPath);
    command(776);
    command(777);
    EXPECT_EQ(std::string("  the plug-in cancelled the save: ") + editorPath + " was not written\n", run("save"));
    EXPECT_TRUE(contains(run("save editor"), "the plug-in cancelled the save"));
    EXPECT_EQ(before, readFile(editorPath));

    std::string closed = run("close editor");
    EXPECT_TRUE(contains(closed, std::string("the plug-in cancelled the close: ") + editorPath +
                                     " stays open, hidden instead"))
        << closed;
    EXPECT_TRUE(contains(closed, "(id " + std::to_string(editor) + ", hidden): hidden now")) << closed;
    EXPECT_NE(nullptr, simDocument(editor));

    // A hidden window is out of the user's reach: refused, the plug-in hears nothing.
    size_t heard = fake().calls.size();
    EXPECT_EQ(0u, run("close editor").find("error: " + std::string(editorPath) + " is hidden"));
    EXPECT_EQ(0u, run("save editor").find("error: "));
    EXPECT_EQ(heard, fake().calls.size());

    // Other documents: told, not cancelled; a Windows path saves the active one there.
    std::string letterId = std::to_string(letter);
    EXPECT_EQ("  saved C:\\Host\\fminit\\copy.doc\n  document " + letterId + " is now named C:\\Host\\fminit\\copy.doc\n",
              run("save C:\\Host\\fminit\\copy.doc"));
    EXPECT_TRUE(contains(readFile("C:\\Host\\fminit\\copy.doc"), "Dear reader,"));
    EXPECT_TRUE(contains(run("close copy.doc"), "closed C:\\Host\\fminit\\copy.doc"));
    std::string editorId = std::to_string(editor);
    std::string name = "\"C:\\Host\\fminit\\editor.tpl\"";
    EXPECT_EQ((std::vector<std::string>{"notify 5 " + editorId + " " + name + " 0",
                                         "notify 5 " + editorId + " " + name + " 0",
                                         "notify 5 " + letterId + " \"C:\\Host\\fminit\\copy.doc\" 0"}),
              notifications(5));
    EXPECT_EQ((std::vector<std::string>{"notify 11 " + editorId + " " + name + " 0",
                                         "notify 11 " + letterId + " \"C:\\Host\\fminit\\copy.doc\" 0"}),
              notifications(11));
}

}  // namespace

namespace {

// Closing a letter with unsaved changes, as the host asks about it: once the
// plug-in has let the close go on (notification 11), never before.
struct CliClosingChanged : CliTest {
    static constexpr const char* letterPath = "C:\\Home\\letter.doc";
    static std::deque<std::string> typed;
    static bool keepOpen;
    int32_t letter = 0;

    void SetUp() override
    {
        CliTest::SetUp();
        freshLetter();
        typed.clear();
        keepOpen = false;
        sendRequest(8, {11, 1});
        fake().notify = [](int32_t code, int32_t, const char*, int32_t) {
            if (code != 11 || !keepOpen) return;
            sendRequest(54, {(intptr_t)"Save Expression?", 5});
            sendRequest(149, {-10001});
        };
    }

    // The letter as its file holds it, open and active.
    void freshLetter()
    {
        if (letter != 0 && simDocument(letter) != nullptr) simCloseDocument(letter);
        writeFile(letterPath, "<document><flow><element def=\"Letter\"><element def=\"Para\">Dear reader,"
                              "</element></element></flow></document>");
        letter = simOpenDocumentFile(letterPath, true);
        simSetActiveDocument(letter);
    }

    void change() { EXPECT_TRUE(contains(run("type \"Hello, \""), "into the document")); }

    // The person at the terminal types these lines, then ends the input.
    static void atTheTerminal(std::deque<std::string> lines)
    {
        typed = lines;
        cliShell.readLine = [](const std::string&, std::string* line, bool) {
            if (typed.empty()) return CLI_LINE_END;
            *line = typed.front();
            typed.pop_front();
            return CLI_LINE_READ;
        };
    }
};

std::deque<std::string> CliClosingChanged::typed;
bool CliClosingChanged::keepOpen;

TEST_F(CliClosingChanged, DocsMarksChangedDocumentsUntilSaved)
{
    std::string id = std::to_string(letter);
    EXPECT_EQ(std::string("  ") + letterPath + " (id " + id + ", active, shown)\n", run("docs"));
    change();
    EXPECT_EQ(std::string("  ") + letterPath + " (id " + id + ", active, shown), changed (not saved)\n", run("docs"));
    run("save");
    EXPECT_FALSE(contains(run("docs"), "changed"));
}

TEST_F(CliClosingChanged, InAScriptAChangedDocumentStaysOpenUnlessDiscarded)
{
    std::string before = readFile(letterPath);
    change();
    std::string refused = run("close");
    EXPECT_EQ(std::string("error: ") + letterPath + " has unsaved changes and stays open: save it first, or close --discard\n",
              refused);
    EXPECT_NE(nullptr, simDocument(letter));

    std::string closed = run("close --discard");
    EXPECT_TRUE(contains(closed, "its unsaved changes are discarded")) << closed;
    EXPECT_TRUE(contains(closed, std::string("closed ") + letterPath)) << closed;
    EXPECT_EQ(nullptr, simDocument(letter));
    EXPECT_EQ(before, readFile(letterPath));
}

TEST_F(CliClosingChanged, AtTheTerminalThePersonSavesDiscardsOrKeepsIt)
{
    const struct {
        const char* what;
        std::deque<std::string> lines;
        bool closed, saved;
        const char* said;
    } cases[] = {
        {"yes saves, then closes", {"yes"}, true, true, "saved C:\\Home\\letter.doc"},
        {"no closes without saving", {"perhaps", "no"}, true, false, "its unsaved changes are discarded"},
        {"cancel keeps it open", {"cancel"}, false, false, "the close is cancelled"},
        {"end of input keeps it open", {}, false, false, "the close is cancelled"},
    };
    for (const auto& c : cases) {
        freshLetter();
        std::string before = readFile(letterPath);
        change();
        atTheTerminal(c.lines);
        std::string out = run("close");
        EXPECT_TRUE(contains(out, "has unsaved changes.")) << c.what << "\n" << out;
        EXPECT_TRUE(contains(out, c.said)) << c.what << "\n" << out;
        EXPECT_EQ(c.closed, simDocument(letter) == nullptr) << c.what;
        EXPECT_EQ(c.saved, contains(readFile(letterPath), "Hello, ")) << c.what;
        EXPECT_EQ(!c.saved, readFile(letterPath) == before) << c.what;
        EXPECT_EQ(0, cliShell.errors) << c.what;
    }
}

TEST_F(CliClosingChanged, ThePlugInHearsOfTheCloseFirstAndMayKeepItUnasked)
{
    change();
    atTheTerminal({"yes"});
    keepOpen = true;
    run("answer no");
    std::string out = run("close");
    EXPECT_EQ(std::string("  question (yes/no): Save Expression?\n    -> queued answer: no\n"
                          "  the plug-in cancelled the close: ") + letterPath + " stays open\n", out);
    EXPECT_EQ(1u, typed.size()) << "nothing was asked";
    EXPECT_NE(nullptr, simDocument(letter));
}

// Saving over a file the disk holds: at the terminal the person says yes
// or no (Ctrl-C, Ctrl-D and a terminal gone keep the file); the file is
// replaced only after a yes.
TEST_F(CliClosingChanged, SavingOverAFileAsksAtTheTerminal)
{
    static CliLineResult key;
    const struct {
        const char* what;
        std::deque<std::string> lines;   // typed; none: key ends the input
        CliLineResult key;
        bool replaced;
        const char* said;
    } cases[] = {
        {"yes replaces it", {"perhaps", "yes"}, CLI_LINE_END, true, "saved C:\\Home\\other.doc"},
        {"no keeps it", {"no"}, CLI_LINE_END, false, "the save is cancelled: C:\\Home\\other.doc stays as it was"},
        {"Ctrl-C keeps it", {}, CLI_LINE_INTERRUPTED, false, "the save is cancelled"},
        {"Ctrl-D keeps it", {}, CLI_LINE_END, false, "the save is cancelled"},
        {"a terminal gone keeps it", {}, CLI_LINE_GONE, false, "the save is cancelled"},
    };
    for (const auto& c : cases) {
        freshLetter();
        writeFile("C:\\Home\\other.doc", "<document><flow/></document>");
        typed = c.lines;
        key = c.key;
        cliShell.readLine = [](const std::string&, std::string* line, bool) {
            if (typed.empty()) return key;
            *line = typed.front();
            typed.pop_front();
            return CLI_LINE_READ;
        };
        std::string out = run("save c:\\home\\OTHER.doc");
        EXPECT_TRUE(contains(out, "C:\\Home\\other.doc is a file of the disk already.")) << c.what << "\n" << out;
        EXPECT_TRUE(contains(out, c.said)) << c.what << "\n" << out;
        EXPECT_EQ(c.replaced, contains(readFile("C:\\Home\\other.doc"), "Dear reader")) << c.what;
        EXPECT_EQ(0, cliShell.errors) << c.what;
    }
    // Never over the plug-in's files, asked or not.
    cliShell.readLine = [](const std::string&, std::string* line, bool) {
        *line = "yes";
        return CLI_LINE_READ;
    };
    writeFile("C:\\Home\\vorn.lib", "<document><flow/></document>");
    std::string out = run("save C:\\Home\\VORN.LIB");
    EXPECT_EQ("error: cannot save C:\\Home\\vorn.lib: that is the plug-in's library, which the user's save never "
              "replaces (save under another name)\n", out);
    EXPECT_EQ("<document><flow/></document>", readFile("C:\\Home\\vorn.lib"));
}

}  // namespace
