/* Storing the edit window's expression in the library. */
#ifndef TESSIVAR_APP_SAVE_EXPRESSION_H
#define TESSIVAR_APP_SAVE_EXPRESSION_H

/* Stores what the edit window holds under the name it carries, at the
** name's sorted place, and writes the library file.  A failed store keeps
** the expression in the window, still to be saved, and says so. */
void saveExpression(void);

#endif
