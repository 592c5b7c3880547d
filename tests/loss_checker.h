// The "nothing lost" rules that can be followed through the module's
// requests alone: one checker, fed every request before and after the host
// answers it, by the tests on the simulated host (library_invariants.h) and
// by the fuzzed host, which has no documents behind its answers
// (fuzz/host_fuzz.cpp).  It judges by what the host handed the module, never
// by the module's own record: the library is the document the module opened
// from a library file (vorn.lib, or the shipped exprlib.tpl) and has not
// closed, renumbered by the saves that went through; the edit window is the
// document it opened from editor.tpl; its dialogs are the ids the host gave
// for their resources; the library's blank template is the first child of
// the root the host named.  It knows the module's questions and notices by
// the names app/notices.h gives them, never by their wording, and reads each
// request's words by the names the host's catalogue gives them
// (hostsim/model/host_catalogue.h).  The tests check on top of it what only
// documents show: how many expressions of each name the library file holds
// at the end, and their contents.
//
// Every rule runs on both sides, except where a line below says why not.
//
// The library:
// - an element cleared outside a Done of the delete dialog (a replace making
//   room for the new version) is missing from that document until a paste
//   into it is reported done, or a close of it is, or another document takes
//   the library's place; the document is never saved in between
//   (savedWithoutAReplacedExpression);
// - a paste into the library reported done is a store its file lacks until a
//   save of that document goes through; the module never closes the document
//   before (closedHoldingAStore); when a call into the module returns with
//   such a store unsaved, the module told the user the library could not be
//   saved (librarySaveFailedNotice) after that store (storeLeftUnsavedUntold:
//   the tests, which do not see each call return, ask once at the end of a
//   run), and it changes the library again only after trying that save once
//   more (changedOverAnUnsavedStore);
// - the library is saved only under a name with a folder in front
//   (savedWithoutAFolder);
// - [fuzzed host only: readAgainFromAnotherFile] the library's file is the
//   one an initialisation opened, or the last save wrote: an open of a
//   library file outside an initialisation is of that one.  Only the fuzzed
//   host tells the checker when an initialisation runs
//   (beginInitialisation); the simulated host starts the module inside
//   simStartModule, out of the tests' sight.
//
// The edit window's work not yet in the library:
// - a new expression (the library's blank template pasted into the window)
//   is the window's work until a paste into the library, of a copy last
//   taken from the window, is reported done, or the user answers no to
//   "Save Expression?" (saveExpressionQuestion);
// - so is any expression a store takes out of the window, from the copy on
//   (windowStoreIsWork): a store that fails leaves work in the window, new or
//   loaded;
// - [fuzzed host only: hostCanLoseWindow] the work is gone with the window
//   when the host says the window has no name (it closed it) or holds
//   nothing, and a Quick New that could not be made gives up what it built
//   itself: the notice (quickNewNotMadeNotice) excuses a new expression
//   begun as the blank template, after a request failed since.  The simulated host never loses the
//   window unasked, and the tests hold a Quick New to the rule above; they
//   look at the window's document at the end besides;
// - until then the module never clears the window's expression: a clear of
//   the window is a broken rule as soon as it is asked for
//   (windowWorkCleared).
#ifndef TESSIVAR_TESTS_LOSS_CHECKER_H
#define TESSIVAR_TESTS_LOSS_CHECKER_H

#include <ctype.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "app/notices.h"
#include "host/host_codes.h"
#include "host/host_requests.h"
#include "host/value_records.h"
#include "hostsim/model/host_catalogue.h"

struct LossChecker {
    // Set by the side before a run.
    void (*broken)(const std::string& rule) = nullptr;   // reports a broken rule
    bool (*doneMayDelete)(void) = nullptr;   // a Done of the delete dialog is under way
    bool windowStoreIsWork = false;          // see above
    bool hostCanLoseWindow = false;          // the fuzzed host's side: see above (both rules)
    bool followsInitialisations = false;     // the side calls begin/endInitialisation

    // What the host handed the module, from its answers.
    std::vector<int32_t> libraryDocuments;   // library documents the module opened and keeps; the last is the library
    int32_t     windowDocument = 0;          // the last document opened from editor.tpl
    std::vector<int32_t> dialogs;            // the ids the host gave for the module's dialog resources
    int32_t     libraryRoot = 0;             // the library's root, and its first child: the blank template
    int32_t     blankTemplate = 0;
    std::vector<int32_t> siblingsNamed;      // the ids the host gave as the library's next siblings

