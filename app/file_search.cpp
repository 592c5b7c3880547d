/* Finding and opening the module's files. */
#include "app/file_search.h"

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

/* The open parameters the library and the edit template need, by the
** host's code, with their values.  What each one means is the host's own
** affair: these are the values these documents have always been opened
** with, and the host gives the document's id back with them. */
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

/* The host's open: a failed one counts as no document, whatever id came
** with it. */
static int32_t openNamed(const char* name, const PropertyValueList* params)
{
    PropertyValueList* returned = nullptr;
    HostErrorMark mark = hostErrorMark();
    int32_t docId = openDocument(name, params, &returned);
    freePropertyValueList(returned);
    return hostFailedSince(mark) ? 0 : docId;
}

enum { mostFolders = 4 };

int32_t openFirstReadable(const FileCandidate* candidates, int count, const int32_t* folders,
                          int folderCount, int* found, char* opened)
{
    char separator = platformSeparator();
    PropertyValueList params = makeLibraryOpenParams();
    char* directories[mostFolders] = {};
    if (folderCount > mostFolders) folderCount = mostFolders;
    for (int f = 0; f < folderCount; f++) directories[f] = getString(0, 0, folders[f]);

    int32_t docId = 0;
    *found = 0;
    for (int i = 0; i < count && !*found; i++) {
        const char* directory = nullptr;
        for (int f = 0; f < folderCount; f++)
            if (folders[f] == candidates[i].folder) directory = directories[f];
        char name[fileNameSize];
        if (!formatFileName(name, candidates[i].format, directory, separator)) continue;
        if (!fileIsReadable(name)) continue;
        *found = 1;
        if (opened != nullptr) stringCopyBounded(opened, name, fileNameSize);
        docId = openNamed(name, &params);
    }

    for (int f = 0; f < folderCount; f++) release(directories[f]);
    freePropertyValueList(&params);
    return docId;
}

int32_t openLibraryFileNamed(const char* name)
{
    if (name[0] == 0 || !fileIsReadable(name)) return 0;
    PropertyValueList params = makeLibraryOpenParams();
    int32_t docId = openNamed(name, &params);
    freePropertyValueList(&params);
    return docId;
}
