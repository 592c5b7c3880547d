/* The edit window: one host document, made from "editor.tpl", holding the
** expression being created or changed.  It is opened once, on first need,
** and afterwards only shown and hidden. */
#ifndef TESSIVAR_APP_EDIT_WINDOW_H
#define TESSIVAR_APP_EDIT_WINDOW_H

#include <stdint.h>

#include "host/value_records.h"

void openEditDocument(void);
/* Forgets a closed edit document and opens a fresh one from the template,
** shown when the edit dialog is up.  0 when it could not be opened. */
int reopenEditDocument(void);
/* The edit document's main flow, 0 when it cannot be had.  Its request
** tells whether the document is still there: when the host closed it, a
** fresh one is opened in its place, once, with its own "Edit Document"
** definition, and that one's flow is given. */
int32_t editDocumentFlow(void);
/* The edit document's root element, repaired to the "Edit Document"
** definition (or made, in a flow without one). */
int32_t checkEditRoot(void);
/* Deletes the expression under root and puts a copy of the source element
** after root's last child, through the host's clipboard.  0 when a request
** failed: the steps after it were not made, so the window holds what it
** held, or nothing. */
int replaceEditExpression(int32_t root, int32_t sourceDoc, int32_t sourceElement);
/* The same with the library's blank template: a new expression.  A library
** document the host closed is opened again from its file for it. */
int replaceWithBlankTemplate(int32_t root);
/* Before the window's expression is replaced or put away: when it is not
** stored yet, asks "Save Expression?" and stores it on yes.  1 when it may
** go (nothing to store, stored, or the user said no, which drops it); 0 when
** it must stay: the store did not complete, or the host could not ask. */
int  offerToSave(void);
void newExpression(void);
/* position: in expressionNames; one outside the list loads nothing. */
void loadExpression(int32_t position);
void hideEditWindow(void);
/* The window's expression is no longer one of the library's. */
void forgetLoadedExpression(void);

#endif
