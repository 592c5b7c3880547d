/* The library, edit and delete dialogs: opening their resources, their item
** maps, making their items sensitive, and showing the library dialog.  The
** edit dialog is shown with its window (edit_dialog.h); the events of all
** three are handled in dialog_events.cpp.
**
** State owned here (zero at load; resetDialogs), written only in
** dialogs.cpp: the dialogs' ids, 0 while a dialog is not open, and their
** handled items' ids, as the host gave them when the dialog was opened. */
#ifndef TESSIVAR_APP_DIALOGS_H
#define TESSIVAR_APP_DIALOGS_H

#include <stdint.h>

extern int32_t libraryDialogId;
extern int32_t editDialogId;
extern int32_t deleteDialogId;
extern int32_t libraryList, libraryInsertButton, libraryNewButton, libraryDeleteButton,
               libraryChangeButton;
extern int32_t editList, editNewButton, editSaveButton, editChangeButton, editCancelButton,
               editCloseButton;
extern int32_t deleteList, deleteDeleteButton, deleteCancelButton, deleteDoneButton;

void openLibraryDialogResource(void);
void openEditDialogResource(void);
void openDeleteDialogResource(void);

/* Every handled item of the given open dialog, its list included; an id that
** names no open dialog of the module changes nothing. */
void disableDialogButtons(int32_t dialogId);
void enableDialogButtons(int32_t dialogId);

void showLibraryDialog(void);

/* The selected position of a dialog's list, or -1 for none.  Every list
** shows expressionNames or (the delete dialog's) a part of them, so a
** position the host reports outside them counts as none. */
int32_t listSelection(int32_t dialogId, int32_t listId);

/* The refresh of both dialogs' lists after expressionNames changed; requested
** for both whether or not they are open. */
void refreshDialogLists(void);

/* Closes the edit dialog when it is open. */
void closeEditDialog(void);
/* A dialog the host reports closing (item -1): it is gone, and the next
** showing opens a fresh one.  dialogCode: the host's code for it. */
void dialogClosed(int32_t dialogCode);
/* No dialog of the module is open: a second initialisation opens each
** afresh when it is next shown. */
void forgetDialogs(void);

void resetDialogs(void);

#endif
