/* Notifications and the user's actions on documents.
**
** A host function run on the active document (typing is function 3570 with
** the typed text): with notification 42 on, the module is told first and an
** answer of -10001 cancels the function; a function not cancelled is carried
** out (typed text goes into the document at its selection; other functions
** have no effect on the simulated document) and then 43 is sent when on.
** What is on screen while the host carries a function out (after 42, before
** 43) is kept in simNotifications.runs: a module that shows a document on 42
** and hides it on 43 is seen there with the document shown.
** A mouse action sends 44 when on (-10001 cancels it), and nothing else.
** The user saving a document sends 5 with the name it is saved under (its
** own for a plain save), closing it sends 11 with its name; -10001 cancels
** the save or the close.  Saves and closes the module requests itself send
** nothing.
**
** State owned here: simNotifications.
*/
#ifndef TESSIVAR_HOSTSIM_HOST_NOTIFICATIONS_H
#define TESSIVAR_HOSTSIM_HOST_NOTIFICATIONS_H

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#define SIM_NOTIFICATION_LIMIT 256   /* codes 1 .. 255 can be requested */

/* An open document as it stood while a host function ran. */
struct SimDocumentOnScreen {
    int32_t     id;
    std::string name;
    bool        shown;        /* property 110 */
};

/* One host function the host carried out (a cancelled one is not). */
struct SimFunctionRun {
    int32_t function;
    int32_t document;         /* the active document it ran on; 0 for none */
    std::vector<SimDocumentOnScreen> documents;   /* every open document */
};

struct SimNotificationStore {
    bool on[SIM_NOTIFICATION_LIMIT];
    std::vector<SimFunctionRun> runs;   /* in the order they ran */
};

extern SimNotificationStore simNotifications;

void simResetNotifications(void);
bool simNotificationOn(int32_t code);

/* Each returns true when the action was carried out, false when the module
** cancelled it (or there was nothing to act on). */
bool simUserFunction(int32_t function, const char* text = nullptr);
bool simUserTypeText(const char* text);
bool simUserMouseAction(int32_t function);
/* name: save under another name (a Windows path); null for the document's
** own.  failure, when given, gets the write's error code when the file
** could not be written, and SIM_OK otherwise (saved, or cancelled). */
bool simUserSaveDocument(int32_t docId, const char* name = nullptr, int32_t* failure = nullptr);
/* mayClose, when given, is asked once the module has let the close go on,
** as the host asks whether to save a document with unsaved changes; false
** keeps the document open (the user cancelled). */
bool simUserCloseDocument(int32_t docId, const std::function<bool(int32_t docId)>& mayClose = nullptr);
/* The document has changes its file lacks (changed since it was read or
** last written). */
bool simDocumentChanged(int32_t docId);

#endif
