/* Deleting expressions.  The delete dialog shows a list of the names (an
** array of its own that borrows the strings of expressionNames); each mark
** takes the selected name out of that list and records its position in the
** shortened list.  Done, on a library made ready first (library.h), takes
** the same positions, in the same order, out of the library document, then
** out of both lists in one pass; Cancel forgets the marks.  The dialog is modal: its events arrive while showModalDialog
** is still running.  When the expression lists change under it, the
** dialog's list and its marks are dropped at its next event. */
#include "app/deleting.h"

#include "app/dialogs.h"
#include "app/elements.h"
#include "app/expression_lists.h"
#include "app/library.h"
#include "app/notices.h"
#include "host/host_codes.h"
#include "host/host_requests.h"
#include "support/memory.h"
#include "support/strings.h"

StringList deleteListNames;
IdList     deletedIndices;
/* The count of list changes when the dialog's list was made from them. */
static uint32_t deleteListMadeAt;

/* The strings are the lists': only the array is the dialog's own. */
static void releaseDeleteListNames(void)
{
    release(deleteListNames.val);
    deleteListNames = StringList{};
}

/* The lists changed under a showing (a host that reports a command inside
** the modal dialog): the dialog's list borrowed names that are gone, and its
** marks were positions in it.  Both are dropped, and its Done changes
** nothing. */
static void dropStaleDeleteList(void)
{
    if (deleteListNames.val == nullptr || deleteListMadeAt == expressionListsChanges) return;
    releaseDeleteListNames();
    deletedIndices.len = 0;
}

void showDeleteDialog(void)
{
    deletedIndices.len = 0;
    /* Marks of a showing that ended by the dialog's frame are dropped here. */
    releaseDeleteListNames();
    int32_t count = expressionNames.len;
    deleteListNames.val = (char**)allocate(count * (int)sizeof(char*), fatalOnFailure);
    for (int32_t i = 0; i < count; i++) deleteListNames.val[i] = expressionNames.val[i];
    deleteListNames.len = count;
    deleteListMadeAt = expressionListsChanges;
    openDeleteDialogResource();
    setStrings(deleteDialogId, deleteList, PROP_LIST_LABELS, &deleteListNames);
    showModalDialog(DIALOG_DELETE, deleteDialogId);
}

/* The name at position taken out of the dialog's list, and its position
** recorded, in room already made for it. */
static void takeMarked(int32_t position)
{
    for (int32_t j = position; j < deleteListNames.len - 1; j++)
        deleteListNames.val[j] = deleteListNames.val[j + 1];
    deleteListNames.len--;
    setStrings(deleteDialogId, deleteList, PROP_LIST_LABELS, &deleteListNames);
    deletedIndices.val[deletedIndices.len++] = position;
}

void markForDeletion(int32_t position)
{
    dropStaleDeleteList();
    if (position < 0 || position >= deleteListNames.len) return;
    /* Room for the mark first: a name taken out of the dialog but not
    ** recorded would put the lists out of step on Done. */
    int32_t* grown = (int32_t*)reallocate(deletedIndices.val,
                                          (deletedIndices.len + 1) * (int)sizeof(int32_t), 0);
    if (grown == nullptr) {
        alert(markOutOfMemoryNotice, ALERT_NOTICE);
    } else {
        deletedIndices.val = grown;
        takeMarked(position);
    }
}

void cancelDeletions(void)
{
    releaseDeleteListNames();
    deletedIndices.len = 0;
}

/* Where a recorded position stands in the unshortened list: it counts the
** entries that were left when it was marked, so each entry taken out before
** it (taken, ascending, count of them) moves it one place on.  taken[t] - t
** entries were left before taken[t]; those with no more than position left
** before them are the ones that lie before it. */
static int32_t unshortenedPosition(int32_t position, const int32_t* taken, int32_t count)
{
    int32_t lo = 0, hi = count;
    while (lo < hi) {
        int32_t mid = lo + (hi - lo) / 2;
        if (taken[mid] - mid <= position) lo = mid + 1; else hi = mid;
    }
    return position + lo;
}

