/* Deleting expressions through the modal delete dialog: marks are collected
** while it is up and carried out on Done. */
#ifndef TESSIVAR_APP_DELETING_H
#define TESSIVAR_APP_DELETING_H

#include <stdint.h>

void showDeleteDialog(void);
/* An event of the delete dialog (dialog code 302): the item number, -1 when
** the dialog is closing. */
void handleDeleteDialogEvent(int32_t itemNumber);
/* position: in deleteListNames; -1 or a position outside it marks nothing. */
void markForDeletion(int32_t position);
void cancelDeletions(void);
void commitDeletions(void);

#endif
