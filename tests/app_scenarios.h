// The application's scenarios, in one table: each a user's session from
// start-up on a fresh simulated host, with the user's documents and actions,
// ending with the library's invariants checked (library_invariants.h).  A
// row names what it is used for (ScenarioUse): the sweeps and the fuzzed
// host's seed recorder each take every row of their use, never rows by
// name.
//
// A scenario calls armScenario() where the part under test begins (after
// start-up, except in the start-up scenarios), so a sweep can leave
// start-up alone where it is not what is tested.
#ifndef TESSIVAR_TESTS_APP_SCENARIOS_H
#define TESSIVAR_TESTS_APP_SCENARIOS_H

#include <ctype.h>

#include <algorithm>
#include <initializer_list>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/dialog_items.h"
#include "app/library.h"
#include "app/notices.h"
#include "host/host_codes.h"
#include "tests/app_session.h"
#include "tests/library_invariants.h"

// What a row is taken for: each use is one sweep, or the seed recorder.
enum ScenarioUse : unsigned {
    RUN_ON_LIBRARY_FILES = 1u << 0,   // once as it is on each kind of library file (app_scenario_sweeps)
    SWEEP_STORING        = 1u << 1,   // it stores or deletes: persistent and paired faults (app_scenario_sweeps)
    SWEEP_ALLOCATIONS    = 1u << 2,   // every allocation failing in turn (app_allocation_sweep)
    SWEEP_REQUESTS       = 1u << 3,   // every request failing in turn, then its check (app_faults)
    SWEEP_WAY_OUT        = 1u << 4,   // a way out of a failed replace, its requests failing in turn (app_faults)
    SEED                 = 1u << 5,   // a seed of the fuzzed host (fuzz/host_fuzz_seeds)
    SEED_ODD_ANSWERS     = 1u << 6,   // one more, with odd answers where the module reads them
    SEED_OTHER_LIBRARIES = 1u << 7,   // two more, its library holding a name twice and out of order
};

// The uses of the first catalogue's rows: each run on the kinds of file,
// swept allocation by allocation, and recorded as a seed.
constexpr unsigned EVERY_RUN = RUN_ON_LIBRARY_FILES | SWEEP_ALLOCATIONS | SEED;

struct AppScenario {
    const char*              name;
    std::vector<std::string> library;   // the shipped template's names
    void (*run)(void);
    unsigned uses;                      // ScenarioUse, or'ed
    // What the request sweeps check at the end of each run besides the
    // library's invariants, on the row's own library; none when null.
    void (*check)(void);
};

// Called by a scenario where the part under test begins; empty by default.
inline void (*scenarioArmHook)(void) = nullptr;

inline void armScenario()
{
    if (scenarioArmHook != nullptr) scenarioArmHook();
}

// The scenario's files on the current sandbox: the shipped library and the
// editor template in the host's folder, and the user's folder.
inline bool installScenarioFiles(const AppScenario& scenario)
{
    std::string home;
    std::error_code failed;
    if (!simMapPath(homeFolder, &home)) return false;
    std::filesystem::create_directories(home, failed);
    return !failed && simWriteFile(shippedLibraryPath, libraryXml(scenario.library)) &&
           simWriteFile(editorPath, editorXml);
}

// What a run noted for its check: the documents it opened and the letter's
// selection before the part under test.
struct ScenarioNotes {
    int32_t   letter = 0;
    int32_t   editor = 0;
    TextRange letterSelection = {};
};

inline ScenarioNotes scenarioNotes;

