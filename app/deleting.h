/* Deleting expressions through the modal delete dialog. */
#ifndef TESSIVAR_APP_DELETING_H
#define TESSIVAR_APP_DELETING_H

#include <stdint.h>

void showDeleteDialog(void);
/* An event of the delete dialog (dialog code 302): the item number, -1 when
** the dialog is closing. */
void handleDeleteDialogEvent(int32_t itemNumber);

#endif
