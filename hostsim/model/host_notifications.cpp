/* Notifications, and the user's actions on documents that send them. */
#include "hostsim/model/host_notifications.h"

#include <string.h>

#include "hostsim/model/host_catalogue.h"
#include "hostsim/model/host_documents.h"
#include "hostsim/model/host_errors.h"
#include "hostsim/model/host_module.h"
#include "hostsim/model/host_state.h"

// Plays the user's actions on documents and lets the module cancel them. An action checks through
// simNotificationOn whether its code was requested, calls simNotify, and stops when the answer is
// CANCEL. simUserFunction surrounds the work with two notifications: 42 before, then the typing
// and the record of the run, then 43. The request flags, set by simOpRequestNotification, and the
// recorded runs share simNotifications.
SimNotificationStore simNotifications;

namespace {

const int32_t CANCEL = -10001;          /* the module dealt with it: do not go on */
const int32_t FUNCTION_TYPED_TEXT = 3570;

/* Typed text replaces a non-empty selection and leaves the insertion point
** after it; without a selection the keys go nowhere. */
void typeInto(int32_t docId, const char* text)
{
    SimDocument* doc = simDocument(docId);
    int32_t begin = 0, end = 0;
    // The order matters: the document is checked for null before its selection is read.
    if (doc == nullptr || text == nullptr || !simSelectionOffsets(doc, &begin, &end)) return;
    /* Keys that can put no text there change nothing: the selection they
    ** would have replaced stays. */
    if (*text != 0 && !simTextPlaceAt(doc, begin)) {
        simNote("typed text has no place at offset " + std::to_string(begin) + "; the document is unchanged");
        return;
    }
    // An insertion point has begin equal to end and skips the deletion. When deleting fails,
    // nothing is typed and the selection is left alone.
    if (begin < end && simDeleteRange(doc, begin, end) != SIM_OK) return;
    int32_t after = begin;
    if (simInsertText(doc, begin, text, &after) != SIM_OK) {
        simNote("typed text has no place at offset " + std::to_string(begin));
        // The selected text is already gone at this point, so the insertion point goes where it
        // began.
        after = begin;
    }
    doc->selection = SimSelection{SIM_SEL_TEXT, after, after, ElementRange{}};
}

/* What the user sees while the host carries the function out. */
void recordRun(int32_t function, int32_t docId)
{
    // Names and visibility are copied, so what the module does on 43 does not alter the record.
    SimFunctionRun run{function, docId, {}};
    for (const SimDocument& doc : simDocs.documents)
        if (doc.open) run.documents.push_back(SimDocumentOnScreen{doc.id, doc.name, doc.visible != 0});
    simNotifications.runs.push_back(run);
}

}  // namespace

void simResetNotifications(void)
{
    simNotifications = SimNotificationStore{};
}

bool simNotificationOn(int32_t code)
{
    // The range check comes before the indexing: 0 and 256 give false without touching the array.
    return code > 0 && code < SIM_NOTIFICATION_LIMIT && simNotifications.on[code];
}

void simOpRequestNotification(SimCall* call)
{
    int32_t code = simArgInt(call, 0);
    if (code <= 0 || code >= SIM_NOTIFICATION_LIMIT) {
        call->error = SIM_ERR_BAD_VALUE;
        return;
    }
    simNotifications.on[code] = simArgInt(call, 1) != 0;
}

bool simUserFunction(int32_t function, const char* text)
{
    // Read once, so 42, the run and 43 name the same document even if the module activates another
    // one during 42.
    int32_t docId = simActiveDocument();
    if (simNotificationOn(42) && simNotify(42, docId, text, function) == CANCEL) return false;
    if (function == FUNCTION_TYPED_TEXT) typeInto(docId, text);
    recordRun(function, docId);
    // The flag is tested after the function has run, so a request made during 42 counts. The
    // answer to 43 is not used.
    if (simNotificationOn(43)) simNotify(43, docId, text, function);
    return true;
}

bool simUserTypeText(const char* text)
{
    return simUserFunction(FUNCTION_TYPED_TEXT, text);
}

bool simUserMouseAction(int32_t function)
{
    int32_t docId = simActiveDocument();
    return !(simNotificationOn(44) && simNotify(44, docId, nullptr, function) == CANCEL);
}

bool simUserSaveDocument(int32_t docId, const char* saveAs, int32_t* failure)
{
    if (failure != nullptr) *failure = SIM_OK;
    SimDocument* doc = simDocument(docId);
    if (doc == nullptr) return false;
    // The name is copied, and after the notification the document is reached by its id again, not
    // through doc.
    std::string name = saveAs != nullptr ? saveAs : doc->name;
    if (simNotificationOn(5) && simNotify(5, docId, name.c_str(), 0) == CANCEL) return false;
    int32_t code = simSaveDocumentFile(docId, name);
    if (failure != nullptr) *failure = code;
    return code == SIM_OK;
}

bool simUserCloseDocument(int32_t docId, const std::function<bool(int32_t docId)>& mayClose)
{
    SimDocument* doc = simDocument(docId);
    if (doc == nullptr) return false;
    // Copied because the module may change or close the document while it handles the
    // notification.
    std::string name = doc->name;
    if (simNotificationOn(11) && simNotify(11, docId, name.c_str(), 0) == CANCEL) return false;
    // An empty mayClose counts as consent.
    if (mayClose && !mayClose(docId)) return false;
    if (simDocument(docId) == nullptr) return true;   /* gone while the user was asked */
    simCloseDocument(docId);
    return true;
}

bool simDocumentChanged(int32_t docId)
{
    const SimDocument* doc = simDocument(docId);
    // A document that does not exist counts as unchanged.
    return doc != nullptr && doc->version != doc->savedVersion;
}
