// Every request of a scenario failing in turn: no crash, no sanitizer
// report, no leak, no bracket left open, and at the end the lists, the
// library document and the saved file still agree (library_invariants.h),
// with what each scenario adds about the user's documents.
#include <stdio.h>

#include <chrono>

#include "app/dialog_items.h"
#include "tests/edit_window_fixture.h"
#include "tests/library_invariants.h"

#include "app/library_store.h"
#include "host/host_codes.h"

namespace {


struct AppFaults : AppTest {
    // Each run starts from a fresh host, whose session has its defaults;
    // the scenario sets the test's own, as AppTest::SetUp does: a save
    // gives the library a new id, so a module that keeps the old one is
    // caught.
    static void hostSettings()
    {
        simSetSessionString(84, hostFolder);
        simSetSessionString(89, homeFolder);
        simSetSessionString(90, hostFolder);
        simSession.newIdOnSave = true;
        beginLibraryRun();
    }

    static void startSession()
    {
        hostSettings();
        simStartModule();
    }

    // armed: the scenario arms the faults itself, after start-up (swept on
    // its own), so only its own requests fail in turn.
    static void sweep(const std::function<void()>& scenario, bool armed = false)
    {
        SimFaultSweepOptions options;
        options.scenarioArms = armed;
        auto began = std::chrono::steady_clock::now();
        SimFaultReport report = simFaultSweep(scenario, options);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        printf("[ sweep    ] %d requests, %d runs, %.1f s\n", report.requestCount, report.runs, seconds);
        EXPECT_GT(report.requestCount, 0);
        EXPECT_EQ(-1, report.firstFailingN) << report.text();
    }

    static int32_t shown(int32_t dialogCode) { return simShownDialog(dialogCode); }

    static std::string lastAlert() { return simAlerts.alerts.empty() ? "(none)" : simAlerts.alerts.back().text; }

    // Expressions the scenario never stores keep their place and content:
    // one of each name, with the body the library was installed with.
    static void keptAsInstalled(const std::vector<std::string>& names)
    {
        for (const std::string& name : names) {
            std::vector<int32_t> found = expressionsNamed(name);
            simCheckInvariant(found.size() == 1, name + " is in the library once");
            if (found.size() == 1)
                simCheckInvariant(expressionBodyOf(found[0]) == "Body of " + name, name + " keeps its body");
        }
    }

    // An expression being put in place of itself: the library holds it once,
    // with one of the allowed bodies; or the store failed after the old
    // element was cleared, and then the user was told, the library file was
    // not written without it, and the edit window holds it, still to store.
    static void replacedOrWaiting(const std::string& name, const std::vector<std::string>& bodies)
    {
        std::vector<int32_t> found = expressionsNamed(name);
        if (found.size() == 1) {
            std::string body = expressionBodyOf(found[0]);
            simCheckInvariant(std::find(bodies.begin(), bodies.end(), body) != bodies.end(),
                              name + "'s body: " + body);
            return;
        }
        simCheckInvariant(found.empty(), name + " is in the library at most once");
        bool told = false;
        for (const SimAlert& shown : simAlerts.alerts)
            told = told || shown.text.find("could not store the expression") != std::string::npos;
        simCheckInvariant(told, name + " gone from the library, and the user told");
        bool readable = false;
        std::vector<std::string> saved = namesInLibraryFile(savedLibraryPath, &readable);
        simCheckInvariant(!readable || std::find(saved.begin(), saved.end(), name) != saved.end(),
                          name + " still in the library file");
        int32_t root = simRootElement(editDocId);
        std::vector<int32_t> held = root ? simChildElements(root) : std::vector<int32_t>();
        simCheckInvariant(held.size() == 1 && expressionNameOf(held[0]) == name && expressionDirty,
                          name + " waits in the edit window");
    }

    // Besides the installed names, the library holds at most one expression,
    // named as typed or, when the typed name could not be inserted, with the
    // template's empty name; its body is one of those allowed.
    static void storedAtMostOnce(const std::vector<std::string>& installed, const std::string& typed,
                                 const std::vector<std::string>& bodies)
    {
        int added = 0;
        for (int32_t expression : libraryExpressions(libraryDocId)) {
            std::string name = expressionNameOf(expression);
            if (std::find(installed.begin(), installed.end(), name) != installed.end()) continue;
            added++;
            simCheckInvariant(name == typed || name.empty(), "stored under the typed name, not " + name);
            std::string body = expressionBodyOf(expression);
            simCheckInvariant(std::find(bodies.begin(), bodies.end(), body) != bodies.end(),
                              "stored with an expected body, not \"" + body + "\"");
        }
        simCheckInvariant(added <= 1, "at most one expression stored");
    }

