/* Storing the edit window's expression in the library, at the sorted
** position of its name: appended after the last one, inserted before the
** first greater name, or put in place of the expression of the same name.
** The expression travels through the host's clipboard; the library file is
** written once the library document holds it. */
#include "app/app_state.h"
#include "app/dialogs.h"
#include "app/edit_document.h"
#include "app/save_expression.h"
#include "app/library_store.h"
#include "host/host_codes.h"
#include "host/host_requests.h"
#include "support/format.h"
#include "support/memory.h"
#include "support/strings.h"

/* The overwrite question is built in a prompt-sized buffer; a long name is
** shown cut. */
enum { questionSize = 256 };

/* Makes room for one more entry at the end of both lists; running out of
** memory here is fatal. */
static void growLists(void)
{
    int32_t count = expressionNames.len + 1;
    expressionNames.val =
        (char**)reallocate(expressionNames.val, count * (int)sizeof(char*), fatalOnFailure);
    expressionIds.val =
        (int32_t*)reallocate(expressionIds.val, count * (int)sizeof(int32_t), fatalOnFailure);
    expressionNames.len = count;
    expressionIds.len = count;
}

/* A name without text is listed as the empty name. */
static char* listedName(const char* name)
{
    return stringDuplicateFlags(name != nullptr ? name : "", fatalOnFailure);
}

/* Opens a place at position for a new name; its id is filled once the
** library holds the element. */
static void insertName(int32_t position, const char* name)
{
    growLists();
    for (int32_t j = expressionNames.len - 1; j > position; j--) {
        expressionNames.val[j] = expressionNames.val[j - 1];
        expressionIds.val[j] = expressionIds.val[j - 1];
    }
    expressionNames.val[position] = listedName(name);
    expressionIds.val[position] = 0;
}

/* Takes the name at position out of both lists again. */
static void removeName(int32_t position)
{
    release(expressionNames.val[position]);
    for (int32_t j = position; j + 1 < expressionNames.len; j++) {
        expressionNames.val[j] = expressionNames.val[j + 1];
        expressionIds.val[j] = expressionIds.val[j + 1];
    }
    expressionNames.len--;
    expressionIds.len--;
}

/* What the user is told when a store did not complete. */
static const char notStored[] =
    "Tessivar could not store the expression.\n"
    "It is still in the edit window: save it again to store it.";
static const char notReplacedKeptOld[] =
    "Tessivar could not store the expression.\n"
    "The library keeps the version it had; the changed one is still in the edit window: "
    "save it again to store it.";
static const char notReplacedOldInFile[] =
    "Tessivar could not store the expression, nor put back the version the library had.\n"
    "The library file still holds that version and is not written until it is back; the "
    "changed one is still in the edit window: save it again to store it.";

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
    storeFailed(restored ? notReplacedKeptOld : notReplacedOldInFile);
}

/* Whether the name is that of the library expression the window was loaded
** from (or last stored as): putting it back in place needs no question. */
static int isLoadedName(const char* name)
{
    return loadedExpressionName != nullptr && stringCompare(name, loadedExpressionName) == 0;
}

void saveExpression(void)
{
    if (editDocId == 0) return;
    if (libraryIncomplete) {
        /* The library lost an expression on an earlier try: it is read from
        ** its file again before anything goes into it. */
        int fresh = reopenLibrary();
        refreshDialogLists();
        if (libraryIncomplete) {
            storeFailed(fresh ? notStored : notReplacedOldInFile);
            return;
        }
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
            alert("Tessivar could not store the expression: the edit window was closed.",
                  ALERT_NOTICE);
        } else {
            storeFailed(notStored);
        }
        return;
    }
    int exhausted = 0;
    char* name = readExpressionName(editDocId, expression, &exhausted);
    if (lastHostError != 0 || exhausted) {
        /* Not under a name the window does not show. */
        endBracket();
        release(name);
        storeFailed(notStored);
        return;
    }
    int32_t position = findNamePosition(name);
    int replacing = position < expressionNames.len &&
                    stringCompare(name, expressionNames.val[position]) == 0;

    /* Another expression of that name is overwritten only after the
    ** question: for a new expression, and for one renamed in the window
    ** onto a name the library has.  The one loaded goes back silently, also
    ** when an earlier try to store it failed. */
    if (replacing && !isLoadedName(name)) {
        int32_t wasDirty = expressionDirty;
        expressionDirty = 0;
        char question[questionSize];
        formatStringBounded(question, questionSize, "This will overwrite the <%s> expression",
                            name);
        lastHostError = 0;
        int32_t answer = alert(question, ALERT_OK_CANCEL);
        if (answer != 0) {
            endBracket();
            release(name);
            /* A question the host could not put is not the user's answer. */
            if (lastHostError != 0) {
                expressionDirty = wasDirty;
                storeFailed(notStored);
            }
            return;
        }
    }
    if (!replacing) {
        insertName(position, name);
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
            /* Whether the clear took is not known: the library is read from
            ** its file again all the same. */
            replaceFailed();
            return;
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
        if (replacing) {
            replaceFailed();
        } else {
            removeName(position);
            refreshDialogLists();
            storeFailed(notStored);
        }
        return;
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
        ** from the library again. */
        buildExpressionLists();
        refreshDialogLists();
    }

    saveLibrary();
    /* The window now holds the library's expression of that name. */
    release(loadedExpressionName);
    loadedExpressionName = name;
    expressionDirty = 0;
    setInt(editDialogId, editList, PROP_LIST_SELECTION, position);
}
