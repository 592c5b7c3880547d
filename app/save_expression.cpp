/* Storing the edit window's expression in the library, at the sorted
** position of its name: appended after the last one, inserted before the
** first greater name, or put in place of the expression of the same name.
** The expression travels through the host's clipboard; the library file is
** written once the library document holds it.
**
** A store is a sequence of steps inside one bracket of the host's: reading
** the window's expression, choosing its place (asking before it overwrites
** another expression), making room (clearing the old element of a replace),
** pasting the new one and learning which element it became.  Each step goes
** on only when the ones before it succeeded; the first that does not stops
** the sequence.  Once the bracket ended, finishStore, the one way out,
** releases what the store holds and says how far it came: a store that
** stopped before it changed the library tells the user there, one whose
** change of the library failed is told by saveExpression, once the library
** had its say.
**
** What the user stored must never depend on a choice between the library
** document and a file that lacks what the document holds.  The library
** (library.h) owns all of that: it repairs what earlier failures left
** before a store begins, undoes a replace that failed half-way by reading
** the library again from its file (libraryChangeFailed), and, when the
** host closed the library document under a store, opens it again from that
** file and makes the store there once more (runOnLibrary).  The store only
** reports how far it came. */
#include "app/save_expression.h"

#include "app/dialogs.h"
#include "app/edit_window.h"
#include "app/elements.h"
#include "app/expression_lists.h"
#include "app/library.h"
#include "app/notices.h"
#include "host/host_codes.h"
#include "host/host_requests.h"
#include "support/format.h"
#include "support/memory.h"
#include "support/strings.h"

/* The overwrite question is built in a prompt-sized buffer; a long name is
** shown cut. */
enum { questionSize = 256 };

/* How far a store came: the step that stopped it, or stored. */
enum StoreStep {
    storeGoingOn = 0,
    windowEmpty,         /* the window holds no expression: nothing to store */
    windowUnreadable,    /* the window's expression could not be found */
    nameUnreadable,      /* its name could not be read */
    overwriteRefused,    /* the user would not overwrite the other expression */
    questionNotPut,      /* the host could not ask */
    clearFailed,         /* the old element of a replace may or may not be cleared */
    copyFailed,          /* the window's expression is not on the clipboard */
    pasteFailed,         /* the library did not take it */
    storedInLibrary,
};

/* One store in progress. */
struct Store {
    int32_t expression;   /* the window's expression element */
    char*   name;         /* its name, the store's own; null for a name without text */
    int32_t position;     /* its place in the lists */
    int     replacing;    /* it takes the place of the expression there */
    int32_t stored;       /* the library element it became, 0 while not known */
    int     storedKnown;  /* the host said which element that is */
};

/* A request failed on the way: the library file is not written with the
** library document in a state nobody asked for, and the expression stays in
** the edit window, still to be stored, so every way of putting it away asks
** first. */
static void storeFailed(const char* notice)
{
    markExpressionUnsaved();
    alert(notice, ALERT_NOTICE);
}

/* Where the library expression the window was loaded from (or last stored
** as) stands, when the window still carries its name: that element is put
** back in place without a question, also when the library holds the name
** twice or out of order.  -1 otherwise. */
static int32_t loadedPosition(const char* name)
{
    int32_t at = -1;
    if (loadedExpressionName != nullptr && stringCompare(name, loadedExpressionName) == 0) {
        at = findName(name);
        if (at < 0 || expressionIds.val[at] != loadedExpressionId) {
            at = findExpressionElement(loadedExpressionId);
            if (at >= 0 && stringCompare(name, expressionNames.val[at]) != 0) at = -1;
        }
    }
    return at;
}

/* Step: the window's expression and its name. */
static enum StoreStep readWindowExpression(Store* store)
{
    HostErrorMark reading = hostErrorMark();
    int32_t flow = getId(0, editDocId, PROP_MAIN_FLOW);
    int32_t root = getId(editDocId, flow, PROP_FLOW_ROOT);
    store->expression = getId(editDocId, root, PROP_FIRST_CHILD);
    enum StoreStep step = storeGoingOn;
    if (store->expression == 0) {
        /* An empty edit window has nothing to lose; one that could not be
        ** read may. */
        step = hostFailedSince(reading) ? windowUnreadable : windowEmpty;
    } else {
        int exhausted = 0;
        store->name = readExpressionName(editDocId, store->expression, &exhausted);
        /* Not under a name the window does not show. */
        if (hostFailedSince(reading) || exhausted) step = nameUnreadable;
    }
    return step;
}