namespace scenarioSteps {

inline void start()
{
    scenarioNotes = ScenarioNotes{};
    useSessionFolders();
    beginLibraryRun();
    simStartModule();
}

inline int32_t shown(int32_t dialogCode) { return simShownDialog(dialogCode); }

inline void startUp()
{
    scenarioNotes = ScenarioNotes{};
    useSessionFolders();
    beginLibraryRun();
    armScenario();
    simStartModule();
    checkLibraryInvariants(false);
}

// Typing (the same first letter stepping on, then starting afresh; case
// folded; a text no name begins with), stepping both ways, a key passed
// on, inserting; then a second run ended by another host function.
inline void quickInsert()
{
    start();
    int32_t letter = openLetter();
    armScenario();
    simUserCommand(CMD_QUICK_INSERT);
    simUserTypeText("A");
    simUserTypeText("A");
    simUserTypeText("A");
    simUserTypeText("a");
    simUserTypeText("zz");
    simUserFunction(FN_NEXT_1);
    simUserFunction(FN_PREVIOUS_2);
    simUserFunction(FN_IGNORED);
    simUserFunction(FN_INSERT);
    simUserCommand(CMD_QUICK_INSERT);
    simUserTypeText("b");
    simUserFunction(1234);
    checkLibraryInvariants();
    simCheckInvariant(simDocument(letter) != nullptr, "the letter is still open");
}

// Insert with the selected expression, then a double click on another.
inline void insertFromLibraryDialog()
{
    start();
    scenarioNotes.letter = openLetter();
    armScenario();
    simUserCommand(CMD_EXPRESSION_LIB);
    simUserSelectListPosition(shown(DIALOG_LIBRARY), 1);
    simUserClickItem(shown(DIALOG_LIBRARY), LIBRARY_INSERT);
    simUserDoubleClickListPosition(shown(DIALOG_LIBRARY), 0);
    checkLibraryInvariants();
}

// The delete dialog's Done with nothing marked: the library is saved as it
// is.
inline void saveLibraryUnchanged()
{
    start();
    armScenario();
    simUserCommand(CMD_EXPRESSION_LIB);
    simQueueModalAction(simClickAction(DELETE_DONE));
    simUserClickItem(shown(DIALOG_LIBRARY), LIBRARY_DELETE);
    checkLibraryInvariants();
}

// New... over the letter's selection, named, then Save.
inline void libraryNewAndSave()
{
    start();
    int32_t letter = openLetter();
    simSelectText(letter, "reader");
    scenarioNotes.letter = letter;
    scenarioNotes.letterSelection = simTextSelection(letter);
    armScenario();
    simUserCommand(CMD_EXPRESSION_LIB);
    simQueuePromptAnswer("Beta");
    simUserClickItem(shown(DIALOG_LIBRARY), LIBRARY_NEW);
    simUserClickItem(shown(DIALOG_EDIT), EDIT_SAVE);
    checkLibraryInvariants();
}

// Change... of the selected expression, then Save: it replaces itself.
inline void libraryChangeAndSave()
{
    start();
    openLetter();
    armScenario();
    simUserCommand(CMD_EXPRESSION_LIB);
    simUserSelectListPosition(shown(DIALOG_LIBRARY), 1);
    simUserClickItem(shown(DIALOG_LIBRARY), LIBRARY_CHANGE);
    simUserClickItem(shown(DIALOG_EDIT), EDIT_SAVE);
    checkLibraryInvariants();
}

// The edit command (the first expression loaded), then New under a name
// before every name (inserted at the front), saved; New again, and New over
// it with "Save Expression?" answered Yes (stored in the middle); then one
// after every name (appended), saved.
inline void editWindowNewAndSave()
{
    start();
    armScenario();
    simUserCommand(CMD_EXPRESSION_EDIT);
    simQueuePromptAnswer("Aardvark");
    simUserClickItem(shown(DIALOG_EDIT), EDIT_NEW);
    simUserClickItem(shown(DIALOG_EDIT), EDIT_SAVE);
    simQueuePromptAnswer("Charlie");
    simUserClickItem(shown(DIALOG_EDIT), EDIT_NEW);
    simQueueAlertAnswer(0);
    simQueuePromptAnswer("Zeta");
    simUserClickItem(shown(DIALOG_EDIT), EDIT_NEW);
    simUserClickItem(shown(DIALOG_EDIT), EDIT_SAVE);
    checkLibraryInvariants();
}

// Change to another expression, New under a name the library has, Save
// answering the overwrite question OK (replaced), then Close Editor.
inline void editWindowOverwrite()
{
    start();
    armScenario();
    simUserCommand(CMD_EXPRESSION_EDIT);
    simUserSelectListPosition(shown(DIALOG_EDIT), 2);
    simUserClickItem(shown(DIALOG_EDIT), EDIT_CHANGE);
    simQueuePromptAnswer("Beta");
    simUserClickItem(shown(DIALOG_EDIT), EDIT_NEW);
    simQueueAlertAnswer(0);
    simUserClickItem(shown(DIALOG_EDIT), EDIT_SAVE);
    simUserClickItem(shown(DIALOG_EDIT), EDIT_CLOSE);
    checkLibraryInvariants();
}

// Closing the edit dialog by its frame with a new expression unsaved:
// "Save Expression?" answered Yes.
inline void closeEditDialogUnsaved()
{
    start();
    openLetter();
    armScenario();
    simUserCommand(CMD_EXPRESSION_LIB);
    simQueuePromptAnswer("Beta");
    simUserClickItem(shown(DIALOG_LIBRARY), LIBRARY_NEW);
    simQueueAlertAnswer(0);
    simUserCloseDialog(shown(DIALOG_EDIT));
    checkLibraryInvariants();
}

// The delete dialog from the library dialog: the name at one position marked
// by Delete, then the one at another (in the list the first mark left) by a
// double click, then Done.
inline void deleteTwoAt(int32_t marked, int32_t doubleClicked)
{
    start();
    armScenario();
    simUserCommand(CMD_EXPRESSION_LIB);
    simQueueModalAction(simSelectAction(marked));
    simQueueModalAction(simClickAction(DELETE_MARK));
    simQueueModalAction(simDoubleClickAction(doubleClicked));
    simQueueModalAction(simClickAction(DELETE_DONE));
    simUserClickItem(shown(DIALOG_LIBRARY), LIBRARY_DELETE);
    checkLibraryInvariants();
}

// The last name marked first, then the first.
inline void deleting()
{
    deleteTwoAt(2, 0);
}

// Quick New from the letter's selection.
inline void quickNew()
{
    start();
    int32_t letter = openLetter();
    simSelectText(letter, "reader");
    armScenario();
    simQueuePromptAnswer("Note");
    simUserCommand(CMD_QUICK_NEW);
    checkLibraryInvariants();
}

// The edit document's notifications: saved (the expression is stored),
// host function 2314 while it is hidden, closed with a new one unsaved.
inline void notifications()
{
    start();
    openLetter();
    armScenario();
    simUserCommand(CMD_EXPRESSION_EDIT);
    simQueuePromptAnswer("Charlie");
    simUserClickItem(shown(DIALOG_EDIT), EDIT_NEW);
    simUserSaveDocument(lastEditDocumentOpened());
    simUserClickItem(shown(DIALOG_EDIT), EDIT_CLOSE);
    simUserFunction(FN_KEEP_ON_SCREEN);
    simUserCommand(CMD_EXPRESSION_EDIT);
    simQueuePromptAnswer("Delta");
    simUserClickItem(shown(DIALOG_EDIT), EDIT_NEW);
    simQueueAlertAnswer(0);
    simUserCloseDocument(lastEditDocumentOpened());
    checkLibraryInvariants();
}

// The user types text into a document after the first occurrence of
// `after`.
inline void typeAfter(int32_t doc, const char* after, const char* text)
{
    int32_t begin = 0, end = 0, placed = 0;
    if (!simPlaceInsertionPoint(doc, after, true)) return;
    if (!simSelectionOffsets(simDocument(doc), &begin, &end)) return;
    simInsertText(simDocument(doc), begin, text, &placed);
}

// Change... of Beta, its body edited, Save with every paste failing (after
// the old Beta was cleared); then one way out after another, each asking
// "Save Expression?" (answered yes) and each store failing again, so the
// changed Beta stays in the window: frame close, Change... of Alpha, the
// edit document closed, then saved, Cancel, the edit command, New, Quick
// New, Close Editor, Cancel with a selection; then the pastes work again
// and Save stores it.
inline void failedReplaceWaysOut()
{
    start();
    int32_t letter = openLetter();
    simUserCommand(CMD_EXPRESSION_LIB);
    simUserSelectListPosition(shown(DIALOG_LIBRARY), 1);
    simUserClickItem(shown(DIALOG_LIBRARY), LIBRARY_CHANGE);
    typeAfter(lastEditDocumentOpened(), "Body of Beta", " edited");
    armScenario();
    simFailOpcode(OP_PASTE_CLIPBOARD, SIM_ERR_INJECTED);
    simUserClickItem(shown(DIALOG_EDIT), EDIT_SAVE);
    simUserCloseDialog(shown(DIALOG_EDIT));
    simUserSelectListPosition(shown(DIALOG_LIBRARY), 0);
    simUserClickItem(shown(DIALOG_LIBRARY), LIBRARY_CHANGE);
    simUserCloseDocument(lastEditDocumentOpened());
    simUserSaveDocument(lastEditDocumentOpened());
    simUserClickItem(shown(DIALOG_EDIT), EDIT_CANCEL);
    simUserCommand(CMD_EXPRESSION_EDIT);
    simUserClickItem(shown(DIALOG_EDIT), EDIT_NEW);
    simSetActiveDocument(letter);
    simSelectText(letter, "reader");
    simQueuePromptAnswer("Omega");
    simUserCommand(CMD_QUICK_NEW);
    simUserClickItem(shown(DIALOG_EDIT), EDIT_CLOSE);
    simUserSelectListPosition(shown(DIALOG_EDIT), 2);
    simUserClickItem(shown(DIALOG_EDIT), EDIT_CANCEL);
    simClearFaults();
    simUserClickItem(shown(DIALOG_EDIT), EDIT_SAVE);
    checkLibraryInvariants();
}

// Change... of Beta, renamed Delta (which exists) in the edit window, Save
// answering the overwrite question OK.
inline void renameOntoAnother()
{
    start();
    simUserCommand(CMD_EXPRESSION_LIB);
    simUserSelectListPosition(shown(DIALOG_LIBRARY), 1);
    simUserClickItem(shown(DIALOG_LIBRARY), LIBRARY_CHANGE);
    int32_t begin = 0, end = 0, placed = 0, window = lastEditDocumentOpened();
    if (simSelectText(window, "Beta") && simSelectionOffsets(simDocument(window), &begin, &end) &&
        simDeleteRange(simDocument(window), begin, end) == SIM_OK)
        simInsertText(simDocument(window), begin, "Delta", &placed);
    armScenario();
    simQueueAlertAnswer(0);
    simUserClickItem(shown(DIALOG_EDIT), EDIT_SAVE);
    checkLibraryInvariants();
}

// The scenarios the request sweeps run besides those above.

// Quick Insert with the whole session swept, start-up included: typing,
// stepping both ways, inserting, a second run ended by another function.
inline void quickInsertSession()
{
    armScenario();
    start();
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
}

// The library saved as it is, from inside the module.
inline void savingTheLibrary()
{
    start();
    armScenario();
    runInsideModule(saveLibrary);
    checkLibraryInvariants();
    // Whether or not the save went through, the host still holds the
    // library the module opened.
    simCheckInvariant(hostLibraryDocument() != 0, "the library document is still open");
}

// In the edit command's dialog, New under a name that sorts before every
// name, Save (stored right after the template), then one that sorts after
// every name, Save (appended).  The command itself is swept in
// EditWindowOverwrite.
inline void editCommandFirstAndLast()
{
    start();
    simUserCommand(CMD_EXPRESSION_EDIT);
    armScenario();
    simQueuePromptAnswer("Alpha");
    simUserClickItem(shown(DIALOG_EDIT), EDIT_NEW);
    simUserClickItem(shown(DIALOG_EDIT), EDIT_SAVE);
    simQueuePromptAnswer("Zeta");
    simUserClickItem(shown(DIALOG_EDIT), EDIT_NEW);
    simUserClickItem(shown(DIALOG_EDIT), EDIT_SAVE);
    checkLibraryInvariants();
}

// The first name marked, then the one that is second after it.
inline void deleteTwoAndDone()
{
    deleteTwoAt(0, 1);
}

// Quick New from the letter's selection under a name that sorts first.
inline void quickNewFromTheLetter()
{
    start();
    int32_t letter = openLetter();
    simSelectText(letter, "reader");
    scenarioNotes.letter = letter;
    armScenario();
    simQueuePromptAnswer("Alpha");
    simUserCommand(CMD_QUICK_NEW);
    checkLibraryInvariants();
}

// The edit document saved and closed by the user, and host function 2314
// while it is hidden.
inline void editDocumentSavedClosedAndKeptOnScreen()
{
    start();
    simUserCommand(CMD_EXPRESSION_EDIT);
    int32_t editor = simFindDocumentByName(editorPath);
    scenarioNotes.editor = editor;
    armScenario();
    simQueuePromptAnswer("Beta");
    simUserClickItem(shown(DIALOG_EDIT), EDIT_NEW);
    simUserSaveDocument(editor);
    simQueuePromptAnswer("Delta");
    simUserClickItem(shown(DIALOG_EDIT), EDIT_NEW);
    simQueueAlertAnswer(0);
    simUserCloseDocument(editor);
    simUserFunction(FN_KEEP_ON_SCREEN);
    checkLibraryInvariants();
}

// The edit document closed by the host under the module (renamed by a Save
// As, then closed), then the next need, which opens a fresh one: through
// the open edit dialog's Change, the library dialog's New..., Quick New.
enum EditDocumentNeed { editDialogChange, libraryNew, quickNewNeed };

inline void editDocumentClosedUnderTheModule(EditDocumentNeed need)
{
    start();
    int32_t letter = openLetter();
    simUserCommand(CMD_EXPRESSION_EDIT);
    int32_t editor = lastEditDocumentOpened();
    simUserSaveDocument(editor, "C:\\Home\\mine.doc");
    simUserCloseDocument(editor);
    armScenario();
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
}

// A replace whose paste failed after the old element was cleared, then one
// way out of the edit window with every request of it failing in turn: the
// Save's paste fails with the swept fault held back, and the sweep's fault
// is armed for the way out.  The run's invariant (library_invariants.h)
// holds whatever failed, so neither version of Beta is lost and the changed
// one leaves the window only when stored or after the user's no.
inline void failedReplaceThen(bool fromLibraryDialog, void (*wayOut)(int32_t letter))
{
    start();
    int32_t letter = openLetter();
    if (fromLibraryDialog) {
        simUserCommand(CMD_EXPRESSION_LIB);
        simUserSelectListPosition(shown(DIALOG_LIBRARY), 1);
        simUserClickItem(shown(DIALOG_LIBRARY), LIBRARY_CHANGE);
    } else {
        simUserCommand(CMD_EXPRESSION_EDIT);
        simUserSelectListPosition(shown(DIALOG_EDIT), 1);
        simUserClickItem(shown(DIALOG_EDIT), EDIT_CHANGE);
    }
    int32_t at = 0, begin = 0, end = 0;
    int32_t window = lastEditDocumentOpened();
    simPlaceInsertionPoint(window, "Body of Beta", true);
    simSelectionOffsets(simDocument(window), &begin, &end);
    simInsertText(simDocument(window), begin, " edited", &at);

    SimHeldFault held = simHoldNthRequest();
    simFailOpcode(OP_PASTE_CLIPBOARD, SIM_ERR_INJECTED);
    armScenario();
    simUserClickItem(shown(DIALOG_EDIT), EDIT_SAVE);
    simClearOpcodeFaults();
    simPutBackNthRequest(held);
    armScenario();
    wayOut(letter);
    checkLibraryInvariants();
}

}  // namespace scenarioSteps

