// The "nothing lost" rules that can be followed through the module's
// requests alone: one checker, fed every request before and after the host
// answers it, by the tests on the simulated host (library_invariants.h) and
// by the fuzzed host, which has no documents behind its answers
// (fuzz/host_fuzz.cpp).  It knows the module's questions and notices by the
// names app/notices.h gives them, never by their wording.  The tests check
// on top of it what only documents show: how many expressions of each name
// the library file holds at the end, and their contents.
//
// The library:
// - an element cleared outside a Done of the delete dialog (a replace making
//   room for the new version) is missing from that document until a paste
//   into it is reported done, or a close of it is, or another document takes
//   the library's place; the document is never saved in between;
// - a paste into the library reported done is a store its file lacks until a
//   save of that document goes through; the module never closes the document
//   before, and after every call into it the module knows that a save is
//   still owed (callReturned: the tests, which do not see each call
//   return, ask once at the end of a run);
// - the library is saved only under a name with a folder in front;
// - [fuzzed host only] the library's file is the one an initialisation
//   opened, or the last save wrote: an open of a library file outside an
//   initialisation is of that one.  Only the fuzzed host tells the checker
//   when an initialisation runs (beginInitialisation); the simulated host
//   starts the module inside simStartModule, out of the tests' sight.
//
// The edit window's work not yet in the library:
// - a new expression (the library's blank template pasted into the window)
//   is the window's work until a paste into the library, of a copy last
//   taken from the window, is reported done, or the user answers no to
//   "Save Expression?" (saveExpressionQuestion);
// - [tests only: windowStoreIsWork] so is any expression a store takes out
//   of the window, from the copy on: a store that fails leaves work in the
//   window, new or loaded.  The tests held the module to this before the
//   checker was shared; the fuzzed host has not been run under it yet;
// - [fuzzed host only: hostCanLoseWindow] the work is gone with the window
//   when the host says the window has no name (it closed it) or holds
//   nothing, and a Quick New that could not be made gives up what it built
//   itself (quickNewNotMadeNotice).  The simulated host never loses the
//   window unasked, and the tests hold a Quick New to the rule above; they
//   look at the window's document at the end besides;
// - until then the module never clears the window's expression: a clear of
//   the window is a broken rule as soon as it is asked for.
#ifndef TESSIVAR_TESTS_LOSS_CHECKER_H
#define TESSIVAR_TESTS_LOSS_CHECKER_H

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/notices.h"
#include "host/host_codes.h"
#include "host/host_requests.h"
#include "host/value_records.h"

struct LossChecker {
    // Set by the side before a run.
    void (*broken)(const std::string& rule) = nullptr;   // reports a broken rule
    bool (*doneMayDelete)(void) = nullptr;   // a Done of the delete dialog is under way
    bool windowStoreIsWork = false;          // the tests' side: see above
    bool hostCanLoseWindow = false;          // the fuzzed host's side: see above (both rules)
    bool followsInitialisations = false;     // the side calls begin/endInitialisation

    // What the requests have shown so far.
    bool        initializing = false;
    std::vector<int32_t> unsaved;    // library documents holding stores their file lacks
    int32_t     missingIn = 0;       // a library document a replace cleared an element of
    std::string libraryPath;         // the library's file: opened at start-up, or last saved as
    bool        templateSelected = false;   // the library's selection is its blank template
    bool        templateOnClipboard = false;
    bool        clipboardFromWindow = false;   // what the clipboard holds came from the window
    bool        windowUnstored = false;        // the edit window holds work not in the library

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

    // A name with a folder in front of the file: a separator, and something
    // before it.
    static bool inFolder(const std::string& path)
    {
        size_t at = path.find_last_of("\\/:");
        return at != std::string::npos && at > 0 && at + 1 < path.size();
    }

    // The answers gave the blank template's id to a listed expression too: a
    // copy of that element may be a load, not a new expression.
    static bool listsTemplate()
    {
        for (int32_t i = 0; expressionIds.val != nullptr && i < expressionIds.len; i++)
            if (expressionIds.val[i] == templateExpressionId) return true;
        return false;
    }

    // Where the answers gave the library and the edit window one id, a paste
    // into it cannot be told for a store or a load.
    static bool isLibrary(int32_t doc) { return doc != 0 && doc == libraryDocId && doc != editDocId; }
    static bool isWindow(int32_t doc) { return doc != 0 && doc == editDocId && doc != libraryDocId; }

    // Before the host answers: the requests that would lose an expression.
    void requested(const HostRequest* request)
    {
        int32_t opcode = (int32_t)request->opcode;
        const intptr_t* a = request->args;
        int32_t doc = (int32_t)a[0];
        bool dialog = doc == libraryDialogId || doc == editDialogId || doc == deleteDialogId;
        if (opcode == OP_CLOSE_OBJECT && doc != 0 && !dialog && holds(unsaved, doc))
            fail("the library document closed while it holds a store its file lacks");
        if (opcode == OP_SAVE_DOCUMENT && doc != 0 && doc == libraryDocId) {
            std::string path = (const char*)a[1];
            if (!inFolder(path)) fail("the library saved under a name with no folder: \"" + path + "\"");
        }
        if (opcode == OP_OPEN_DOCUMENT && followsInitialisations && !initializing) {
            std::string path = (const char*)a[0];
            if (libraryFile(path) && path != libraryPath)
                fail("the library read again from \"" + path + "\", not from its file \"" + libraryPath + "\"");
        }
        if (opcode == OP_CLEAR_SELECTION && isWindow(doc) && windowUnstored) {
            fail("the edit window's expression, not stored, replaced before it was stored or the "
                 "user answered no to \"Save Expression?\"");
            windowUnstored = false;   // told once
        }
        if (opcode == OP_COPY_SELECTION && isWindow(doc) && windowStoreIsWork) windowUnstored = true;
    }

