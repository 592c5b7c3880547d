/* The item numbers of the three dialogs: item N is the control with id
** 100 + N in the dialog's template (resources/tessivar.rc), the buttons from
** 0 in the order they stand, the list after them.  The host names an item
** by its number when it reports a click, and the module looks each item's
** id up by it (app/dialogs.cpp). */
#ifndef TESSIVAR_APP_DIALOG_ITEMS_H
#define TESSIVAR_APP_DIALOG_ITEMS_H

/* The library dialog, "exprlib". */
enum LibraryDialogItem {
    LIBRARY_INSERT = 0,   /* Insert: the selected expression into the active document */
    LIBRARY_NEW    = 1,   /* New...: the edit window with a new expression */
    LIBRARY_DELETE = 2,   /* Delete...: the modal delete dialog */
    LIBRARY_CHANGE = 3,   /* Change...: the selected expression into the edit window */
    LIBRARY_LIST   = 4    /* the expressions' names */
};

/* The edit dialog, "tessivar", beside the edit window. */
enum EditDialogItem {
    EDIT_NEW    = 0,
    EDIT_SAVE   = 1,
    EDIT_CHANGE = 2,      /* the selected expression into the window */
    EDIT_CANCEL = 3,
    EDIT_CLOSE  = 4,      /* Close Editor */
    EDIT_LIST   = 5
};

/* The delete dialog, "delete", shown modal. */
enum DeleteDialogItem {
    DELETE_MARK   = 0,    /* Delete: marks the selected name */
    DELETE_CANCEL = 1,
    DELETE_DONE   = 2,    /* takes the marked expressions out and saves the library */
    DELETE_LIST   = 3
};

#endif
