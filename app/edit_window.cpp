/* The edit window: a host document made from "editor.tpl" whose root (of
** the "Edit Document" definition) holds one expression, a name element and
** a body element, like the library's.  Content moves in and out of it
** through the host's clipboard, so every load, new and save replaces what
** the clipboard held. */
#include "app/edit_window.h"

#include "app/app_state.h"
#include "app/dialogs.h"
#include "app/notices.h"
#include "app/edit_document.h"
#include "app/expression_lists.h"
#include "app/library_store.h"
#include "app/save_expression.h"
#include "host/host_codes.h"
#include "host/host_requests.h"
#include "host/param_lists.h"
#include "support/memory.h"
#include "support/strings.h"

void openEditDocument(void)
{
    if (editDocId != 0) return;
    char separator = platformSeparator();
    PropertyValueList params = makeLibraryOpenParams();
    editDocId = 0;
    char* directory90 = getString(0, 0, PROP_DIRECTORY_90);
    char* directory84 = getString(0, 0, PROP_DIRECTORY_84);
    char* directory89 = getString(0, 0, PROP_DIRECTORY_89);

    /* The host's own fminit folders first, then the user's folder. */
    const FileCandidate candidates[] = {
        {"%s%cfminit%ceditor.tpl", directory90},
        {"%s%cfminit%ceditor.tpl", directory84},
        {"%s%ceditor.tpl", directory89},
    };
    int found = 0;
    editDocId = openFirstReadable(candidates, 3, separator, &params, &found, nullptr);
    if (!found)
        alert(noEditTemplateNotice, ALERT_NOTICE);
    if (editDocId == 0) {
        alert(editWindowNotOpenedNotice, ALERT_NOTICE);
        bailOut();
    } else {
        /* The name the host's document notifications carry. */
        release(editDocName);
        editDocName = getString(0, editDocId, PROP_NAME);
    }

    release(directory90);
    release(directory84);
    release(directory89);
    freePropertyValueList(&params);
}

int reopenEditDocument(void)
{
    editDocId = 0;
    release(editDocName);
    editDocName = nullptr;
    openEditDocument();
    /* It opens hidden; while the edit dialog is up, the window it stands in
    ** for was on screen. */
    if (editDocId != 0 && editDialogId != 0) setInt(0, editDocId, PROP_ON_SCREEN, 1);
    return editDocId != 0;
}

int32_t editDocumentFlow(void)
{
    int32_t latched = lastHostError;
    lastHostError = 0;
    int32_t flow = getId(0, editDocId, PROP_MAIN_FLOW);
    if (lastHostError == 0) {
        lastHostError = latched;
        return flow;
    }
    if (!editDocumentClosed() || !reopenEditDocument()) return flow;
    /* Definitions belong to their document: the fresh one has its own. */
    editDocumentDefId = getNamedObject(editDocId, OBJ_ELEMENT_DEFINITION, "Edit Document");
    return getId(0, editDocId, PROP_MAIN_FLOW);
}

int32_t checkEditRoot(void)
{
    int32_t flow = editDocumentFlow();
    if (editDocId == 0) return 0;
    int32_t root = getId(editDocId, flow, PROP_FLOW_ROOT);
    if (getId(editDocId, root, PROP_DEFINITION) == editDocumentDefId && root != 0) return root;
    if (root != 0) {
        /* The host re-tags the selected root; what it hands back afterwards
        ** is read again rather than assumed to be the same element. */
        selectElement(editDocId, root);
        hostOp89(editDocId, editDocumentDefId);
        return getId(editDocId, flow, PROP_FLOW_ROOT);
    }
    /* An empty flow: the root is made at the start of its text. */
    int32_t frame = getId(editDocId, flow, PROP_FLOW_ANCHOR);
    TextLocation start = {getId(editDocId, frame, PROP_ANCHOR_OBJECT), 0};
    return newElement(editDocId, editDocumentDefId, &start);
}

int replaceEditExpression(int32_t root, int32_t sourceDoc, int32_t sourceElement)
{
    /* Each step goes on only when the ones before it succeeded: a selection
    ** that was not set would have the clear, the copy or the paste act on
    ** whatever was selected before, and the window would end up holding two
    ** expressions, or a stale one. */
    if (root == 0) return 0;
    lastHostError = 0;
    int32_t held = getId(editDocId, root, PROP_FIRST_CHILD);
    if (held != 0 && lastHostError == 0) {
        selectElement(editDocId, held);
        if (lastHostError == 0) clearSelection(editDocId, 0);
    }
    if (lastHostError == 0) selectElement(sourceDoc, sourceElement);
    if (lastHostError == 0) copySelection(sourceDoc, 0);
    if (lastHostError == 0) selectEndOf(editDocId, root);
    if (lastHostError == 0) pasteClipboard(editDocId, 0);
    return lastHostError == 0;
}

int offerToSave(void)
{
    if (!expressionDirty) return 1;
    lastHostError = 0;
    int32_t answer = alert(saveExpressionQuestion, ALERT_YES_NO);
    /* A question the host could not put is no answer: the expression stays. */
    if (lastHostError != 0) return 0;
    if (answer != 0) {
        expressionDirty = 0;
        return 1;
    }
    /* Stored, or kept: a store that failed, or an overwrite the user
    ** declined, stops whatever wanted the window's place. */
    return saveExpression() == storeDone;
}