/* The question before another expression of that name is overwritten. */
static enum StoreStep askToOverwrite(const char* name)
{
    char question[questionSize];
    formatStringBounded(question, questionSize, overwriteQuestionFormat, name);
    HostErrorMark asking = hostErrorMark();
    int32_t answer = alert(question, ALERT_OK_CANCEL);
    /* A question the host could not put is not the user's answer. */
    return hostFailedSince(asking) ? questionNotPut : answer != 0 ? overwriteRefused : storeGoingOn;
}

/* Step: the place the expression goes.  The one loaded goes back in place
** silently, also when an earlier try to store it failed.  Any other
** expression of that name, wherever the library holds it, is overwritten
** only after the question: for a new expression, and for one renamed in the
** window onto a name the library has. */
static enum StoreStep choosePlace(Store* store)
{
    store->position = loadedPosition(store->name);
    int loaded = store->position >= 0;
    if (!loaded) store->position = findName(store->name);
    store->replacing = store->position >= 0;
    return store->replacing && !loaded ? askToOverwrite(store->name) : storeGoingOn;
}

/* Step: room for the expression.  A new one gets its entry in the lists at
** once (the dialogs show it); a replaced one's old element is cleared, and
** only once selecting it succeeded, so a failure never clears a range that
** was not set. */
static enum StoreStep makeRoom(Store* store)
{
    enum StoreStep step = storeGoingOn;
    if (!store->replacing) {
        store->position = findNamePosition(store->name);
        listStoredExpression(store->position, store->name);
    } else {
        HostSteps clearing = beginSteps();
        selectElement(libraryDocId, expressionIds.val[store->position]);
        if (stepsOk(&clearing)) clearSelection(libraryDocId, 0);
        if (!stepsOk(&clearing)) step = clearFailed;
    }
    return step;
}

/* Step: the window's expression onto the clipboard and into the library.
** The pasted element goes between positions - 1 and + 1: right after the
** blank template at position 0, at the root's end when last.  The paste is
** made only when the copy and the place both succeeded: it never pastes
** what the clipboard held before, nor anywhere else. */
/* The window's expression onto the clipboard; the edit window's selection
** then collapses to the end of the expression.  1 when copied. */
static int copyWindowExpression(const Store* store)
{
    HostSteps copying = beginSteps();
    selectElement(editDocId, store->expression);
    if (stepsOk(&copying)) copySelection(editDocId, 0);
    int copied = stepsOk(&copying);
    int32_t nameElement = getId(editDocId, store->expression, PROP_FIRST_CHILD);
    int32_t body = getId(editDocId, nameElement, PROP_NEXT_SIBLING);
    selectEndOf(editDocId, getId(editDocId, body, PROP_PARENT));
    return copied;
}

/* The library's root and its blank template, around a paste. */
struct LibraryPlace {
    int32_t root;
    int32_t blank;
};

/* Stored: only which element it became is still to learn. */
static void learnStoredElement(Store* store, LibraryPlace place)
{
    int32_t position = store->position;
    HostErrorMark learning = hostErrorMark();
    store->stored = position == 0 ? getId(libraryDocId, place.blank, PROP_NEXT_SIBLING)
                    : expressionIds.len - position == 1
                        ? getId(libraryDocId, place.root, PROP_LAST_CHILD)
                        : getId(libraryDocId, expressionIds.val[position + 1],
                                PROP_PREVIOUS_SIBLING);
    store->storedKnown = !hostFailedSince(learning) && store->stored != 0;
}

/* The copied expression pasted at its place in the library. */
static enum StoreStep pasteCopied(Store* store)
{
    HostSteps pasting = beginSteps();
    int32_t position = store->position;
    LibraryPlace place;
    place.root = getId(libraryDocId, getId(0, libraryDocId, PROP_MAIN_FLOW), PROP_FLOW_ROOT);
    place.blank = getId(libraryDocId, place.root, PROP_FIRST_CHILD);
    int32_t following = expressionIds.len - position == 1 ? 0
                        : position == 0 ? getId(libraryDocId, place.blank, PROP_NEXT_SIBLING)
                                        : expressionIds.val[position + 1];
    if (stepsOk(&pasting)) {
        ElementRange at = {{place.root, following, 0}, {place.root, following, 0}};
        setElementRange(0, libraryDocId, PROP_ELEMENT_SELECTION, &at);
    }
    if (stepsOk(&pasting)) pasteClipboard(libraryDocId, 0);
    enum StoreStep step = stepsOk(&pasting) ? storedInLibrary : pasteFailed;
    if (step == storedInLibrary) learnStoredElement(store, place);
    return step;
}

