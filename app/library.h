/* The expression library's life: one host document, opened invisibly at
** start-up and kept open.  Its main flow's root holds the blank template
** expression, then the expressions in ascending byte order of their names;
** each expression holds a name element, then a body element.
**
** This file is the one owner of what can go wrong with it: a listing cut
** short, a save still owed, an expression a failed replace took out of the
** document, a document the host closed.  An action that changes the library
** asks once for it to be ready (libraryReadyToChange); an action runs
** through runOnLibrary, which learns what a failed request on the library
** means and makes the action once more on a library the host had closed,
** read again from its own file, finding its target again by name; a change
** that failed half-way is repaired here (libraryChangeFailed).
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

/* What an action on the library reports, and what runOnLibrary hands its
** caller. */
enum LibraryOutcome {
    actionFailed = 0,        /* failed on its own account */
    actionDone,              /* came to its end */
    actionFailedOnLibrary,   /* a request on the library failed; from runOnLibrary: and the
                             ** library is as it was, or was read again for the action already */
    actionNoTarget,          /* the target position names no listed expression */
    /* From runOnLibrary only: */
    actionLibraryLost,       /* the host had closed the library, and it could not be read
                             ** again whole */
    actionTargetGone,        /* the library read again holds no expression of the target's name */
};
/* An action on the library.  position: where its target stands in the
** lists (-1 for none); on a library read again, where the target's name is
** found now, -1 when it is gone. */
typedef enum LibraryOutcome (*LibraryAction)(void* context, int32_t position);
/* Runs the action on the expression at *position (null: an action on no
** listed expression).  When a request of it on the library failed, asks
** libraryRequestFailed; on a library the host had closed and that was read
** again whole, the target is found again by its name (*position follows)
** and the action is made once more; the positions in the lists mean
** nothing afterwards.  When memory for the target's name runs out, the
** library is not asked about: the answer is actionFailedOnLibrary. */
enum LibraryOutcome runOnLibrary(LibraryAction action, void* context, int32_t* position);

/* A change of the library that failed half-way. */
enum LibraryChange {
    changeReplace,     /* a store had cleared the old element of a replace */
    changeDeletions,   /* a Done had taken some of the marked expressions out */
};
/* Repairs what the failed change left: the library the replace emptied is
** read again from its file, which still holds the old element (1 when a
** fresh document took its place); after deletions the lists are read from
** the library document again, or from its file when the host had closed
** it.  The dialogs' lists follow. */
int     libraryChangeFailed(enum LibraryChange change);

/* A store's entry in the lists at position, shown in the dialogs at once:
** added with name (the element is not known yet), or taken out again. */
void    listStoredExpression(int32_t position, const char* name);
void    unlistStoredExpression(int32_t position);
/* Lists the library afresh and shows it in the dialogs. */
void    relistLibrary(void);

/* Releases nothing the host holds: the module's own record of the library
** back to what it is at load. */
void    resetLibrary(void);

#endif
