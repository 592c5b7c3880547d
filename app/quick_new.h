/* Quick New: a new expression from the active document's selection. */
#ifndef TESSIVAR_APP_QUICK_NEW_H
#define TESSIVAR_APP_QUICK_NEW_H

void quickNew(void);

#endif