    // After the host answered.
    void answered(const HostRequest* request)
    {
        int32_t opcode = (int32_t)request->opcode;
        const intptr_t* a = request->args;
        intptr_t reply = request->reply;
        int32_t doc = (int32_t)a[0];
        bool library = isLibrary(doc);
        bool window = isWindow(doc);
        if (opcode == OP_CLEAR_SELECTION && library && !(doneMayDelete != nullptr && doneMayDelete()))
            missingIn = doc;
        if ((opcode == OP_PASTE_CLIPBOARD || opcode == OP_CLOSE_OBJECT) && doc != 0 && doc == missingIn &&
            (int32_t)reply == 0)
            missingIn = 0;
        if (opcode == OP_SAVE_DOCUMENT && doc != 0 && doc == missingIn)
            fail("the library saved without an expression a replace cleared from it");

        switch (opcode) {
        case OP_PASTE_CLIPBOARD:
            if ((int32_t)reply != 0) break;
            if (library) {
                if (!holds(unsaved, doc)) unsaved.push_back(doc);
                if (clipboardFromWindow) windowUnstored = false;   // the window's copy stored
            }
            if (window && templateOnClipboard) windowUnstored = true;
            break;
        case OP_CLOSE_OBJECT:
            if ((int32_t)reply == 0) drop(&unsaved, doc);
            break;
        case OP_SAVE_DOCUMENT: {
            int32_t saved = (int32_t)reply;
            if (*(const int32_t*)a[4] != 0 || saved == 0 || !library) break;
            drop(&unsaved, doc);
            drop(&unsaved, saved);
            libraryPath = (const char*)a[1];
            break;
        }
        case OP_OPEN_DOCUMENT: {
            int32_t opened = (int32_t)reply;
            if (*(const int32_t*)a[3] != 0 || opened == 0) break;
            // An initialisation handed back the document the module holds:
            // its file is still the one it was read from or saved as.
            if (initializing && libraryFile((const char*)a[0]) && opened != libraryDocId)
                libraryPath = (const char*)a[0];
            break;
        }
        case OP_SET_ELEMENT_RANGE:
        case OP_SET_TEXT_RANGE:
            // The selection of a document the module names as the object.
            if ((int32_t)a[1] == libraryDocId && libraryDocId != 0) {
                const ElementRange* range = (const ElementRange*)a[3];
                templateSelected = opcode == OP_SET_ELEMENT_RANGE && (int32_t)reply == 0 &&
                                   templateExpressionId != 0 && range->begin.child == templateExpressionId &&
                                   !listsTemplate();
            }
            break;
        case OP_COPY_SELECTION:
            if ((int32_t)reply == 0) {
                templateOnClipboard = library && templateSelected;
                clipboardFromWindow = window;
            }
            break;
        case OP_ALERT:
            if (strcmp((const char*)a[0], saveExpressionQuestion) == 0 && request->hostError == 0 &&
                (int32_t)reply != 0)
                windowUnstored = false;
            if (hostCanLoseWindow && strcmp((const char*)a[0], quickNewNotMadeNotice) == 0)
                windowUnstored = false;
            break;
        case OP_GET_STRING: {
            bool failed = *(const int32_t*)a[3] != 0;
            int32_t object = (int32_t)a[1];
            // A document the host holds has a name: one without is closed.
            if (hostCanLoseWindow && failed && a[0] == 0 && a[2] == PROP_NAME && object != 0 &&
                object == editDocId)
                windowUnstored = false;
            break;
        }
        case OP_GET_ID:
            // The host says there is nothing there: the window is empty.
            if (hostCanLoseWindow && window && a[2] == PROP_FIRST_CHILD && *(const int32_t*)a[3] == 0 &&
                (int32_t)reply == 0)
                windowUnstored = false;
            break;
        default:
            break;
        }
    }

    // After each call of the host into the module (or at the end of a run,
    // where the side cannot see the calls): a store the library file lacks
    // is one the module knows it has still to save.
    void callReturned() const
    {
        if (libraryDocId != 0 && holds(unsaved, libraryDocId) && !librarySavePending)
            fail("the library document holds a store its file lacks, and the module takes it for saved");
    }

    // The host closed the library document: what was stored in it and not
    // saved goes with it, the host's doing, not the module's.
    void hostClosedLibrary(int32_t doc)
    {
        drop(&unsaved, doc);
        if (missingIn == doc) missingIn = 0;
        templateSelected = false;
    }

    // An initialisation finds the library afresh; a library document the
    // module keeps through it (one with stores its file lacks) keeps its
    // file, whatever else the search opened.
    struct Initialisation {
        int32_t     held;
        std::string heldPath;
    };

    Initialisation beginInitialisation()
    {
        initializing = true;
        return {libraryDocId, libraryPath};
    }

    void endInitialisation(const Initialisation& before)
    {
        initializing = false;
        if (before.held != 0 && libraryDocId == before.held) libraryPath = before.heldPath;
    }
};

#endif
