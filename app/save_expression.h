/* Storing the edit window's expression in the library. */
#ifndef TESSIVAR_APP_SAVE_EXPRESSION_H
#define TESSIVAR_APP_SAVE_EXPRESSION_H

/* What became of a store. */
enum StoreOutcome {
    storeDone = 1,      /* stored, or nothing to store */
    storeNotDone = 0,   /* a request failed: the expression stays in the window, still to
                        ** be stored, and the user was told */
    storeDeclined = -1, /* the user would not overwrite another expression of that name:
                        ** the window's expression is as unsaved as it was */
};

/* Stores what the edit window holds under the name it carries, at the
** name's sorted place, and writes the library file.  A failed store keeps
** the expression in the window, still to be saved, and says so. */
int saveExpression(void);

#endif
