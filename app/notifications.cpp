/* Host notifications: the document-closing and window handling first, then
** the Quick Insert step, for every notification. */
#include "app/handlers.h"
#include "app/quick_insert.h"

/* Notifications 5 and 11 about the edit document, and host function 2314,
** are handled here once the edit window exists; until then only the Quick
** Insert step runs. */
static void handleDocumentNotification(int32_t, const char*, int32_t) {}

void handleNotification(int32_t notification, int32_t, const char* text, int32_t function)
{
    handleDocumentNotification(notification, text, function);
    quickInsertStep(text, function);
}
