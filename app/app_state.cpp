/* The application's module-wide state. */
#include "app/app_state.h"

#include "support/memory.h"

int32_t libraryDocId;
int32_t editDocId;
char*   editDocName;
int32_t editDocumentDefId;

StringList expressionNames;
IdList     expressionIds;
int32_t    templateExpressionId;
int32_t    expressionListsOrdered;
int32_t    expressionNamesRoom;
int32_t    expressionIdsRoom;
int32_t    expressionListsFront;
int32_t    libraryIncomplete;
int32_t    expressionListsShort;
char       libraryFileName[256];
int32_t    librarySavePending;

int32_t editMode;
int32_t expressionDirty;
char*   loadedExpressionName;
int32_t loadedExpressionId;
int32_t editDocWasOnScreen;
int32_t editDocFunctionPending;

int32_t libraryDialogId;
int32_t editDialogId;
int32_t deleteDialogId;
int32_t libraryList, libraryInsertButton, libraryNewButton, libraryDeleteButton,
        libraryChangeButton;
int32_t editList, editNewButton, editSaveButton, editChangeButton, editCancelButton,
        editCloseButton;
int32_t deleteList, deleteDeleteButton, deleteCancelButton, deleteDoneButton;
StringList deleteListNames;
IdList     deletedIndices;

int32_t quickDocId;
int32_t quickInsertActive;
int32_t quickIndex;
char*   quickName;
char*   quickTyped;

void releaseExpressionLists(void)
{
    for (int32_t i = 0; expressionNames.val != nullptr && i < expressionNames.len; i++)
        release(expressionNames.val[i]);
    /* the blocks begin expressionListsFront entries before the first entry */
    if (expressionNames.val != nullptr) release(expressionNames.val - expressionListsFront);
    if (expressionIds.val != nullptr) release(expressionIds.val - expressionListsFront);
    expressionNames = StringList{};
    expressionIds = IdList{};
    expressionNamesRoom = expressionIdsRoom = expressionListsFront = 0;
}

void resetApplicationState(void)
{
    releaseExpressionLists();
    release(deleteListNames.val);   /* its strings are the lists' */
    deleteListNames = StringList{};
    release(deletedIndices.val);
    release(editDocName);
    release(quickName);
    release(quickTyped);
    release(loadedExpressionName);
    libraryFileName[0] = 0;
    librarySavePending = 0;
    deletedIndices = IdList{};
    editDocName = nullptr;
    quickName = nullptr;
    quickTyped = nullptr;
    loadedExpressionName = nullptr;

    libraryDocId = editDocId = editDocumentDefId = templateExpressionId = 0;
    libraryIncomplete = expressionListsOrdered = loadedExpressionId = expressionListsShort = 0;
    editMode = expressionDirty = editDocWasOnScreen = editDocFunctionPending = 0;
    libraryDialogId = editDialogId = deleteDialogId = 0;
    libraryList = libraryInsertButton = libraryNewButton = libraryDeleteButton = 0;
    libraryChangeButton = 0;
    editList = editNewButton = editSaveButton = editChangeButton = 0;
    editCancelButton = editCloseButton = 0;
    deleteList = deleteDeleteButton = deleteCancelButton = deleteDoneButton = 0;
    quickDocId = quickInsertActive = quickIndex = 0;
}