// What the request sweeps check at the end of a run, besides the library's
// invariants, each broken rule named with simCheckInvariant.
namespace scenarioChecks {

// Expressions the scenario never stores keep their place and content: one
// of each name, with the body the library was installed with.
inline void keptAsInstalled(const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        std::vector<int32_t> found = expressionsNamed(name);
        simCheckInvariant(found.size() == 1, name + " is in the library once");
        if (found.size() == 1)
            simCheckInvariant(expressionBodyOf(found[0]) == "Body of " + name, name + " keeps its body");
    }
}

// A failure notice excuses only what it reports, and only where the host's
// log shows the failure that made it so: the notice (one of `notices`, by
// name) was asked for after the log entry `from`, and some request failed
// between `from` and it.  The position of the notice's entry, or 0 when
// there is none.
inline size_t failureToldAfter(size_t from, std::initializer_list<const char*> notices)
{
    bool failed = false;
    for (size_t i = from; i < simLog.entries.size(); i++) {
        const SimLogEntry& entry = simLog.entries[i];
        if (failed && entry.name == "alert")
            for (const char* notice : notices)
                if (entry.stringArg("message") == notice) return i;
        failed = failed || entry.error != 0;
    }
    return 0;
}

// The log entry of the last copy of the edit window: where the last store
// from it began.
inline size_t lastStoreBegan()
{
    int32_t window = hostEditDocument();
    for (size_t i = simLog.entries.size(); i-- > 0;)
        if (simLog.entries[i].name == "copySelection" && simLog.entries[i].intArg("document") == window) return i;
    return 0;
}

