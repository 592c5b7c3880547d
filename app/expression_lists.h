/* The two parallel expression lists (expressionNames, expressionIds) and
** what is known of their order: filling them from a listing, the lookups,
** and the one-entry changes a store makes.  Every change goes through here,
** so the order fact (expressionListsOrdered) stays true as they change.
**
** State owned here (zero at load; resetExpressionLists).  The names are the
** module's; whoever borrows them (the delete dialog's list) knows by
** expressionListsChanges when they went. */
#ifndef TESSIVAR_APP_EXPRESSION_LISTS_H
#define TESSIVAR_APP_EXPRESSION_LISTS_H

#include <stdint.h>

#include "host/value_records.h"

/* A count and an array of object ids, kept parallel to a StringList. */
struct IdList {
    int32_t  len;
    int32_t* val;
};

/* Names in the library's order, which is ascending unsigned byte order
** unless the file was written otherwise, and at the same positions the
** library elements.  The two counts are always equal. */
extern StringList expressionNames;
extern IdList     expressionIds;
/* 1 while the names are in strict ascending byte order, each name once. */
extern int32_t    expressionListsOrdered;
/* The entries each list's array has room for, never below its count: the
** lists grow by doubling, so a store seldom moves the whole array.  The
** room lies on both sides: expressionListsFront free entries come before
** position 0 in each array (the blocks begin that far before .val). */
extern int32_t    expressionListsRoom;
extern int32_t    expressionListsFront;
/* Counts every change of the lists: a borrower of their names compares it
** with the count it saw to know whether they are still there. */
extern uint32_t   expressionListsChanges;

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
/* How many positions before position, in list order, hold its name: 0 for
** the first (or only) of its name. */
int32_t nameOccurrence(int32_t position);
/* The position of the occurrence-th (from 0) name equal to name, in list
** order; -1 for none, or for an occurrence below 0. */
int32_t findNameOccurrence(const char* name, int32_t occurrence);

/* Puts a copy of name (null: the empty name) and element at position,
** moving the later entries up one place.  Fatal when memory runs out. */
void    insertListEntry(int32_t position, const char* name, int32_t element);
/* The library element the entry at position names, now known. */
void    setListElement(int32_t position, int32_t element);
/* Takes the entry at position out of both lists. */
void    removeListEntry(int32_t position);
/* Takes the entries at the given positions (ascending, each once) out of
** both lists in one pass, releasing their names. */
void    removeListEntries(const int32_t* positions, int32_t count);
/* After entries were taken out other than by removeListEntry: learns the
** order fact again (a list out of order may be in order now). */
void    recheckListOrder(void);

/* Releases the lists, their names and their blocks, and leaves them empty
** with no room, as at load. */
void    resetExpressionLists(void);

#endif
