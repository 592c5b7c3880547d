/* The three dialogs the host builds from the module's own resources.  Each
** is opened by name, its handled items looked up by item number, its title
** set; a dialog that is open already is not opened again. */
#include "app/dialogs.h"

#include "app/dialog_items.h"
#include "app/expression_lists.h"
#include "app/notices.h"
#include "host/host_codes.h"
#include "host/host_requests.h"
#include "support/tables.h"

int32_t libraryDialogId;
int32_t editDialogId;
int32_t deleteDialogId;
int32_t libraryList, libraryInsertButton, libraryNewButton, libraryDeleteButton,
        libraryChangeButton;
int32_t editList, editNewButton, editSaveButton, editChangeButton, editCancelButton,
        editCloseButton;
int32_t deleteList, deleteDeleteButton, deleteCancelButton, deleteDoneButton;

/* A dialog's handled items: the list first, then the buttons by rising item
** number.  Lookups and sensitivity both go through them in this order. */
struct DialogItem {
    int32_t* id;
    int32_t  number;
};

static const DialogItem libraryItems[] = {
    {&libraryList, LIBRARY_LIST},           {&libraryInsertButton, LIBRARY_INSERT},
    {&libraryNewButton, LIBRARY_NEW},       {&libraryDeleteButton, LIBRARY_DELETE},
    {&libraryChangeButton, LIBRARY_CHANGE},
};
static const DialogItem editItems[] = {
    {&editList, EDIT_LIST},           {&editNewButton, EDIT_NEW},       {&editSaveButton, EDIT_SAVE},
    {&editChangeButton, EDIT_CHANGE}, {&editCancelButton, EDIT_CANCEL}, {&editCloseButton, EDIT_CLOSE},
};
static const DialogItem deleteItems[] = {
    {&deleteList, DELETE_LIST},
    {&deleteDeleteButton, DELETE_MARK},
    {&deleteCancelButton, DELETE_CANCEL},
    {&deleteDoneButton, DELETE_DONE},
};

struct DialogKind {
    int32_t           dialogCode;   /* in the host's dialog events */
    int32_t*          dialogId;
    const char*       resourceName;
    const char*       failureMessage;
    const char*       title;
    const DialogItem* items;
    int               itemCount;
};

#define ITEMS(table) table, COUNT_OF(table)

/* Compared in this order when a dialog id is matched to its kind. */
static const DialogKind dialogKinds[] = {
    {DIALOG_LIBRARY, &libraryDialogId, "exprlib", libraryResourceNotOpenedNotice, "Expression Library",
     ITEMS(libraryItems)},
    {DIALOG_EDIT, &editDialogId, "tessivar", editResourceNotOpenedNotice, "Tessivar", ITEMS(editItems)},
    {DIALOG_DELETE, &deleteDialogId, "delete", deleteResourceNotOpenedNotice, "Delete Expressions",
     ITEMS(deleteItems)},
};

enum { LIBRARY_KIND = 0, EDIT_KIND = 1, DELETE_KIND = 2 };

/* One alert however many items are missing; the ids are kept as found. */
static void findItems(const DialogKind& kind)
{
    int missing = 0;
    for (int i = 0; i < kind.itemCount; i++) {
        *kind.items[i].id = dialogItemId(*kind.dialogId, kind.items[i].number);
        if (*kind.items[i].id == 0) missing = 1;
    }
    if (missing) alert(dialogItemsMissingNotice, ALERT_NOTICE);
}

/* A resource that cannot be opened asks the host to bail out, and the item
** lookup still runs (and reports its own message). */
static void openDialogResource(const DialogKind& kind)
{
    if (*kind.dialogId != 0) {
        enableDialogButtons(*kind.dialogId);
    } else {
        *kind.dialogId = openResource(RESOURCE_DIALOG, kind.resourceName);
        if (*kind.dialogId == 0) {
            alert(kind.failureMessage, ALERT_NOTICE);
            bailOut();
        }
        findItems(kind);
    }
    setString(0, *kind.dialogId, PROP_DIALOG_TITLE, kind.title);
}

void openLibraryDialogResource(void) { openDialogResource(dialogKinds[LIBRARY_KIND]); }
void openEditDialogResource(void) { openDialogResource(dialogKinds[EDIT_KIND]); }
void openDeleteDialogResource(void) { openDialogResource(dialogKinds[DELETE_KIND]); }

static void setItemsSensitive(int32_t dialogId, int32_t sensitive)
{
    const DialogKind* kind = nullptr;
    for (const DialogKind& each : dialogKinds)
        if (kind == nullptr && dialogId != 0 && *each.dialogId == dialogId) kind = &each;
    for (int i = 0; kind != nullptr && i < kind->itemCount; i++)
        setInt(dialogId, *kind->items[i].id, PROP_ITEM_SENSITIVE, sensitive);
}

void disableDialogButtons(int32_t dialogId) { setItemsSensitive(dialogId, 0); }
void enableDialogButtons(int32_t dialogId) { setItemsSensitive(dialogId, 1); }

int32_t listSelection(int32_t dialogId, int32_t listId)
{
    /* A selection the host could not report is none: the 0 a failed read
    ** answers would name the first expression. */
    HostErrorMark mark = hostErrorMark();
    int32_t position = getInt(dialogId, listId, PROP_LIST_SELECTION);
    int none = hostFailedSince(mark) || position < 0 || position >= expressionNames.len;
    return none ? -1 : position;
}

void refreshDialogLists(void)
{
    setStrings(editDialogId, editList, PROP_LIST_LABELS, &expressionNames);
    setStrings(libraryDialogId, libraryList, PROP_LIST_LABELS, &expressionNames);
}

void showLibraryDialog(void)
{
    openLibraryDialogResource();
    setStrings(libraryDialogId, libraryList, PROP_LIST_LABELS, &expressionNames);
    showModelessDialog(DIALOG_LIBRARY, libraryDialogId);
}

void closeEditDialog(void)
{
    if (editDialogId != 0) {
        closeObject(editDialogId, 0);
        /* The dialog is gone: the next showing opens a fresh one. */
        editDialogId = 0;
    }
}

void dialogClosed(int32_t dialogCode)
{
    for (const DialogKind& kind : dialogKinds)
        if (kind.dialogCode == dialogCode) *kind.dialogId = 0;
}

void forgetDialogs(void)
{
    libraryDialogId = 0;
    deleteDialogId = 0;
    editDialogId = 0;
}

void resetDialogs(void)
{
    forgetDialogs();
    for (const DialogKind& kind : dialogKinds)
        for (int i = 0; i < kind.itemCount; i++) *kind.items[i].id = 0;
}
