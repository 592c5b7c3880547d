/* Quick Insert.  Command 776 puts the active document into a picking mode
** shown on its status line as "Exp: " and the candidate's name; the host then
** reports the user's keys as notifications with a host function code. */
#include "app/quick_insert.h"

#include "app/expression_lists.h"
#include "app/insert.h"
#include "host/host_codes.h"
#include "host/host_requests.h"
#include "support/format.h"
#include "support/memory.h"
#include "support/strings.h"

int32_t quickDocId;
int32_t quickInsertActive;
int32_t quickIndex = -1;
char*   quickName;
char*   quickTyped;

/* The status line text is built in a 256-byte buffer; a longer name is shown
** cut to what fits. */
enum { statusTextSize = 256 };

/* The status line while picking: the prefix alone, or with the candidate. */
static const char statusPrefix[] = "Exp: ";
static const char candidateFormat[] = "Exp: %s";

static void showStatus(const char* text)
{
    setString(0, quickDocId, PROP_STATUS_LINE, text);
}

/* "Exp: " and the candidate's name, or "Exp: " alone when there is none. */
static void showCandidate(void)
{
    char status[statusTextSize];
    formatStringBounded(status, statusTextSize, candidateFormat, quickName);
    showStatus(status);
}

/* The candidate is kept as its position and a copy of its name, the one the
** status line shows.  A store, or a Done in the delete dialog, made through
** the modeless dialogs while the mode is on moves the names in the lists:
** the position is then found again by the name, where the lists' order
** puts it (the first of that name), so the insert key inserts the
** expression shown or, when it is gone, none, and stepping goes on from
** there. */
static void setCandidate(int32_t position)
{
    release(quickName);
    quickName = nullptr;
    quickIndex = -1;
    if (position < 0 || position >= expressionNames.len) return;
    /* Without a copy of its name the candidate could not be found again:
    ** there is none, and the status line says so. */
    quickName = stringDuplicate(expressionNames.val[position]);
    if (quickName != nullptr) quickIndex = position;
}

/* The candidate's position in the lists as they are now, -1 for none. */
static int32_t currentCandidate(void)
{
    if (quickIndex < 0 || quickName == nullptr) {
        setCandidate(-1);
    } else if (quickIndex >= expressionNames.len ||
               stringCompare(quickName, expressionNames.val[quickIndex]) != 0) {
        int32_t at = findName(quickName);
        if (at >= 0)
            quickIndex = at;
        else
            setCandidate(-1);
    }
    return quickIndex;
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
    setCandidate(-1);
    release(quickTyped);
    quickTyped = nullptr;
    showStatus(statusPrefix);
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
    /* From no candidate, or past the last, the first; with no names there
    ** is none to step to. */
    int32_t at = currentCandidate() + 1;
    if (at >= expressionNames.len) at = 0;
    setCandidate(at);
    showCandidate();
}

void quickPrevious(void)
{
    int32_t at = currentCandidate() - 1;
    if (at < 0) at = expressionNames.len - 1;
    setCandidate(at);
    showCandidate();
}

/* With a candidate: the same first byte again steps on while the next name
** begins with it too (1); anything else drops the candidate, and the text
** typed is looked up afresh. */
static int stepOnTyped(const char* text)
{
    int same = quickTyped != nullptr && text[0] == quickTyped[0];
    int steps = same && quickIndex < expressionNames.len - 1 &&
                expressionNames.val[quickIndex + 1][0] == text[0];
    if (steps) {
        setCandidate(quickIndex + 1);
        replaceTyped(text);
        showCandidate();
    } else {
        showStatus(statusPrefix);
        setCandidate(-1);
        if (same) {
            release(quickTyped);
            quickTyped = nullptr;
        } else {
            replaceTyped(text);
        }
    }
    return steps;
}

void quickType(const char* text)
{
    if (text == nullptr) return;
    currentCandidate();
    if (quickIndex != -1 && stepOnTyped(text)) return;
    int32_t j = findByPrefix(text);
    if (j != -1) {
        replaceTyped(text);
        setCandidate(j);
        showCandidate();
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
        insertExpression(currentCandidate());
        endQuickInsert();
        setCallbackReturn(ANSWER_CANCEL_ACTION);
        break;
    case FN_IGNORED:
        break;
    /* The host reports two functions for each way of stepping (two keys,
    ** as the host maps them). */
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

void resetQuickInsert(void)
{
    release(quickName);
    release(quickTyped);
    quickName = quickTyped = nullptr;
    quickDocId = quickInsertActive = 0;
    quickIndex = -1;
}