// The edit window holds one expression, of that name, that the loss checker
// saw leave the window without being stored (a store that failed, or a new
// one never stored).
inline bool waitsInTheEditWindow(const std::string& name)
{
    int32_t root = simRootElement(hostEditDocument());
    std::vector<int32_t> held = root ? simChildElements(root) : std::vector<int32_t>();
    return held.size() == 1 && expressionNameOf(held[0]) == name && libraryRun.loss.windowUnstored;
}

// An expression being put in place of itself: the library holds it once,
// with one of the allowed bodies; or the store failed after the old element
// was cleared, and then the user was told so after the failure (a notice of
// a store not made, after a request of the last store failed), the library
// file was not written without it, and the edit window holds it, still to
// store.
inline void replacedOrWaiting(const std::string& name, const std::vector<std::string>& bodies)
{
    std::vector<int32_t> found = expressionsNamed(name);
    if (found.size() == 1) {
        std::string body = expressionBodyOf(found[0]);
        simCheckInvariant(std::find(bodies.begin(), bodies.end(), body) != bodies.end(), name + "'s body: " + body);
        return;
    }
    simCheckInvariant(found.empty(), name + " is in the library at most once");
    size_t told = failureToldAfter(lastStoreBegan(), {notStoredNotice, notReplacedKeptOldNotice,
                                                      notStoredUnsavedNotice, notReplacedOldInFileNotice,
                                                      editWindowClosedNotice});
    simCheckInvariant(told != 0, name + " gone from the library, and the user told its store failed");
    bool readable = false;
    std::string user = simReadFile(userLibraryFile);
    std::vector<std::string> inFile =
        namesInLibraryFile(!user.empty() ? userLibraryFile : shippedLibraryFile, &readable);
    simCheckInvariant(readable && std::find(inFile.begin(), inFile.end(), name) != inFile.end(),
                      name + " still in the library file");
    simCheckInvariant(waitsInTheEditWindow(name), name + " waits in the edit window, not stored");
}

