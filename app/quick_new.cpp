/* Quick New: the active document's selection becomes a new library
** expression in one step.  The expression is built in the edit document
** (shown or not) from the library's blank template, named at the prompt,
** and stored at once. */
#include "app/quick_new.h"

#include "app/edit_window.h"
#include "app/elements.h"
#include "app/library.h"
#include "app/new_expression.h"
#include "app/notices.h"
#include "app/save_expression.h"
#include "host/host_codes.h"
#include "host/host_requests.h"
#include "support/memory.h"

/* The new expression named name, its body the source document's selection:
** 1 when it holds just that. */
static int fillNamed(int32_t source, int32_t expression, const char* name)
{
    TextLocation nameAt = insideElement(editDocId, getId(editDocId, expression, PROP_FIRST_CHILD));
    int atBodyEnd = nameNewExpression(expression, nameAt, name);
    HostSteps filling = beginSteps();
    if (atBodyEnd) copySelection(source, 0);
    if (atBodyEnd && stepsOk(&filling)) pasteClipboard(editDocId, 0);
    return atBodyEnd && stepsOk(&filling);
}

/* Makes the new expression named name in the edit window, its body what
** the source document's selection holds: 1 when the window holds just
** that.  The selection goes at the body's end, and only there: the
** clipboard must hold it and the place must be set. */
static int makeFromSelection(int32_t source, const char* name)
{
    if (editDocId == 0) openEditDocument();
    int made = -1;
    if (editDocId != 0) {
        int32_t flow = editDocumentFlow();   /* a closed edit document is opened afresh */
        int32_t root = getId(editDocId, flow, PROP_FLOW_ROOT);
        int32_t expression = startNewExpression(root) ? getId(editDocId, root, PROP_FIRST_CHILD) : 0;
        made = expression != 0 && fillNamed(source, expression, name);
    }
    return made;
}

/* The new expression named name, made in the edit window in one bracket of
** the host's and stored.  Declined or failed, it stays in the window, still
** to be stored: whatever replaces it asks first. */
static void makeAndStore(int32_t source, const char* name)
{
    markExpressionUnsaved();
    beginBracket();
    int made = makeFromSelection(source, name);
    endBracket();
    if (made < 0) return;   /* no edit window to make it in */
    int stored = storeNotDone;
    if (made) {
        stored = saveExpression();
    } else {
        /* What the edit window holds is not what the user selected. */
        markExpressionSaved();
        alert(quickNewNotMadeNotice, ALERT_NOTICE);
    }
    /* The last request on the user's document, whose selection the store
    ** went through: what the host makes of it is its own affair. */
    hostOp51(source);
    /* Kept for the user to save under another name: the window shows it. */
    if (stored == storeDeclined) {
        showEditWindow();
        alert(quickNewKeptNotice, ALERT_NOTICE);
    }
}

/* 1 when the source document has a selection the new expression can take.
** The edit window's own selection would be gone before it is copied (the
** window is emptied first), and the library is never the user's document:
** from either, there is nothing to take. */
static int selectionToTake(int32_t source)
{
    TextRange selected = getTextRange(0, source, PROP_TEXT_SELECTION);
    int empty = selected.begin.objectId == selected.end.objectId &&
                selected.begin.offset == selected.end.offset;
    int some = !empty && source != editDocId && source != libraryDocId;
    if (!some) alert(quickNewNoSelectionNotice, ALERT_NOTICE);
    return some;
}

void quickNew(void)
{
    int32_t source = getId(0, 0, PROP_ACTIVE_DOCUMENT);
    char* answer = nullptr;
    if (source == 0 || !selectionToTake(source)) return;
    /* A cancelled prompt changes nothing.  The new expression takes the
    ** edit window's place: the one there, not stored, is asked about first,
    ** and when it stays it is shown. */
    if (promptString(&answer, expressionNamePrompt, nullptr) == 0) {
        if (offerToSave())
            makeAndStore(source, answer);
        else
            showEditWindow();
    }
    release(answer);
}
