/* The edit window: one host document, made from "editor.tpl", holding the
** expression being created or changed.  It is opened on first need and
** afterwards only shown and hidden, unless the host closes it: then a
** fresh one takes its place (readyEditWindow, editDocumentFlow).
**
** State owned here (zero at load; resetEditWindow), written only in
** edit_window.cpp.  Strings are the module's. */
#ifndef TESSIVAR_APP_EDIT_WINDOW_H
#define TESSIVAR_APP_EDIT_WINDOW_H

#include <stdint.h>

#include "host/value_records.h"

extern int32_t editDocId;           /* the edit document, 0 until first opened */
extern char*   editDocName;         /* its name (document property 20): what the host's
                                    ** document notifications carry */
extern int32_t editDocumentDefId;   /* its "Edit Document" element definition */
/* Set while the edit window holds an expression that is not in the library:
** a new one, or one whose store did not complete.  Cleared once it is
** stored, once the user answers no to "Save Expression?", and once the
** window holds something else or nothing (a load, a new expression that
** could not be started, an empty window, an edit document the host
** closed).  Changed only through markExpressionUnsaved and
** markExpressionSaved. */
extern int32_t expressionDirty;
/* The name of the library expression the edit window holds: the one loaded,
** or the one last stored from it; null for a new expression.  Storing under
** another existing name asks before overwriting that one. */
extern char*   loadedExpressionName;
/* The library element that expression is, so a save puts it back in place
** of that one even where the library holds its name twice; 0 for none. */
extern int32_t loadedExpressionId;
/* Host function 2314: whether the edit document was on screen before it,
** and whether a notification 42 for it awaits its 43. */
extern int32_t editDocWasOnScreen;
extern int32_t editDocFunctionPending;

void openEditDocument(void);
/* Asked after a request on the edit document failed: 1 when the host closed
** it.  The module never closes the edit document, but the host can: after a
** Save As renamed it, notifications 5 and 11 no longer carry the name the
** module knows, and once notification 11 is off (it has been handled once),
** the user's close goes through. */
int  editDocumentClosed(void);
/* The one place the edit window is made ready for its dialog: its document
** opened on first need, a fresh one when the host had closed it (the
** expression it held went with it), its "Edit Document" definition found. */
void readyEditWindow(void);
/* Whether the document a host notification names is the edit document;
** with none open, no name is. */
int  isEditDocumentNamed(const char* name);
/* Host function 2314 needs the edit document on screen while it runs: a
** hidden one is shown before and hidden again after.  An after without its
** before leaves the document as it is. */
void editWindowBeforeFunction(void);
void editWindowAfterFunction(void);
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
int  replaceEditExpression(int32_t root, int32_t sourceDoc, int32_t sourceElement);
/* The same with the library's blank template: a new expression.  A library
** document the host closed is opened again from its file for it. */
int  replaceWithBlankTemplate(int32_t root);
/* Before the window's expression is replaced or put away: when it is not
** stored yet, asks "Save Expression?" and stores it on yes.  1 when it may
** go (nothing to store, stored, or the user said no, which drops it); 0 when
** it must stay: the store did not complete, or the host could not ask. */
int  offerToSave(void);
/* The edit window on screen, or hidden with the edit dialog closed. */
void showEditWindow(void);
void hideEditWindow(void);
/* The window holds an expression the library lacks (a new one, or one whose
** store did not complete), or none such any more: stored, dropped, or gone
** with the window. */
void markExpressionUnsaved(void);
void markExpressionSaved(void);
/* The window's expression is no longer one of the library's. */
void forgetLoadedExpression(void);
/* The window's expression becomes the library's at position. */
void rememberLoadedExpression(int32_t position);
/* The library was read again: the window's expression is now the library
** element given, 0 for none (it is a new one from now on). */
void relocateLoadedExpression(int32_t element);
/* The window's expression was stored as element under name (the store's,
** taken over; null for a name without text): it is the library's, stored. */
void holdStoredExpression(char* name, int32_t element);

/* The module's record of the edit window back to what it is at load. */
void resetEditWindow(void);

#endif
