/* The edit dialog shown together with the edit window. */
#ifndef TESSIVAR_APP_EDIT_DIALOG_H
#define TESSIVAR_APP_EDIT_DIALOG_H

#include <stdint.h>

/* mode: an EditMode (edit_window.h): by the edit command, or from the
** library dialog's New... or Change..., offering only Save and Cancel.
** Opens the edit document first when it is not open yet. */
void showEditDialog(int32_t mode);

#endif
