/* The two parallel expression lists (expressionNames, expressionIds) and
** what is known of their order: filling them from a listing, the lookups,
** and the one-entry changes a store makes.  Every change goes through here,
** so the order fact (expressionListsOrdered) stays true as they change. */
#ifndef TESSIVAR_APP_EXPRESSION_LISTS_H
#define TESSIVAR_APP_EXPRESSION_LISTS_H

#include <stdint.h>

#include "host/value_records.h"

/* Listing: drops the old lists and makes room for count entries, then each
** entry is appended in library order (the name is owned by the lists from
** then on), and the listing is finished, which learns the order fact and
** tells the console once when the library is not in byte order or holds a
** name twice.  Running out of memory here is fatal. */
void    startExpressionLists(int32_t count);
void    appendListEntry(char* name, int32_t element);
void    finishExpressionLists(void);

/* The sorted insertion point of a name: the first position whose name is
** not below it (the count when there is none).  A null name is the empty
** name.  On lists out of order, the first such position in list order. */
int32_t findNamePosition(const char* name);
/* The first position, in list order, whose name begins with the prefix,
** case folded; -1 for none or a null prefix. */
int32_t findByPrefix(const char* prefix);
/* The first position, in list order, whose name equals the name; -1 for
** none. */
int32_t findName(const char* name);
/* The position of a library element in the lists; -1 for none or 0. */
int32_t findExpressionElement(int32_t element);

/* Puts a copy of name (null: the empty name) and element at position,
** moving the later entries up one place.  Fatal when memory runs out. */
void    insertListEntry(int32_t position, const char* name, int32_t element);
/* Takes the entry at position out of both lists. */
void    removeListEntry(int32_t position);
/* Takes the entries at the given positions (ascending, each once) out of
** both lists in one pass, releasing their names. */
void    removeListEntries(const int32_t* positions, int32_t count);
/* After entries were taken out other than by removeListEntry: learns the
** order fact again (a list out of order may be in order now). */
void    recheckListOrder(void);

#endif