void forgetLoadedExpression(void)
{
    release(loadedExpressionName);
    loadedExpressionName = nullptr;
    loadedExpressionId = 0;
}

int replaceWithBlankTemplate(int32_t root)
{
    if (replaceEditExpression(root, libraryDocId, templateExpressionId)) return 1;
    /* The host closed the library document: it is opened again from its
    ** file, with its template, and the copy made from there. */
    if (!libraryDocumentClosed() || !reopenLibrary()) return 0;
    refreshDialogLists();
    return replaceEditExpression(root, libraryDocId, templateExpressionId);
}

void newExpression(void)
{
    if (editDocId == 0) return;
    if (!offerToSave()) return;
    expressionDirty = 1;
    beginBracket();
    int32_t source = getId(0, 0, PROP_ACTIVE_DOCUMENT);
    int32_t root = checkEditRoot();
    int replaced = replaceWithBlankTemplate(root);
    endBracket();
    if (!replaced) {
        /* What the window holds is not a new expression: a name typed now
        ** would go into it. */
        expressionDirty = 0;
        alert(newExpressionNotStartedNotice, ALERT_NOTICE);
        return;
    }
    forgetLoadedExpression();

    int32_t expression = getId(editDocId, root, PROP_FIRST_CHILD);
    TextLocation nameAt = insideElement(editDocId, getId(editDocId, expression, PROP_FIRST_CHILD));
    char* answer = nullptr;
    if (promptString(&answer, expressionNamePrompt, nullptr) != 0) {
        /* Cancelled: the blank template stays, still to be stored.  From the
        ** library dialog, the user goes back to it. */
        if (editMode == 1) {
            if (editDocId != 0) setInt(0, editDocId, PROP_ON_SCREEN, 0);
            if (editDialogId != 0) {
                closeObject(editDialogId, 0);
                /* The dialog is gone: the next showing opens a fresh one. */
                editDialogId = 0;
            }
            if (libraryDialogId == 0) showLibraryDialog();
            enableDialogButtons(libraryDialogId);
        }
        release(answer);
        return;
    }

    setInt(0, editDocId, PROP_ON_SCREEN, 1);
    lastHostError = 0;
    addText(editDocId, &nameAt, answer);
    if (lastHostError != 0) alert(nameNotInsertedNotice, ALERT_NOTICE);
    lastHostError = 0;
    selectEndOf(editDocId, getId(editDocId, expression, PROP_LAST_CHILD));
    int atBodyEnd = lastHostError == 0;

    /* The active document's selection becomes the body, and is given back
    ** to it as it was.  The library and the edit window give nothing.  The
    ** paste needs both the copy and the place at the body's end: else the
    ** blank template still on the clipboard, or a paste beside the
    ** expression, would end up in the window. */
    if (source != 0 && source != libraryDocId && source != editDocId) {
        lastHostError = 0;
        TextRange selected = getTextRange(0, source, PROP_TEXT_SELECTION);
        if (lastHostError == 0 && (selected.begin.objectId != selected.end.objectId ||
                                   selected.begin.offset != selected.end.offset)) {
            copySelection(source, 0);
            if (lastHostError == 0 && atBodyEnd) pasteClipboard(editDocId, 0);
            setTextRange(0, source, PROP_TEXT_SELECTION, &selected);
        }
        hostOp51(source);
    }
    release(answer);
    setId(0, 0, PROP_ACTIVE_DOCUMENT, editDocId);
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
    int32_t root = checkEditRoot();
    int replaced = replaceEditExpression(root, libraryDocId, expressionIds.val[position]);
    if (!replaced && libraryDocumentClosed()) {
        /* The host closed the library document: it is opened again from
        ** its file, and the expression of that name loaded from there. */
        char* chosen = stringDuplicate(expressionNames.val[position]);
        int fresh = chosen != nullptr && reopenLibrary();
        refreshDialogLists();
        position = fresh && !libraryIncomplete ? findName(chosen) : -1;
        release(chosen);
        if (position >= 0)
            replaced = replaceEditExpression(root, libraryDocId, expressionIds.val[position]);
    }
    endBracket();
    if (!replaced) {
        alert(expressionNotLoadedNotice, ALERT_NOTICE);
        return;
    }
    forgetLoadedExpression();
    loadedExpressionName = stringDuplicate(expressionNames.val[position]);
    loadedExpressionId = expressionIds.val[position];
    selectEndOf(editDocId, getId(editDocId, getId(editDocId, root, PROP_FIRST_CHILD),
                                 PROP_LAST_CHILD));
    setId(0, 0, PROP_ACTIVE_DOCUMENT, editDocId);
}

void hideEditWindow(void)
{
    if (editDocId != 0) setInt(0, editDocId, PROP_ON_SCREEN, 0);
    if (editDialogId != 0) {
        closeObject(editDialogId, 0);
        editDialogId = 0;
    }
}
