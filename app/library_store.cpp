/* The expression library: one host document, opened invisibly at start-up
** and kept open.  Its main flow's root holds the blank template expression,
** then the expressions in ascending byte order of their names; each
** expression holds a name element, then a body element. */
#include "app/library_store.h"
#include "app/notices.h"

#include "app/app_state.h"
#include "app/edit_document.h"
#include "app/expression_lists.h"
#include "host/host_codes.h"
#include "host/host_requests.h"
#include "host/param_lists.h"
#include "support/channels.h"
#include "support/format.h"
#include "support/memory.h"
#include "support/paths.h"
#include "support/strings.h"

/* Platform names the host reports (session property 47) and the character
** that joins directory and file names on each.  Anything else gets '/'. */
static const struct {
    const char* platform;
    char        separator;
} separatorTable[] = {
    {"X Windows", '/'},
    {"Macintosh", ':'},
    {"MSWindows", '\\'},
};

char platformSeparator(void)
{
    char* platform = getString(0, 0, PROP_PLATFORM_NAME);
    char separator = '/';
    for (const auto& entry : separatorTable)
        if (stringCompare(platform, entry.platform) == 0) {
            separator = entry.separator;
            break;
        }
    release(platform);
    return separator;
}

int fileIsReadable(const char* name)
{
    PathName* path = createPath(name, nullptr, 0);
    if (path == nullptr) return 0;
    FileChannel* channel = openChannel(path, "r");
    int readable = channel != nullptr;
    if (channel != nullptr) closeChannel(channel);
    freePath(path);
    return readable;
}

/* Open-parameter code and the value the library and edit template need. */
static const struct {
    int32_t code;
    int32_t value;
} libraryOpenChanges[] = {
    {5, 0}, {15, 3}, {14, 3}, {23, 1}, {22, 1}, {28, 1},
};

PropertyValueList makeLibraryOpenParams(void)
{
    PropertyValueList params = makeDefaultOpenParams();
    for (const auto& change : libraryOpenChanges) {
        int position = findProperty(&params, change.code);
        /* -4 only for a list that could not be allocated at all. */
        if (position >= 0) params.val[position].value.payload[0] = change.value;
    }
    return params;
}

int formatFileName(char* name, const char* format, const char* directory, char separator)
{
    int length = formatStringBounded(name, fileNameSize, format, directory, separator,
                                     separator);
    if (length < 0 || length >= fileNameSize) {
        name[0] = 0;
        return 0;
    }
    return 1;
}

int32_t openFirstReadable(const FileCandidate* candidates, int count, char separator,
                          const PropertyValueList* params, int* found, char* opened)
{
    *found = 0;
    for (int i = 0; i < count; i++) {
        char name[fileNameSize];
        if (!formatFileName(name, candidates[i].format, candidates[i].directory, separator))
            continue;
        if (!fileIsReadable(name)) continue;
        *found = 1;
        if (opened != nullptr) stringCopyBounded(opened, name, fileNameSize);
        PropertyValueList* returned = nullptr;
        lastHostError = 0;
        int32_t docId = openDocument(name, params, &returned);
        freePropertyValueList(returned);
        /* A failed open counts as no document, whatever id came with it. */
        return lastHostError != 0 ? 0 : docId;
    }
    return 0;
}

/* Opens the first library file of the search order: the user's own copy
** first, then the shipped template.  *found tells whether one was readable;
** opened receives its name (fileNameSize bytes). */
static int32_t openLibraryFile(int* found, char* opened)
{
    char separator = platformSeparator();
    PropertyValueList params = makeLibraryOpenParams();
    char* directory89 = getString(0, 0, PROP_DIRECTORY_89);
    char* directory90 = getString(0, 0, PROP_DIRECTORY_90);

    const FileCandidate candidates[] = {
        {"%s%cvorn.lib", directory89},
        {"%s%cfminit%cexprlib.tpl", directory90},
        {"%s%cfminit%cexprlib.tpl", directory89},
        {"%s%cexprlib.tpl", directory89},
    };
    int32_t docId = openFirstReadable(candidates, 4, separator, &params, found, opened);

    release(directory89);
    release(directory90);
    freePropertyValueList(&params);
    return docId;
}

/* The library's file is now name: a library read again is read from it. */
static void rememberLibraryFile(const char* name)
{
    static_assert(sizeof libraryFileName == fileNameSize, "a file name fits");
    stringCopyBounded(libraryFileName, name, fileNameSize);
}

int32_t openLibrary(void)
{
    int found = 0;
    char opened[fileNameSize] = "";
    int32_t docId = openLibraryFile(&found, opened);
    /* A second initialisation may be handed back the document the module
    ** holds, with whatever it holds that its file lacks: that document's
    ** file and unsaved changes stay as they were known.  Handed another
    ** document, or none, while the one held has stores its file lacks (a
    ** save failed), the held one stays the library: the stores live only
    ** there, and the next store saves them. */
    int32_t held = libraryDocId;
    int keepHeld = held != 0 && docId != held && librarySavePending && !libraryDocumentClosed();
    if (docId != 0 && docId != held && !keepHeld) rememberLibraryFile(opened);
    if (!found)
        alert(noLibraryNotice, ALERT_NOTICE);
    if (docId == 0) {
        alert(libraryNotOpenedNotice, ALERT_NOTICE);
        bailOut();
    }
    return keepHeld ? held : docId;
}

int libraryDocumentClosed(void)
{
    return documentClosed(libraryDocId);
}

