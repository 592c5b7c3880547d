/* The edit window.  Not built yet: loading an expression does nothing. */
#include "app/edit_window.h"

void loadExpression(int32_t) {}
