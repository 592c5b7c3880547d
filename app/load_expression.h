/* Loading a library expression into the edit window, to change it. */
#ifndef TESSIVAR_APP_LOAD_EXPRESSION_H
#define TESSIVAR_APP_LOAD_EXPRESSION_H

#include <stdint.h>

/* position: in expressionNames; one outside the list loads nothing.  A new
** expression the window holds is asked about first. */
void loadExpression(int32_t position);

#endif
