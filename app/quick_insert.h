/* Quick Insert: picking an expression by typing on a document's status line. */
#ifndef TESSIVAR_APP_QUICK_INSERT_H
#define TESSIVAR_APP_QUICK_INSERT_H

#include <stdint.h>

void startQuickInsert(void);
/* The Quick Insert step every notification goes through. */
void quickInsertStep(const char* text, int32_t function);
void quickNext(void);
void quickPrevious(void);
void quickType(const char* text);

#endif
