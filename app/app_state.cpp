/* The application's reset, block by block. */
#include "app/app_state.h"

void resetApplicationState(void)
{
    /* The delete dialog's list borrows the lists' names: it goes first. */
    resetDeleting();
    resetExpressionLists();
    resetLibrary();
    resetEditWindow();
    resetEditDialog();
    resetDialogs();
    resetQuickInsert();
}
