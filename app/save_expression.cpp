/* Storing the edit window's expression in the library, at the sorted
** position of its name: appended after the last one, inserted before the
** first greater name, or put in place of the expression of the same name.
** The expression travels through the host's clipboard; the library file is
** written once the library document holds it.
**
** What the user stored must never depend on a choice between the library
** document and a file that lacks what the document holds.  A replace that
** fails half-way is undone by reading the library again from its file, so:
** - while an earlier save of the library failed (the document holds stores
**   or deletions its file lacks), a store first saves them; when they still
**   cannot be saved, it is refused and the expression stays in the window.
**   A store on which nothing failed makes no request more.
** - the library is read again from the very file it came from or was last
**   saved as, never from whatever the search for a library finds then;
** - a library document the host closed under a store is opened again from
**   that file and the store is made there once more. */
#include "app/app_state.h"
#include "app/dialogs.h"
#include "app/notices.h"
#include "app/edit_document.h"
#include "app/save_expression.h"
#include "app/expression_lists.h"
#include "app/library_store.h"
#include "host/host_codes.h"
#include "host/host_requests.h"
#include "support/format.h"
#include "support/memory.h"
#include "support/strings.h"

/* The overwrite question is built in a prompt-sized buffer; a long name is
** shown cut. */
enum { questionSize = 256 };

/* A request failed on the way: the library file is not written with the
** library document in a state nobody asked for, and the expression stays in
** the edit window, still to be stored, so every way of putting it away asks
** first. */
static void storeFailed(const char* notice)
{
    expressionDirty = 1;
    alert(notice, ALERT_NOTICE);
}

/* The old element of a replace was cleared and the new one did not take its
** place: the library is opened again from its file, which still holds the
** old one, so no later save can write the library without it. */
static void replaceFailed(void)
{
    int restored = reopenLibrary();
    refreshDialogLists();
    storeFailed(restored ? notReplacedKeptOldNotice : notReplacedOldInFileNotice);
}

/* Where the library expression the window was loaded from (or last stored
** as) stands, when the window still carries its name: that element is put
** back in place without a question, also when the library holds the name
** twice or out of order.  -1 otherwise. */
static int32_t loadedPosition(const char* name)
{
    if (loadedExpressionName == nullptr || stringCompare(name, loadedExpressionName) != 0)
        return -1;
    int32_t at = findName(name);
    if (at >= 0 && expressionIds.val[at] == loadedExpressionId) return at;
    at = findExpressionElement(loadedExpressionId);
    return at >= 0 && stringCompare(name, expressionNames.val[at]) == 0 ? at : -1;
}

static int storeExpression(int mayRetry);

/* A request on the library failed: when the host had closed the library
** document, it is opened again from its file and the store is made there
** once more.  -1 when that is not the case (the caller goes on with its
** failure), else what the second try gave. */
static int storeInReopenedLibrary(int mayRetry)
{
    if (!mayRetry || !libraryDocumentClosed()) return -1;
    int fresh = reopenLibrary();
    refreshDialogLists();
    if (!fresh || libraryIncomplete) return -1;
    return storeExpression(0);
}

/* Earlier changes the library file lacks are saved before anything else goes
** into the library: 1 when there are none left to save. */
static int earlierChangesSaved(void)
{
    if (!librarySavePending) return 1;
    if (saveLibrary()) return 1;
    /* The host closed the library, and what it held the file lacks went
    ** with it: the file is what there is now. */
    if (libraryDocumentClosed() && reopenLibrary()) {
        refreshDialogLists();
        return !libraryIncomplete;
    }
    return 0;
}

int saveExpression(void)
{
    return storeExpression(1);
}

