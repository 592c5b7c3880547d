/* The library, edit and delete dialogs: opening their resources, their item
** maps, making their items sensitive, showing them, and routing their events
** (handleDialogEvent, declared with the other handlers). */
#ifndef TESSIVAR_APP_DIALOGS_H
#define TESSIVAR_APP_DIALOGS_H

#include <stdint.h>

void openLibraryDialogResource(void);
void openEditDialogResource(void);
void openDeleteDialogResource(void);

void findLibraryItems(void);
void findEditItems(void);
void findDeleteItems(void);

/* Every handled item of the given open dialog, its list included; an id that
** names no open dialog of the module changes nothing. */
void disableDialogButtons(int32_t dialogId);
void enableDialogButtons(int32_t dialogId);

void showLibraryDialog(void);
/* mode 0: by the edit command; mode 1: from the library dialog's New... or
** Change..., offering only Save and Cancel. */
void showEditDialog(int32_t mode);

/* The selected position of a dialog's list, or -1 for none.  The list shows
** expressionNames, so a position the host reports outside it counts as none. */
int32_t listSelection(int32_t dialogId, int32_t listId);

/* The refresh of both dialogs' lists after expressionNames changed; requested
** for both whether or not they are open. */
void refreshDialogLists(void);

#endif
