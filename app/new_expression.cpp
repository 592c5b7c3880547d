/* New: a new expression in the edit window. */
#include "app/new_expression.h"

#include "app/dialogs.h"
#include "app/edit_dialog.h"
#include "app/edit_window.h"
#include "app/elements.h"
#include "app/library.h"
#include "app/notices.h"
#include "host/host_codes.h"
#include "host/host_requests.h"
#include "support/memory.h"

int startNewExpression(int32_t root)
{
    if (!replaceWithBlankTemplate(root)) return 0;
    forgetLoadedExpression();
    return 1;
}

int nameNewExpression(int32_t expression, TextLocation nameAt, const char* name)
{
    HostErrorMark naming = hostErrorMark();
    addText(editDocId, &nameAt, name);
    if (hostFailedSince(naming)) alert(nameNotInsertedNotice, ALERT_NOTICE);
    HostErrorMark placing = hostErrorMark();
    selectEndOf(editDocId, getId(editDocId, expression, PROP_LAST_CHILD));
    return !hostFailedSince(placing);
}

/* The name prompt cancelled: the blank template stays, still to be stored.
** From the library dialog, the user goes back to it. */
static void newExpressionCancelled(void)
{
    if (editMode != editFromLibraryDialog) return;
    hideEditWindow();
    if (libraryDialogId == 0) showLibraryDialog();
    enableDialogButtons(libraryDialogId);
}

void newExpression(void)
{
    if (editDocId == 0) return;
    /* The expression that stays, not stored, is the one the edit dialog
    ** now offers to save: its window is on screen. */
    if (!offerToSave()) {
        showEditWindow();
        return;
    }
    markExpressionUnsaved();
    beginBracket();
    int32_t source = getId(0, 0, PROP_ACTIVE_DOCUMENT);
    int32_t root = checkEditRoot();
    int started = startNewExpression(root);
    endBracket();
    if (!started) {
        /* What the window holds is not a new expression: a name typed now
        ** would go into it. */
        markExpressionSaved();
        alert(newExpressionNotStartedNotice, ALERT_NOTICE);
        return;
    }

    int32_t expression = getId(editDocId, root, PROP_FIRST_CHILD);
    TextLocation nameAt = insideElement(editDocId, getId(editDocId, expression, PROP_FIRST_CHILD));
    char* answer = nullptr;
    if (promptString(&answer, expressionNamePrompt, nullptr) != 0) {
        newExpressionCancelled();
        release(answer);
        return;
    }

    showEditWindow();
    int atBodyEnd = nameNewExpression(expression, nameAt, answer);

    /* The active document's selection becomes the body, and is given back
    ** to it as it was.  The library and the edit window give nothing.  The
    ** paste needs both the copy and the place at the body's end: else the
    ** blank template still on the clipboard, or a paste beside the
    ** expression, would end up in the window. */
    if (source != 0 && source != libraryDocId && source != editDocId) {
        HostErrorMark copying = hostErrorMark();
        TextRange selected = getTextRange(0, source, PROP_TEXT_SELECTION);
        if (!hostFailedSince(copying) && (selected.begin.objectId != selected.end.objectId ||
                                          selected.begin.offset != selected.end.offset)) {
            copySelection(source, 0);
            if (!hostFailedSince(copying) && atBodyEnd) pasteClipboard(editDocId, 0);
            setTextRange(0, source, PROP_TEXT_SELECTION, &selected);
        }
        /* The last request on the user's document, whose selection the
        ** module set: what the host makes of it is its own affair. */
        hostOp51(source);
    }
    release(answer);
    setId(0, 0, PROP_ACTIVE_DOCUMENT, editDocId);
}
