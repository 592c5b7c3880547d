/* The module's alert and prompt texts. */
#include "app/notices.h"

// Defines the texts as constant arrays with external linkage, so other files use them by name;
// those used in the shown code go to the host's alert or prompt unchanged, except the overwrite
// question, which is a format filled in first.
const char saveExpressionQuestion[] = "Save Expression?";
// Must keep exactly one %s, since askToOverwrite passes one string. The fixed text takes 37 bytes
// and the terminator one, so its 256-byte buffer leaves 218 for the name; a longer name pushes out
// the closing words.
const char overwriteQuestionFormat[] = "This will overwrite the <%s> expression";
const char expressionNamePrompt[] = "Enter a short name for expression";

const char noLibraryNotice[] =
    "There is no expression library present.\n"
    "Please install <exprlib.tpl> in a proper fminit directory,\n"
    "or contact Corvandel for assistance.";
const char libraryNotOpenedNotice[] = "Error opening expression library.\n";
const char noSpecialMenuNotice[] = "Tessivar can not find Special menu.";
const char menuCommandNotAddedNotice[] = "Tessivar unable to add menu command.";
const char quickCommandNotAddedNotice[] = "Unable to add quick insert command.";

const char libraryResourceNotOpenedNotice[] = "ERROR opening library resource.";
const char editResourceNotOpenedNotice[] = "ERROR opening edit resource.";
const char deleteResourceNotOpenedNotice[] = "ERROR opening delete resource.";
const char dialogItemsMissingNotice[] = "ERROR finding dialog items.";
const char selectToChangeNotice[] = "Select an expression to edit.";
const char chooseToChangeNotice[] = "Choose an expression to edit.";

const char noEditTemplateNotice[] =
    "There is no editing template present.\n"
    "Please install <editor.tpl> in a proper fminit directory,\n"
    "or contact Corvandel for assistance.";
const char editWindowNotOpenedNotice[] =
    "Error opening edit window.\n"
    "Please check that there is a valid <editor.tpl> in the appropriate fminit "
    "directory,\nor contact Corvandel.";
const char nameNotInsertedNotice[] = "Error inserting text.";
const char newExpressionNotStartedNotice[] =
    "Tessivar could not start a new expression in the edit window.";
const char expressionNotLoadedNotice[] =
    "Tessivar could not load the expression into the edit window.";

// storeFailed marks the expression unsaved before showing this, which keeps the promise that it
// can be saved again.
const char notStoredNotice[] =
    "Tessivar could not store the expression.\n"
    "It is still in the edit window: save it again to store it.";
// Used for a failed replace only when libraryChangeFailed reports the old version restored;
// otherwise notReplacedOldInFileNotice is shown.
const char notReplacedKeptOldNotice[] =
    "Tessivar could not store the expression.\n"
    "The library keeps the version it had; the changed one is still in the edit window: "
    "save it again to store it.";
// Chosen by unreadyNotice before the store reads the window, so this attempt has changed nothing
// in the library.
const char notStoredUnsavedNotice[] =
    "Tessivar could not store the expression: the library holds earlier changes it could "
    "not save.\n"
    "It is still in the edit window: save it again to store it.";
const char notReplacedOldInFileNotice[] =
    "Tessivar could not store the expression, nor put back the version the library had.\n"
    "The library file still holds that version and is not written until it is back; the "
    "changed one is still in the edit window: save it again to store it.";
// Offers no second save because nothing is left to store: the expression is marked saved and the
// store counts as done.
const char editWindowClosedNotice[] =
    "Tessivar could not store the expression: the edit window was closed.";
const char librarySaveFailedNotice[] = "Tessivar is unable to save the expression library.";

// Also shown when the active document is the edit window or the library, even with content
// selected there.
const char quickNewNoSelectionNotice[] = "Select content for new expression and try again.";
// Nothing was stored because makeAndStore skips saveExpression when the expression could not be
// filled.
const char quickNewNotMadeNotice[] =
    "Tessivar could not make the new expression from the selection.\n"
    "Nothing was stored.";

// Shown after showEditWindow, so the window it refers to is already requested on screen.
const char quickNewKeptNotice[] =
    "The new expression was not stored: it is kept in the edit window.\n"
    "Give it another name there and save it to store it.";

const char noActiveDocumentNotice[] = "No active document.";
const char expressionNotFoundNotice[] = "ERROR finding correct expression.";
const char libraryCopyFailedNotice[] = "ERROR copying from expression library.";
const char insertLibraryNotWholeNotice[] =
    "Tessivar could not insert the expression: the expression library was closed and could "
    "not be read again whole.";

const char markOutOfMemoryNotice[] = "Tessivar is out of memory: the expression was not marked.";
const char deleteElementMissingNotice[] = "ERROR finding element to delete.";
const char notAllDeletedNotice[] =
    "Tessivar could not delete every marked expression.\n"
    "The expression library was not saved.";
// Adjacent literals join with nothing between them, so each piece needs its own trailing space or
// newline.
const char nothingDeletedNotice[] =
    "Tessivar did not delete the marked expressions: the expression library first had to be "
    "set right after an earlier failure.\n"
    "Nothing was deleted.";
