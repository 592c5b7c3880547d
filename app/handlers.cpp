/* The application's handlers.  Start-up, commands, dialogs and notifications
** arrive with the application itself; until then each one does nothing. */
#include "app/handlers.h"

void initializeClient(int32_t) {}
void handleCommand(int32_t) {}
void handleDialogEvent(int32_t, int32_t, int32_t) {}
void handleNotification(int32_t, int32_t, const char*, int32_t) {}
