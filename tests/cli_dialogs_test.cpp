// The plug-in's dialogs in tessivar-host: how a person sees them after a
// step, the clicks the dialogs refuse and why, modeless clicks reaching the
// plug-in, and modal dialogs taking queued actions or asking at the terminal.
#include <deque>

#include "tests/cli_fixture.h"

namespace {

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The library dialog as the stand-in plug-in shows it on command 774: three
// names, the second selected, New... greyed, Delete... withdrawn.
struct CliDialogs : CliTest {
    static int32_t library;

    void SetUp() override
    {
        CliTest::SetUp();
        library = 0;
        fake().command = [](int32_t code) {
            if (code != 774) return;
            library = openDialogResource("exprlib");
            setListLabels(library, 4, {"Address", "Product Name", "Warranty"});
            setItemInt(library, 4, 1702, 1);
            setItemInt(library, 1, 1708, 0);
            setItemInt(library, 2, 1713, 0);
            sendRequest(131, {301, library});
        };
    }
};

int32_t CliDialogs::library;

TEST_F(CliDialogs, ShownDialogListsItemsStatesAndTheListSelection)
{
    std::string shown = command(774);
    EXPECT_EQ("  dialog " + std::to_string(library) + " \"Expression Library\" (exprlib, modeless, shown)\n"
              "     0  button \"Insert\"\n"
              "     1  button \"New...\"  (greyed)\n"
              "     2  button \"Delete...\"  (withdrawn)\n"
              "     3  button \"Change...\"\n"
              "     4  list, position 1 selected:\n"
              "             0  \"Address\"\n"
              "         >   1  \"Product Name\"\n"
              "             2  \"Warranty\"\n"
              "     5  label\n",
              shown);
    EXPECT_EQ(shown, run("dialogs"));
    EXPECT_EQ("", command(776));   // a step that changes no dialog prints none
}

TEST_F(CliDialogs, RefusedActionsSayWhyAndReachNoOne)
{
    command(774);
    struct {
        const char* line;
        const char* why;
    } cases[] = {
        {"click 1", "click 1 refused: item 1 \"New...\" is greyed out"},
        {"click 2", "click 2 refused: item 2 \"Delete...\" is withdrawn"},
        {"click 6", "click 6 refused: the dialog has no item 6 (its items are 0 to 5)"},
        {"pick 3", "pick 3 refused: the list has no position 3 (its positions are 0 to 2)"},
        {"double -1", "double -1 refused: the list has no position -1"},
        {"click 0 tessivar", "no dialog is named \"tessivar\""},
    };
    for (const auto& c : cases) {
        std::string said = run(c.line);
        EXPECT_EQ(0u, said.rfind("error: ", 0)) << said;
        EXPECT_TRUE(contains(said, c.why)) << said;
        EXPECT_EQ(std::string::npos, said.find('\n', said.find('\n') + 1)) << "one line: " << said;
    }
    EXPECT_EQ(6, cliShell.errors);
    EXPECT_TRUE(dialogEvents().empty());
    setItemInt(library, 4, 1708, 0);
    EXPECT_TRUE(contains(run("pick 0"), "the list (item 4) is greyed out"));
    EXPECT_EQ(1, simDialog(library)->items[4].selection);   // the refused pick selected nothing
}

TEST_F(CliDialogs, AcceptedActionsReachThePluginAndItsChangesAreShown)
{
    command(774);
    static int32_t edit;
    edit = 0;
    fake().dialog = [](int32_t code, int32_t item, int32_t) {
        if (code == 301 && item == 3) {   // Change...: the edit dialog comes up in front
            edit = openDialogResource("tessivar");
            sendRequest(131, {303, edit});
        }
    };
    std::string picked = run("pick 2");
    EXPECT_TRUE(contains(picked, "pick 2 \"Warranty\" in dialog " + std::to_string(library))) << picked;
    EXPECT_TRUE(contains(picked, "4  list, position 2 \"Warranty\" selected, its 3 labels as before")) << picked;

    std::string changed = run("click 3");
    EXPECT_TRUE(contains(changed, "dialog " + std::to_string(edit) + " \"Tessivar\" (tessivar, modeless, shown)"));
    EXPECT_TRUE(contains(changed, "in front: dialog " + std::to_string(edit))) << changed;
    EXPECT_FALSE(contains(changed, "\"Expression Library\" (exprlib")) << "unchanged, not printed again";

    run("click 0");              // to the dialog in front
    run("click 0 exprlib");      // to the dialog named
    std::string closed = run("close-dialog");
    EXPECT_TRUE(contains(closed, "dialog " + std::to_string(edit) + " \"Tessivar\" is closed")) << closed;
    EXPECT_EQ((std::vector<std::string>{"dialog 301 4", "dialog 301 3", "dialog 303 0", "dialog 301 0",
                                        "dialog 303 -1"}),
              dialogEvents());
    EXPECT_EQ(0, cliShell.errors);
}

// The delete dialog, modal: the list and Delete keep it up and take the
// selected name out of the list; Done takes it down.
struct CliModalDialog : CliTest {
    static int32_t dialog;
    static std::vector<const char*> names;

