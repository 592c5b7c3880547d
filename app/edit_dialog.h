/* The edit dialog shown together with the edit window. */
#ifndef TESSIVAR_APP_EDIT_DIALOG_H
#define TESSIVAR_APP_EDIT_DIALOG_H

#include <stdint.h>

/* How the edit dialog was called up, and so what it offers. */
enum EditMode {
    editByCommand = 0,          /* the edit command: its own list and every button */
    editFromLibraryDialog = 1,  /* New... or Change... there: Save and Cancel only */
};

/* State owned here (zero at load; resetEditDialog): an EditMode. */
extern int32_t editMode;

/* mode: an EditMode (edit_window.h): by the edit command, or from the
** library dialog's New... or Change..., offering only Save and Cancel.
** Opens the edit document first when it is not open yet. */
void showEditDialog(int32_t mode);

void resetEditDialog(void);

#endif
