/* The events the host reports for the module's dialogs, through
** ApiClientDialog: the dialog code, the item number (-1 while the dialog is
** closing) and a value the module does not use. */
#include "app/deleting.h"
#include "app/dialogs.h"
#include "app/edit_dialog.h"
#include "app/edit_window.h"
#include "app/handlers.h"
#include "app/insert.h"
#include "app/load_expression.h"
#include "app/new_expression.h"
#include "app/notices.h"
#include "app/save_expression.h"
#include "host/host_codes.h"
#include "host/host_requests.h"

/* The reported item is asked of the host by its number and compared with the
** stored ids.  A closing dialog, or an id the host could not give (0, also
** what a failed lookup stored), matches no item. */
static int32_t reportedItem(int32_t dialogId, int32_t itemNumber)
{
    int32_t item = dialogItemId(dialogId, itemNumber);
    return itemNumber == DIALOG_ITEM_CLOSING ? 0 : item;
}

static int isItem(int32_t reported, int32_t stored)
{
    return reported != 0 && reported == stored;
}

/* Change... in the library dialog: the selected expression into the edit
** window, shown with its dialog. */
static void changeFromLibraryDialog(void)
{
    int32_t selection = listSelection(libraryDialogId, libraryList);
    if (selection == -1) {
        alert(selectToChangeNotice, ALERT_NOTICE);
    } else {
        showEditDialog(editFromLibraryDialog);
        showEditWindow();
        loadExpression(selection);
    }
}

static void handleLibraryEvent(int32_t itemNumber)
{
    if (itemNumber == DIALOG_ITEM_CLOSING) dialogClosed(DIALOG_LIBRARY);
    int32_t item = reportedItem(libraryDialogId, itemNumber);
    if (item == 0) return;

    if (isItem(item, libraryList)) {
        /* A single click only selects; a double click inserts. */
        if (getInt(0, libraryDialogId, PROP_DOUBLE_CLICK) != 0)
            insertExpression(listSelection(libraryDialogId, libraryList));
    } else if (isItem(item, libraryInsertButton)) {
        insertExpression(listSelection(libraryDialogId, libraryList));
    } else if (isItem(item, libraryNewButton)) {
        showEditDialog(editFromLibraryDialog);
        newExpression();
    } else if (isItem(item, libraryDeleteButton)) {
        showDeleteDialog();
    } else if (isItem(item, libraryChangeButton)) {
        changeFromLibraryDialog();
    }
}

/* The delete dialog is modal: its events arrive while showModalDialog is
** still running. */
static void handleDeleteEvent(int32_t itemNumber)
{
    if (itemNumber == DIALOG_ITEM_CLOSING) dialogClosed(DIALOG_DELETE);
    int32_t item = reportedItem(deleteDialogId, itemNumber);
    if (item == 0) return;

    if (item == deleteList) {
        if (getInt(0, deleteDialogId, PROP_DOUBLE_CLICK) != 0)
            markForDeletion(listSelection(deleteDialogId, deleteList));
        /* A click in the list never takes the dialog down. */
        setCallbackReturn(ANSWER_KEEP_DIALOG);
    } else if (item == deleteDeleteButton) {
        markForDeletion(listSelection(deleteDialogId, deleteList));
        setCallbackReturn(ANSWER_KEEP_DIALOG);
    } else if (item == deleteCancelButton) {
        cancelDeletions();
    } else if (item == deleteDoneButton) {
        commitDeletions();
    }
}

/* Closing the edit dialog by its frame, in either mode: the dialog is gone
** already, so it is not closed again.  An expression not stored stays in
** the (hidden) window, and whatever replaces it later asks first. */
static void editDialogClosing(void)
{
    dialogClosed(DIALOG_EDIT);
    hideEditWindow();
    offerToSave();
}

/* From the library dialog, the edit dialog offers Save and Cancel only;
** every way out shows the library dialog again with its items usable.  A
** Save that did not store keeps the window and the dialog up, to save
** again or under another name. */
static void handleEditEventFromLibrary(int32_t itemNumber, int32_t item)
{
    if (itemNumber == DIALOG_ITEM_CLOSING) {
        showLibraryDialog();
    } else if (isItem(item, editSaveButton)) {
        /* Not stored, or not under that name: the user can save again or
        ** give another name. */
        if (saveExpression() != storeDone) return;
        hideEditWindow();
        showLibraryDialog();
    } else if (isItem(item, editCancelButton)) {
        /* Put away, not dropped: a new expression not stored stays in the
        ** window, and the next New... or Change... asks first. */
        hideEditWindow();
        showLibraryDialog();
    }
    enableDialogButtons(libraryDialogId);
}

/* By the edit command, the edit dialog has its own list and every button. */
static void handleEditEventByCommand(int32_t item)
{
    if (isItem(item, editList)) {
        if (getInt(0, editDialogId, PROP_DOUBLE_CLICK) == 0) return;
        int32_t selection = listSelection(editDialogId, editList);
        if (selection != -1) loadExpression(selection);
    } else if (isItem(item, editNewButton)) {
        newExpression();
    } else if (isItem(item, editSaveButton)) {
        saveExpression();
    } else if (isItem(item, editChangeButton)) {
        int32_t selection = listSelection(editDialogId, editList);
        if (selection == -1)
            alert(chooseToChangeNotice, ALERT_NOTICE);
        else
            loadExpression(selection);
    } else if (isItem(item, editCancelButton)) {
        /* The changes are dropped: the selected expression is loaded again,
        ** or with none selected the window goes away.  A new expression not
        ** stored is not dropped unasked: the load asks first, and a hidden
        ** window keeps it for whatever replaces it later to ask. */
        int32_t selection = listSelection(editDialogId, editList);
        if (selection != -1)
            loadExpression(selection);
        else
            hideEditWindow();
    } else if (isItem(item, editCloseButton)) {
        if (offerToSave()) hideEditWindow();
    }
}

static void handleEditEvent(int32_t itemNumber)
{
    if (itemNumber == DIALOG_ITEM_CLOSING) editDialogClosing();
    int32_t item = reportedItem(editDialogId, itemNumber);
    if (editMode == editFromLibraryDialog)
        handleEditEventFromLibrary(itemNumber, item);
    else
        handleEditEventByCommand(item);
    setInt(0, editDocId, PROP_EDIT_MARK, 1);
}

void handleDialogEvent(int32_t dialogCode, int32_t itemNumber, int32_t)
{
    switch (dialogCode) {
    case DIALOG_LIBRARY:
        handleLibraryEvent(itemNumber);
        break;
    case DIALOG_DELETE:
        handleDeleteEvent(itemNumber);
        break;
    case DIALOG_EDIT:
        handleEditEvent(itemNumber);
        break;
    default:
        break;
    }
}
