/* The edit window: one host document holding the expression being edited. */
#ifndef TESSIVAR_APP_EDIT_WINDOW_H
#define TESSIVAR_APP_EDIT_WINDOW_H

#include <stdint.h>

void loadExpression(int32_t position);

#endif
