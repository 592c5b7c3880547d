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

/* The window's unsaved expression offered to save first.  Storing it may
** move the chosen one down the list: it is loaded as the element it is, not
** by its old place, or by its name when the library had to be read again.
** The position to load; -1 for none. */
static int32_t offerToSaveFirst(int32_t position)
{
    int32_t chosenElement = expressionIds.val[position];
    char* chosen = stringDuplicate(expressionNames.val[position]);
    int32_t at = -1;
    if (chosen != nullptr) {
        int goOn = offerToSave();
        at = findExpressionElement(chosenElement);
        if (at < 0) at = findName(chosen);
        if (!goOn) at = -1;
    }
    release(chosen);
    return at;
}

void loadExpression(int32_t position)
{
    if (editDocId == 0) return;
    /* An empty library, or a position the host reported outside the list,
    ** loads nothing: the ids are never read past their end. */
    if (position < 0 || position >= expressionIds.len || position >= expressionNames.len) return;
    if (expressionDirty) position = offerToSaveFirst(position);
    if (position < 0) return;
    markExpressionSaved();
    beginBracket();
    int32_t root = checkEditRoot();
    int loaded = runOnLibrary(loadOnce, &root, &position) == actionDone;
    endBracket();
    if (!loaded) {
        alert(expressionNotLoadedNotice, ALERT_NOTICE);
    } else {
        rememberLoadedExpression(position);
        selectEndOf(editDocId, getId(editDocId, getId(editDocId, root, PROP_FIRST_CHILD),
                                     PROP_LAST_CHILD));
        setId(0, 0, PROP_ACTIVE_DOCUMENT, editDocId);
    }
}