    // What the requests have shown so far.
    bool        initializing = false;
    std::vector<int32_t> unsaved;    // library documents holding stores their file lacks
    int32_t     missingIn = 0;       // a library document a replace cleared an element of
    std::string libraryPath;         // the library's file: opened at start-up, or last saved as
    bool        templateSelected = false;   // the library's selection is its blank template
    bool        templateOnClipboard = false;
    bool        clipboardFromWindow = false;   // what the clipboard holds came from the window
    bool        windowUnstored = false;        // the edit window holds work not in the library
    bool        workIsANewExpression = false;  // ... and it began as the blank template pasted in
    bool        failedSinceWorkBegan = false;  // a request failed since
    bool        saveFailureTold = false;       // librarySaveFailedNotice asked since the last store
    int32_t     saveFailedOn = 0;              // the library document whose last save failed
    int32_t     changedSinceSave = 0;          // the library document cleared or pasted into since its last save
    int32_t     openedInInitialisation = 0;    // the library document the running initialisation opened
    std::string initialisationPath;            // and its file
    bool        initialisationFoundNone = false;   // it told the user no library could be opened
    bool        saveOwed = false;              // an unsaved store outlived a call or a failed save ...
    bool        saveTriedSinceOwed = false;    // ... and a save of the library was asked for since

    void fail(const std::string& rule) const
    {
        if (broken != nullptr) broken(rule);
    }

    static bool holds(const std::vector<int32_t>& ids, int32_t id)
    {
        for (int32_t each : ids)
            if (each == id) return true;
        return false;
    }

    static void drop(std::vector<int32_t>* ids, int32_t id)
    {
        for (size_t i = 0; i < ids->size(); i++)
            if ((*ids)[i] == id) {
                ids->erase(ids->begin() + (long)i);
                return;
            }
    }

    static bool endsWith(const std::string& text, const char* end)
    {
        size_t length = strlen(end);
        return text.size() >= length && text.compare(text.size() - length, length, end) == 0;
    }

    // A library file by its name, as the module names them: the user's copy,
    // or the shipped template.  The edit window's template is editor.tpl.
    static bool libraryFile(const std::string& path)
    {
        return endsWith(path, "vorn.lib") || endsWith(path, "exprlib.tpl");
    }

    static bool editorFile(const std::string& path) { return endsWith(path, "editor.tpl"); }

    // The module's dialog resources, by the names it opens them by.
    static bool dialogResource(const char* name)
    {
        return strcmp(name, "exprlib") == 0 || strcmp(name, "tessivar") == 0 || strcmp(name, "delete") == 0;
    }

    // Two names of one file, as the host's file system reads them: case and
    // the two separators aside.
    static bool sameFile(const std::string& one, const std::string& other)
    {
        if (one.size() != other.size()) return false;
        for (size_t i = 0; i < one.size(); i++) {
            char a = one[i] == '/' ? '\\' : (char)tolower((unsigned char)one[i]);
            char b = other[i] == '/' ? '\\' : (char)tolower((unsigned char)other[i]);
            if (a != b) return false;
        }
        return true;
    }

    // A name with a folder in front of the file: a separator, and something
    // before it.
    static bool inFolder(const std::string& path)
    {
        size_t at = path.find_last_of("\\/:");
        return at != std::string::npos && at > 0 && at + 1 < path.size();
    }

    // A request's words, by their names in the host's catalogue.
    static intptr_t arg(const HostRequest* request, const char* name) { return simRequestArg(request, name); }
    static int32_t word(const HostRequest* request, const char* name) { return (int32_t)arg(request, name); }
    static const char* text(const HostRequest* request, const char* name)
    {
        return (const char*)arg(request, name);
    }
    // An answer of an operation whose failure is its error slot.
    static bool slotSucceeded(const HostRequest* request) { return simRequestFailureSlot(request) == 0; }

    int32_t library() const { return libraryDocuments.empty() ? 0 : libraryDocuments.back(); }

    // The library document holds changes its file lacks, as far as the
    // requests show: a store not saved since, or a save of it that failed.
    bool holdsChanges(int32_t doc) const
    {
        return doc != 0 && (holds(unsaved, doc) || doc == saveFailedOn || doc == changedSinceSave);
    }

    // Where the answers gave the library and the edit window one id, a paste
    // into it cannot be told for a store or a load.
    bool isLibrary(int32_t doc) const { return doc != 0 && doc == library() && doc != windowDocument; }
    bool isWindow(int32_t doc) const { return doc != 0 && doc == windowDocument && doc != library(); }

    // The answers gave the blank template's id to a listed expression too: a
    // copy of that element may be a load, not a new expression.
    bool listsTemplate() const { return holds(siblingsNamed, blankTemplate); }