    // A name the user typed for a new expression is in the library, or the
    // expression is still in the edit window to be stored, or the user was
    // told that something failed.  A "Save Expression?" that the host could
    // not put counts as No, as any failed question does.
    static void typedNamesKept()
    {
        bool excused = false;
        for (const SimAlert& shown : simAlerts.alerts) excused = excused || shown.type == ALERT_NOTICE;
        for (const SimLogEntry& entry : simLog.entries)
            excused = excused || (entry.name == "alert" && entry.error != 0 && !entry.strings.empty() &&
                            entry.strings[0] == "Save Expression?");
        for (const SimPrompt& prompt : simAlerts.prompts)
            if (prompt.confirmed)
                simCheckInvariant(!expressionsNamed(prompt.answer).empty() || expressionDirty || excused,
                                  prompt.answer + " stored, still to store, or a failure shown");
    }
};

TEST_F(AppFaults, StartUp)
{
    installLibrary("C:\\Host\\fminit\\exprlib.tpl", {"Alpha", "Beta", "Gamma"});
    sweep([] {
        hostSettings();
        simStartModule();
        checkLibraryInvariants(false);
    });
}

TEST_F(AppFaults, QuickInsertSession)
{
    installLibrary("C:\\Host\\fminit\\exprlib.tpl", {"Alpha", "Apple", "Beta"});
    sweep([] {
        hostSettings();
        simStartModule();
        int32_t doc = openLetter();
        simUserCommand(CMD_QUICK_INSERT);
        simUserTypeText("a");
        simUserTypeText("A");
        simUserFunction(FN_NEXT_1);
        simUserFunction(FN_PREVIOUS_2);
        simUserFunction(FN_INSERT);
        simUserCommand(CMD_QUICK_INSERT);
        simUserTypeText("b");
        simUserFunction(1234);
        checkLibraryInvariants(false);
        simCheckInvariant(simDocument(doc) != nullptr, "the letter is still open");
    });
}

TEST_F(AppFaults, SavingTheLibrary)
{
    installLibrary("C:\\Host\\fminit\\exprlib.tpl", {"Alpha", "Beta"});
    sweep(
        [] {
            startSession();
            simArmFaults();
            int32_t before = libraryDocId;
            runInside(saveLibrary);
            checkLibraryInvariants();
            // Either the save went through and the saved document's id was
            // adopted, or nothing changed.
            simCheckInvariant(libraryDocId == before || simDocument(libraryDocId) != nullptr,
                              "the library id is the old one or the saved one's");
        },
        true);
}

// The library dialog: a single click selects only, Insert inserts the
// selected expression, a double-click inserts the one clicked.
TEST_F(AppFaults, LibraryDialogInsert)
{
    installLibrary("C:\\Host\\fminit\\exprlib.tpl", {"Alpha", "Beta", "Gamma"});
    sweep(
        [] {
            startSession();
            int32_t letter = openLetter();
            simArmFaults();
            simUserCommand(CMD_EXPRESSION_LIB);
            simUserSelectListPosition(shown(DIALOG_LIBRARY), 1);
            simUserClickItem(shown(DIALOG_LIBRARY), LIBRARY_INSERT);
            simUserDoubleClickListPosition(shown(DIALOG_LIBRARY), 0);

            checkLibraryInvariants();
            keptAsInstalled({"Alpha", "Beta", "Gamma"});
            // What was asked for, in the order asked, or less; never another
            // expression's body in place of the one chosen.
            std::string text = simFlowText(letter);
            bool expected = false;
            for (const char* inserted : {"", "Body of Beta", "Body of Alpha", "Body of BetaBody of Alpha"})
                expected = expected || text == std::string("Dear ") + inserted + "reader, thanks.";
            simCheckInvariant(expected, "the letter holds what was inserted: " + text);
        },
        true);
}

// New... from the library dialog with a selection in the letter, a typed
// name, then Save: the expression is stored with the selection as its body.
TEST_F(AppFaults, LibraryNewFromSelection)
{
    installLibrary("C:\\Host\\fminit\\exprlib.tpl", {"Alpha", "Gamma"});
    writeFile(editorPath, editorXml);
    sweep(
        [] {
            startSession();
            int32_t letter = openLetter();
            simSelectText(letter, "reader");
            TextRange selected = simTextSelection(letter);
            simArmFaults();
            simUserCommand(CMD_EXPRESSION_LIB);
            simQueuePromptAnswer("Beta");
            simUserClickItem(shown(DIALOG_LIBRARY), LIBRARY_NEW);
            simUserClickItem(shown(DIALOG_EDIT), EDIT_SAVE);

            checkLibraryInvariants();
            keptAsInstalled({"Alpha", "Gamma"});
            storedAtMostOnce({"Alpha", "Gamma"}, "Beta", {"reader", ""});
            typedNamesKept();
            simCheckInvariant(simFlowText(letter) == "Dear reader, thanks.", "the letter is unchanged");
            TextRange now = simTextSelection(letter);
            simCheckInvariant(now.begin.offset == selected.begin.offset && now.end.offset == selected.end.offset,
                              "the letter keeps its selection");
        },
        true);
}

// Change... of the selected expression, then Save: it is put back in place
// of itself, without a question.
TEST_F(AppFaults, LibraryChangeAndSave)
{
    installLibrary("C:\\Host\\fminit\\exprlib.tpl", {"Alpha", "Beta", "Gamma"});
    writeFile(editorPath, editorXml);
    sweep(
        [] {
            startSession();
            openLetter();
            simArmFaults();
            simUserCommand(CMD_EXPRESSION_LIB);
            simUserSelectListPosition(shown(DIALOG_LIBRARY), 1);
            simUserClickItem(shown(DIALOG_LIBRARY), LIBRARY_CHANGE);
            simUserClickItem(shown(DIALOG_EDIT), EDIT_SAVE);

            checkLibraryInvariants();
            keptAsInstalled({"Alpha", "Gamma"});
            replacedOrWaiting("Beta", {"Body of Beta"});
            for (const SimAlert& asked : simAlerts.alerts)
                simCheckInvariant(asked.type != ALERT_OK_CANCEL, "no overwrite question: " + asked.text);
        },
        true);
}

// The edit command (position 0 loaded), Change to another position, New
// under a name that exists, Save answering the overwrite question OK, then
// Close Editor.
TEST_F(AppFaults, EditCommandOverwrite)
{
    installLibrary("C:\\Host\\fminit\\exprlib.tpl", {"Alpha", "Beta", "Gamma"});
    writeFile(editorPath, editorXml);
    sweep(
        [] {
            startSession();
            simArmFaults();
            simUserCommand(CMD_EXPRESSION_EDIT);
            simUserSelectListPosition(shown(DIALOG_EDIT), 2);
            simUserClickItem(shown(DIALOG_EDIT), EDIT_CHANGE);
            simQueuePromptAnswer("Beta");
            simUserClickItem(shown(DIALOG_EDIT), EDIT_NEW);
            simQueueAlertAnswer(0);
            simUserClickItem(shown(DIALOG_EDIT), EDIT_SAVE);
            simUserClickItem(shown(DIALOG_EDIT), EDIT_CLOSE);

            checkLibraryInvariants();
            keptAsInstalled({"Alpha", "Gamma"});
            // Beta: the old one, or the new blank one over it, or waiting.
            replacedOrWaiting("Beta", {"Body of Beta", ""});
            storedAtMostOnce({"Alpha", "Beta", "Gamma"}, "Beta", {""});
        },
        true);
}

// In the edit command's dialog, New under a name that sorts before every
// name, Save (stored right after the template), then one that sorts after
// every name, Save (appended).  The command itself is swept above.
TEST_F(AppFaults, EditCommandFirstAndLast)
{
    installLibrary("C:\\Host\\fminit\\exprlib.tpl", {"Beta", "Delta"});
    writeFile(editorPath, editorXml);
    sweep(
        [] {
            startSession();
            simUserCommand(CMD_EXPRESSION_EDIT);
            simArmFaults();
            simQueuePromptAnswer("Alpha");
            simUserClickItem(shown(DIALOG_EDIT), EDIT_NEW);
            simUserClickItem(shown(DIALOG_EDIT), EDIT_SAVE);
            simQueuePromptAnswer("Zeta");
            simUserClickItem(shown(DIALOG_EDIT), EDIT_NEW);
            simUserClickItem(shown(DIALOG_EDIT), EDIT_SAVE);

            checkLibraryInvariants();
            keptAsInstalled({"Beta", "Delta"});
            for (const char* name : {"Alpha", "Zeta"})
                simCheckInvariant(expressionsNamed(name).size() <= 1, std::string(name) + " stored once at most");
            typedNamesKept();
        },
        true);
}

// Closing the edit dialog by its frame while a new expression is unsaved:
// "Save Expression?" answered Yes stores it, and the library dialog is back.
TEST_F(AppFaults, CloseEditDialogUnsaved)
{
    installLibrary("C:\\Host\\fminit\\exprlib.tpl", {"Alpha", "Gamma"});
    writeFile(editorPath, editorXml);
    sweep(
        [] {
            startSession();
            openLetter();
            simArmFaults();
            simUserCommand(CMD_EXPRESSION_LIB);
            simQueuePromptAnswer("Beta");
            simUserClickItem(shown(DIALOG_LIBRARY), LIBRARY_NEW);
            simQueueAlertAnswer(0);
            simUserCloseDialog(shown(DIALOG_EDIT));

            checkLibraryInvariants();
            keptAsInstalled({"Alpha", "Gamma"});
            storedAtMostOnce({"Alpha", "Gamma"}, "Beta", {""});
            typedNamesKept();
        },
        true);
}

// The delete dialog: a mark by Delete, one by double-click, then Done.
// Whatever failed, at most the two clicked names go (the double-click hits
// Beta when the first mark failed), and the file, when written, names what
// the lists name.
TEST_F(AppFaults, DeleteTwoAndDone)
{
    installLibrary("C:\\Host\\fminit\\exprlib.tpl", {"Alpha", "Beta", "Delta", "Gamma"});
    sweep(
        [] {
            startSession();
            simArmFaults();
            simUserCommand(CMD_EXPRESSION_LIB);
            simQueueModalAction(simSelectAction(0));
            simQueueModalAction(simClickAction(DELETE_MARK));
            simQueueModalAction(simDoubleClickAction(1));
            simQueueModalAction(simClickAction(DELETE_DONE));
            simUserClickItem(shown(DIALOG_LIBRARY), LIBRARY_DELETE);

            checkLibraryInvariants();
            keptAsInstalled({"Gamma"});
            for (const char* clicked : {"Alpha", "Beta", "Delta"})
                simCheckInvariant(expressionsNamed(clicked).size() <= 1,
                                  std::string(clicked) + " in the library at most once");
            simCheckInvariant(libraryExpressions(libraryDocId).size() >= 2, "at most two deleted");
            simCheckInvariant(simSession.bracketDepth == 0, "no bracket open");
        },
        true);
}

// Quick New from the letter's selection under a name that sorts first.
TEST_F(AppFaults, QuickNewFromTheLetter)
{
    installLibrary("C:\\Host\\fminit\\exprlib.tpl", {"Beta", "Gamma"});
    writeFile(editorPath, editorXml);
    sweep(
        [] {
            startSession();
            int32_t letter = openLetter();
            simSelectText(letter, "reader");
            simArmFaults();
            simQueuePromptAnswer("Alpha");
            simUserCommand(CMD_QUICK_NEW);

            checkLibraryInvariants();
            keptAsInstalled({"Beta", "Gamma"});
            // Stored only with what the user selected.
            storedAtMostOnce({"Beta", "Gamma"}, "Alpha", {"reader"});
            typedNamesKept();
            simCheckInvariant(simFlowText(letter) == "Dear reader, thanks.", "the letter is unchanged");
        },
        true);
}

// The edit document saved and closed by the user, and host function 2314
// while it is hidden: it is never closed, and ends hidden.
TEST_F(AppFaults, EditDocumentSavedClosedAndKeptOnScreen)
{
    installLibrary("C:\\Host\\fminit\\exprlib.tpl", {"Alpha", "Gamma"});
    writeFile(editorPath, editorXml);
    sweep(
        [] {
            startSession();
            simUserCommand(CMD_EXPRESSION_EDIT);
            int32_t editor = simFindDocumentByName(editorPath);
            simArmFaults();
            simQueuePromptAnswer("Beta");
            simUserClickItem(shown(DIALOG_EDIT), EDIT_NEW);
            simUserSaveDocument(editor);
            simQueuePromptAnswer("Delta");
            simUserClickItem(shown(DIALOG_EDIT), EDIT_NEW);
            simQueueAlertAnswer(0);
            simUserCloseDocument(editor);
            simUserFunction(2314);

            checkLibraryInvariants();
            keptAsInstalled({"Alpha", "Gamma"});
            simCheckInvariant(simDocument(editor) != nullptr, "the edit document stays open");
            typedNamesKept();
        },
        true);
}

// The edit document closed by the host under the module (renamed by a Save
// As, then closed), then the next need, which opens a fresh one: through
// the open edit dialog's Change, the library dialog's New..., Quick New.
// Whatever fails, a fresh edit document that was opened is the one the
// module keeps, and the library keeps its expressions.
TEST_F(AppFaults, EditDocumentClosedUnderTheModule)
{
    installLibrary("C:\\Host\\fminit\\exprlib.tpl", {"Alpha", "Gamma"});
    writeFile(editorPath, editorXml);
    enum Need { editDialogChange, libraryNew, quickNew };
    for (Need need : {editDialogChange, libraryNew, quickNew}) {
        SCOPED_TRACE(need);
        sweep(
            [need] {
                startSession();
                int32_t letter = openLetter();
                simUserCommand(CMD_EXPRESSION_EDIT);
                int32_t editor = editDocId;
                simUserSaveDocument(editor, "C:\\Home\\mine.doc");
                simUserCloseDocument(editor);
                simArmFaults();
                if (need == editDialogChange) {
                    simUserSelectListPosition(shown(DIALOG_EDIT), 1);
                    simUserClickItem(shown(DIALOG_EDIT), EDIT_CHANGE);
                } else if (need == libraryNew) {
                    simUserCommand(CMD_EXPRESSION_LIB);
                    simQueuePromptAnswer("Beta");
                    simUserClickItem(shown(DIALOG_LIBRARY), LIBRARY_NEW);
                } else {
                    simSetActiveDocument(letter);
                    simSelectText(letter, "reader");
                    simQueuePromptAnswer("Beta");
                    simUserCommand(CMD_QUICK_NEW);
                }

                checkLibraryInvariants();
                keptAsInstalled({"Alpha", "Gamma"});
                int32_t fresh = simFindDocumentByName(editorPath);
                simCheckInvariant(fresh == 0 || fresh == editDocId,
                                  "a fresh edit document is the one the module keeps");
                typedNamesKept();
            },
            true);
    }
}

// A replace whose paste failed after the old element was cleared, then one
// way out of the edit window with every request of it failing in turn: the
// run's invariant (library_invariants.h) holds whatever failed, so neither
// version of Beta is lost and the changed one leaves the window only when
// stored or after the user's no.
struct WayOut {
    const char* what;
    bool        fromLibraryDialog;
    void (*run)(int32_t letter);
};

const WayOut waysOut[] = {
    {"load", false, [](int32_t) { simUserDoubleClickListPosition(AppFaults::shown(DIALOG_EDIT), 2); }},
    {"New", false,
     [](int32_t) {
         simQueuePromptAnswer("Omega");
         simUserClickItem(AppFaults::shown(DIALOG_EDIT), EDIT_NEW);
     }},
    {"Change...", true,
     [](int32_t) {
         simUserClickItem(AppFaults::shown(DIALOG_EDIT), EDIT_CANCEL);
         simUserSelectListPosition(AppFaults::shown(DIALOG_LIBRARY), 0);
         simUserClickItem(AppFaults::shown(DIALOG_LIBRARY), LIBRARY_CHANGE);
     }},
    {"Cancel", true, [](int32_t) { simUserClickItem(AppFaults::shown(DIALOG_EDIT), EDIT_CANCEL); }},
    {"Close Editor", false, [](int32_t) { simUserClickItem(AppFaults::shown(DIALOG_EDIT), EDIT_CLOSE); }},
    {"frame close", true, [](int32_t) { simUserCloseDialog(AppFaults::shown(DIALOG_EDIT)); }},
    {"notification 5", true, [](int32_t) { simUserSaveDocument(editDocId); }},
    {"notification 11", true, [](int32_t) { simUserCloseDocument(editDocId); }},
    {"the edit command", false, [](int32_t) { simUserCommand(CMD_EXPRESSION_EDIT); }},
    {"Quick New", false,
     [](int32_t letter) {
         simSetActiveDocument(letter);
         simSelectText(letter, "reader");
         simQueuePromptAnswer("Omega");
         simUserCommand(CMD_QUICK_NEW);
     }},
};

// One test a way out, so that the sweeps run side by side.
struct FailedReplaceWayOut : AppFaults, ::testing::WithParamInterface<size_t> {};

TEST_P(FailedReplaceWayOut, KeepsBothVersions)
{
    installLibrary("C:\\Host\\fminit\\exprlib.tpl", {"Alpha", "Beta", "Gamma"});
    writeFile(editorPath, editorXml);
    static const WayOut* current;
    current = &waysOut[GetParam()];
    sweep(
        [] {
            startSession();
            int32_t letter = openLetter();
            if (current->fromLibraryDialog) {
                simUserCommand(CMD_EXPRESSION_LIB);
                simUserSelectListPosition(shown(DIALOG_LIBRARY), 1);
                simUserClickItem(shown(DIALOG_LIBRARY), LIBRARY_CHANGE);
            } else {
                simUserCommand(CMD_EXPRESSION_EDIT);
                simUserSelectListPosition(shown(DIALOG_EDIT), 1);
                simUserClickItem(shown(DIALOG_EDIT), EDIT_CHANGE);
            }
            int32_t at = 0, begin = 0, end = 0;
            simPlaceInsertionPoint(editDocId, "Body of Beta", true);
            simSelectionOffsets(simDocument(editDocId), &begin, &end);
            simInsertText(simDocument(editDocId), begin, " edited", &at);

            // The Save's paste fails with the swept fault held back;
            // the sweep's fault is armed for the way out.
            int held = simFaults.failNth;
            simFaults.failNth = 0;
            simFailOpcode(OP_PASTE_CLIPBOARD, SIM_ERR_INJECTED);
            simArmFaults();
            simUserClickItem(shown(DIALOG_EDIT), EDIT_SAVE);
            simFaults.rules.clear();
            simFailNthRequest(held, SIM_ERR_INJECTED);
            simArmFaults();
            current->run(letter);

            checkLibraryInvariants();
            keptAsInstalled({"Alpha", "Gamma"});
        },
        true);
}

INSTANTIATE_TEST_SUITE_P(AppFaults, FailedReplaceWayOut,
                         ::testing::Range<size_t>(0, sizeof waysOut / sizeof waysOut[0]),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             std::string name;
                             for (const char* c = waysOut[info.param].what; *c != 0; c++)
                                 if (isalnum((unsigned char)*c)) name += *c;
                             return name;
                         });

