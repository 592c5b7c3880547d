/* Showing the edit dialog: the edit document it works on, the notifications
** that document needs, and the items the mode offers. */
#include "app/edit_dialog.h"

#include "app/dialogs.h"
#include "app/expression_lists.h"
#include "app/edit_window.h"
#include "host/host_codes.h"
#include "host/host_requests.h"

/* The items the dialog withdraws when called up from the library dialog, in
** the order they are withdrawn. */
static int32_t* const withdrawnFromLibraryDialog[] = {&editNewButton, &editChangeButton,
                                                       &editCloseButton};

int32_t editMode;

/* The items as the mode offers them; the list's selection, the library
** dialog's from it, is given back. */
static int32_t offerItems(int32_t mode, int leavingLibraryDialog)
{
    int32_t selection = -1;
    if (mode == editFromLibraryDialog) {
        if (libraryDialogId != 0) {
            selection = listSelection(libraryDialogId, libraryList);
            disableDialogButtons(libraryDialogId);
        }
        setInt(editDialogId, editList, PROP_ITEM_SENSITIVE, 0);
        for (int32_t* item : withdrawnFromLibraryDialog)
            setInt(editDialogId, *item, PROP_ITEM_OFFERED, 0);
    } else if (leavingLibraryDialog) {
        for (int32_t* item : withdrawnFromLibraryDialog)
            setInt(editDialogId, *item, PROP_ITEM_OFFERED, 1);
        enableDialogButtons(libraryDialogId);
    }
    return selection;
}

void showEditDialog(int32_t mode)
{
    /* The edit command while the dialog is up from the library dialog: the
    ** library dialog's work ends here, so its items and the withdrawn edit
    ** buttons come back; otherwise the library dialog would stay greyed with
    ** nothing on screen to end it. */
    int leavingLibraryDialog = mode == editByCommand && editMode == editFromLibraryDialog &&
                               editDialogId != 0;
    editMode = mode;
    readyEditWindow();
    requestNotification(NOTE_DOCUMENT_SAVE, 1);
    requestNotification(NOTE_DOCUMENT_CLOSE, 1);
    openEditDialogResource();
    int32_t selection = offerItems(mode, leavingLibraryDialog);
    setStrings(editDialogId, editList, PROP_LIST_LABELS, &expressionNames);
    setInt(editDialogId, editList, PROP_LIST_SELECTION, selection);
    /* An expression not stored stays marked: the load or New that follows
    ** asks about it before replacing it. */
    showModelessDialog(DIALOG_EDIT, editDialogId);
}

void resetEditDialog(void)
{
    editMode = editByCommand;
}
