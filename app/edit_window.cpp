/* The edit window: a host document made from "editor.tpl" whose root (of
** the "Edit Document" definition) holds one expression, a name element and
** a body element, like the library's.  Content moves in and out of it
** through the host's clipboard, so every load, new and save replaces what
** the clipboard held. */
#include "app/edit_window.h"

#include "app/elements.h"
#include "app/expression_lists.h"
#include "app/file_search.h"
#include "app/library.h"
#include "app/dialogs.h"
#include "app/notices.h"
#include "app/save_expression.h"
#include "host/host_codes.h"
#include "host/host_requests.h"
#include "host/param_lists.h"
#include "support/memory.h"
#include "support/strings.h"
#include "support/tables.h"

int32_t editDocId;
char*   editDocName;
int32_t editDocumentDefId;
int32_t expressionDirty;
char*   loadedExpressionName;
int32_t loadedExpressionId;
int32_t editDocWasOnScreen;
int32_t editDocFunctionPending;

/* The element definition of the edit document's root. */
static const char editDefinitionName[] = "Edit Document";

void openEditDocument(void)
{
    if (editDocId != 0) return;
    /* The host's own fminit folders first, then the user's folder. */
    static const int32_t folders[] = {PROP_DIRECTORY_90, PROP_DIRECTORY_84, PROP_DIRECTORY_89};
    static const FileCandidate candidates[] = {
        {"%s%cfminit%ceditor.tpl", PROP_DIRECTORY_90},
        {"%s%cfminit%ceditor.tpl", PROP_DIRECTORY_84},
        {"%s%ceditor.tpl", PROP_DIRECTORY_89},
    };
    int found = 0;
    editDocId = openFirstReadable(candidates, COUNT_OF(candidates), folders, COUNT_OF(folders),
                                  &found, nullptr);
    if (!found) alert(noEditTemplateNotice, ALERT_NOTICE);
    if (editDocId == 0) {
        alert(editWindowNotOpenedNotice, ALERT_NOTICE);
        bailOut();
    } else {
        /* The name the host's document notifications carry. */
        release(editDocName);
        editDocName = getString(0, editDocId, PROP_NAME);
    }
}

int editDocumentClosed(void)
{
    return documentClosed(editDocId);
}

/* Forgets a closed edit document and opens a fresh one from the template,
** shown when the edit dialog is up.  0 when it could not be opened. */
static int reopenEditDocument(void)
{
    editDocId = 0;
    release(editDocName);
    editDocName = nullptr;
    openEditDocument();
    /* It opens hidden; while the edit dialog is up, the window it stands in
    ** for was on screen. */
    if (editDialogId != 0) showEditWindow();
    return editDocId != 0;
}

/* Definitions belong to their document: a fresh one has its own. */
static void findEditDefinition(void)
{
    editDocumentDefId = getNamedObject(editDocId, OBJ_ELEMENT_DEFINITION, editDefinitionName);
}

/* After a request on the edit document failed: 1 when the host had closed
** it and a fresh one took its place. */
static int replaceClosedEditDocument(void)
{
    return editDocumentClosed() && reopenEditDocument();
}

void readyEditWindow(void)
{
    if (editDocId == 0) openEditDocument();
    HostErrorMark mark = hostErrorMark();
    setInt(0, editDocId, PROP_EDIT_MARK, 1);
    /* The host closed the edit document since it was last shown: a fresh
    ** one takes its place, and the expression it held went with it. */
    if (hostFailedSince(mark) && replaceClosedEditDocument()) {
        markExpressionSaved();
        setInt(0, editDocId, PROP_EDIT_MARK, 1);
    }
    findEditDefinition();
}

int32_t editDocumentFlow(void)
{
    HostErrorMark mark = hostErrorMark();
    int32_t flow = getId(0, editDocId, PROP_MAIN_FLOW);
    if (hostFailedSince(mark) && replaceClosedEditDocument()) {
        findEditDefinition();
        flow = getId(0, editDocId, PROP_MAIN_FLOW);
    }
    return flow;
}

/* A root of another definition: the host re-tags the selected root; what
** it hands back afterwards is read again rather than assumed to be the same
** element. */
static int32_t retagRoot(int32_t flow, int32_t root)
{
    selectElement(editDocId, root);
    hostOp89(editDocId, editDocumentDefId);
    return getId(editDocId, flow, PROP_FLOW_ROOT);
}

/* An empty flow: the root is made at the start of its text. */
static int32_t makeRoot(int32_t flow)
{
    int32_t frame = getId(editDocId, flow, PROP_FLOW_ANCHOR);
    TextLocation start = {getId(editDocId, frame, PROP_ANCHOR_OBJECT), 0};
    return newElement(editDocId, editDocumentDefId, &start);
}

