/* The application's module-wide state, in one place.
**
** Every value is zero (null) when the module is loaded and lives until it is
** unloaded; shut-down releases none of it.  Each line names the code that
** writes the value.  Strings and arrays held here are owned by the module.
*/
#ifndef TESSIVAR_APP_APP_STATE_H
#define TESSIVAR_APP_APP_STATE_H

#include <stdint.h>

#include "host/value_records.h"

/* A count and an array of object ids, kept parallel to a StringList. */
struct IdList {
    int32_t  len;
    int32_t* val;
};

/* Documents */
extern int32_t libraryDocId;          /* startup (openLibrary); saveLibrary adopts the saved id */
extern int32_t editDocId;             /* edit window: openEditDocument, reopenEditDocument */
extern char*   editDocName;           /* edit window: openEditDocument (document property 20), reopenEditDocument */
extern int32_t editDocumentDefId;     /* edit_dialog: showEditDialog; edit window: editDocumentFlow
                                      ** ("Edit Document" definition, of the document open now) */

/* The expression lists: names in the library's order, which is ascending
** unsigned byte order unless the file was written otherwise, and at the
** same positions the library elements.  The two counts are always equal. */
extern StringList expressionNames;    /* expression lists */
extern IdList     expressionIds;      /* expression lists; save_expression */
/* 1 while the names are in strict ascending byte order, each name once. */
extern int32_t    expressionListsOrdered; /* expression lists */
/* The entries each list's array has room for, never below its count: the
** lists grow by doubling, so a store seldom moves the whole array.  The
** room lies on both sides: expressionListsFront free entries come before
** position 0 in each array (the blocks begin that far before .val). */
extern int32_t    expressionNamesRoom;   /* expression lists */
extern int32_t    expressionIdsRoom;     /* expression lists */
extern int32_t    expressionListsFront;  /* expression lists */
extern int32_t    templateExpressionId;  /* library store: the blank expression */
/* A replace that failed after clearing the old element left the library
** document without an expression its file still holds, and the document
** could not be opened again from the file and listed whole: until it is,
** nothing is stored in it and it is not written over the file. */
extern int32_t    libraryIncomplete;     /* library store (reopenLibrary); save_expression */
/* The last listing's walk over the library was cut short by a failed step:
** the lists name only the first expressions.  A store lists again first. */
extern int32_t    expressionListsShort;  /* library store (buildExpressionLists) */
/* The file the library document was read from or last saved as: a library
** read again is read from this one, never found afresh (the search could
** fall on the shipped template while a folder cannot be read). */
extern char       libraryFileName[256];  /* library store (openLibrary, saveLibrary); a file
                                         ** name's buffer size, empty for none */
/* The last save of the library failed: the document holds stores or
** deletions its file lacks.  Nothing is stored until they are saved, so
** the document never has to be read again from a file without them. */
extern int32_t    librarySavePending;    /* library store (saveLibrary) */

/* Edit window */
extern int32_t editMode;              /* dialogs: 0 by command 775, 1 from the library dialog */
/* Set while the edit window holds an expression that is not in the library:
** a new one, or one whose store did not complete.  Only storing it, or the
** user answering no to "Save Expression?", clears it. */
extern int32_t expressionDirty;       /* edit window, save_expression, Quick New */
/* The name of the library expression the edit window holds: the one loaded,
** or the one last stored from it; null for a new expression.  Storing under
** another existing name asks before overwriting that one. */
extern char*   loadedExpressionName;  /* edit window (load, new); save_expression; Quick New */
/* The library element that expression is, so a save puts it back in place
** of that one even where the library holds its name twice; 0 for none. */
extern int32_t loadedExpressionId;    /* edit window (load, new); save_expression; Quick New;
                                      ** library store (reopenLibrary) */
extern int32_t editDocWasOnScreen;    /* notifications: visibility before host function 2314 */
extern int32_t editDocFunctionPending; /* notifications: a 42 for host function 2314 awaits its 43 */

/* Dialogs and their items */
extern int32_t libraryDialogId;       /* startup clears; dialogs */
extern int32_t editDialogId;          /* startup clears; dialogs; hideEditWindow clears */
extern int32_t deleteDialogId;        /* startup clears; dialogs; deleting */
extern int32_t libraryList, libraryInsertButton, libraryNewButton,
               libraryDeleteButton, libraryChangeButton;          /* dialogs */
extern int32_t editList, editNewButton, editSaveButton, editChangeButton,
               editCancelButton, editCloseButton;                 /* dialogs */
extern int32_t deleteList, deleteDeleteButton, deleteCancelButton,
               deleteDoneButton;                                  /* dialogs */
extern StringList deleteListNames;    /* deleting: the names the delete dialog shows, an array
                                      ** of its own borrowing expressionNames' strings;
                                      ** expression lists drop it when they change */
extern IdList     deletedIndices;     /* deleting: positions marked, in the order marked */

/* Quick Insert */
extern int32_t quickDocId;            /* quick insert: the document it runs in */
extern int32_t quickInsertActive;     /* quick insert */
extern int32_t quickIndex;            /* quick insert: candidate position, -1 for none */
extern char*   quickName;             /* quick insert: the candidate's name the status line shows, or null */
extern char*   quickTyped;            /* quick insert: text that chose the candidate, or null */

/* Releases the expression lists, their names and their blocks, and leaves
** them empty with no room. */
void releaseExpressionLists(void);

/* Releases what the state owns and sets every value back to zero, as at
** load.  For tests that run many sessions in one process. */
void resetApplicationState(void);

#endif
