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

int32_t libraryDocId;
int32_t templateExpressionId;
char    libraryFileName[256];
int32_t libraryIncomplete;
int32_t expressionListsShort;
int32_t librarySavePending;

/* Opens the first library file of the search order: the user's own copy
** first, then the shipped template.  *found tells whether one was readable;
** opened receives its name (fileNameSize bytes). */
static int32_t openLibraryFile(int* found, char* opened)
{
    static const int32_t folders[] = {PROP_DIRECTORY_89, PROP_DIRECTORY_90};
    static const FileCandidate candidates[] = {
        {"%s%cvorn.lib", PROP_DIRECTORY_89},
        {"%s%cfminit%cexprlib.tpl", PROP_DIRECTORY_90},
        {"%s%cfminit%cexprlib.tpl", PROP_DIRECTORY_89},
        {"%s%cexprlib.tpl", PROP_DIRECTORY_89},
    };
    return openFirstReadable(candidates, 4, folders, 2, found, opened);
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

int libraryDocumentClosed(void)
{
    return documentClosed(libraryDocId);
}

static int reopenLibrary(void)
{
    /* The host answers an open of a file that is open with the document it
    ** has, so the damaged one is closed first, unless the host closed it
    ** already.  Its file is what the last save wrote, or what start-up
    ** opened when none has: that file, and no other the search might find
    ** now, is read again. */
    int32_t damaged = libraryDocId;
    if (damaged != 0) {
        HostErrorMark mark = hostErrorMark();
        closeObject(damaged, 0);
        if (hostFailedSince(mark) && !libraryDocumentClosed()) {
            libraryIncomplete = 1;
            return 0;
        }
    }
    /* The edit window's expression is the library element at its place in
    ** the file, also where the file holds its name twice.  One no longer in
    ** the lists (the user deleted it) is in no file: the window's
    ** expression is a new one from now on. */
    int32_t loadedAt = findExpressionElement(loadedExpressionId);
    int32_t loadedOccurrence = loadedAt >= 0 ? nameOccurrence(loadedAt) : -1;
    int32_t reopened = openLibraryFileNamed(libraryFileName);
    /* The same id back: the close did not take, and the damaged document is
    ** still the library.  None: there is no library until a later try.  A
    ** listing cut short would put later stores out of place: it too is
    ** tried again before the next store. */
    libraryDocId = reopened;
    int fresh = reopened != 0 && reopened != damaged;
    librarySavePending = 0;
    int listed = buildExpressionLists();
    /* A walk cut short is listed again before the next store
    ** (expressionListsShort); names that could not be read, read again. */
    libraryIncomplete = !fresh || (!listed && !expressionListsShort);
    /* The fresh document has elements of its own: the edit window's
    ** expression is found again at its place, or else as the same
    ** occurrence of its name (the document may have held stores its file
    ** lacks, before it).  Never another expression of that name: only the
    ** window's own element is replaced without a question. */
    if (loadedExpressionName != nullptr) {
        int samePlace = loadedAt >= 0 && loadedAt < expressionNames.len &&
                        stringCompare(loadedExpressionName, expressionNames.val[loadedAt]) == 0;
        int32_t at = samePlace ? loadedAt : findNameOccurrence(loadedExpressionName, loadedOccurrence);
        relocateLoadedExpression(at >= 0 ? expressionIds.val[at] : 0);
    }
    return fresh;
}

int buildExpressionLists(void)
{
    HostErrorMark walk = hostErrorMark();
    int32_t flow = getId(0, libraryDocId, PROP_MAIN_FLOW);
    int32_t root = getId(libraryDocId, flow, PROP_FLOW_ROOT);
    int32_t first = getId(libraryDocId, root, PROP_FIRST_CHILD);

    int32_t count = 0;
    for (int32_t e = first ? getId(libraryDocId, first, PROP_NEXT_SIBLING) : 0; e != 0;
         e = getId(libraryDocId, e, PROP_NEXT_SIBLING))
        count++;
    int countCut = hostFailedSince(walk);

    /* A second initialisation lists the library afresh. */
    startExpressionLists(count);
    templateExpressionId = first;

    /* The counts are what the second walk fills: a step to the next sibling
    ** that fails ends the walk, and no slot is left unfilled.  A name that
    ** cannot be read, by the host or for lack of memory, leaves out that one
    ** expression, with a line on the console, rather than list a name that
    ** stands for nothing; the ones after it are still listed, in order, so a
    ** later store finds its neighbours and keeps the library sorted. */
    int32_t filled = 0, leftOut = 0;
    for (int32_t e = first ? getId(libraryDocId, first, PROP_NEXT_SIBLING) : 0;
         e != 0 && filled < count; e = getId(libraryDocId, e, PROP_NEXT_SIBLING)) {
        HostErrorMark reading = hostErrorMark();
        int exhausted = 0;
        char* name = readExpressionName(libraryDocId, e, &exhausted);
        if (hostFailedSince(reading) || exhausted) {
            leftOut++;
            release(name);
            printFormatted(nullptr,
                           "Error: the name of expression element %d cannot be read; "
                           "it is left out of the lists.\n",
                           (int)e);
            continue;
        }
        /* A name element without text lists as the empty name. */
        appendListEntry(name ? name : stringDuplicateFlags("", fatalOnFailure), e);
        filled++;
    }
    finishExpressionLists();
    /* A walk that a failed step ended early lists the library's first
    ** expressions only: a store into it could add a name the rest holds.
    ** A count that was cut short is as incomplete as a fill that was: both
    ** walks agree on a number that is not the library's. */
    expressionListsShort = countCut || filled + leftOut < count;
    return !expressionListsShort && filled == count;
}

int saveLibrary(void)
{
    /* A document that lost an expression its file holds never replaces
    ** the file. */
    if (libraryIncomplete) {
        alert(librarySaveFailedNotice, ALERT_NOTICE);
        librarySavePending = 1;
        return 0;
    }
    char separator = platformSeparator();
    HostErrorMark asking = hostErrorMark();
    char* directory89 = getString(0, 0, PROP_DIRECTORY_89);
    /* Without the folder the name would be "\vorn.lib", relative to the
    ** drive, which no start-up reads: what was stored waits in the library
    ** document for a save that can name the user's copy. */
    int known = !hostFailedSince(asking) && directory89 != nullptr && directory89[0] != 0;
    char name[fileNameSize];
    int fits = known && formatFileName(name, "%s%cvorn.lib", directory89, separator);
    release(directory89);

    PropertyValueList params = makeDefaultSaveParams();
    int32_t savedId = 0;
    /* A name that does not fit is not saved under a cut name. */
    if (fits) {
        PropertyValueList* returned = nullptr;
        HostErrorMark mark = hostErrorMark();
        savedId = saveDocument(libraryDocId, name, &params, &returned);
        if (hostFailedSince(mark)) savedId = 0;
        freePropertyValueList(returned);
    }
    freePropertyValueList(&params);

    librarySavePending = savedId == 0;
    if (savedId == 0) {
        alert(librarySaveFailedNotice, ALERT_NOTICE);
        return 0;
    }
    libraryDocId = savedId;
    rememberLibraryFile(name);
    return 1;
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

enum LibraryAfterFailure libraryRequestFailed(void)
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

enum LibraryReadiness libraryReadyToChange(void)
{
    if (libraryIncomplete) {
        /* The library lost an expression on an earlier try: it is read from
        ** its file again before anything goes into it. */
        int fresh = readLibraryAgain();
        if (libraryIncomplete) return fresh ? libraryMissesExpression : libraryNotReadAgain;
    }
    if (expressionListsShort) {
        /* Lists that miss some of the library could have a store add a name
        ** the rest holds: they are read whole first. */
        relistLibrary();
        if (expressionListsShort) return libraryListsCut;
    }
    /* Earlier changes the library file lacks are saved before anything else
    ** goes into the library.  When the host closed the library, what it held
    ** that the file lacks went with it: the file is what there is now. */
    if (librarySavePending && !saveLibrary()) {
        enum LibraryAfterFailure after = libraryRequestFailed();
        /* Read again from its file, but not whole: the lists could miss a
        ** name the window's expression would then be stored beside. */
        if (after == libraryLost) return libraryMissesExpression;
        if (after == libraryAsItWas) return libraryChangesUnsaved;
    }
    return libraryReady;
}

void resetLibrary(void)
{
    libraryDocId = templateExpressionId = 0;
    libraryFileName[0] = 0;
    libraryIncomplete = expressionListsShort = librarySavePending = 0;
}
