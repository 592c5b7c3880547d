/* The expression lists: names and library elements at the same positions.
** A library file written by hand, by another tool or by an older copy may
** hold its expressions out of byte order, or a name twice; the lists keep
** the file's order all the same (positions are what the dialogs show), and
** expressionListsOrdered says whether they are in strict byte order, each
** name once, so the lookups know what they may rely on.
**
** A library only grows, and a user types into Quick Insert at any size: on
** lists in byte order the lookups search by halves and answer exactly what
** a plain scan from the top answers; on lists out of order they are that
** scan.  The arrays grow by doubling their room, kept on both sides of
** the entries, and a store moves only the entries on the shorter side of
** its place, in one block move: one at the top or the bottom moves none. */
#include "app/expression_lists.h"

#include "support/format.h"
#include "support/memory.h"
#include "support/strings.h"

#include <string.h>

StringList expressionNames;
IdList     expressionIds;
int32_t    expressionListsOrdered;
int32_t    expressionListsRoom;
int32_t    expressionListsFront;
uint32_t   expressionListsChanges;

void resetExpressionLists(void)
{
    for (int32_t i = 0; expressionNames.val != nullptr && i < expressionNames.len; i++)
        release(expressionNames.val[i]);
    /* the blocks begin expressionListsFront entries before the first entry */
    if (expressionNames.val != nullptr) release(expressionNames.val - expressionListsFront);
    if (expressionIds.val != nullptr) release(expressionIds.val - expressionListsFront);
    expressionNames = StringList{};
    expressionIds = IdList{};
    expressionListsRoom = expressionListsFront = 0;
    expressionListsChanges++;
}