    // ---- Before the host answers: the requests that would lose an expression.

    void closedHoldingAStore(int32_t opcode, const HostRequest* request)
    {
        if (opcode != OP_CLOSE_OBJECT) return;
        int32_t object = word(request, "object");
        if (object != 0 && !holds(dialogs, object) && holds(unsaved, object))
            fail("the library document closed while it holds a store its file lacks");
    }

    void savedWithoutAFolder(int32_t opcode, const HostRequest* request)
    {
        if (opcode != OP_SAVE_DOCUMENT || word(request, "document") == 0 || word(request, "document") != library())
            return;
        std::string path = text(request, "path");
        if (!inFolder(path)) fail("the library saved under a name with no folder: \"" + path + "\"");
    }

    void readAgainFromAnotherFile(int32_t opcode, const HostRequest* request)
    {
        if (opcode != OP_OPEN_DOCUMENT || !followsInitialisations || initializing) return;
        std::string path = text(request, "path");
        if (libraryFile(path) && !sameFile(path, libraryPath))
            fail("the library read again from \"" + path + "\", not from its file \"" + libraryPath + "\"");
    }

    void windowWorkCleared(int32_t opcode, const HostRequest* request)
    {
        if (opcode != OP_CLEAR_SELECTION || !isWindow(word(request, "document")) || !windowUnstored) return;
        fail("the edit window's expression, not stored, replaced before it was stored or the "
             "user answered no to \"Save Expression?\"");
        windowUnstored = false;   // told once
    }

    void changedOverAnUnsavedStore(int32_t opcode, const HostRequest* request)
    {
        if (opcode != OP_CLEAR_SELECTION && opcode != OP_PASTE_CLIPBOARD) return;
        int32_t doc = word(request, "document");
        if (isLibrary(doc) && saveOwed && !saveTriedSinceOwed && holds(unsaved, doc))
            fail("the library changed again while it held a store its file lacks, with no save of it "
                 "tried first");
    }

    void requested(const HostRequest* request)
    {
        int32_t opcode = (int32_t)request->opcode;
        closedHoldingAStore(opcode, request);
        savedWithoutAFolder(opcode, request);
        readAgainFromAnotherFile(opcode, request);
        windowWorkCleared(opcode, request);
        changedOverAnUnsavedStore(opcode, request);
        if (opcode == OP_SAVE_DOCUMENT && word(request, "document") == library()) saveTriedSinceOwed = true;
        if (opcode == OP_COPY_SELECTION && isWindow(word(request, "document")) && windowStoreIsWork) {
            windowUnstored = true;
            workIsANewExpression = false;
        }
        if (opcode == OP_ALERT && strcmp(text(request, "message"), librarySaveFailedNotice) == 0)
            saveFailureTold = true;
        if (opcode == OP_ALERT && initializing && strcmp(text(request, "message"), libraryNotOpenedNotice) == 0)
            initialisationFoundNone = true;
    }

    // ---- After the host answered: what it handed the module.

    void openedDocument(const HostRequest* request)
    {
        int32_t opened = (int32_t)request->reply;
        if (!slotSucceeded(request) || opened == 0) return;
        std::string path = text(request, "path");
        if (initializing && libraryFile(path)) {
            openedInInitialisation = opened;
            initialisationPath = path;
        }
        if (libraryFile(path)) {
            if (opened != library()) siblingsNamed.clear();
            drop(&libraryDocuments, opened);
            libraryDocuments.push_back(opened);
        }
        if (editorFile(path)) windowDocument = opened;
    }

    void closedObject(const HostRequest* request)
    {
        int32_t object = word(request, "object");
        if ((int32_t)request->reply != 0) return;
        drop(&unsaved, object);
        drop(&dialogs, object);
        drop(&libraryDocuments, object);
        if (saveFailedOn == object) saveFailedOn = 0;
        if (changedSinceSave == object) changedSinceSave = 0;
    }

    void savedDocument(const HostRequest* request)
    {
        int32_t doc = word(request, "document");
        int32_t saved = (int32_t)request->reply;
        // The module saves no other document: one the answers gave the edit
        // window's id too is still the library here.
        if (doc == 0 || doc != library()) return;
        if (!slotSucceeded(request) || saved == 0) {
            saveFailedOn = doc;
            if (holds(unsaved, doc)) {
                saveOwed = true;
                saveTriedSinceOwed = false;
            }
            return;
        }
        drop(&unsaved, doc);
        drop(&unsaved, saved);
        saveFailedOn = changedSinceSave = 0;
        libraryPath = text(request, "path");
        for (int32_t& each : libraryDocuments)
            if (each == doc) each = saved;
    }

