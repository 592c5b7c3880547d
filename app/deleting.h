/* Deleting expressions through the modal delete dialog: marks are collected
** while it is up and carried out on Done.
**
** State owned here (zero at load; resetDeleting). */
#ifndef TESSIVAR_APP_DELETING_H
#define TESSIVAR_APP_DELETING_H

#include <stdint.h>

#include "app/expression_lists.h"

/* The names the delete dialog shows: an array of its own borrowing
** expressionNames' strings, dropped (with the marks) when the lists change
** under it. */
extern StringList deleteListNames;
/* Positions marked, in the order marked, each in the list as the marks
** before it had left it. */
extern IdList     deletedIndices;

void showDeleteDialog(void);
/* position: in deleteListNames; -1 or a position outside it marks nothing. */
void markForDeletion(int32_t position);
void cancelDeletions(void);
void commitDeletions(void);

void resetDeleting(void);

#endif
