/* The application's four handlers, called by the entry points. */
#ifndef TESSIVAR_APP_HANDLERS_H
#define TESSIVAR_APP_HANDLERS_H

#include <stdint.h>

void initializeClient(int32_t code);
void handleCommand(int32_t command);
void handleDialogEvent(int32_t dialogCode, int32_t itemNumber, int32_t extra);
void handleNotification(int32_t notification, int32_t objectId, const char* text,
                        int32_t number);

#endif