// Besides the installed names, the library holds at most one expression,
// named as typed or, when the typed name could not be inserted, with the
// template's empty name; its body is one of those allowed.
inline void storedAtMostOnce(const std::vector<std::string>& installed, const std::string& typed,
                             const std::vector<std::string>& bodies)
{
    int added = 0;
    for (int32_t expression : libraryExpressions(hostLibraryDocument())) {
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
// expression is still in the edit window to be stored, or, after the
// prompt, the user was told the expression was not made or not stored,
// after the request that failed; or a "Save Expression?" the host could not
// put after the prompt, which counts as No, as any failed question does.
inline bool typedNameGivenUpAfter(size_t prompt)
{
    if (failureToldAfter(prompt, {notStoredNotice, notStoredUnsavedNotice, editWindowClosedNotice,
                                  nameNotInsertedNotice, newExpressionNotStartedNotice, quickNewNotMadeNotice,
                                  editWindowNotOpenedNotice, noEditTemplateNotice}) != 0)
        return true;
    for (size_t i = prompt; i < simLog.entries.size(); i++)
        if (simLog.entries[i].name == "alert" && simLog.entries[i].error != 0 &&
            simLog.entries[i].stringArg("message") == saveExpressionQuestion)
            return true;
    return false;
}

inline void typedNamesKept()
{
    size_t answered = 0;   // the prompts the host put, in the log's order
    for (size_t i = 0; i < simLog.entries.size(); i++) {
        if (simLog.entries[i].name != "promptString" || simLog.entries[i].error != 0) continue;
        if (answered >= simAlerts.prompts.size()) break;
        const SimPrompt& prompt = simAlerts.prompts[answered++];
        if (!prompt.confirmed) continue;
        simCheckInvariant(!expressionsNamed(prompt.answer).empty() || waitsInTheEditWindow(prompt.answer) ||
                              typedNameGivenUpAfter(i),
                          prompt.answer + " stored, still to store, or its failure shown");
    }
}

// The letter holds the text it was opened with.
inline void letterUnchanged()
{
    simCheckInvariant(simFlowText(scenarioNotes.letter) == "Dear reader, thanks.", "the letter is unchanged");
}

// The library dialog: a single click selects only, Insert inserts the
// selected expression, a double-click inserts the one clicked: what was
// asked for, in the order asked, or less; never another expression's body
// in place of the one chosen.
inline void insertedAsAsked()
{
    keptAsInstalled({"Alpha", "Beta", "Gamma"});
    std::string text = simFlowText(scenarioNotes.letter);
    bool whole = text == "Dear Body of BetaBody of Alpha" "reader, thanks.";
    bool less = false;
    for (const char* inserted : {"", "Body of Beta", "Body of Alpha"})
        less = less || text == std::string("Dear ") + inserted + "reader, thanks.";
    simCheckInvariant(whole || less, "the letter holds what was inserted: " + text);
    // Less than asked only where the host's log shows a request that failed.
    simCheckInvariant(!less || !simLogFailures().empty(), "less inserted than asked, and nothing failed: " + text);
}

// New... with a selection in the letter: stored with the selection as its
// body, and the letter keeps its text and its selection.
inline void newFromTheSelection()
{
    keptAsInstalled({"Alpha", "Gamma"});
    storedAtMostOnce({"Alpha", "Gamma"}, "Beta", {"reader", ""});
    typedNamesKept();
    letterUnchanged();
    TextRange now = simTextSelection(scenarioNotes.letter);
    const TextRange& before = scenarioNotes.letterSelection;
    simCheckInvariant(now.begin.offset == before.begin.offset && now.end.offset == before.end.offset,
                      "the letter keeps its selection");
}

// Change... then Save: put back in place of itself, without a question.
inline void changedInPlace()
{
    keptAsInstalled({"Alpha", "Gamma"});
    replacedOrWaiting("Beta", {"Body of Beta"});
    for (const SimAlert& asked : simAlerts.alerts)
        simCheckInvariant(asked.type != ALERT_OK_CANCEL, "no overwrite question: " + asked.text);
}

// Beta: the old one, or the new blank one over it, or waiting.
inline void overwritten()
{
    keptAsInstalled({"Alpha", "Gamma"});
    replacedOrWaiting("Beta", {"Body of Beta", ""});
    storedAtMostOnce({"Alpha", "Beta", "Gamma"}, "Beta", {""});
}

inline void firstAndLast()
{
    keptAsInstalled({"Beta", "Delta"});
    for (const char* name : {"Alpha", "Zeta"})
        simCheckInvariant(expressionsNamed(name).size() <= 1, std::string(name) + " stored once at most");
    typedNamesKept();
}

// "Save Expression?" answered Yes stores the new one, once.
inline void closedUnsaved()
{
    keptAsInstalled({"Alpha", "Gamma"});
    storedAtMostOnce({"Alpha", "Gamma"}, "Beta", {""});
    typedNamesKept();
}

// Whatever failed, at most the two clicked names go (the double-click hits
// Beta when the first mark failed), and no bracket is left open.
inline void deletedAtMostTwo()
{
    keptAsInstalled({"Gamma"});
    for (const char* clicked : {"Alpha", "Beta", "Delta"})
        simCheckInvariant(expressionsNamed(clicked).size() <= 1, std::string(clicked) + " in the library at most once");
    simCheckInvariant(libraryExpressions(hostLibraryDocument()).size() >= 2, "at most two deleted");
    simCheckInvariant(simSession.bracketDepth == 0, "no bracket open");
}

// Stored only with what the user selected; the letter unchanged.
inline void quickNewFromTheSelection()
{
    keptAsInstalled({"Beta", "Gamma"});
    storedAtMostOnce({"Beta", "Gamma"}, "Alpha", {"reader"});
    typedNamesKept();
    letterUnchanged();
}

// The edit document is never closed.
inline void editDocumentStaysOpen()
{
    keptAsInstalled({"Alpha", "Gamma"});
    simCheckInvariant(simDocument(scenarioNotes.editor) != nullptr, "the edit document stays open");
    typedNamesKept();
}

// Whatever fails, a fresh edit document that was opened is the one the
// module keeps, and the library keeps its expressions.
inline void freshEditDocumentKept()
{
    keptAsInstalled({"Alpha", "Gamma"});
    int32_t fresh = simFindDocumentByName(editorPath);
    simCheckInvariant(fresh == 0 || fresh == hostEditDocument(), "a fresh edit document is the one the module keeps");
    typedNamesKept();
}

inline void othersKept()
{
    keptAsInstalled({"Alpha", "Gamma"});
}

}  // namespace scenarioChecks

inline const std::vector<AppScenario>& appScenarios()
{
    using namespace scenarioSteps;
    using namespace scenarioChecks;
    const std::vector<std::string> abg = {"Alpha", "Beta", "Gamma"};
    static const std::vector<AppScenario> scenarios = {
        // name, library, run, uses, the request sweeps' check
        {"StartUp", abg, startUp, EVERY_RUN | SWEEP_REQUESTS, nullptr},
        {"QuickInsert", {"Alpha", "Apple", "Beta"}, quickInsert, EVERY_RUN, nullptr},
        {"InsertFromLibraryDialog", abg, insertFromLibraryDialog, EVERY_RUN | SWEEP_REQUESTS | SEED_OTHER_LIBRARIES,
         insertedAsAsked},
        {"SaveLibraryUnchanged", {"Alpha", "Beta"}, saveLibraryUnchanged, EVERY_RUN, nullptr},
        {"LibraryNewAndSave", {"Alpha", "Gamma"}, libraryNewAndSave,
         EVERY_RUN | SWEEP_STORING | SWEEP_REQUESTS, newFromTheSelection},
        {"LibraryChangeAndSave", abg, libraryChangeAndSave,
         EVERY_RUN | SWEEP_STORING | SWEEP_REQUESTS | SEED_OTHER_LIBRARIES, changedInPlace},
        {"EditWindowNewAndSave", {"Beta", "Delta"}, editWindowNewAndSave,
         EVERY_RUN | SWEEP_STORING | SEED_OTHER_LIBRARIES, nullptr},
        {"EditWindowOverwrite", abg, editWindowOverwrite,
         EVERY_RUN | SWEEP_STORING | SWEEP_REQUESTS | SEED_OTHER_LIBRARIES, overwritten},
        {"CloseEditDialogUnsaved", {"Alpha", "Gamma"}, closeEditDialogUnsaved,
         EVERY_RUN | SWEEP_STORING | SWEEP_REQUESTS, closedUnsaved},
        {"Deleting", {"Alpha", "Beta", "Delta", "Echo", "Gamma"}, deleting,
         EVERY_RUN | SWEEP_STORING | SEED_OTHER_LIBRARIES, nullptr},
        {"QuickNew", {"Alpha", "Beta"}, quickNew,
         EVERY_RUN | SWEEP_STORING | SEED_ODD_ANSWERS | SEED_OTHER_LIBRARIES, nullptr},
        {"Notifications", {"Beta", "Delta"}, notifications, EVERY_RUN | SWEEP_STORING, nullptr},
        // Its ways out have sweeps of their own (SWEEP_WAY_OUT, below):
        // swept with persistent and paired faults too, they would double
        // the time.
        {"FailedReplaceWaysOut", abg, failedReplaceWaysOut, EVERY_RUN, nullptr},
        {"RenameOntoAnother", {"Alpha", "Beta", "Delta"}, renameOntoAnother,
         EVERY_RUN | SWEEP_STORING | SEED_OTHER_LIBRARIES, nullptr},

        {"QuickInsertSession", {"Alpha", "Apple", "Beta"}, quickInsertSession, SWEEP_REQUESTS, nullptr},
        {"SavingTheLibrary", {"Alpha", "Beta"}, savingTheLibrary, SWEEP_REQUESTS, nullptr},
        {"EditCommandFirstAndLast", {"Beta", "Delta"}, editCommandFirstAndLast, SWEEP_REQUESTS, firstAndLast},
        {"DeleteTwoAndDone", {"Alpha", "Beta", "Delta", "Gamma"}, deleteTwoAndDone,
         SWEEP_REQUESTS, deletedAtMostTwo},
        {"QuickNewFromTheLetter", {"Beta", "Gamma"}, quickNewFromTheLetter, SWEEP_REQUESTS,
         quickNewFromTheSelection},
        {"EditDocumentSavedClosedAndKeptOnScreen", {"Alpha", "Gamma"}, editDocumentSavedClosedAndKeptOnScreen,
         SWEEP_REQUESTS, editDocumentStaysOpen},
        {"EditDocumentClosedUnderTheModule_EditDialogChange", {"Alpha", "Gamma"},
         [] { editDocumentClosedUnderTheModule(editDialogChange); }, SWEEP_REQUESTS, freshEditDocumentKept},
        {"EditDocumentClosedUnderTheModule_LibraryNew", {"Alpha", "Gamma"},
         [] { editDocumentClosedUnderTheModule(libraryNew); }, SWEEP_REQUESTS, freshEditDocumentKept},
        {"EditDocumentClosedUnderTheModule_QuickNew", {"Alpha", "Gamma"},
         [] { editDocumentClosedUnderTheModule(quickNewNeed); }, SWEEP_REQUESTS, freshEditDocumentKept},

        // The ways out of a failed replace, by what the user does.
        {"load", abg,
         [] { failedReplaceThen(false, [](int32_t) { simUserDoubleClickListPosition(shown(DIALOG_EDIT), 2); }); },
         SWEEP_WAY_OUT, othersKept},
        {"New", abg,
         [] {
             failedReplaceThen(false, [](int32_t) {
                 simQueuePromptAnswer("Omega");
                 simUserClickItem(shown(DIALOG_EDIT), EDIT_NEW);
             });
         },
         SWEEP_WAY_OUT, othersKept},
        {"Change...", abg,
         [] {
             failedReplaceThen(true, [](int32_t) {
                 simUserClickItem(shown(DIALOG_EDIT), EDIT_CANCEL);
                 simUserSelectListPosition(shown(DIALOG_LIBRARY), 0);
                 simUserClickItem(shown(DIALOG_LIBRARY), LIBRARY_CHANGE);
             });
         },
         SWEEP_WAY_OUT, othersKept},
        {"Cancel", abg,
         [] { failedReplaceThen(true, [](int32_t) { simUserClickItem(shown(DIALOG_EDIT), EDIT_CANCEL); }); },
         SWEEP_WAY_OUT, othersKept},
        {"Close Editor", abg,
         [] { failedReplaceThen(false, [](int32_t) { simUserClickItem(shown(DIALOG_EDIT), EDIT_CLOSE); }); },
         SWEEP_WAY_OUT, othersKept},
        {"frame close", abg,
         [] { failedReplaceThen(true, [](int32_t) { simUserCloseDialog(shown(DIALOG_EDIT)); }); }, SWEEP_WAY_OUT,
         othersKept},
        {"notification 5", abg,
         [] { failedReplaceThen(true, [](int32_t) { simUserSaveDocument(lastEditDocumentOpened()); }); },
         SWEEP_WAY_OUT, othersKept},
        {"notification 11", abg,
         [] { failedReplaceThen(true, [](int32_t) { simUserCloseDocument(lastEditDocumentOpened()); }); },
         SWEEP_WAY_OUT, othersKept},
        {"the edit command", abg,
         [] { failedReplaceThen(false, [](int32_t) { simUserCommand(CMD_EXPRESSION_EDIT); }); }, SWEEP_WAY_OUT,
         othersKept},
        {"Quick New", abg,
         [] {
             failedReplaceThen(false, [](int32_t letter) {
                 simSetActiveDocument(letter);
                 simSelectText(letter, "reader");
                 simQueuePromptAnswer("Omega");
                 simUserCommand(CMD_QUICK_NEW);
             });
         },
         SWEEP_WAY_OUT, othersKept},
    };
    return scenarios;
}

// The positions in appScenarios() of the rows with that use, in order.
inline std::vector<size_t> scenariosFor(unsigned use)
{
    std::vector<size_t> rows;
    for (size_t i = 0; i < appScenarios().size(); i++)
        if (appScenarios()[i].uses & use) rows.push_back(i);
    return rows;
}

// A row's name as a GoogleTest parameter name: its letters and digits.
inline std::string scenarioParameterName(size_t row)
{
    std::string name;
    for (const char* c = appScenarios()[row].name; *c != 0; c++)
        if (isalnum((unsigned char)*c) || *c == '_') name += *c;
    return name;
}

#endif