static int storeExpression(int mayRetry)
{
    if (editDocId == 0) return expressionDirty ? storeNotDone : storeDone;
    if (libraryIncomplete) {
        /* The library lost an expression on an earlier try: it is read from
        ** its file again before anything goes into it. */
        int fresh = reopenLibrary();
        refreshDialogLists();
        if (libraryIncomplete) {
            storeFailed(fresh ? notStoredNotice : notReplacedOldInFileNotice);
            return storeNotDone;
        }
    }
    if (expressionListsShort) {
        /* A store into lists that miss some of the library could add a name
        ** the rest holds: they are read whole first. */
        buildExpressionLists();
        refreshDialogLists();
        if (expressionListsShort) {
            storeFailed(notStoredNotice);
            return storeNotDone;
        }
    }
    if (!earlierChangesSaved()) {
        storeFailed(notStoredUnsavedNotice);
        return storeNotDone;
    }
    beginBracket();
    lastHostError = 0;
    int32_t flow = getId(0, editDocId, PROP_MAIN_FLOW);
    int32_t root = getId(editDocId, flow, PROP_FLOW_ROOT);
    int32_t expression = getId(editDocId, root, PROP_FIRST_CHILD);
    if (expression == 0) {
        endBracket();
        /* An empty edit window has nothing to lose; one that could not be
        ** read may.  One the host closed has nothing left to store: the
        ** next need opens a fresh one. */
        if (lastHostError == 0) {
            expressionDirty = 0;
        } else if (editDocumentClosed()) {
            expressionDirty = 0;
            alert(editWindowClosedNotice, ALERT_NOTICE);
        } else {
            storeFailed(notStoredNotice);
            return storeNotDone;
        }
        return storeDone;
    }
    int exhausted = 0;
    char* name = readExpressionName(editDocId, expression, &exhausted);
    if (lastHostError != 0 || exhausted) {
        /* Not under a name the window does not show. */
        endBracket();
        release(name);
        storeFailed(notStoredNotice);
        return storeNotDone;
    }
    /* The one loaded goes back in place silently, also when an earlier try
    ** to store it failed.  Any other expression of that name, wherever the
    ** library holds it, is overwritten only after the question: for a new
    ** expression, and for one renamed in the window onto a name the library
    ** has. */
    int32_t position = loadedPosition(name);
    int replacing = position >= 0;
    if (!replacing) {
        position = findName(name);
        replacing = position >= 0;
        if (replacing) {
            char question[questionSize];
            formatStringBounded(question, questionSize,
                                overwriteQuestionFormat, name);
            lastHostError = 0;
            int32_t answer = alert(question, ALERT_OK_CANCEL);
            if (answer != 0) {
                endBracket();
                release(name);
                /* A question the host could not put is not the user's
                ** answer.  A "no" keeps the other expression, and the
                ** window's expression stays as unsaved as it was: the user
                ** refused an overwrite, not their own work. */
                if (lastHostError != 0) {
                    storeFailed(notStoredNotice);
                    return storeNotDone;
                }
                return storeDeclined;
            }
        }
    }
    if (!replacing) {
        position = findNamePosition(name);
        insertListEntry(position, name, 0);
        refreshDialogLists();
    }

    /* A replaced expression's old element is cleared first, then the new
    ** one is pasted in its place.  Each change is made only when every
    ** request it rests on succeeded: a failure never clears a range that was
    ** not set, never pastes what the clipboard held before, and never lets
    ** the library file be written without an expression it held. */
    lastHostError = 0;
    if (replacing) {
        selectElement(libraryDocId, expressionIds.val[position]);
        if (lastHostError == 0) clearSelection(libraryDocId, 0);
        if (lastHostError != 0) {
            endBracket();
            release(name);
            int again = storeInReopenedLibrary(mayRetry);
            if (again >= 0) return again;
            /* Whether the clear took is not known: the library is read from
            ** its file again all the same. */
            replaceFailed();
            return storeNotDone;
        }
    }
    selectElement(editDocId, expression);
    if (lastHostError == 0) copySelection(editDocId, 0);
    int copied = lastHostError == 0;
    /* The edit window's selection collapses to the end of the expression. */
    int32_t nameElement = getId(editDocId, expression, PROP_FIRST_CHILD);
    int32_t body = getId(editDocId, nameElement, PROP_NEXT_SIBLING);
    selectEndOf(editDocId, getId(editDocId, body, PROP_PARENT));

    /* The pasted element goes between positions - 1 and + 1: right after
    ** the blank template at position 0, at the root's end when last. */
    lastHostError = 0;
    int32_t libraryRoot = getId(libraryDocId, getId(0, libraryDocId, PROP_MAIN_FLOW),
                                PROP_FLOW_ROOT);
    int32_t blank = getId(libraryDocId, libraryRoot, PROP_FIRST_CHILD);
    int isLast = expressionIds.len - position == 1;
    int32_t following = isLast           ? 0
                        : position == 0 ? getId(libraryDocId, blank, PROP_NEXT_SIBLING)
                                        : expressionIds.val[position + 1];
    if (copied && lastHostError == 0) {
        ElementRange at = {{libraryRoot, following, 0}, {libraryRoot, following, 0}};
        setElementRange(0, libraryDocId, PROP_ELEMENT_SELECTION, &at);
    }
    if (copied && lastHostError == 0) pasteClipboard(libraryDocId, 0);
    if (!copied || lastHostError != 0) {
        endBracket();
        release(name);
        if (!replacing) {
            removeListEntry(position);
            refreshDialogLists();
        }
        int again = copied ? storeInReopenedLibrary(mayRetry) : -1;
        if (again >= 0) return again;
        if (replacing) {
            replaceFailed();
        } else {
            storeFailed(notStoredNotice);
        }
        return storeNotDone;
    }

    /* Stored: only which element it became is still to learn. */
    lastHostError = 0;
    int32_t stored = position == 0 ? getId(libraryDocId, blank, PROP_NEXT_SIBLING)
                     : isLast      ? getId(libraryDocId, libraryRoot, PROP_LAST_CHILD)
                                   : getId(libraryDocId, expressionIds.val[position + 1],
                                           PROP_PREVIOUS_SIBLING);
    endBracket();
    if (lastHostError == 0 && stored != 0) {
        expressionIds.val[position] = stored;
    } else {
        /* The host did not say which element it is: the lists are read
        ** from the library again, and it is the first of its name there. */
        buildExpressionLists();
        refreshDialogLists();
        position = findName(name);
        stored = position >= 0 ? expressionIds.val[position] : 0;
    }

    saveLibrary();
    /* The window now holds that library expression. */
    release(loadedExpressionName);
    loadedExpressionName = name;
    loadedExpressionId = stored;
    expressionDirty = 0;
    setInt(editDialogId, editList, PROP_LIST_SELECTION, position);
    return storeDone;
}
