/* Quick Insert.  Command 776 puts the active document into a picking mode
** shown on its status line as "Exp: " and the candidate's name; the host then
** reports the user's keys as notifications with a host function code. */
#include "app/quick_insert.h"

#include "app/app_state.h"
#include "app/insert.h"
#include "app/library_store.h"
#include "host/host_codes.h"
#include "host/host_requests.h"
#include "support/format.h"
#include "support/memory.h"
#include "support/strings.h"

/* The status line text is built in a 256-byte buffer; a longer name is shown
** cut to what fits. */
enum { statusTextSize = 256 };

static void showStatus(const char* text)
{
    setString(0, quickDocId, PROP_STATUS_LINE, text);
}

/* "Exp: " and the candidate's name, or "Exp: " alone when there is none. */
static void showCandidate(void)
{
    char status[statusTextSize];
    const char* name = nullptr;
    if (quickIndex >= 0 && quickIndex < expressionNames.len) name = expressionNames.val[quickIndex];
    formatStringBounded(status, statusTextSize, "Exp: %s", name);
    showStatus(status);
}

static void replaceTyped(const char* text)
{
    release(quickTyped);
    quickTyped = stringDuplicate(text);
}

void startQuickInsert(void)
{
    /* Without an active document nothing changes: a mode already running
    ** keeps its document and its status line. */
    int32_t doc = getId(0, 0, PROP_ACTIVE_DOCUMENT);
    if (doc == 0) return;
    quickDocId = doc;
    quickInsertActive = 1;
    quickIndex = -1;
    release(quickTyped);
    quickTyped = nullptr;
    showStatus("Exp: ");
    requestNotification(NOTE_FUNCTION_BEFORE, 1);
    requestNotification(NOTE_MOUSE_ACTION, 1);
}

/* Ending the mode turns off only notification 44: notification 42 was on
** before Quick Insert began (start-up turns it on for the edit window's
** handling of host function 2314) and must stay on for that. */
static void endQuickInsert(void)
{
    quickInsertActive = 0;
    requestNotification(NOTE_MOUSE_ACTION, 0);
    showStatus("");
}

void quickNext(void)
{
    /* With no names there is no candidate to step to. */
    if (expressionNames.len <= 0) {
        quickIndex = -1;
    } else {
        quickIndex++;
        if (quickIndex >= expressionNames.len || quickIndex < 0) quickIndex = 0;
    }
    showCandidate();
}

void quickPrevious(void)
{
    if (expressionNames.len <= 0) {
        quickIndex = -1;
    } else {
        quickIndex--;
        if (quickIndex < 0 || quickIndex >= expressionNames.len) quickIndex = expressionNames.len - 1;
    }
    showCandidate();
}

void quickType(const char* text)
{
    if (text == nullptr) return;
    for (int pass = 0; pass < 2; pass++) {
        if (quickIndex == -1) {
            int32_t j = findByPrefix(text);
            if (j == -1) return;
            replaceTyped(text);
            quickIndex = j;
            showCandidate();
            return;
        }
        if (quickTyped != nullptr && text[0] == quickTyped[0]) {
            /* The same first byte again steps on while the next name begins
            ** with it too. */
            if (quickIndex < expressionNames.len - 1 &&
                expressionNames.val[quickIndex + 1][0] == text[0]) {
                quickIndex++;
                replaceTyped(text);
                showCandidate();
                return;
            }
            showStatus("Exp: ");
            quickIndex = -1;
            release(quickTyped);
            quickTyped = nullptr;
        } else {
            showStatus("Exp: ");
            quickIndex = -1;
            replaceTyped(text);
        }
    }
}

void quickInsertStep(const char* text, int32_t function)
{
    if (!quickInsertActive) return;
    switch (function) {
    case FN_TYPED_TEXT:
        quickType(text);
        setCallbackReturn(ANSWER_CANCEL_ACTION);
        break;
    case FN_INSERT:
        insertExpression(quickIndex);
        endQuickInsert();
        setCallbackReturn(ANSWER_CANCEL_ACTION);
        break;
    case FN_IGNORED:
        break;
    case FN_NEXT_1:
    case FN_NEXT_2:
        quickNext();
        setCallbackReturn(ANSWER_CANCEL_ACTION);
        break;
    case FN_PREVIOUS_1:
    case FN_PREVIOUS_2:
        quickPrevious();
        setCallbackReturn(ANSWER_CANCEL_ACTION);
        break;
    default:
        endQuickInsert();
        break;
    }
}