/* A deletion that could not be carried out: the library file keeps what it
** held, and the lists name what the library document holds now, or, when
** the host closed the library document, what its file holds, opened again. */
static void deletionsFailed(void)
{
    releaseDeleteListNames();
    deletedIndices.len = 0;
    libraryChangeFailed(changeDeletions);
}

/* Whether a Done may take the marks out: only those of the showing in
** progress, made on these lists (a Done the host reports out of turn
** changes nothing), and, as for a store, on a library made ready first:
** what an earlier failure left is repaired, or nothing is deleted and the
** user is told so.  A library read again or listed again no longer has the
** marked expressions at the marked places. */
static int marksMayGo(void)
{
    int stand = deleteListNames.val != nullptr &&
                deleteListNames.len + deletedIndices.len == expressionIds.len;
    int ready = 0;
    if (stand) {
        uint32_t marksMadeAt = deleteListMadeAt;
        ready = libraryReadyToChange() == libraryReady && marksMadeAt == expressionListsChanges;
        if (!ready) alert(nothingDeletedNotice, ALERT_NOTICE);
    }
    return ready;
}

/* The unshortened position at goes into taken[0..m], kept ascending. */
static void keepTaken(int32_t* taken, int32_t m, int32_t at)
{
    int32_t slot = m;
    while (slot > 0 && taken[slot - 1] > at) {
        taken[slot] = taken[slot - 1];
        slot--;
    }
    taken[slot] = at;
}

/* Takes the m-th mark's expression out of the library document: selected
** in a bracket of its own, then cleared, and only when it is surely what is
** selected.  1 when cleared; 0 once the user was told. */
static int deleteMark(int32_t m, int32_t* taken)
{
    int32_t j = deletedIndices.val[m];
    int32_t at = unshortenedPosition(j, taken, m);
    int32_t element = j >= 0 && j < expressionIds.len - m ? expressionIds.val[at] : 0;
    keepTaken(taken, m, at);
    int deleted = 0;
    if (element == 0) {
        alert(deleteElementMissingNotice, ALERT_NOTICE);
    } else {
        HostSteps deleting = beginSteps();
        ElementRange selection = wholeElement(libraryDocId, element);
        beginBracket();
        setElementRange(0, libraryDocId, PROP_ELEMENT_SELECTION, &selection);
        int selected = stepsOk(&deleting);
        endBracket();
        if (selected) clearSelection(libraryDocId, 0);
        deleted = selected && stepsOk(&deleting);
        if (!deleted) alert(notAllDeletedNotice, ALERT_NOTICE);
    }
    return deleted;
}

void commitDeletions(void)
{
    dropStaleDeleteList();
    if (!marksMayGo()) {
        cancelDeletions();
        return;
    }
    /* The dialogs show the shortened list at once; the lists follow once
    ** the library document does.  The edit dialog's selections are
    ** positions in these lists too. */
    setStrings(libraryDialogId, libraryList, PROP_LIST_LABELS, &deleteListNames);
    if (editDialogId != 0) setStrings(editDialogId, editList, PROP_LIST_LABELS, &deleteListNames);

    /* Each recorded position is one in the list as the marks before it had
    ** left it; the ids stay whole until every element is out of the library
    ** and are then taken out in one pass.  The marks' own array, read in the
    ** order of marking, holds from its start the unshortened positions done
    ** so far, ascending: the m-th mark is read before slot m is written. */
    int32_t* taken = deletedIndices.val;
    int32_t m = 0;
    while (m < deletedIndices.len && deleteMark(m, taken)) m++;
    if (m < deletedIndices.len) {
        deletionsFailed();
    } else {
        releaseDeleteListNames();
        removeListEntries(taken, deletedIndices.len);
        deletedIndices.len = 0;
        saveLibrary();
    }
}

void resetDeleting(void)
{
    releaseDeleteListNames();
    release(deletedIndices.val);
    deletedIndices = IdList{};
    deleteListMadeAt = 0;
}
