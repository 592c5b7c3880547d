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

/* The insertion in progress: the user's document and what the library
** document holds at the expression's place. */
struct Insertion {
    int32_t doc;       /* the active document */
    int32_t element;   /* the library element at the position */
    char*   name;      /* its name as the library document gives it, the insertion's own */
};

/* The action on the library: the active document, and the name of the
** element at position, which must still be the one the lists name. */
static enum LibraryOutcome readInsertion(void* context, int32_t position)
{
    Insertion* insertion = (Insertion*)context;
    enum LibraryOutcome outcome = actionDone;
    insertion->doc = getId(0, 0, PROP_ACTIVE_DOCUMENT);
    release(insertion->name);
    insertion->name = nullptr;
    /* The callers pass list selections the host reports; anything outside
    ** the lists is treated as no selection. */
    if (insertion->doc == 0) {
        alert(noActiveDocumentNotice, ALERT_NOTICE);
        outcome = actionFailed;
    } else if (position < 0 || position >= expressionIds.len || position >= expressionNames.len) {
        outcome = actionNoTarget;
    } else {
        insertion->element = expressionIds.val[position];
        HostErrorMark mark = hostErrorMark();
        insertion->name = expressionName(libraryDocId, insertion->element);
        if (hostFailedSince(mark)) outcome = actionFailedOnLibrary;
    }
    return outcome;
}

/* The body (the name element's next sibling) onto the clipboard.  Finding
** and selecting it must succeed as much as the copy: otherwise the
** library's old selection, another expression's body, would be copied. */
static int copyBody(int32_t element)
{
    HostSteps copying = beginSteps();
    int32_t content = getId(libraryDocId, getId(libraryDocId, element, PROP_FIRST_CHILD),
                            PROP_NEXT_SIBLING);
    TextRange range = elementText(libraryDocId, content);
    setTextRange(0, libraryDocId, PROP_TEXT_SELECTION, &range);
    if (stepsOk(&copying)) copySelection(libraryDocId, 0);
    if (!stepsOk(&copying)) alert(libraryCopyFailedNotice, ALERT_NOTICE);
    return stepsOk(&copying);
}

/* The body pasted at the user's insertion point. */
static void pasteBody(int32_t doc, int32_t element)
{
    TextRange before = getTextRange(0, doc, PROP_TEXT_SELECTION);
    if (before.begin.objectId == 0 || before.end.objectId == 0 || !copyBody(element)) return;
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
}

/* The lists must still describe the library document at this position:
** a name read (or not) on a library the host still holds is compared. */
static void insertChecked(const Insertion* insertion, int32_t index)
{
    if (stringCompare(expressionNames.val[index], insertion->name) != 0) {
        alert(expressionNotFoundNotice, ALERT_NOTICE);
        printFormatted(nullptr, "elementName: %s\n", insertion->name);
        printFormatted(nullptr, "expressionNames.val[%d]: %s\n", (int)index,
                       expressionNames.val[index]);
    } else {
        pasteBody(insertion->doc, insertion->element);
    }
}

void insertExpression(int32_t index)
{
    Insertion insertion = {0, 0, nullptr};
    enum LibraryOutcome outcome = runOnLibrary(readInsertion, &insertion, &index);
    /* A library that could not be read again whole is not searched: the
    ** user is told why nothing was inserted.  On one read again the
    ** expression is looked for by name: its file may not hold it. */
    if (outcome == actionLibraryLost)
        alert(insertLibraryNotWholeNotice, ALERT_NOTICE);
    else if (outcome == actionTargetGone)
        alert(expressionNotFoundNotice, ALERT_NOTICE);
    else if (outcome == actionDone || outcome == actionFailedOnLibrary)
        insertChecked(&insertion, index);
    release(insertion.name);
}
