/* The edit dialog shown together with the edit window. */
#ifndef TESSIVAR_APP_EDIT_DIALOG_H
#define TESSIVAR_APP_EDIT_DIALOG_H

#include <stdint.h>

/* mode 0: by the edit command; mode 1: from the library dialog's New... or
** Change..., offering only Save and Cancel.  Opens the edit document first
** when it is not open yet. */
void showEditDialog(int32_t mode);

#endif
