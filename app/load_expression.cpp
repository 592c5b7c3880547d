/* Loading a library expression into the edit window. */
#include "app/load_expression.h"

#include "app/edit_window.h"
#include "app/elements.h"
#include "app/expression_lists.h"
#include "app/library.h"
#include "app/notices.h"
#include "host/host_codes.h"
#include "host/host_requests.h"
#include "support/memory.h"
#include "support/strings.h"

/* The action on the library: the expression at position copied into the
** window, under root. */
static enum LibraryOutcome loadOnce(void* context, int32_t position)
{
    int32_t root = *(const int32_t*)context;
    if (position < 0) return actionNoTarget;
    int32_t element = expressionIds.val[position];
    return replaceEditExpression(root, libraryDocId, element) ? actionDone : actionFailedOnLibrary;
}

void loadExpression(int32_t position)
{
    if (editDocId == 0) return;
    /* An empty library, or a position the host reported outside the list,
    ** loads nothing: the ids are never read past their end. */
    if (position < 0 || position >= expressionIds.len || position >= expressionNames.len) return;

    if (expressionDirty) {
        /* Storing the new expression may move the chosen one down the
        ** list: it is loaded as the element it is, not by its old place,
        ** or by its name when the library had to be read again. */
        int32_t chosenElement = expressionIds.val[position];
        char* chosen = stringDuplicate(expressionNames.val[position]);
        if (chosen == nullptr) return;
        int goOn = offerToSave();
        position = findExpressionElement(chosenElement);
        if (position < 0) position = findName(chosen);
        release(chosen);
        if (!goOn || position < 0) return;
    }
    markExpressionSaved();
    beginBracket();
    int32_t root = checkEditRoot();
    int loaded = runOnLibrary(loadOnce, &root, &position) == actionDone;
    endBracket();
    if (!loaded) {
        alert(expressionNotLoadedNotice, ALERT_NOTICE);
        return;
    }
    rememberLoadedExpression(position);
    selectEndOf(editDocId, getId(editDocId, getId(editDocId, root, PROP_FIRST_CHILD),
                                 PROP_LAST_CHILD));
    setId(0, 0, PROP_ACTIVE_DOCUMENT, editDocId);
}
