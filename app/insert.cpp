/* Inserting an expression: its content travels from the library document to
** the active document through the host's clipboard. */
#include "app/insert.h"

#include "app/elements.h"
#include "app/expression_lists.h"
#include "app/library.h"
#include "app/notices.h"
#include "host/host_codes.h"
#include "host/host_requests.h"
#include "support/format.h"
#include "support/memory.h"
#include "support/strings.h"

/* The expression to insert: by its position in the lists, or, on a library
** read again (the positions mean nothing there), by its name. */
struct Insertion {
    int32_t index;
    char*   name;   /* the insertion's own, once the library is to be read again */
};

static int insertOnce(void* context)
{
    Insertion* insertion = (Insertion*)context;
    int32_t doc = getId(0, 0, PROP_ACTIVE_DOCUMENT);
    if (doc == 0) {
        alert(noActiveDocumentNotice, ALERT_NOTICE);
        return 0;
    }
    int32_t index = insertion->name != nullptr ? findName(insertion->name) : insertion->index;
    /* The callers pass list selections the host reports; anything outside the
    ** lists is treated as no selection.  On the library read again the
    ** expression is looked for by name: its file may not hold it. */
    if (index < 0 || index >= expressionIds.len || index >= expressionNames.len) {
        if (insertion->name != nullptr) alert(expressionNotFoundNotice, ALERT_NOTICE);
        return 0;
    }

    /* The lists must still describe the library document at this position. */
    int32_t element = expressionIds.val[index];
    HostErrorMark mark = hostErrorMark();
    char* name = expressionName(libraryDocId, element);
    if (hostFailedSince(mark) && insertion->name == nullptr) {
        /* The host may have closed the library: it is then read again, and
        ** the expression found there by its name. */
        insertion->name = stringDuplicate(expressionNames.val[index]);
        enum LibraryAfterFailure after =
            insertion->name != nullptr ? libraryRequestFailed() : libraryAsItWas;
        if (after != libraryAsItWas) {
            release(name);
            /* A library that could not be read again whole is not searched:
            ** the user is told why nothing was inserted. */
            if (after == libraryLost) alert(insertLibraryNotWholeNotice, ALERT_NOTICE);
            return after == libraryReadAgain ? libraryTryAgain : 0;
        }
    }
    if (stringCompare(expressionNames.val[index], name) != 0) {
        alert(expressionNotFoundNotice, ALERT_NOTICE);
        printFormatted(nullptr, "elementName: %s\n", name);
        printFormatted(nullptr, "expressionNames.val[%d]: %s\n", (int)index,
                       expressionNames.val[index]);
        release(name);
        return 0;
    }
    release(name);

    TextRange before = getTextRange(0, doc, PROP_TEXT_SELECTION);
    if (before.begin.objectId == 0 || before.end.objectId == 0) return 0;

    /* The body is the name element's next sibling.  Finding and selecting it
    ** must succeed as much as the copy: otherwise the library's old
    ** selection, another expression's body, would be copied. */
    HostErrorMark copying = hostErrorMark();
    int32_t content = getId(libraryDocId, getId(libraryDocId, element, PROP_FIRST_CHILD),
                            PROP_NEXT_SIBLING);
    TextRange range = elementText(libraryDocId, content);
    setTextRange(0, libraryDocId, PROP_TEXT_SELECTION, &range);

    if (!hostFailedSince(copying)) copySelection(libraryDocId, 0);
    if (hostFailedSince(copying)) {
        alert(libraryCopyFailedNotice, ALERT_NOTICE);
        return 0;
    }

    setTextRange(0, doc, PROP_TEXT_SELECTION, &before);
    pasteClipboard(doc, 0);
    TextRange after = getTextRange(0, doc, PROP_TEXT_SELECTION);
    TextRange inserted = {before.begin, after.end};
    /* The inserted content selected, for the host's own work on what was
    ** pasted (what it does is its affair); then the insertion point after
    ** it again. */
    setTextRange(0, doc, PROP_TEXT_SELECTION, &inserted);
    hostOp32(doc, doc, 1);
    setTextRange(0, doc, PROP_TEXT_SELECTION, &after);
    /* The last request on the user's document after the module changed it:
    ** what the host makes of it is its own affair. */
    hostOp51(doc);
    return 1;
}

void insertExpression(int32_t index)
{
    Insertion insertion = {index, nullptr};
    runOnLibrary(insertOnce, &insertion);
    release(insertion.name);
}
