/* Quick Insert: picking an expression by typing on a document's status line.
**
** State owned here (as at load; resetQuickInsert).  Strings are the
** module's. */
#ifndef TESSIVAR_APP_QUICK_INSERT_H
#define TESSIVAR_APP_QUICK_INSERT_H

#include <stdint.h>

extern int32_t quickDocId;          /* the document the mode runs in */
extern int32_t quickInsertActive;   /* 1 while the mode is on */
extern int32_t quickIndex;          /* the candidate's position in the lists, -1 for none */
extern char*   quickName;           /* the candidate's name the status line shows, or null */
extern char*   quickTyped;          /* the text that chose the candidate, or null */

void startQuickInsert(void);
/* The Quick Insert step every notification goes through. */
void quickInsertStep(const char* text, int32_t function);
void quickNext(void);
void quickPrevious(void);
void quickType(const char* text);

void resetQuickInsert(void);

#endif
