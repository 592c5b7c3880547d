/* Host notifications: what concerns the edit document first, then the
** Quick Insert step, for every notification whatever its code. */
#include "app/dialogs.h"
#include "app/edit_dialog.h"
#include "app/edit_window.h"
#include "app/handlers.h"
#include "app/quick_insert.h"
#include "app/save_expression.h"
#include "host/host_codes.h"
#include "host/host_requests.h"
#include "support/strings.h"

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

void handleNotification(int32_t notification, int32_t, const char* text, int32_t function)
{
    if (notification == NOTE_DOCUMENT_SAVE && isEditDocumentNamed(text))
        editDocumentSaving();
    else if (notification == NOTE_DOCUMENT_CLOSE && isEditDocumentNamed(text))
        editDocumentClosing();
    else if (notification == NOTE_FUNCTION_BEFORE && function == FN_KEEP_ON_SCREEN && editDocId != 0)
        editWindowBeforeFunction();
    else if (notification == NOTE_FUNCTION_AFTER && function == FN_KEEP_ON_SCREEN && editDocId != 0)
        editWindowAfterFunction();
    quickInsertStep(text, function);
}
