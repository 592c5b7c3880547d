/* A new expression in the edit window: the library's blank template, named
** at the prompt, its body filled from the user's selection.  New (the edit
** dialogs) and Quick New make it by the same steps. */
#ifndef TESSIVAR_APP_NEW_EXPRESSION_H
#define TESSIVAR_APP_NEW_EXPRESSION_H

#include <stdint.h>

#include "host/value_records.h"

/* Puts the library's blank template in place of the window's expression
** under root: the window holds a new expression, one the library does not
** have.  1 when it is there. */
int  startNewExpression(int32_t root);
/* Types the name into the new expression at nameAt (the place inside its
** name element) and makes the end of its body the window's selection, where
** its content goes.  1 when the selection is there. */
int  nameNewExpression(int32_t expression, TextLocation nameAt, const char* name);

/* New: asks about the window's expression, starts a new one and asks for
** its name; the active document's selection becomes its body. */
void newExpression(void);

#endif
