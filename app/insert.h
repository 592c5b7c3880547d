/* Inserting a library expression into the active document. */
#ifndef TESSIVAR_APP_INSERT_H
#define TESSIVAR_APP_INSERT_H

#include <stdint.h>

/* index: a position in the expression lists, or -1 for none.  A position
** outside the lists counts as none. */
void insertExpression(int32_t index);

#endif
