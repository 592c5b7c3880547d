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

/* The expression being loaded: by its position in the lists, or, on a
** library read again (the positions mean nothing there), by its name. */
struct Loading {
    int32_t root;
    int32_t position;
    char*   name;   /* the load's own, once the library is to be read again */
};

static int loadOnce(void* context)
{
    Loading* loading = (Loading*)context;
    if (loading->name != nullptr) {
        loading->position = findName(loading->name);
        if (loading->position < 0) return 0;
    }
    int32_t element = expressionIds.val[loading->position];
    if (replaceEditExpression(loading->root, libraryDocId, element)) return 1;
    if (loading->name != nullptr) return 0;
    loading->name = stringDuplicate(expressionNames.val[loading->position]);
    if (loading->name == nullptr) return 0;
    return libraryRequestFailed() == libraryReadAgain ? libraryTryAgain : 0;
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
    expressionDirty = 0;
    beginBracket();
    Loading loading = {checkEditRoot(), position, nullptr};
    int loaded = runOnLibrary(loadOnce, &loading);
    release(loading.name);
    endBracket();
    if (!loaded) {
        alert(expressionNotLoadedNotice, ALERT_NOTICE);
        return;
    }
    rememberLoadedExpression(loading.position);
    selectEndOf(editDocId, getId(editDocId, getId(editDocId, loading.root, PROP_FIRST_CHILD),
                                 PROP_LAST_CHILD));
    setId(0, 0, PROP_ACTIVE_DOCUMENT, editDocId);
}
