/* Deleting expressions.  Not built yet: the delete dialog is not shown and
** its events do nothing. */
#include "app/deleting.h"

void showDeleteDialog(void) {}
void handleDeleteDialogEvent(int32_t) {}