// One request failing where it does harm, and what the user sees of it.

// Insert while the host cannot report the list's selection inserts nothing,
// rather than the first expression.
TEST_F(AppFaults, InsertWithAnUnreadableSelectionInsertsNothing)
{
    startWith({"Alpha", "Beta"});
    int32_t letter = openLetter();
    simUserCommand(CMD_EXPRESSION_LIB);
    ASSERT_TRUE(simUserSelectListPosition(shown(DIALOG_LIBRARY), 1));
    simFailOpcode(OP_GET_INT, SIM_ERR_INJECTED, PROP_LIST_SELECTION);
    ASSERT_TRUE(simUserClickItem(shown(DIALOG_LIBRARY), LIBRARY_INSERT));
    EXPECT_EQ("Dear reader, thanks.", simFlowText(letter));
}

// An insertion whose body cannot be selected in the library copies nothing:
// the body selected for the insertion before is not inserted a second time.
TEST_F(AppFaults, InsertThatCannotSelectTheBodyInsertsNothing)
{
    startWith({"Alpha", "Beta"});
    int32_t letter = openLetter();
    simUserCommand(CMD_EXPRESSION_LIB);
    simUserSelectListPosition(shown(DIALOG_LIBRARY), 1);
    simUserClickItem(shown(DIALOG_LIBRARY), LIBRARY_INSERT);
    ASSERT_EQ("Dear Body of Betareader, thanks.", simFlowText(letter));
    simFailOpcode(OP_SET_TEXT_RANGE, SIM_ERR_INJECTED);
    ASSERT_TRUE(simUserDoubleClickListPosition(shown(DIALOG_LIBRARY), 0));
    EXPECT_EQ("Dear Body of Betareader, thanks.", simFlowText(letter));
    EXPECT_EQ("ERROR copying from expression library.", lastAlert());
}

