/* Inserting an expression: its content travels from the library document to
** the active document through the host's clipboard. */
#include "app/insert.h"

#include "app/app_state.h"
#include "app/dialogs.h"
#include "app/notices.h"
#include "app/expression_lists.h"
#include "app/library_store.h"
#include "host/host_codes.h"
#include "host/host_requests.h"
#include "support/format.h"
#include "support/memory.h"
#include "support/strings.h"

static void insertAt(int32_t index, int mayRetry);

void insertExpression(int32_t index)
{
    insertAt(index, 1);
}

/* The host closed the library document: it is opened again from its file,
** and the expression of that name inserted from there.  The lists are read
** afresh on the way, so the caller's position means nothing afterwards. */
static void insertFromReopenedLibrary(const char* chosen)
{
    char* name = stringDuplicate(chosen);
    if (name == nullptr) return;
    int fresh = reopenLibrary();
    refreshDialogLists();
    if (fresh && !libraryIncomplete) insertAt(findName(name), 0);
    release(name);
}

static void insertAt(int32_t index, int mayRetry)
{
    int32_t doc = getId(0, 0, PROP_ACTIVE_DOCUMENT);
    if (doc == 0) {
        alert(noActiveDocumentNotice, ALERT_NOTICE);
        return;
    }
    /* The callers pass list selections the host reports; anything outside the
    ** lists is treated as no selection. */
    if (index < 0 || index >= expressionIds.len || index >= expressionNames.len) return;

    /* The lists must still describe the library document at this position. */
    int32_t element = expressionIds.val[index];
    lastHostError = 0;
    char* name = expressionName(libraryDocId, element);
    if (lastHostError != 0 && mayRetry && libraryDocumentClosed()) {
        release(name);
        insertFromReopenedLibrary(expressionNames.val[index]);
        return;
    }
    if (stringCompare(expressionNames.val[index], name) != 0) {
        alert(expressionNotFoundNotice, ALERT_NOTICE);
        printFormatted(nullptr, "elementName: %s\n", name);
        printFormatted(nullptr, "expressionNames.val[%d]: %s\n", (int)index,
                       expressionNames.val[index]);
        release(name);
        return;
    }
    release(name);

    TextRange before = getTextRange(0, doc, PROP_TEXT_SELECTION);
    if (before.begin.objectId == 0 || before.end.objectId == 0) return;

    /* The body is the name element's next sibling; its text range begins one
    ** position before its first character.  Finding and selecting it must
    ** succeed as much as the copy: otherwise the library's old selection,
    ** another expression's body, would be copied. */
    lastHostError = 0;
    int32_t content = getId(libraryDocId, getId(libraryDocId, element, PROP_FIRST_CHILD),
                            PROP_NEXT_SIBLING);
    TextRange range = getTextRange(libraryDocId, content, PROP_ELEMENT_TEXT_RANGE);
    /* The host's offset: one past the largest wraps round rather than
    ** overflow. */
    range.begin.offset = (int32_t)((uint32_t)range.begin.offset + 1u);
    setTextRange(0, libraryDocId, PROP_TEXT_SELECTION, &range);

    if (lastHostError == 0) copySelection(libraryDocId, 0);
    if (lastHostError != 0) {
        alert(libraryCopyFailedNotice, ALERT_NOTICE);
        return;
    }

    setTextRange(0, doc, PROP_TEXT_SELECTION, &before);
    pasteClipboard(doc, 0);
    TextRange after = getTextRange(0, doc, PROP_TEXT_SELECTION);
    TextRange inserted = {before.begin, after.end};
    setTextRange(0, doc, PROP_TEXT_SELECTION, &inserted);
    hostOp32(doc, doc, 1);
    setTextRange(0, doc, PROP_TEXT_SELECTION, &after);
    hostOp51(doc);
}
