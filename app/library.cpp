/* The expression library's life: finding and opening it, listing it,
** saving it, reading it again from its own file, and what every action on
** it needs once a request on it failed. */
#include "app/library.h"

#include "app/dialogs.h"
#include "app/edit_window.h"
#include "app/elements.h"
#include "app/expression_lists.h"
#include "app/file_search.h"
#include "app/notices.h"
#include "host/host_codes.h"
#include "host/host_requests.h"
#include "host/param_lists.h"
#include "support/format.h"
#include "support/memory.h"
#include "support/strings.h"
#include "support/tables.h"

int32_t libraryDocId;
int32_t templateExpressionId;
char    libraryFileName[256];
int32_t libraryIncomplete;
int32_t expressionListsShort;
int32_t librarySavePending;

/* The user's own copy of the library, in the folder of property 89: what
** every save writes and the search tries first. */
static const char userCopyFormat[] = "%s%cvorn.lib";
/* The console's line for an expression left out of the lists. */
static const char unreadableNameLine[] =
    "Error: the name of expression element %d cannot be read; it is left out of the lists.\n";

/* Opens the first library file of the search order: the user's own copy
** first, then the shipped template.  *found tells whether one was readable;
** opened receives its name (fileNameSize bytes). */
static int32_t openLibraryFile(int* found, char* opened)
{
    static const int32_t folders[] = {PROP_DIRECTORY_89, PROP_DIRECTORY_90};
    static const FileCandidate candidates[] = {
        {userCopyFormat, PROP_DIRECTORY_89},
        {"%s%cfminit%cexprlib.tpl", PROP_DIRECTORY_90},
        {"%s%cfminit%cexprlib.tpl", PROP_DIRECTORY_89},
        {"%s%cexprlib.tpl", PROP_DIRECTORY_89},
    };
    return openFirstReadable(candidates, COUNT_OF(candidates), folders, COUNT_OF(folders), found,
                             opened);
}

/* 1 when the host closed the library document (it no longer gives its
** name), as by a "close all". */
static int libraryDocumentClosed(void)
{
    return documentClosed(libraryDocId);
}

/* The library's file is now name: a library read again is read from it. */
static void rememberLibraryFile(const char* name)
{
    static_assert(sizeof libraryFileName == fileNameSize, "a file name fits");
    stringCopyBounded(libraryFileName, name, fileNameSize);
}

/* The document the library is from now on: the one the search opened, or
** the one held.  A second initialisation may be handed back the document
** the module holds, with whatever it holds that its file lacks: that
** document's file and unsaved changes stay as they were known.  Handed
** another document, or none, while the one held has stores its file lacks
** (a save failed), the held one stays the library: the stores live only
** there, and the next store saves them; the other document, which the
** module opened, is closed again. */
static int32_t openLibrary(void)
{
    int found = 0;
    char opened[fileNameSize] = "";
    int32_t docId = openLibraryFile(&found, opened);
    int32_t held = libraryDocId;
    int keepHeld = held != 0 && docId != held && librarySavePending && !libraryDocumentClosed();
    if (docId != 0 && docId != held && !keepHeld) rememberLibraryFile(opened);
    if (keepHeld && docId != 0 && docId != editDocId) closeObject(docId, 0);
    if (!found) alert(noLibraryNotice, ALERT_NOTICE);
    if (docId == 0) {
        alert(libraryNotOpenedNotice, ALERT_NOTICE);
        bailOut();
    }
    return keepHeld ? held : docId;
}

void startLibrary(void)
{
    libraryDocId = openLibrary();
    buildExpressionLists();
}

/* The host answers an open of a file that is open with the document it
** has, so the damaged library is closed first, unless the host closed it
** already.  0 when it is still open. */
static int closeDamagedLibrary(int32_t damaged)
{
    int closed = 1;
    if (damaged != 0) {
        HostErrorMark mark = hostErrorMark();
        closeObject(damaged, 0);
        closed = !hostFailedSince(mark) || libraryDocumentClosed();
    }
    return closed;
}