struct FailedStore : AppFaults {
    // Save in the library dialog's edit window, after Change... of Beta or
    // New... named Delta over the letter's selection, with every request of
    // one operation failing: nothing is written, the user is told where the
    // expression is, and the library stays as it was (an old element
    // cleared to make room for the new one is back).
    void saveFailing(bool change, int32_t opcode, const char* notice)
    {
        writeFile(editorPath, editorXml);
        startWith({"Alpha", "Beta", "Gamma"});
        int32_t letter = openLetter();
        simSelectText(letter, "reader");
        simUserCommand(CMD_EXPRESSION_LIB);
        if (change) {
            simUserSelectListPosition(shown(DIALOG_LIBRARY), 1);
            simUserClickItem(shown(DIALOG_LIBRARY), LIBRARY_CHANGE);
        } else {
            simQueuePromptAnswer("Delta");
            simUserClickItem(shown(DIALOG_LIBRARY), LIBRARY_NEW);
        }
        std::string before = simOutline(libraryDocId);
        simFailOpcode(opcode, SIM_ERR_INJECTED);
        ASSERT_TRUE(simUserClickItem(shown(DIALOG_EDIT), EDIT_SAVE));
        simClearFaults();

        EXPECT_EQ(before, simOutline(libraryDocId));
        EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Gamma"}), names());
        checkLibraryInvariants();
        EXPECT_EQ(std::vector<std::string>{}, simSession.invariantFailures);
        EXPECT_EQ("", readFile(userLibraryFile));
        std::vector<std::string> shownTexts = simAlertTexts();
        EXPECT_NE(shownTexts.end(), std::find(shownTexts.begin(), shownTexts.end(), notice));
        // The window and its dialog stay up, to save again.
        EXPECT_NE(0, shown(DIALOG_EDIT));
        EXPECT_EQ(1, expressionDirty);
    }
};

