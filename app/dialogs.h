/* The library, edit and delete dialogs. */
#ifndef TESSIVAR_APP_DIALOGS_H
#define TESSIVAR_APP_DIALOGS_H

#include <stdint.h>

void showLibraryDialog(void);
void showEditDialog(int32_t mode);

#endif