/* Opens the library's own file again, as it was opened first. */
static int32_t openLibraryFileAgain(void)
{
    if (libraryFileName[0] == 0 || !fileIsReadable(libraryFileName)) return 0;
    PropertyValueList params = makeLibraryOpenParams();
    PropertyValueList* returned = nullptr;
    lastHostError = 0;
    int32_t docId = openDocument(libraryFileName, &params, &returned);
    if (lastHostError != 0) docId = 0;
    freePropertyValueList(returned);
    freePropertyValueList(&params);
    return docId;
}

int reopenLibrary(void)
{
    /* The host answers an open of a file that is open with the document it
    ** has, so the damaged one is closed first, unless the host closed it
    ** already.  Its file is what the last save wrote, or what start-up
    ** opened when none has: that file, and no other the search might find
    ** now, is read again. */
    int32_t damaged = libraryDocId;
    if (damaged != 0) {
        lastHostError = 0;
        closeObject(damaged, 0);
        if (lastHostError != 0 && !libraryDocumentClosed()) {
            libraryIncomplete = 1;
            return 0;
        }
    }
    int32_t reopened = openLibraryFileAgain();
    /* The same id back: the close did not take, and the damaged document is
    ** still the library.  None: there is no library until a later try.  A
    ** listing cut short would put later stores out of place: it too is
    ** tried again before the next store. */
    libraryDocId = reopened;
    int fresh = reopened != 0 && reopened != damaged;
    librarySavePending = 0;
    int listed = buildExpressionLists();
    libraryIncomplete = !fresh || !listed;
    /* The fresh document has elements of its own: the edit window's
    ** expression is found again as the first of its name. */
    if (loadedExpressionName != nullptr) {
        int32_t at = findName(loadedExpressionName);
        loadedExpressionId = at >= 0 ? expressionIds.val[at] : 0;
    }
    return fresh;
}

char* readExpressionName(int32_t docId, int32_t element, int* exhausted)
{
    int32_t nameElement = getId(docId, element, PROP_FIRST_CHILD);
    /* Whether the host gave the items is told by this request alone; the
    ** latch keeps what it held when it did. */
    int32_t latched = lastHostError;
    lastHostError = 0;
    TextItemList items = getText(docId, nameElement, 1);
    int answered = lastHostError == 0;
    if (answered) lastHostError = latched;
    char* name = nullptr;
    /* A copy of the host's items always has a block, and a copied string
    ** item always a string (a null one copies as empty): a null in their
    ** place is memory that ran out.  The host is asked for string items
    ** only; an item of another kind carries no string to read. */
    if (answered && items.val == nullptr) {
        *exhausted = 1;
    } else if (items.val != nullptr && items.len > 0 && items.val[0].dataType == 1) {
        if (items.val[0].value.string != nullptr) name = stringDuplicate(items.val[0].value.string);
        if (name == nullptr) *exhausted = 1;
    }
    freeTextItemList(&items);
    return name;
}

char* expressionName(int32_t docId, int32_t element)
{
    int exhausted = 0;
    return readExpressionName(docId, element, &exhausted);
}

int buildExpressionLists(void)
{
    lastHostError = 0;
    int32_t flow = getId(0, libraryDocId, PROP_MAIN_FLOW);
    int32_t root = getId(libraryDocId, flow, PROP_FLOW_ROOT);
    int32_t first = getId(libraryDocId, root, PROP_FIRST_CHILD);

    int32_t count = 0;
    for (int32_t e = first ? getId(libraryDocId, first, PROP_NEXT_SIBLING) : 0; e != 0;
         e = getId(libraryDocId, e, PROP_NEXT_SIBLING))
        count++;
    int countCut = lastHostError != 0;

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
        lastHostError = 0;
        int exhausted = 0;
        char* name = readExpressionName(libraryDocId, e, &exhausted);
        if (lastHostError != 0 || exhausted) {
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
    ** expressions only: a store into it could add a name the rest holds. */
    expressionListsShort = countCut || filled + leftOut < count;
    return filled == count;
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
    lastHostError = 0;
    char* directory89 = getString(0, 0, PROP_DIRECTORY_89);
    /* Without the folder the name would be "\vorn.lib", relative to the
    ** drive, which no start-up reads: what was stored waits in the library
    ** document for a save that can name the user's copy. */
    int known = lastHostError == 0 && directory89 != nullptr && directory89[0] != 0;
    char name[fileNameSize];
    int fits = known && formatFileName(name, "%s%cvorn.lib", directory89, separator);
    release(directory89);

    PropertyValueList params = makeDefaultSaveParams();
    int32_t savedId = 0;
    /* A name that does not fit is not saved under a cut name. */
    if (fits) {
        PropertyValueList* returned = nullptr;
        lastHostError = 0;
        savedId = saveDocument(libraryDocId, name, &params, &returned);
        if (lastHostError != 0) savedId = 0;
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

void selectElement(int32_t docId, int32_t element)
{
    int32_t parent = getId(docId, element, PROP_PARENT);
    int32_t next = getId(docId, element, PROP_NEXT_SIBLING);
    ElementRange range = {{parent, element, 0}, {parent, next, 0}};
    setElementRange(0, docId, PROP_ELEMENT_SELECTION, &range);
}

void selectEndOf(int32_t docId, int32_t element)
{
    ElementRange end = {{element, 0, 0}, {element, 0, 0}};
    setElementRange(0, docId, PROP_ELEMENT_SELECTION, &end);
}

TextLocation insideElement(int32_t docId, int32_t element)
{
    TextRange range = getTextRange(docId, element, PROP_ELEMENT_TEXT_RANGE);
    /* The offset is the host's to give: one past the largest wraps round
    ** (and the host refuses it) rather than overflow. */
    return TextLocation{range.begin.objectId, (int32_t)((uint32_t)range.begin.offset + 1u)};
}
