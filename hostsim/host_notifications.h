/* Notifications and the user's actions on documents.
**
** A host function run on the active document (typing is function 3570 with
** the typed text): with notification 42 on, the module is told first and an
** answer of -10001 cancels the function; a function not cancelled is carried
** out (typed text goes into the document at its selection; other functions
** have no effect on the simulated document) and then 43 is sent when on.
** A mouse action sends 44 when on (-10001 cancels it), and nothing else.
** The user saving a document sends 5, closing it sends 11, each with the
** document's name; -10001 cancels the save or the close.  Saves and closes
** the module requests itself send nothing.
**
** State owned here: simNotifications.
*/
#ifndef TESSIVAR_HOSTSIM_HOST_NOTIFICATIONS_H
#define TESSIVAR_HOSTSIM_HOST_NOTIFICATIONS_H

#include <stdint.h>

#define SIM_NOTIFICATION_LIMIT 256   /* codes 1 .. 255 can be requested */

struct SimNotificationStore {
    bool on[SIM_NOTIFICATION_LIMIT];
};

extern SimNotificationStore simNotifications;

void simResetNotifications(void);
bool simNotificationOn(int32_t code);

/* Each returns true when the action was carried out, false when the module
** cancelled it (or there was nothing to act on). */
bool simUserFunction(int32_t function, const char* text = nullptr);
bool simUserTypeText(const char* text);
bool simUserMouseAction(int32_t function);
bool simUserSaveDocument(int32_t docId);
bool simUserCloseDocument(int32_t docId);

#endif
