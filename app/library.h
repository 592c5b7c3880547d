/* The expression library's life: one host document, opened invisibly at
** start-up and kept open.  Its main flow's root holds the blank template
** expression, then the expressions in ascending byte order of their names;
** each expression holds a name element, then a body element.
**
** This file is the one owner of what can go wrong with it: a listing cut
** short, a save still owed, an expression a failed replace took out of the
** document, a document the host closed.  An action that changes the library
** asks once for it to be ready (libraryReadyToChange); one whose request on
** the library failed says so once (libraryRequestFailed), and an action run
** through runOnLibrary is made once more on a library the host had closed,
** read again from its own file.
**
** State owned here (zero at load; resetLibrary).  Strings are the module's. */
#ifndef TESSIVAR_APP_LIBRARY_H
#define TESSIVAR_APP_LIBRARY_H

#include <stdint.h>

extern int32_t libraryDocId;           /* the library document, 0 for none */
extern int32_t templateExpressionId;   /* its blank expression, the root's first child */
/* The file the library document was read from or last saved as: a library
** read again is read from this one, never found afresh (the search could
** fall on the shipped template while a folder cannot be read).  Empty for
** none; a file name's buffer size. */
extern char    libraryFileName[256];
/* A replace that failed after clearing the old element left the library
** document without an expression its file still holds, and the document
** could not be opened again from the file and listed whole: until it is,
** nothing is stored in it and it is not written over the file. */
extern int32_t libraryIncomplete;
/* The last listing's walk over the library was cut short by a failed step:
** the lists name only the first expressions.  A store lists again first. */
extern int32_t expressionListsShort;
/* The last save of the library failed: the document holds stores or
** deletions its file lacks.  Nothing is stored until they are saved, so
** the document never has to be read again from a file without them. */
extern int32_t librarySavePending;

/* Start-up: finds and opens the library (the user's copy first, then the
** shipped template) and lists it.  A second initialisation keeps the
** document held when it holds changes its file lacks; any other document
** the search opened is closed again. */
void    startLibrary(void);
/* Closes the library document and opens its file again (the one it was
** read from or last saved as), for a document that lost an expression the
** file still holds, or one the host closed; the lists are read afresh and
** the dialogs' lists follow.  1 when a fresh document took its place (with
** no library at all when the file could not be opened again).
** libraryIncomplete stays set until a fresh document is fully listed. */
int     readLibraryAgain(void);
/* 1 when the host closed the library document (it no longer gives its
** name), as by a "close all". */
int     libraryDocumentClosed(void);
/* Lists the library document's expressions afresh; 1 when every one is
** listed. */
int     buildExpressionLists(void);
/* Writes the library as the user's copy; 1 when saved.  A failure is told
** to the user and leaves librarySavePending set. */
int     saveLibrary(void);

/* What stands between an action and a library it may change. */
enum LibraryReadiness {
    libraryReady = 0,
    libraryMissesExpression,    /* read again from its file, still not whole */
    libraryNotReadAgain,        /* missing an expression, and its file could not be read */
    libraryListsCut,            /* its listing could not be made whole */
    libraryChangesUnsaved,      /* it holds changes its file lacks, still not saved */
};
/* Repairs first what an earlier failure left: reads the library again from
** its file when it lost an expression, lists it again when the listing was
** cut short, saves the changes its file lacks.  The dialogs' lists follow.
** A library with nothing to repair makes no request. */
enum LibraryReadiness libraryReadyToChange(void);

/* What the library is after a request on it failed. */
enum LibraryAfterFailure {
    libraryAsItWas = 0,   /* the host still holds it: the failure is the caller's */
    libraryReadAgain,     /* the host had closed it: read again from its file, listed whole */
    libraryLost,          /* the host had closed it, and it could not be read again whole */
};
/* Said once by an action whose request on the library failed.  When the
** host had closed the library document, it is read again from its file
** and the dialogs' lists follow; the positions in the lists mean nothing
** afterwards.  Within the second run of runOnLibrary the library is not
** read again: the answer is libraryAsItWas. */
enum LibraryAfterFailure libraryRequestFailed(void);

/* What an action run by runOnLibrary gives back to have itself made once
** more: it was told libraryReadAgain. */
enum { libraryTryAgain = 2 };
/* Runs the action; when it gives libraryTryAgain, runs it once more, on
** the library read again.  The action's result. */
int     runOnLibrary(int (*action)(void* context), void* context);

/* Releases nothing the host holds: the module's own record of the library
** back to what it is at load. */
void    resetLibrary(void);

#endif
