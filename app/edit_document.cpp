/* Whether the host closed a document of the module's (the edit document, the
** library) under it. */
#include "app/edit_document.h"

#include "app/app_state.h"
#include "host/host_codes.h"
#include "host/host_requests.h"
#include "support/memory.h"

int documentClosed(int32_t docId)
{
    if (docId == 0) return 0;
    /* Every document the host holds has a name; a closed one's id names
    ** nothing. */
    int32_t latched = lastHostError;
    lastHostError = 0;
    char* name = getString(0, docId, PROP_NAME);
    int closed = lastHostError != 0;
    release(name);
    lastHostError = latched;
    return closed;
}

int editDocumentClosed(void)
{
    return documentClosed(editDocId);
}
