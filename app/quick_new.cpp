/* Quick New: the active document's selection becomes a new library
** expression in one step.  The expression is built in the edit document
** (shown or not) from the library's blank template, named at the prompt,
** and stored at once. */
#include "app/quick_new.h"

#include "app/app_state.h"
#include "app/edit_window.h"
#include "app/notices.h"
#include "app/library_store.h"
#include "app/save_expression.h"
#include "host/host_codes.h"
#include "host/host_requests.h"
#include "support/memory.h"

void quickNew(void)
{
    int32_t source = getId(0, 0, PROP_ACTIVE_DOCUMENT);
    if (source == 0) return;
    TextRange selected = getTextRange(0, source, PROP_TEXT_SELECTION);
    /* The edit window's own selection would be gone before it is copied
    ** (the window is emptied first), and the library is never the user's
    ** document: from either, there is nothing to take. */
    int empty = selected.begin.objectId == selected.end.objectId &&
                selected.begin.offset == selected.end.offset;
    if (empty || source == editDocId || source == libraryDocId) {
        alert(quickNewNoSelectionNotice, ALERT_NOTICE);
        return;
    }
    char* answer = nullptr;
    if (promptString(&answer, expressionNamePrompt, nullptr) != 0) {
        release(answer);
        return;
    }

    /* The new expression takes the edit window's place: one not stored
    ** there is asked about first, and stays when it could not be stored. */
    if (!offerToSave()) {
        release(answer);
        return;
    }
    expressionDirty = 1;
    beginBracket();
    if (editDocId == 0) openEditDocument();
    if (editDocId == 0) {
        endBracket();
        release(answer);
        return;
    }
    int32_t flow = editDocumentFlow();   /* a closed edit document is opened afresh */
    int32_t root = getId(editDocId, flow, PROP_FLOW_ROOT);
    int replaced = replaceWithBlankTemplate(root);
    if (replaced) forgetLoadedExpression();
    int32_t expression = replaced ? getId(editDocId, root, PROP_FIRST_CHILD) : 0;
    if (expression != 0) {
        TextLocation nameAt =
            insideElement(editDocId, getId(editDocId, expression, PROP_FIRST_CHILD));
        lastHostError = 0;
        addText(editDocId, &nameAt, answer);
        if (lastHostError != 0) alert(nameNotInsertedNotice, ALERT_NOTICE);
        /* The selection goes at the body's end, and only there: the
        ** clipboard must hold it and the place must be set. */
        lastHostError = 0;
        selectEndOf(editDocId, getId(editDocId, expression, PROP_LAST_CHILD));
        if (lastHostError == 0) copySelection(source, 0);
        if (lastHostError == 0) pasteClipboard(editDocId, 0);
    }
    if (expression == 0 || lastHostError != 0) {
        /* What the edit window holds is not what the user selected. */
        endBracket();
        expressionDirty = 0;
        alert(quickNewNotMadeNotice, ALERT_NOTICE);
        release(answer);
        hostOp51(source);
        return;
    }
    endBracket();
    /* Declined or failed, the new expression stays in the window, still to
    ** be stored: whatever replaces it asks first. */
    saveExpression();
    release(answer);
    hostOp51(source);
}
