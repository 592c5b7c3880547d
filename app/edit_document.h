/* Whether the module's documents are still there.  The module never closes
** the edit document, but the host can: after a Save As renamed it,
** notifications 5 and 11 no longer carry the name the module knows, and once
** notification 11 is off (it has been handled once), the user's close goes
** through.  The library the host can close too, by a "close all". */
#ifndef TESSIVAR_APP_EDIT_DOCUMENT_H
#define TESSIVAR_APP_EDIT_DOCUMENT_H

#include <stdint.h>

/* Asked after a request on a document failed: 1 when the document is gone
** (the host no longer gives its name), 0 when it is there, or for id 0.
** lastHostError keeps what it held. */
int documentClosed(int32_t docId);
/* The same of the edit document. */
int editDocumentClosed(void);

#endif