    void SetUp() override
    {
        CliTest::SetUp();
        names = {"Address", "Product Name", "Warranty"};
        dialog = 0;
        fake().command = [](int32_t) {
            dialog = openDialogResource("delete");
            setListLabels(dialog, 3, names);
            sendRequest(132, {302, dialog});
        };
        fake().dialog = [](int32_t, int32_t item, int32_t) {
            if (item != 0 && item != 3) return;
            int32_t selection = requestInt(dialog, dialogItem(dialog, 3), 1702);
            if (item == 0 && selection >= 0) {
                names.erase(names.begin() + selection);
                setListLabels(dialog, 3, names);
            }
            sendRequest(149, {-10000});
        };
    }
};

int32_t CliModalDialog::dialog;
std::vector<const char*> CliModalDialog::names;

TEST_F(CliModalDialog, QueuedActionsAreShownAsTheDialogTakesThem)
{
    for (const char* line : {"modal pick 1", "modal click 7", "modal click 0", "modal click 2"})
        EXPECT_EQ(0u, run(line).rfind("  queued for the next modal dialog: ", 0)) << line;
    std::string shown = command(774);
    std::string id = std::to_string(dialog);
    size_t up = shown.find("dialog " + id + " \"Delete...\" (delete, modal, shown)");
    size_t pick = shown.find("modal dialog takes the queued action: pick 1");
    size_t picked = shown.find("3  list, position 1 \"Product Name\" selected, its 3 labels as before");
    size_t refused = shown.find("host note: user action refused by delete: the dialog has no item 7");
    size_t marked = shown.find("3  list, nothing selected:\n             0  \"Address\"\n"
                               "             1  \"Warranty\"");
    size_t done = shown.find("modal dialog takes the queued action: click 2");
    EXPECT_LT(up, pick) << shown;
    EXPECT_LT(pick, picked) << shown;
    EXPECT_LT(picked, refused) << shown;
    EXPECT_NE(std::string::npos, marked) << "the dialog is shown again as it changes:\n" << shown;
    EXPECT_LT(refused, done) << shown;
    EXPECT_LT(done, shown.find("dialog " + id + " \"Delete...\" is no longer shown")) << shown;
    EXPECT_EQ((std::vector<std::string>{"dialog 302 3", "dialog 302 0", "dialog 302 2"}), dialogEvents());
    EXPECT_EQ("  no action is queued for modal dialogs\n", run("modal"));
}

TEST_F(CliModalDialog, AtTheTerminalThePersonIsAskedWhileTheDialogIsUp)
{
    static std::deque<std::string> typed;
    static std::vector<std::string> prompts;
    typed = {"click 9", "frobnicate", "show", "pick 0", "click 2"};
    prompts.clear();
    cliShell.readLine = [](const std::string& prompt, std::string* line, bool remember) {
        EXPECT_FALSE(remember);   // dialog actions stay out of the command history
        prompts.push_back(prompt);
        if (typed.empty()) return CLI_LINE_END;
        *line = typed.front();
        typed.pop_front();
        return CLI_LINE_READ;
    };
    run("modal click 0");   // the queue goes first
    std::string shown = command(774);
    EXPECT_TRUE(typed.empty());
    EXPECT_EQ(5u, prompts.size());
    EXPECT_EQ("  modal delete> ", prompts[0]);
    EXPECT_TRUE(contains(shown, "refused: the dialog has no item 9 (its items are 0 to 4)")) << shown;
    EXPECT_TRUE(contains(shown, "error: not an action for the modal dialog: \"frobnicate\" (click N, pick N, "
                                "double N, close (by its frame), or show)\n")) << shown;
    EXPECT_EQ((std::vector<std::string>{"dialog 302 0", "dialog 302 3", "dialog 302 2"}), dialogEvents());

    // Ctrl-D, Ctrl-C, or a terminal gone: the person closes the dialog by
    // its frame, and the line says which key did it.
    static CliLineResult key;
    const struct {
        CliLineResult key;
        const char*   said;
    } keys[] = {
        {CLI_LINE_END, "-> close by its frame (Ctrl-D)"},
        {CLI_LINE_INTERRUPTED, "-> close by its frame (Ctrl-C)"},
        {CLI_LINE_GONE, "-> close by its frame (the session is ending)"},
    };
    cliShell.readLine = [](const std::string&, std::string*, bool) { return key; };
    for (const auto& k : keys) {
        key = k.key;
        fake().calls.clear();
        std::string closed = command(774);
        EXPECT_EQ((std::vector<std::string>{"dialog 302 -1"}), dialogEvents()) << k.said;
        EXPECT_TRUE(contains(closed, k.said)) << closed;
        EXPECT_TRUE(contains(closed, "modal dialog takes the action: close")) << closed;
        EXPECT_FALSE(contains(closed, "no action queued")) << closed;
        EXPECT_TRUE(contains(closed, "dialog " + std::to_string(dialog) + " \"Delete...\" is closed")) << closed;
    }
}

TEST_F(CliModalDialog, EveryActionTakenIsEchoedAndOneThatChangesNothingSaysSo)
{
    static std::deque<std::string> typed;
    typed = {"click 0", "pick 2", "click 0", "click 2"};
    cliShell.readLine = [](const std::string&, std::string* line, bool) {
        if (typed.empty()) return CLI_LINE_END;
        *line = typed.front();
        typed.pop_front();
        return CLI_LINE_READ;
    };
    // A queued pick the dialog refuses is shown with its label left out.
    run("modal pick 9");
    std::string shown = command(774);
    const char* expected[] = {
        "modal dialog takes the queued action: pick 9\n",
        "host note: user action refused by delete: the list has no position 9",
        // Delete with nothing selected: the plug-in only looks.
        "modal dialog takes the action: click 0 \"Delete\"\n",
        "nothing the user sees changed (the plug-in made 3 requests)",
        "modal dialog takes the action: pick 2 \"Warranty\"\n",
        "3  list, position 2 \"Warranty\" selected",
        "modal dialog takes the action: click 0 \"Delete\"\n",
        "0  \"Address\"\n             1  \"Product Name\"\n",
        "modal dialog takes the action: click 2 \"Done\"\n",
        "\"Delete...\" is no longer shown",
    };
    size_t at = 0;
    for (const char* line : expected) {
        size_t found = shown.find(line, at);
        EXPECT_NE(std::string::npos, found) << "after what came before it: " << line << "\n" << shown;
        if (found != std::string::npos) at = found;
    }
    EXPECT_EQ(shown.find("nothing the user sees changed"), shown.rfind("nothing the user sees changed"))
        << "only the action that changed nothing says so:\n" << shown;
}

TEST_F(CliModalDialog, ADialogClosedForWantOfAnActionIsShownBeforeTheNoteThatSaysSo)
{
    std::string shown = command(774);
    size_t up = shown.find("\"Delete...\" (delete, modal, shown)");
    size_t note = shown.find("host note: modal dialog delete: no action queued, closed by its frame");
    size_t closed = shown.find("\"Delete...\" is closed");
    EXPECT_LT(up, note) << shown;
    EXPECT_LT(note, closed) << shown;
}

}  // namespace
