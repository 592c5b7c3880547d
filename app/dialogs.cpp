/* The library, edit and delete dialogs.  Not built yet: showing a dialog and
** its events do nothing. */
#include "app/dialogs.h"

#include "app/handlers.h"

void showLibraryDialog(void) {}
void showEditDialog(int32_t) {}
void handleDialogEvent(int32_t, int32_t, int32_t) {}