/* The fresh document has elements of its own: the edit window's expression
** (at loadedAt, the occurrence-th of its name, before the re-read) is found
** again at its place, or else as the same occurrence of its name (the
** document may have held stores its file lacks, before it).  Never another
** expression of that name: only the window's own element is replaced
** without a question.  One no longer in the lists before (the user deleted
** it) is in no file: the window's expression is a new one from now on. */
static void findLoadedAgain(int32_t loadedAt, int32_t occurrence)
{
    if (loadedExpressionName == nullptr) return;
    int samePlace = loadedAt >= 0 && loadedAt < expressionNames.len &&
                    stringCompare(loadedExpressionName, expressionNames.val[loadedAt]) == 0;
    int32_t at = samePlace ? loadedAt : findNameOccurrence(loadedExpressionName, occurrence);
    relocateLoadedExpression(at >= 0 ? expressionIds.val[at] : 0);
}

/* Its file is what the last save wrote, or what start-up opened when none
** has: that file, and no other the search might find now, is read again.
** 1 when a fresh document took the damaged one's place. */
static int reopenLibrary(void)
{
    int32_t damaged = libraryDocId;
    int fresh = 0;
    if (!closeDamagedLibrary(damaged)) {
        libraryIncomplete = 1;
    } else {
        int32_t loadedAt = findExpressionElement(loadedExpressionId);
        int32_t occurrence = loadedAt >= 0 ? nameOccurrence(loadedAt) : -1;
        /* The same id back: the close did not take, and the damaged
        ** document is still the library.  None: there is no library until a
        ** later try. */
        libraryDocId = openLibraryFileNamed(libraryFileName);
        fresh = libraryDocId != 0 && libraryDocId != damaged;
        librarySavePending = 0;
        int listed = buildExpressionLists();
        /* A walk cut short is listed again before the next store
        ** (expressionListsShort); names that could not be read, read again. */
        libraryIncomplete = !fresh || (!listed && !expressionListsShort);
        findLoadedAgain(loadedAt, occurrence);
    }
    return fresh;
}

/* The expressions after the blank template (first), counted by a walk. */
static int32_t countExpressions(int32_t first)
{
    int32_t count = 0;
    for (int32_t e = first ? getId(libraryDocId, first, PROP_NEXT_SIBLING) : 0; e != 0;
         e = getId(libraryDocId, e, PROP_NEXT_SIBLING))
        count++;
    return count;
}

/* One expression element into the lists: 1 when listed.  A name that
** cannot be read, by the host or for lack of memory, leaves out that one
** expression, with a line on the console, rather than list a name that
** stands for nothing. */
static int listExpression(int32_t element)
{
    HostErrorMark reading = hostErrorMark();
    int exhausted = 0;
    char* name = readExpressionName(libraryDocId, element, &exhausted);
    int readable = !hostFailedSince(reading) && !exhausted;
    if (readable) {
        /* A name element without text lists as the empty name. */
        appendListEntry(name ? name : stringDuplicateFlags("", fatalOnFailure), element);
    } else {
        release(name);
        printFormatted(nullptr, unreadableNameLine, (int)element);
    }
    return readable;
}

/* The second walk fills what the first counted: a step to the next sibling
** that fails ends the walk, and no slot is left unfilled.  The ones after a
** name left out are still listed, in order, so a later store finds its
** neighbours and keeps the library sorted.  How many were filled and left
** out is given back. */
static void fillExpressions(int32_t first, int32_t count, int32_t* filled, int32_t* leftOut)
{
    for (int32_t e = first ? getId(libraryDocId, first, PROP_NEXT_SIBLING) : 0;
         e != 0 && *filled < count; e = getId(libraryDocId, e, PROP_NEXT_SIBLING)) {
        if (listExpression(e))
            (*filled)++;
        else
            (*leftOut)++;
    }
}

