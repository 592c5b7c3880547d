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

/* A request failed on the way: the library file is not written with the
** library document in a state nobody asked for, the lists are made to name
** what the document holds again, and the expression stays in the edit
** window, still to be stored. */
static void storeFailed(int documentChanged)
{
    if (documentChanged) {
        buildExpressionLists();
        refreshDialogLists();
    }
    expressionDirty = 1;
    alert("Tessivar could not store the expression.\n"
          "It is still in the edit window: save it again to store it.",
          ALERT_NOTICE);
}

void saveExpression(void)
{
    if (editDocId == 0) return;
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
            storeFailed(0);
        }
        return;
    }
    int exhausted = 0;
    char* name = readExpressionName(editDocId, expression, &exhausted);
    if (lastHostError != 0 || exhausted) {
        /* Not under a name the window does not show. */
        endBracket();
        release(name);
        storeFailed(0);
        return;
    }
    int32_t position = findNamePosition(name);
    int replacing = position < expressionNames.len &&
                    stringCompare(name, expressionNames.val[position]) == 0;

    if (replacing && expressionDirty) {
        expressionDirty = 0;
        char question[questionSize];
        formatStringBounded(question, questionSize, "This will overwrite the <%s> expression",
                            name);
        if (alert(question, ALERT_OK_CANCEL) != 0) {
            endBracket();
            release(name);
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
            storeFailed(1);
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
        if (!replacing) {
            removeName(position);
            refreshDialogLists();
        }
        storeFailed(replacing);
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
    release(name);
    expressionDirty = 0;
    setInt(editDialogId, editList, PROP_LIST_SELECTION, position);
}