void startExpressionLists(int32_t count)
{
    resetExpressionLists();
    expressionNames.val = (char**)allocate(count * (int)sizeof(char*), fatalOnFailure);
    expressionIds.val = (int32_t*)allocate(count * (int)sizeof(int32_t), fatalOnFailure);
    expressionListsRoom = count;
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

/* The plain scans, the answers on lists out of order. */
static int32_t scanNamePosition(const char* name)
{
    int32_t i = 0;
    while (i < expressionNames.len && stringCompare(name, expressionNames.val[i]) > 0) i++;
    return i;
}

static int32_t scanByPrefix(const char* prefix, int n)
{
    for (int32_t i = 0; i < expressionNames.len; i++)
        if (stringEqualFolded(prefix, expressionNames.val[i], n)) return i;
    return -1;
}

int32_t findNamePosition(const char* name)
{
    if (!expressionListsOrdered) return scanNamePosition(name);
    /* The first name not below the given one: every name before it is below. */
    int32_t lo = 0, hi = expressionNames.len;
    while (lo < hi) {
        int32_t mid = lo + (hi - lo) / 2;
        if (stringCompare(name, expressionNames.val[mid]) > 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

/* Byte k of name i; only asked where the name is at least k bytes long
** (its terminator is byte k of a name of exactly k bytes). */
static unsigned nameByte(int32_t i, int k)
{
    const char* name = expressionNames.val[i];
    return name != nullptr ? (unsigned char)name[k] : 0;
}

/* The smallest byte above after that folds as the byte c does; 256 for none.
** No byte folds alike with more than one other. */
static unsigned nextCaseVariant(unsigned c, int after)
{
    unsigned char folded = caseFoldTable[c];
    for (unsigned b = (unsigned)(after + 1); b < 256; b++)
        if (caseFoldTable[b] == folded) return b;
    return 256;
}

/* Within [*lo, *hi), names sharing their first k bytes and so in the order
** of byte k, the names whose byte k is b: narrows the range to them and
** tells whether there are any. */
static int narrowToByte(int32_t* lo, int32_t* hi, int k, unsigned b)
{
    int32_t from = *lo, to = *hi;
    while (from < to) {
        int32_t mid = from + (to - from) / 2;
        if (nameByte(mid, k) < b) from = mid + 1; else to = mid;
    }
    int32_t end = from;
    to = *hi;
    while (end < to) {
        int32_t mid = end + (to - end) / 2;
        if (nameByte(mid, k) <= b) end = mid + 1; else to = mid;
    }
    if (from == end) return 0;
    *lo = from;
    *hi = end;
    return 1;
}

/* Whether name i begins with the first k bytes of name j. */
static int sharesPrefix(int32_t i, int32_t j, int k)
{
    const char* a = expressionNames.val[i];
    const char* b = expressionNames.val[j];
    if (k == 0) return 1;
    if (a == nullptr || b == nullptr) return 0;
    /* Name j is at least k bytes long, so a shorter name i differs. */
    return strncmp(a, b, (size_t)k) == 0;
}

/* findByPrefix on lists in strict byte order.  The names that begin with an
** exact text form one run of the list; the names that begin with the typed
** text, case folded, are the runs of its case variants (Ab, aB, ...), and
** the first of them in byte order is the answer the scan gives.  The typed
** text is followed one byte at a time, trying the bytes that fold alike in
** byte order, keeping the earliest run that can still match; a run with no
** continuation gives way to the next variant of the last byte, or of a byte
** before it.  The state is the depth k (bytes matched), a name in the run
** (lo), from which the exact text matched so far is read, and the run's end
** (hi): no stack, whatever the length of the typed text. */
static int32_t descendByPrefix(const unsigned char* typed, int n)
{
    int32_t lo = 0, hi = expressionNames.len;
    int k = 0;
    for (;;) {
        if (k == n) return lo;
        /* Down: the first variant of byte k with names in the run. */
        int found = 0;
        for (unsigned b = nextCaseVariant(typed[k], -1); b < 256 && !found;
             b = nextCaseVariant(typed[k], (int)b))
            found = narrowToByte(&lo, &hi, k, b);
        if (found) {
            k++;
            continue;
        }
        /* Across, or up: the run ends where its parent's run goes on with a
        ** later variant of byte k - 1, or where the parent's run ends. */
        for (;;) {
            if (k == 0) return -1;
            int32_t parentEnd = hi, limit = expressionNames.len;
            while (parentEnd < limit) {
                int32_t mid = parentEnd + (limit - parentEnd) / 2;
                if (sharesPrefix(mid, lo, k - 1)) parentEnd = mid + 1; else limit = mid;
            }
            unsigned taken = nameByte(lo, k - 1);
            int32_t from = hi, to = parentEnd;
            for (unsigned b = nextCaseVariant(typed[k - 1], (int)taken); b < 256 && !found;
                 b = nextCaseVariant(typed[k - 1], (int)b))
                found = narrowToByte(&from, &to, k - 1, b);
            if (found) {
                lo = from;
                hi = to;
                break;
            }
            hi = parentEnd;
            k--;
        }
    }
}

int32_t findByPrefix(const char* prefix)
{
    if (prefix == nullptr || expressionNames.len == 0) return -1;
    int n = stringLength(prefix);
    if (!expressionListsOrdered) return scanByPrefix(prefix, n);
    return descendByPrefix((const unsigned char*)prefix, n);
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

int32_t nameOccurrence(int32_t position)
{
    int32_t seen = 0;
    for (int32_t i = 0; i < position; i++)
        if (stringCompare(expressionNames.val[i], expressionNames.val[position]) == 0) seen++;
    return seen;
}

int32_t findNameOccurrence(const char* name, int32_t occurrence)
{
    if (occurrence < 0) return -1;
    /* The first of the name is found as any lookup finds it; the rest
    ** follow it in list order. */
    int32_t at = findName(name);
    for (int32_t i = at; at >= 0 && i < expressionNames.len; i++)
        if (stringCompare(name, expressionNames.val[i]) == 0 && occurrence-- == 0) return i;
    return -1;
}

/* The room after growing from room to hold at least needed entries: twice
** as much, so that n stores move the array about log n times; never more
** than a block size the allocator can be asked for. */
static int32_t grownRoom(int32_t room, int32_t needed, int entrySize)
{
    int32_t most = INT32_MAX / entrySize;
    int32_t grown = room < 4 ? 4 : room > most / 2 ? most : room * 2;
    return grown < needed ? needed : grown;
}

/* Moves the live entries of both arrays so that the free room lies half
** before and half after them, in a block of room entries (the arrays' own
** when room is theirs, new ones when it is more).  Fatal when memory runs
** out. */
static void centreListEntries(int32_t room)
{
    int32_t count = expressionNames.len;
    int32_t front = (room - count) / 2;
    int32_t grown = room > expressionListsRoom || expressionNames.val == nullptr;
    char** names = grown ? (char**)allocate(room * (int)sizeof(char*), fatalOnFailure)
                         : expressionNames.val - expressionListsFront;
    int32_t* ids = grown ? (int32_t*)allocate(room * (int)sizeof(int32_t), fatalOnFailure)
                         : expressionIds.val - expressionListsFront;
    if (count > 0) {
        memmove(names + front, expressionNames.val, (size_t)count * sizeof(char*));
        memmove(ids + front, expressionIds.val, (size_t)count * sizeof(int32_t));
    }
    if (grown && expressionNames.val != nullptr) release(expressionNames.val - expressionListsFront);
    if (grown && expressionIds.val != nullptr) release(expressionIds.val - expressionListsFront);
    expressionNames.val = names + front;
    expressionIds.val = ids + front;
    expressionListsRoom = room;
    expressionListsFront = front;
}

/* Room at both ends: a store moves the entries on the shorter side of its
** place, so one at the top or the bottom moves none and one in the middle
** half of the list.  When that side is full the entries are centred in
** their room again, or in room twice as large when it is all taken. */
void insertListEntry(int32_t position, const char* name, int32_t element)
{
    expressionListsChanges++;
    int32_t count = expressionNames.len + 1;
    int32_t behind = count - 1 - position;
    int32_t after = expressionListsRoom - expressionListsFront - (count - 1);
    int32_t down = position < behind; /* the entries before the place move down */
    if (down ? expressionListsFront == 0 : after == 0) {
        int32_t room = expressionListsRoom;
        if (count > room) room = grownRoom(room, count, (int)sizeof(char*));
        centreListEntries(room);
        down = position < behind && expressionListsFront > 0;
    }
    char* copy = stringDuplicateFlags(name != nullptr ? name : "", fatalOnFailure);
    if (down) {
        memmove(expressionNames.val - 1, expressionNames.val, (size_t)position * sizeof(char*));
        memmove(expressionIds.val - 1, expressionIds.val, (size_t)position * sizeof(int32_t));
        expressionNames.val--;
        expressionIds.val--;
        expressionListsFront--;
    } else {
        memmove(expressionNames.val + position + 1, expressionNames.val + position,
                (size_t)behind * sizeof(char*));
        memmove(expressionIds.val + position + 1, expressionIds.val + position,
                (size_t)behind * sizeof(int32_t));
    }
    expressionNames.val[position] = copy;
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

/* Closes the gap from the shorter side, as a store opens it. */
void setListElement(int32_t position, int32_t element)
{
    /* The names stay as they are: no borrower loses one, and the order
    ** fact holds. */
    expressionIds.val[position] = element;
}

void removeListEntry(int32_t position)
{
    expressionListsChanges++;
    release(expressionNames.val[position]);
    int32_t behind = expressionNames.len - 1 - position;
    if (position < behind) {
        memmove(expressionNames.val + 1, expressionNames.val, (size_t)position * sizeof(char*));
        memmove(expressionIds.val + 1, expressionIds.val, (size_t)position * sizeof(int32_t));
        expressionNames.val++;
        expressionIds.val++;
        expressionListsFront++;
    } else {
        memmove(expressionNames.val + position, expressionNames.val + position + 1,
                (size_t)behind * sizeof(char*));
        memmove(expressionIds.val + position, expressionIds.val + position + 1,
                (size_t)behind * sizeof(int32_t));
    }
    expressionNames.len--;
    expressionIds.len--;
    if (!expressionListsOrdered) recheckListOrder();
}

void removeListEntries(const int32_t* positions, int32_t count)
{
    expressionListsChanges++;
    if (count == 0) return;
    int32_t kept = positions[0], next = 0;
    for (int32_t i = positions[0]; i < expressionIds.len; i++) {
        if (next < count && positions[next] == i) {
            release(expressionNames.val[i]);
            next++;
            continue;
        }
        expressionNames.val[kept] = expressionNames.val[i];
        expressionIds.val[kept++] = expressionIds.val[i];
    }
    expressionNames.len = kept;
    expressionIds.len = kept;
    /* Taking names out keeps a list in order; one out of order may be in
    ** order now. */
    if (!expressionListsOrdered) recheckListOrder();
}