int buildExpressionLists(void)
{
    HostErrorMark walk = hostErrorMark();
    int32_t flow = getId(0, libraryDocId, PROP_MAIN_FLOW);
    int32_t root = getId(libraryDocId, flow, PROP_FLOW_ROOT);
    int32_t first = getId(libraryDocId, root, PROP_FIRST_CHILD);
    int32_t count = countExpressions(first);
    int countCut = hostFailedSince(walk);

    /* A second initialisation lists the library afresh. */
    startExpressionLists(count);
    templateExpressionId = first;
    int32_t filled = 0, leftOut = 0;
    fillExpressions(first, count, &filled, &leftOut);
    finishExpressionLists();
    /* A walk that a failed step ended early lists the library's first
    ** expressions only: a store into it could add a name the rest holds.
    ** A count that was cut short is as incomplete as a fill that was: both
    ** walks agree on a number that is not the library's. */
    expressionListsShort = countCut || filled + leftOut < count;
    return !expressionListsShort && filled == count;
}

/* The user's copy's name (fileNameSize bytes): 1 when it could be named.
** Without the folder the name would be "\vorn.lib", relative to the drive,
** which no start-up reads: what was stored waits in the library document
** for a save that can name the user's copy.  A name that does not fit is
** not saved under a cut name. */
static int nameUserCopy(char* name)
{
    char separator = platformSeparator();
    HostErrorMark asking = hostErrorMark();
    char* directory89 = getString(0, 0, PROP_DIRECTORY_89);
    int known = !hostFailedSince(asking) && directory89 != nullptr && directory89[0] != 0;
    int fits = known && formatFileName(name, userCopyFormat, directory89, separator);
    release(directory89);
    return fits;
}

/* The library document saved as name when it could be named: the id the
** host gives the saved document, 0 when it was not saved. */
static int32_t saveLibraryAs(const char* name, int named)
{
    PropertyValueList params = makeDefaultSaveParams();
    int32_t savedId = 0;
    if (named) {
        PropertyValueList* returned = nullptr;
        HostErrorMark mark = hostErrorMark();
        savedId = saveDocument(libraryDocId, name, &params, &returned);
        if (hostFailedSince(mark)) savedId = 0;
        freePropertyValueList(returned);
    }
    freePropertyValueList(&params);
    return savedId;
}

int saveLibrary(void)
{
    char name[fileNameSize] = "";
    int32_t savedId = 0;
    /* A document that lost an expression its file holds never replaces
    ** the file. */
    if (!libraryIncomplete) savedId = saveLibraryAs(name, nameUserCopy(name));
    librarySavePending = savedId == 0;
    if (savedId == 0) {
        alert(librarySaveFailedNotice, ALERT_NOTICE);
    } else {
        libraryDocId = savedId;
        rememberLibraryFile(name);
    }
    return savedId != 0;
}

/* Closes the library document and opens its file again (the one it was
** read from or last saved as), for a document that lost an expression the
** file still holds, or one the host closed; the lists are read afresh and
** the dialogs' lists follow.  1 when a fresh document took its place (with
** no library at all when the file could not be opened again).
** libraryIncomplete stays set until a fresh document is fully listed. */
static int readLibraryAgain(void)
{
    int fresh = reopenLibrary();
    refreshDialogLists();
    return fresh;
}

void relistLibrary(void)
{
    buildExpressionLists();
    refreshDialogLists();
}

void listStoredExpression(int32_t position, const char* name)
{
    insertListEntry(position, name, 0);
    refreshDialogLists();
}

void unlistStoredExpression(int32_t position)
{
    removeListEntry(position);
    refreshDialogLists();
}

