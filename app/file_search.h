/* Finding and opening the module's files: the library and the edit
** template are each the first readable one of a list of candidate names,
** built from the folders the host reports. */
#ifndef TESSIVAR_APP_FILE_SEARCH_H
#define TESSIVAR_APP_FILE_SEARCH_H

#include <stdint.h>

#include "host/value_records.h"

/* File-name buffers: a candidate, save or template name holds at most 255
** characters; one that would not fit is refused, never cut. */
enum { fileNameSize = 256 };

/* Formats one file name into a fileNameSize buffer.  A name that would not
** fit is refused: the buffer is left empty and 0 comes back. */
int     formatFileName(char* name, const char* format, const char* directory, char separator);
char    platformSeparator(void);
/* A candidate file: its name's format and the host folder formatted into it
** (a session property; the separator follows it once or twice). */
struct FileCandidate {
    const char* format;
    int32_t     folder;
};
/* Opens the first readable candidate, in order, with the open list the
** library and the edit template are opened with.  The folders are asked of
** the host once each, in the order given (every candidate's folder is one
** of them, at most four).  *found tells whether one was readable; the
** document id, or 0 when none was or the host could not open it.  opened,
** when not null, receives the name of the one opened (fileNameSize bytes). */
int32_t openFirstReadable(const FileCandidate* candidates, int count, const int32_t* folders,
                          int folderCount, int* found, char* opened);
/* Opens the one file of that name as the library is opened; 0 when it
** cannot be read or the host could not open it. */
int32_t openLibraryFileNamed(const char* name);
int     fileIsReadable(const char* name);
/* The default open list with the six values the library and the edit
** template are opened with.  The caller frees it. */
PropertyValueList makeLibraryOpenParams(void);

#endif
