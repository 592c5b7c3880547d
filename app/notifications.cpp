/* Host notifications: what concerns the edit document first, then the
** Quick Insert step, for every notification whatever its code. */
#include "app/dialogs.h"
#include "app/edit_window.h"
#include "app/handlers.h"
#include "app/quick_insert.h"
#include "app/save_expression.h"
#include "host/host_codes.h"
#include "host/host_requests.h"
#include "support/strings.h"

/* Whether the document a notification names (by its name) is the edit
** document.  With no edit document, no name matches.  A name that could not
** be kept when the document was opened is asked for again: without it the
** user's save or close of the edit document would go through unseen, and
** its expression with it. */
static int isEditDocument(const char* name)
{
    if (editDocId == 0) return 0;
    if (editDocName == nullptr) editDocName = getString(0, editDocId, PROP_NAME);
    return editDocName != nullptr && stringCompare(name, editDocName) == 0;
}

/* The user saves the edit document: the expression is stored in the
** library instead, and the host does not write the template. */
static void editDocumentSaving(void)
{
    /* Not stored: the window and the dialog stay, to save again. */
    if (saveExpression() == storeDone && editMode == editFromLibraryDialog) {
        enableDialogButtons(libraryDialogId);
        hideEditWindow();
    }
    setCallbackReturn(ANSWER_CANCEL_ACTION);
}

/* The user closes the edit document: it is hidden instead, and stays open
** for the module's lifetime.  An expression that could not be stored keeps
** the window on screen, and the next close is asked about again. */
static void editDocumentClosing(void)
{
    if (!offerToSave()) {
        setCallbackReturn(ANSWER_CANCEL_ACTION);
        return;
    }
    if (editMode == editFromLibraryDialog) enableDialogButtons(libraryDialogId);
    hideEditWindow();
    requestNotification(NOTE_DOCUMENT_CLOSE, 0);
    setCallbackReturn(ANSWER_CANCEL_ACTION);
}

/* Host function 2314 needs the edit document on screen while it runs: a
** hidden one is shown before and hidden again after.  A notification 43
** without its 42 leaves the document as it is. */
static void beforeFunction(void)
{
    editDocWasOnScreen = getInt(0, editDocId, PROP_ON_SCREEN);
    editDocFunctionPending = 1;
    if (editDocWasOnScreen == 0) setInt(0, editDocId, PROP_ON_SCREEN, 1);
}

static void afterFunction(void)
{
    if (editDocFunctionPending && editDocWasOnScreen == 0) setInt(0, editDocId, PROP_ON_SCREEN, 0);
    editDocFunctionPending = 0;
}

void handleNotification(int32_t notification, int32_t, const char* text, int32_t function)
{
    if (notification == NOTE_DOCUMENT_SAVE && isEditDocument(text))
        editDocumentSaving();
    else if (notification == NOTE_DOCUMENT_CLOSE && isEditDocument(text))
        editDocumentClosing();
    else if (notification == NOTE_FUNCTION_BEFORE && function == FN_KEEP_ON_SCREEN && editDocId != 0)
        beforeFunction();
    else if (notification == NOTE_FUNCTION_AFTER && function == FN_KEEP_ON_SCREEN && editDocId != 0)
        afterFunction();
    quickInsertStep(text, function);
}