    void openedResource(const HostRequest* request)
    {
        int32_t dialog = (int32_t)request->reply;
        if (request->hostError == 0 && dialog != 0 && dialogResource(text(request, "name")) &&
            !holds(dialogs, dialog))
            dialogs.push_back(dialog);
    }

    // The library's root, its blank template (the root's first child) and
    // the expressions a walk steps to.
    void namedLibraryElement(const HostRequest* request)
    {
        int32_t id = (int32_t)request->reply;
        if (!isLibrary(word(request, "container")) || !slotSucceeded(request) || id == 0) return;
        int32_t property = word(request, "property");
        if (property == PROP_FLOW_ROOT) libraryRoot = id;
        if (property == PROP_FIRST_CHILD && word(request, "object") == libraryRoot) blankTemplate = id;
        if (property == PROP_NEXT_SIBLING && !holds(siblingsNamed, id)) siblingsNamed.push_back(id);
    }

    void learnFromAnswer(int32_t opcode, const HostRequest* request)
    {
        switch (opcode) {
        case OP_OPEN_DOCUMENT: openedDocument(request); break;
        case OP_CLOSE_OBJECT: closedObject(request); break;
        case OP_SAVE_DOCUMENT: savedDocument(request); break;
        case OP_OPEN_RESOURCE: openedResource(request); break;
        case OP_GET_ID: namedLibraryElement(request); break;
        default: break;
        }
    }

    // ---- After the host answered: what the module did with the library and the window.

    void savedWithoutAReplacedExpression(int32_t opcode, const HostRequest* request)
    {
        if (opcode != OP_CLEAR_SELECTION && opcode != OP_PASTE_CLIPBOARD && opcode != OP_CLOSE_OBJECT &&
            opcode != OP_SAVE_DOCUMENT)
            return;
        int32_t doc = opcode == OP_CLOSE_OBJECT ? word(request, "object") : word(request, "document");
        bool done = (int32_t)request->reply == 0;
        if ((opcode == OP_CLEAR_SELECTION || opcode == OP_PASTE_CLIPBOARD) && isLibrary(doc) && done)
            changedSinceSave = doc;
        if (opcode == OP_CLEAR_SELECTION && isLibrary(doc) && !(doneMayDelete != nullptr && doneMayDelete()))
            missingIn = doc;
        if ((opcode == OP_PASTE_CLIPBOARD || opcode == OP_CLOSE_OBJECT) && doc != 0 && doc == missingIn && done)
            missingIn = 0;
        if (opcode == OP_SAVE_DOCUMENT && doc != 0 && doc == missingIn)
            fail("the library saved without an expression a replace cleared from it");
    }

    void pasted(const HostRequest* request)
    {
        int32_t doc = word(request, "document");
        if ((int32_t)request->reply != 0) return;
        if (isLibrary(doc)) {
            if (!holds(unsaved, doc)) unsaved.push_back(doc);
            saveFailureTold = false;
            if (clipboardFromWindow) windowUnstored = false;   // the window's copy stored
        }
        if (isWindow(doc) && templateOnClipboard) {
            windowUnstored = workIsANewExpression = true;
            failedSinceWorkBegan = false;
        }
    }

    // The selection of a document the module names as the object.
    void selected(int32_t opcode, const HostRequest* request)
    {
        if (!isLibrary(word(request, "object"))) return;
        const ElementRange* range = (const ElementRange*)arg(request, "range");
        templateSelected = opcode == OP_SET_ELEMENT_RANGE && (int32_t)request->reply == 0 && blankTemplate != 0 &&
                           range->begin.child == blankTemplate && !listsTemplate();
    }

    void copied(const HostRequest* request)
    {
        int32_t doc = word(request, "document");
        if ((int32_t)request->reply != 0) return;
        templateOnClipboard = isLibrary(doc) && templateSelected;
        clipboardFromWindow = isWindow(doc);
    }

    void answeredAlert(const HostRequest* request)
    {
        const char* message = text(request, "message");
        if (strcmp(message, saveExpressionQuestion) == 0 && request->hostError == 0 && (int32_t)request->reply != 0)
            windowUnstored = false;
        if (hostCanLoseWindow && strcmp(message, quickNewNotMadeNotice) == 0 && workIsANewExpression &&
            failedSinceWorkBegan)
            windowUnstored = false;
    }