int32_t checkEditRoot(void)
{
    int32_t flow = editDocumentFlow();
    int32_t root = 0;
    if (editDocId != 0) {
        root = getId(editDocId, flow, PROP_FLOW_ROOT);
        int tagged = getId(editDocId, root, PROP_DEFINITION) == editDocumentDefId && root != 0;
        if (root == 0)
            root = makeRoot(flow);
        else if (!tagged)
            root = retagRoot(flow, root);
    }
    return root;
}

int replaceEditExpression(int32_t root, int32_t sourceDoc, int32_t sourceElement)
{
    /* Each step goes on only when the ones before it succeeded: a selection
    ** that was not set would have the clear, the copy or the paste act on
    ** whatever was selected before, and the window would end up holding two
    ** expressions, or a stale one. */
    if (root == 0) return 0;
    HostSteps steps = beginSteps();
    int32_t held = getId(editDocId, root, PROP_FIRST_CHILD);
    if (held != 0 && stepsOk(&steps)) selectElement(editDocId, held);
    if (held != 0 && stepsOk(&steps)) clearSelection(editDocId, 0);
    if (stepsOk(&steps)) selectElement(sourceDoc, sourceElement);
    if (stepsOk(&steps)) copySelection(sourceDoc, 0);
    if (stepsOk(&steps)) selectEndOf(editDocId, root);
    if (stepsOk(&steps)) pasteClipboard(editDocId, 0);
    return stepsOk(&steps);
}

/* One copy of the blank template into the window; the library is read again
** once when the host had closed it. */
static enum LibraryOutcome copyBlankTemplate(void* context, int32_t)
{
    int32_t root = *(const int32_t*)context;
    int copied = replaceEditExpression(root, libraryDocId, templateExpressionId);
    return copied ? actionDone : actionFailedOnLibrary;
}

int replaceWithBlankTemplate(int32_t root)
{
    return runOnLibrary(copyBlankTemplate, &root, nullptr) == actionDone;
}

int offerToSave(void)
{
    int mayGo = 1;
    if (expressionDirty) {
        HostErrorMark mark = hostErrorMark();
        int32_t answer = alert(saveExpressionQuestion, ALERT_YES_NO);
        /* A question the host could not put is no answer: the expression
        ** stays.  Stored, or kept: a store that failed, or an overwrite the
        ** user declined, stops whatever wanted the window's place. */
        if (hostFailedSince(mark))
            mayGo = 0;
        else if (answer != 0)
            markExpressionSaved();
        else
            mayGo = saveExpression() == storeDone;
    }
    return mayGo;
}

void markExpressionUnsaved(void)
{
    expressionDirty = 1;
}

void markExpressionSaved(void)
{
    expressionDirty = 0;
}

void forgetLoadedExpression(void)
{
    release(loadedExpressionName);
    loadedExpressionName = nullptr;
    loadedExpressionId = 0;
}

void relocateLoadedExpression(int32_t element)
{
    loadedExpressionId = element;
}

void holdStoredExpression(char* name, int32_t element)
{
    /* A name without text is the empty name: the window's expression is
    ** still the library's, and its next store asks nothing. */
    release(loadedExpressionName);
    loadedExpressionName = name != nullptr ? name : stringDuplicate("");
    loadedExpressionId = element;
    markExpressionSaved();
}

void rememberLoadedExpression(int32_t position)
{
    forgetLoadedExpression();
    loadedExpressionName = stringDuplicate(expressionNames.val[position]);
    loadedExpressionId = expressionIds.val[position];
}

void showEditWindow(void)
{
    if (editDocId != 0) setInt(0, editDocId, PROP_ON_SCREEN, 1);
}

void hideEditWindow(void)
{
    if (editDocId != 0) setInt(0, editDocId, PROP_ON_SCREEN, 0);
    closeEditDialog();
}

int isEditDocumentNamed(const char* name)
{
    /* A name that could not be kept when the document was opened is asked
    ** for again: without it the user's save or close of the edit document
    ** would go through unseen, and its expression with it. */
    int named = 0;
    if (editDocId != 0) {
        if (editDocName == nullptr) editDocName = getString(0, editDocId, PROP_NAME);
        named = editDocName != nullptr && stringCompare(name, editDocName) == 0;
    }
    return named;
}

void editWindowBeforeFunction(void)
{
    editDocWasOnScreen = getInt(0, editDocId, PROP_ON_SCREEN);
    editDocFunctionPending = 1;
    if (editDocWasOnScreen == 0) showEditWindow();
}

void editWindowAfterFunction(void)
{
    if (editDocFunctionPending && editDocWasOnScreen == 0) setInt(0, editDocId, PROP_ON_SCREEN, 0);
    editDocFunctionPending = 0;
}

void resetEditWindow(void)
{
    release(editDocName);
    release(loadedExpressionName);
    editDocName = loadedExpressionName = nullptr;
    editDocId = editDocumentDefId = loadedExpressionId = 0;
    expressionDirty = editDocWasOnScreen = editDocFunctionPending = 0;
}