// The changed expression could not be pasted after its old element was
// cleared: the library holds the old one again, and the file was not
// written without it.
TEST_F(FailedStore, PasteOverAChangedExpression)
{
    saveFailing(true, OP_PASTE_CLIPBOARD,
                "Tessivar could not store the expression.\n"
                "The library keeps the version it had; the changed one is still in the edit window: "
                "save it again to store it.");
}

// The new expression could not be copied: what the clipboard held before,
// the letter's text, is not pasted into the library.
TEST_F(FailedStore, CopyOfANewExpression)
{
    saveFailing(false, OP_COPY_SELECTION,
                "Tessivar could not store the expression.\n"
                "It is still in the edit window: save it again to store it.");
}

// A load that cannot take the held expression out of the edit window
// leaves that one there, alone, and says so.
TEST_F(AppFaults, LoadThatCannotEmptyTheEditWindowKeepsItsExpression)
{
    writeFile(editorPath, editorXml);
    startWith({"Alpha", "Beta", "Gamma"});
    simUserCommand(CMD_EXPRESSION_EDIT);
    ASSERT_TRUE(simUserSelectListPosition(shown(DIALOG_EDIT), 2));
    simFailOpcode(OP_CLEAR_SELECTION, SIM_ERR_INJECTED);
    ASSERT_TRUE(simUserClickItem(shown(DIALOG_EDIT), EDIT_CHANGE));
    EXPECT_EQ("Edit Document(Expression(Name(\"Alpha\") Body(Para(\"Body of Alpha\"))))",
              simOutline(editDocId));
    EXPECT_EQ("Tessivar could not load the expression into the edit window.", lastAlert());
}

}  // namespace
