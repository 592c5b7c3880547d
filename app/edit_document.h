/* Whether the edit document is still there.  The module never closes it,
** but the host can: after a Save As renamed it, notifications 5 and 11 no
** longer carry the name the module knows, and once notification 11 is off
** (it has been handled once), the user's close goes through. */
#ifndef TESSIVAR_APP_EDIT_DOCUMENT_H
#define TESSIVAR_APP_EDIT_DOCUMENT_H

/* Asked after a request on the edit document failed: 1 when the document
** is gone (the host no longer gives its name), 0 when it is there, or when
** there is no edit document.  lastHostError keeps what it held. */
int editDocumentClosed(void);

#endif