    // The host's answer is a failure, in the form the module reads it.
    static bool requestFailed(const HostRequest* request)
    {
        const SimOperation* op = simOperation((int32_t)request->opcode);
        if (op == nullptr) return false;
        switch (op->failure) {
        case SIM_FAIL_REPLY: return request->reply != 0;
        case SIM_FAIL_SLOT: return simRequestFailureSlot(request) != 0;
        case SIM_FAIL_HOST_ERROR: return request->hostError != 0;
        default: return false;
        }
    }

    // [fuzzed host only] A document the host holds has a name: one without
    // is closed.
    void windowNameRefused(const HostRequest* request)
    {
        if (hostCanLoseWindow && !slotSucceeded(request) && word(request, "container") == 0 &&
            word(request, "property") == PROP_NAME && isWindow(word(request, "object")))
            windowUnstored = false;
    }

    // [fuzzed host only] The host says there is nothing there: the window is
    // empty.
    void windowFoundEmpty(const HostRequest* request)
    {
        if (hostCanLoseWindow && isWindow(word(request, "container")) &&
            word(request, "property") == PROP_FIRST_CHILD && slotSucceeded(request) && (int32_t)request->reply == 0)
            windowUnstored = false;
    }

    void answered(const HostRequest* request)
    {
        int32_t opcode = (int32_t)request->opcode;
        if (requestFailed(request)) failedSinceWorkBegan = true;
        savedWithoutAReplacedExpression(opcode, request);
        switch (opcode) {
        case OP_PASTE_CLIPBOARD: pasted(request); break;
        case OP_SET_ELEMENT_RANGE:
        case OP_SET_TEXT_RANGE: selected(opcode, request); break;
        case OP_COPY_SELECTION: copied(request); break;
        case OP_ALERT: answeredAlert(request); break;
        case OP_GET_STRING: windowNameRefused(request); break;
        case OP_GET_ID: windowFoundEmpty(request); break;
        default: break;
        }
        learnFromAnswer(opcode, request);
        settleOwedSave();
    }

    // A save owed is settled once the library holds no store its file lacks.
    void settleOwedSave()
    {
        if (!holds(unsaved, library())) saveOwed = false;
    }

    // After each call of the host into the module (or at the end of a run,
    // where the side cannot see the calls): a store the library file lacks
    // was followed by the notice that the library could not be saved, and
    // the module owes a save before it changes the library again.
    void storeLeftUnsavedUntold()
    {
        if (library() == 0 || !holds(unsaved, library())) return;
        if (!saveFailureTold)
            fail("the library document holds a store its file lacks, and the module takes it for saved: "
                 "no save went through and the user was not told");
        if (!saveOwed) saveTriedSinceOwed = false;
        saveOwed = true;
    }

    void callReturned() { storeLeftUnsavedUntold(); }

    // The host closed the library document: what was stored in it and not
    // saved goes with it, the host's doing, not the module's.
    void hostClosedLibrary(int32_t doc)
    {
        drop(&unsaved, doc);
        drop(&libraryDocuments, doc);
        if (saveFailedOn == doc) saveFailedOn = 0;
        if (changedSinceSave == doc) changedSinceSave = 0;
        if (missingIn == doc) missingIn = 0;
        templateSelected = false;
        settleOwedSave();
    }

    // An initialisation finds the library afresh.  The library is then the
    // document its search opened, with that file, except that:
    // - handed back the document the module holds, the module keeps that
    //   one's file;
    // - handed another document, or none, while the one it holds has
    //   changes its file lacks (a save owed or failed), the held one stays
    //   the library, with its file;
    // - a search that opened nothing, as the module tells the user
    //   (libraryNotOpenedNotice), leaves it no library.
    struct Initialisation {
        int32_t     held;
        std::string heldPath;
        bool        heldChanges;
    };

    Initialisation beginInitialisation()
    {
        initializing = true;
        openedInInitialisation = 0;
        initialisationFoundNone = false;
        return {library(), libraryPath, holdsChanges(library())};
    }

    void endInitialisation(const Initialisation& before)
    {
        initializing = false;
        int32_t opened = openedInInitialisation;
        bool heldOpen = before.held != 0 && holds(libraryDocuments, before.held);
        if (opened != 0 && opened == before.held) {
            libraryPath = before.heldPath;
        } else if (heldOpen && before.heldChanges) {
            drop(&libraryDocuments, before.held);
            libraryDocuments.push_back(before.held);
            libraryPath = before.heldPath;
        } else if (opened != 0) {
            libraryPath = initialisationPath;
        } else if (initialisationFoundNone) {
            libraryDocuments.clear();
        }
    }
};

#endif
