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
    int started = replaceWithBlankTemplate(root);
    if (started) forgetLoadedExpression();
    return started;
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

/* The active document's selection becomes the body, and is given back to
** it as it was.  The library and the edit window give nothing.  The paste
** needs both the copy and the place at the body's end: else the blank
** template still on the clipboard, or a paste beside the expression, would
** end up in the window. */
static void fillFromSelection(int32_t source, int atBodyEnd)
{
    if (source == 0 || source == libraryDocId || source == editDocId) return;
    HostSteps copying = beginSteps();
    TextRange selected = getTextRange(0, source, PROP_TEXT_SELECTION);
    int some = selected.begin.objectId != selected.end.objectId ||
               selected.begin.offset != selected.end.offset;
    if (stepsOk(&copying) && some) {
        copySelection(source, 0);
        if (stepsOk(&copying) && atBodyEnd) pasteClipboard(editDocId, 0);
        setTextRange(0, source, PROP_TEXT_SELECTION, &selected);
    }
    /* The last request on the user's document, whose selection the module
    ** set: what the host makes of it is its own affair. */
    hostOp51(source);
}

/* The new expression under root named at the prompt and filled from the
** source document's selection; a cancelled prompt leaves the blank
** template. */
static void nameAndFill(int32_t source, int32_t root)
{
    int32_t expression = getId(editDocId, root, PROP_FIRST_CHILD);
    TextLocation nameAt = insideElement(editDocId, getId(editDocId, expression, PROP_FIRST_CHILD));
    char* answer = nullptr;
    if (promptString(&answer, expressionNamePrompt, nullptr) != 0) {
        newExpressionCancelled();
    } else {
        showEditWindow();
        fillFromSelection(source, nameNewExpression(expression, nameAt, answer));
        setId(0, 0, PROP_ACTIVE_DOCUMENT, editDocId);
    }
    release(answer);
}

/* The blank template into the window, in one bracket of the host's: 1 when
** it is there.  The active document and the window's root are given back. */
static int startInWindow(int32_t* source, int32_t* root)
{
    markExpressionUnsaved();
    beginBracket();
    *source = getId(0, 0, PROP_ACTIVE_DOCUMENT);
    *root = checkEditRoot();
    int started = startNewExpression(*root);
    endBracket();
    if (!started) {
        /* What the window holds is not a new expression: a name typed now
        ** would go into it. */
        markExpressionSaved();
        alert(newExpressionNotStartedNotice, ALERT_NOTICE);
    }
    return started;
}

void newExpression(void)
{
    int32_t source = 0, root = 0;
    if (editDocId == 0) return;
    if (!offerToSave()) {
        /* The expression that stays, not stored, is the one the edit dialog
        ** now offers to save: its window is on screen. */
        showEditWindow();
    } else if (startInWindow(&source, &root)) {
        nameAndFill(source, root);
    }
}
