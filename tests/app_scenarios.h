// The application's scenarios: each a user's session from start-up on a
// fresh simulated host, with the user's documents and actions, ending with
// the library's invariants checked (library_invariants.h).  The allocation sweep runs each with every
// allocation failing in turn; the fuzzed host's seed corpus is recorded
// from them, one seed each.
//
// A scenario calls armScenario() where the part under test begins (after
// start-up, except in the start-up scenario), so a sweep can leave start-up
// alone where it is not what is tested.
#ifndef TESSIVAR_TESTS_APP_SCENARIOS_H
#define TESSIVAR_TESTS_APP_SCENARIOS_H

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/dialog_items.h"
#include "host/host_codes.h"
#include "tests/app_session.h"
#include "tests/library_invariants.h"

struct AppScenario {
    const char*              name;
    std::vector<std::string> library;   // the shipped template's names
    void (*run)(void);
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

namespace scenarioSteps {

inline void start()
{
    useSessionFolders();
    beginLibraryRun();
    simStartModule();
}

inline int32_t shown(int32_t dialogCode) { return simShownDialog(dialogCode); }

inline void startUp()
{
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
    openLetter();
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

// Two names marked in the delete dialog (by Delete and by a double click),
// then Done.
inline void deleting()
{
    start();
    armScenario();
    simUserCommand(CMD_EXPRESSION_LIB);
    simQueueModalAction(simSelectAction(2));
    simQueueModalAction(simClickAction(DELETE_MARK));
    simQueueModalAction(simDoubleClickAction(0));
    simQueueModalAction(simClickAction(DELETE_DONE));
    simUserClickItem(shown(DIALOG_LIBRARY), LIBRARY_DELETE);
    checkLibraryInvariants();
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
    simUserSaveDocument(editDocId);
    simUserClickItem(shown(DIALOG_EDIT), EDIT_CLOSE);
    simUserFunction(FN_KEEP_ON_SCREEN);
    simUserCommand(CMD_EXPRESSION_EDIT);
    simQueuePromptAnswer("Delta");
    simUserClickItem(shown(DIALOG_EDIT), EDIT_NEW);
    simQueueAlertAnswer(0);
    simUserCloseDocument(editDocId);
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
    typeAfter(editDocId, "Body of Beta", " edited");
    armScenario();
    simFailOpcode(OP_PASTE_CLIPBOARD, SIM_ERR_INJECTED);
    simUserClickItem(shown(DIALOG_EDIT), EDIT_SAVE);
    simUserCloseDialog(shown(DIALOG_EDIT));
    simUserSelectListPosition(shown(DIALOG_LIBRARY), 0);
    simUserClickItem(shown(DIALOG_LIBRARY), LIBRARY_CHANGE);
    simUserCloseDocument(editDocId);
    simUserSaveDocument(editDocId);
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
    int32_t begin = 0, end = 0, placed = 0;
    if (simSelectText(editDocId, "Beta") && simSelectionOffsets(simDocument(editDocId), &begin, &end) &&
        simDeleteRange(simDocument(editDocId), begin, end) == SIM_OK)
        simInsertText(simDocument(editDocId), begin, "Delta", &placed);
    armScenario();
    simQueueAlertAnswer(0);
    simUserClickItem(shown(DIALOG_EDIT), EDIT_SAVE);
    checkLibraryInvariants();
}

}  // namespace scenarioSteps

inline const std::vector<AppScenario>& appScenarios()
{
    using namespace scenarioSteps;
    static const std::vector<AppScenario> scenarios = {
        {"StartUp", {"Alpha", "Beta", "Gamma"}, startUp},
        {"QuickInsert", {"Alpha", "Apple", "Beta"}, quickInsert},
        {"InsertFromLibraryDialog", {"Alpha", "Beta", "Gamma"}, insertFromLibraryDialog},
        {"SaveLibraryUnchanged", {"Alpha", "Beta"}, saveLibraryUnchanged},
        {"LibraryNewAndSave", {"Alpha", "Gamma"}, libraryNewAndSave},
        {"LibraryChangeAndSave", {"Alpha", "Beta", "Gamma"}, libraryChangeAndSave},
        {"EditWindowNewAndSave", {"Beta", "Delta"}, editWindowNewAndSave},
        {"EditWindowOverwrite", {"Alpha", "Beta", "Gamma"}, editWindowOverwrite},
        {"CloseEditDialogUnsaved", {"Alpha", "Gamma"}, closeEditDialogUnsaved},
        {"Deleting", {"Alpha", "Beta", "Delta", "Echo", "Gamma"}, deleting},
        {"QuickNew", {"Alpha", "Beta"}, quickNew},
        {"Notifications", {"Beta", "Delta"}, notifications},
        {"FailedReplaceWaysOut", {"Alpha", "Beta", "Gamma"}, failedReplaceWaysOut},
        {"RenameOntoAnother", {"Alpha", "Beta", "Delta"}, renameOntoAnother},
    };
    return scenarios;
}

#endif
