/* The application's module-wide state, block by block with its owner.
**
** Each block is declared, defined and reset by the file that owns it; this
** header gathers them for code that looks at the whole application (the
** entry points' reset, the tests, the fuzzed host), and resets them all.
** Every value is as at load until the module's first call, and lives until
** it is unloaded; shut-down releases none of it.
**
**   the library's life         app/library.h
**   the expression lists       app/expression_lists.h
**   the edit window            app/edit_window.h
**   the edit dialog's mode     app/edit_dialog.h
**   the dialogs and items      app/dialogs.h
**   the delete dialog's marks  app/deleting.h
**   Quick Insert               app/quick_insert.h
*/
#ifndef TESSIVAR_APP_APP_STATE_H
#define TESSIVAR_APP_APP_STATE_H

#include "app/deleting.h"
#include "app/dialogs.h"
#include "app/edit_dialog.h"
#include "app/edit_window.h"
#include "app/expression_lists.h"
#include "app/library.h"
#include "app/quick_insert.h"

/* Every block back to what it is at load, what it holds released. */
void resetApplicationState(void);

#endif
