/* Every text the module shows in an alert or asks at the prompt, by name.
** The host shows them as they stand; the tests, the fuzzed host and the
** simulated host's scripts recognise them by these names, never by their
** wording. */
#ifndef TESSIVAR_APP_NOTICES_H
#define TESSIVAR_APP_NOTICES_H

/* Questions */
extern const char saveExpressionQuestion[];     /* yes/no before the window's expression goes */
extern const char overwriteQuestionFormat[];    /* ok/cancel; %s is the other expression's name */
extern const char expressionNamePrompt[];       /* New and Quick New */

/* Start-up */
extern const char noLibraryNotice[];
extern const char libraryNotOpenedNotice[];
extern const char noSpecialMenuNotice[];
extern const char menuCommandNotAddedNotice[];
extern const char quickCommandNotAddedNotice[];

/* Dialogs */
extern const char libraryResourceNotOpenedNotice[];
extern const char editResourceNotOpenedNotice[];
extern const char deleteResourceNotOpenedNotice[];
extern const char dialogItemsMissingNotice[];
extern const char selectToChangeNotice[];       /* Change... in the library dialog */
extern const char chooseToChangeNotice[];       /* Change in the edit dialog */

/* The edit window */
extern const char noEditTemplateNotice[];
extern const char editWindowNotOpenedNotice[];
extern const char nameNotInsertedNotice[];
extern const char newExpressionNotStartedNotice[];
extern const char expressionNotLoadedNotice[];

/* Storing */
extern const char notStoredNotice[];
extern const char notReplacedKeptOldNotice[];
extern const char notStoredUnsavedNotice[];
extern const char notReplacedOldInFileNotice[];
extern const char editWindowClosedNotice[];
extern const char librarySaveFailedNotice[];

/* Quick New */
extern const char quickNewNoSelectionNotice[];
extern const char quickNewNotMadeNotice[];
extern const char quickNewKeptNotice[];     /* the overwrite declined: kept in the edit window */

/* Inserting */
extern const char noActiveDocumentNotice[];
extern const char expressionNotFoundNotice[];
extern const char libraryCopyFailedNotice[];
extern const char insertLibraryNotWholeNotice[];   /* the library the host closed, not read again whole */

/* Deleting */
extern const char markOutOfMemoryNotice[];
extern const char deleteElementMissingNotice[];
extern const char notAllDeletedNotice[];
extern const char nothingDeletedNotice[];   /* Done on a library that could not be made ready */

#endif