/* What the library is after a request on it failed. */
enum LibraryAfterFailure {
    libraryAsItWas = 0,   /* the host still holds it: the failure is the caller's */
    libraryReadAgain,     /* the host had closed it: read again from its file, listed whole */
    libraryLost,          /* the host had closed it, and it could not be read again whole */
};

/* Asked once a request on the library failed.  When the host had closed
** the library document, it is read again from its file and the dialogs'
** lists follow. */
static enum LibraryAfterFailure libraryRequestFailed(void)
{
    enum LibraryAfterFailure after = libraryAsItWas;
    if (libraryDocumentClosed()) {
        int fresh = readLibraryAgain();
        /* Lists cut short could miss the action's expression, or a name the
        ** action would store beside it. */
        after = fresh && !libraryIncomplete && !expressionListsShort ? libraryReadAgain
                                                                     : libraryLost;
    }
    return after;
}

/* The action once more, on the library read again: its target is where its
** name is now.  A second failure is not asked about: the library was just
** read again. */
static enum LibraryOutcome runAgain(LibraryAction action, void* context, const char* name,
                                    int32_t* at)
{
    if (name != nullptr) *at = findName(name);
    enum LibraryOutcome outcome = action(context, *at);
    return name != nullptr && outcome == actionNoTarget ? actionTargetGone : outcome;
}

enum LibraryOutcome runOnLibrary(LibraryAction action, void* context, int32_t* position)
{
    int32_t at = position != nullptr ? *position : -1;
    enum LibraryOutcome outcome = action(context, at);
    /* The target's name, kept before the library can go: the positions mean
    ** nothing in a library read again. */
    int named = outcome == actionFailedOnLibrary && at >= 0 && at < expressionNames.len;
    char* name = named ? stringDuplicate(expressionNames.val[at]) : nullptr;
    if (outcome == actionFailedOnLibrary && (!named || name != nullptr)) {
        enum LibraryAfterFailure after = libraryRequestFailed();
        if (after == libraryReadAgain) outcome = runAgain(action, context, name, &at);
        if (after == libraryLost) outcome = actionLibraryLost;
    }
    release(name);
    if (position != nullptr) *position = at;
    return outcome;
}

int libraryChangeFailed(enum LibraryChange change)
{
    int fresh = 0;
    if (change == changeReplace)
        fresh = readLibraryAgain();
    else if (libraryRequestFailed() == libraryAsItWas)
        relistLibrary();
    return fresh;
}

/* The save owed failed.  When the host closed the library, what it held
** that the file lacks went with it: the file, read again, is what there is
** now.  Read again but not whole, the lists could miss a name the window's
** expression would then be stored beside. */
static enum LibraryReadiness readinessAfterFailedSave(void)
{
    enum LibraryAfterFailure after = libraryRequestFailed();
    return after == libraryLost     ? libraryMissesExpression
           : after == libraryAsItWas ? libraryChangesUnsaved
                                     : libraryReady;
}

enum LibraryReadiness libraryReadyToChange(void)
{
    enum LibraryReadiness readiness = libraryReady;
    if (libraryIncomplete) {
        /* The library lost an expression on an earlier try: it is read from
        ** its file again before anything goes into it. */
        int fresh = readLibraryAgain();
        if (libraryIncomplete) readiness = fresh ? libraryMissesExpression : libraryNotReadAgain;
    }
    if (readiness == libraryReady && expressionListsShort) {
        /* Lists that miss some of the library could have a store add a name
        ** the rest holds: they are read whole first. */
        relistLibrary();
        if (expressionListsShort) readiness = libraryListsCut;
    }
    /* Earlier changes the library file lacks are saved before anything else
    ** goes into the library. */
    if (readiness == libraryReady && librarySavePending && !saveLibrary())
        readiness = readinessAfterFailedSave();
    return readiness;
}

void resetLibrary(void)
{
    libraryDocId = templateExpressionId = 0;
    libraryFileName[0] = 0;
    libraryIncomplete = expressionListsShort = librarySavePending = 0;
}
