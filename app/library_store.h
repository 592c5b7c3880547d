/* The expression library: finding, opening, listing, looking up and saving
** it, and the one-element selection that copies and deletes start from
** (with the places at an element's end and just inside its text). */
#ifndef TESSIVAR_APP_LIBRARY_STORE_H
#define TESSIVAR_APP_LIBRARY_STORE_H

#include <stdint.h>

#include "host/value_records.h"

/* File-name buffers: a candidate, save or template name holds at most 255
** characters; one that would not fit is refused, never cut. */
enum { fileNameSize = 256 };

/* Formats one file name into a fileNameSize buffer.  A name that would not
** fit is refused: the buffer is left empty and 0 comes back. */
int     formatFileName(char* name, const char* format, const char* directory, char separator);
char    platformSeparator(void);
/* A candidate file: its name's format and the directory formatted into it
** (with the separator once or twice after it). */
struct FileCandidate {
    const char* format;
    const char* directory;
};
/* Opens the first readable candidate, in order, with the open list.  *found
** tells whether one was readable; the document id, or 0 when none was or
** the host could not open it.  opened, when not null, receives the name of
** the one opened (fileNameSize bytes). */
int32_t openFirstReadable(const FileCandidate* candidates, int count, char separator,
                          const PropertyValueList* params, int* found, char* opened);
int     fileIsReadable(const char* name);
/* The default open list with the six values the library and the edit
** template are opened with.  The caller frees it. */
PropertyValueList makeLibraryOpenParams(void);
int32_t openLibrary(void);
/* Closes the library document and opens its file again (the one it was
** read from or last saved as), for a document that lost an expression the
** file still holds, or one the host closed; the lists are read afresh.  1
** when a fresh document took its place (with no library at all when the
** file could not be opened again).  libraryIncomplete stays set until a
** fresh document is fully listed. */
int     reopenLibrary(void);
/* Asked after a request on the library failed: 1 when the host closed the
** library document (it no longer gives its name).  lastHostError keeps
** what it held. */
int     libraryDocumentClosed(void);
/* 1 when every expression of the library is listed. */
int     buildExpressionLists(void);
/* The name of an expression element (its first child's text), a copy the
** caller frees; null when the name element has no text.  The reading form
** also tells a name that is there but could not be copied for lack of
** memory: *exhausted becomes 1 (and is otherwise left as it was). */
char*   expressionName(int32_t docId, int32_t element);
char*   readExpressionName(int32_t docId, int32_t element, int* exhausted);
/* Writes the library as the user's copy; 1 when saved.  A failure is told
** to the user and leaves librarySavePending set. */
int     saveLibrary(void);
void    selectElement(int32_t docId, int32_t element);
/* The place just inside an element's text: where a typed name goes. */
TextLocation insideElement(int32_t docId, int32_t element);
/* Makes the end of the element (after its last child) the document's
** element selection. */
void selectEndOf(int32_t docId, int32_t element);

#endif
