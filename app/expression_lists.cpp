/* The expression lists: names and library elements at the same positions.
** A library file written by hand, by another tool or by an older copy may
** hold its expressions out of byte order, or a name twice; the lists keep
** the file's order all the same (positions are what the dialogs show), and
** expressionListsOrdered says whether they are in strict byte order, each
** name once, so the lookups know what they may rely on. */
#include "app/expression_lists.h"

#include "app/app_state.h"
#include "support/format.h"
#include "support/memory.h"
#include "support/strings.h"

void startExpressionLists(int32_t count)
{
    for (int32_t i = 0; expressionNames.val != nullptr && i < expressionNames.len; i++)
        release(expressionNames.val[i]);
    release(expressionNames.val);
    release(expressionIds.val);
    expressionNames.val = (char**)allocate(count * (int)sizeof(char*), fatalOnFailure);
    expressionIds.val = (int32_t*)allocate(count * (int)sizeof(int32_t), fatalOnFailure);
    expressionNames.len = 0;
    expressionIds.len = 0;
    expressionListsOrdered = 1;
}

void appendListEntry(char* name, int32_t element)
{
    expressionNames.val[expressionNames.len++] = name;
    expressionIds.val[expressionIds.len++] = element;
}

/* The first position whose name is not above the one before it; the count
** when the lists are in strict byte order. */
static int32_t firstOutOfOrder(void)
{
    for (int32_t i = 1; i < expressionNames.len; i++)
        if (stringCompare(expressionNames.val[i - 1], expressionNames.val[i]) >= 0) return i;
    return expressionNames.len;
}

void finishExpressionLists(void)
{
    int32_t at = firstOutOfOrder();
    expressionListsOrdered = at == expressionNames.len;
    if (expressionListsOrdered) return;
    /* Said once a listing: the file is kept as it is, and the user may want
    ** to know why a name is not where the dialogs' order would put it. */
    if (stringCompare(expressionNames.val[at - 1], expressionNames.val[at]) == 0)
        printFormatted(nullptr,
                       "Note: the expression library holds the name <%s> more than once; "
                       "a new expression of that name replaces the first.\n",
                       expressionNames.val[at]);
    else
        printFormatted(nullptr,
                       "Note: the expression library is not in name order from <%s> on; "
                       "its expressions are kept in the file's order.\n",
                       expressionNames.val[at]);
}

void recheckListOrder(void)
{
    expressionListsOrdered = firstOutOfOrder() == expressionNames.len;
}

int32_t findNamePosition(const char* name)
{
    int32_t i = 0;
    while (i < expressionNames.len && stringCompare(name, expressionNames.val[i]) > 0) i++;
    return i;
}

int32_t findByPrefix(const char* prefix)
{
    if (prefix == nullptr) return -1;
    int n = stringLength(prefix);
    for (int32_t i = 0; i < expressionNames.len; i++)
        if (stringEqualFolded(prefix, expressionNames.val[i], n)) return i;
    return -1;
}

int32_t findName(const char* name)
{
    if (expressionListsOrdered) {
        int32_t at = findNamePosition(name);
        return at < expressionNames.len && stringCompare(name, expressionNames.val[at]) == 0
                   ? at
                   : -1;
    }
    for (int32_t i = 0; i < expressionNames.len; i++)
        if (stringCompare(name, expressionNames.val[i]) == 0) return i;
    return -1;
}

int32_t findExpressionElement(int32_t element)
{
    if (element == 0) return -1;
    for (int32_t i = 0; i < expressionIds.len; i++)
        if (expressionIds.val[i] == element) return i;
    return -1;
}

void insertListEntry(int32_t position, const char* name, int32_t element)
{
    int32_t count = expressionNames.len + 1;
    expressionNames.val =
        (char**)reallocate(expressionNames.val, count * (int)sizeof(char*), fatalOnFailure);
    expressionIds.val =
        (int32_t*)reallocate(expressionIds.val, count * (int)sizeof(int32_t), fatalOnFailure);
    for (int32_t j = count - 1; j > position; j--) {
        expressionNames.val[j] = expressionNames.val[j - 1];
        expressionIds.val[j] = expressionIds.val[j - 1];
    }
    expressionNames.val[position] = stringDuplicateFlags(name != nullptr ? name : "",
                                                         fatalOnFailure);
    expressionIds.val[position] = element;
    expressionNames.len = count;
    expressionIds.len = count;
    /* A list out of order stays so; one in order stays so when the name
    ** falls strictly between its neighbours. */
    if (expressionListsOrdered)
        expressionListsOrdered =
            (position == 0 ||
             stringCompare(expressionNames.val[position - 1], expressionNames.val[position]) < 0) &&
            (position + 1 == count ||
             stringCompare(expressionNames.val[position], expressionNames.val[position + 1]) < 0);
}

void removeListEntry(int32_t position)
{
    release(expressionNames.val[position]);
    for (int32_t j = position; j + 1 < expressionNames.len; j++) {
        expressionNames.val[j] = expressionNames.val[j + 1];
        expressionIds.val[j] = expressionIds.val[j + 1];
    }
    expressionNames.len--;
    expressionIds.len--;
    if (!expressionListsOrdered) recheckListOrder();
}