/* A copy that failed asks nothing of the library: nothing is pasted. */
static enum StoreStep pasteExpression(Store* store)
{
    return copyWindowExpression(store) ? pasteCopied(store) : copyFailed;
}

/* The expression is in the library: the lists learn its element, the file
** is written, and the window holds that library expression from now on. */
static void keepStored(Store* store)
{
    if (store->storedKnown) {
        setListElement(store->position, store->stored);
    } else {
        /* The host did not say which element it is: the lists are read
        ** from the library again, and it is the first of its name there. */
        relistLibrary();
        store->position = findName(store->name);
        store->stored = store->position >= 0 ? expressionIds.val[store->position] : 0;
    }
    saveLibrary();
    holdStoredExpression(store->name, store->stored);
    store->name = nullptr;
    setInt(editDialogId, editList, PROP_LIST_SELECTION, store->position);
}

/* What a store came to, for saveExpression once the library had its say. */
struct StoreRun {
    int outcome;     /* a StoreOutcome, once the store came to its end */
    int replacing;   /* the change of the library that failed was a replace */
};

/* A store that stopped before it changed the library: what became of it. */
static int stoppedBeforeLibrary(enum StoreStep step)
{
    int outcome = storeNotDone;
    if (step == windowEmpty) {
        markExpressionSaved();
        outcome = storeDone;
    } else if (step == windowUnreadable && editDocumentClosed()) {
        /* One the host closed has nothing left to store: the next need
        ** opens a fresh one. */
        markExpressionSaved();
        alert(editWindowClosedNotice, ALERT_NOTICE);
        outcome = storeDone;
    } else if (step == overwriteRefused) {
        /* A "no" keeps the other expression, and the window's expression
        ** stays as unsaved as it was: the user refused an overwrite, not
        ** their own work. */
        outcome = storeDeclined;
    } else {
        storeFailed(notStoredNotice);
    }
    return outcome;
}

/* The one way out of a store, after the bracket ended: what became of it.
** A change of the library that failed takes the new entry out of the lists
** again; what else it needs is the library's to say (saveExpression).  A
** failed copy made no request on the library. */
static enum LibraryOutcome finishStore(Store* store, enum StoreStep step, StoreRun* run)
{
    enum LibraryOutcome outcome = actionDone;
    if (step == clearFailed || step == copyFailed || step == pasteFailed) {
        if (!store->replacing) unlistStoredExpression(store->position);
        run->replacing = store->replacing;
        outcome = step == copyFailed ? actionFailed : actionFailedOnLibrary;
    } else if (step == storedInLibrary) {
        keepStored(store);
        run->outcome = storeDone;
    } else {
        run->outcome = stoppedBeforeLibrary(step);
    }
    release(store->name);
    return outcome;
}

/* The notice for a library that is not ready for a store. */
static const char* unreadyNotice(enum LibraryReadiness readiness)
{
    switch (readiness) {
    case libraryNotReadAgain: return notReplacedOldInFileNotice;
    case libraryChangesUnsaved: return notStoredUnsavedNotice;
    default: return notStoredNotice;
    }
}

static enum LibraryOutcome storeOnce(void* context, int32_t)
{
    StoreRun* run = (StoreRun*)context;
    enum LibraryOutcome outcome = actionDone;
    enum LibraryReadiness readiness = libraryReady;
    if (editDocId == 0) {
        run->outcome = expressionDirty ? storeNotDone : storeDone;
    } else if ((readiness = libraryReadyToChange()) != libraryReady) {
        storeFailed(unreadyNotice(readiness));
        run->outcome = storeNotDone;
    } else {
        Store store = {};
        beginBracket();
        enum StoreStep step = readWindowExpression(&store);
        if (step == storeGoingOn) step = choosePlace(&store);
        if (step == storeGoingOn) step = makeRoom(&store);
        if (step == storeGoingOn) step = pasteExpression(&store);
        endBracket();
        outcome = finishStore(&store, step, run);
    }
    return outcome;
}

int saveExpression(void)
{
    StoreRun run = {storeNotDone, 0};
    int outcome = storeNotDone;
    if (runOnLibrary(storeOnce, &run, nullptr) == actionDone) {
        outcome = run.outcome;
    } else if (run.replacing) {
        /* Whether a clear took is not known: a replace's library is read
        ** from its file again all the same, which still holds the old
        ** element, so no later save can write the library without it. */
        int restored = libraryChangeFailed(changeReplace);
        storeFailed(restored ? notReplacedKeptOldNotice : notReplacedOldInFileNotice);
    } else {
        storeFailed(notStoredNotice);
    }
    return outcome;
}
