// What must hold of the expression lists, the library document and the
// user's library file at the end of any run, whatever failed on the way.
// Each broken rule is named with simCheckInvariant, so a fault sweep reports
// it; a plain test can read simSession.invariantFailures.
#ifndef TESSIVAR_TESTS_LIBRARY_INVARIANTS_H
#define TESSIVAR_TESTS_LIBRARY_INVARIANTS_H

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/host_codes.h"
#include "host/host_requests.h"
#include "hostsim/host_sim.h"
#include "tests/loss_checker.h"

// Where the tests' folders put the user's copy of the library, and the
// shipped one.
constexpr const char* userLibraryFile = "C:\\Home\\vorn.lib";
constexpr const char* shippedLibraryFile = "C:\\Host\\fminit\\exprlib.tpl";

// The expressions of a library document: the children of its root after the
// first, which is the blank template.
inline std::vector<int32_t> libraryExpressions(int32_t docId)
{
    int32_t root = simRootElement(docId);
    if (root == 0) return {};
    std::vector<int32_t> children = simChildElements(root);
    if (!children.empty()) children.erase(children.begin());
    return children;
}

// An expression's name: the text of its first child element.
inline std::string expressionNameOf(int32_t expression)
{
    std::vector<int32_t> parts = simChildElements(expression);
    return parts.empty() ? std::string() : simElementText(parts[0]);
}

// An expression's body: the text of its second child element.
inline std::string expressionBodyOf(int32_t expression)
{
    std::vector<int32_t> parts = simChildElements(expression);
    return parts.size() < 2 ? std::string() : simElementText(parts[1]);
}

inline std::vector<std::string> namesOfExpressions(const std::vector<int32_t>& expressions)
{
    std::vector<std::string> names;
    for (int32_t expression : expressions) names.push_back(expressionNameOf(expression));
    return names;
}

// The documents the module opened (or saved as) that the host holds open
// now, last first, whose file the test names: the library is the last one
// the module took from a library file; the edit window the last one it took
// from editor.tpl, whatever the user saved it as since.
inline int32_t documentTheModuleOpened(bool (*fileWanted)(const std::string& path), bool namedNow)
{
    for (auto entry = simLog.entries.rbegin(); entry != simLog.entries.rend(); ++entry) {
        if (entry->error != 0 || (entry->name != "openDocument" && entry->name != "saveDocument")) continue;
        int32_t id = (int32_t)atol(entry->answer.c_str());
        const SimDocument* doc = simDocument(id);
        if (doc != nullptr && fileWanted(namedNow ? doc->name : entry->stringArg("path"))) return id;
    }
    return 0;
}

// The library document the host holds: 0 when it holds none (the module
// never opened one, or the host closed it).
inline int32_t hostLibraryDocument()
{
    return documentTheModuleOpened(LossChecker::libraryFile, true);
}

inline int32_t hostEditDocument()
{
    return documentTheModuleOpened(LossChecker::editorFile, false);
}

// The last document the module opened from editor.tpl, open or not.
inline int32_t lastEditDocumentOpened()
{
    for (auto entry = simLog.entries.rbegin(); entry != simLog.entries.rend(); ++entry)
        if (entry->error == 0 && entry->name == "openDocument" && LossChecker::editorFile(entry->stringArg("path")))
            return (int32_t)atol(entry->answer.c_str());
    return 0;
}

// The library document holds changes its file lacks, as the host sees it.
inline bool libraryDocumentUnsaved()
{
    const SimDocument* doc = simDocument(hostLibraryDocument());
    return doc != nullptr && doc->version != doc->savedVersion;
}

// The library's expressions of that name.
inline std::vector<int32_t> expressionsNamed(const std::string& name)
{
    std::vector<int32_t> found;
    for (int32_t expression : libraryExpressions(hostLibraryDocument()))
        if (expressionNameOf(expression) == name) found.push_back(expression);
    return found;
}

// Whether the last saveDocument of the run went through, from the request
// log: none asked, failed, or written.
enum class LastSave { none, failed, written };

inline LastSave lastLibrarySave()
{
    for (auto entry = simLog.entries.rbegin(); entry != simLog.entries.rend(); ++entry)
        if (entry->name == "saveDocument") return entry->error == 0 ? LastSave::written : LastSave::failed;
    return LastSave::none;
}

// The names a library file lists, read back with the host's own reader.
inline std::vector<std::string> namesInLibraryFile(const std::string& windowsPath, bool* readable)
{
    std::string error;
    int32_t scratch = simOpenDocumentXml(simReadFile(windowsPath), "C:\\Check\\read-back.lib", &error);
    *readable = scratch != 0;
    if (scratch == 0) return {};
    std::vector<std::string> names = namesOfExpressions(libraryExpressions(scratch));
    simCloseDocument(scratch);
    return names;
}

// The expressions of a library document, in order: name and body outline.
// A library may hold a name twice.
using HeldExpressions = std::vector<std::pair<std::string, std::string>>;

inline HeldExpressions expressionsInDocument(int32_t docId)
{
    HeldExpressions held;
    for (int32_t expression : libraryExpressions(docId)) {
        std::vector<int32_t> parts = simChildElements(expression);
        held.emplace_back(expressionNameOf(expression),
                          parts.size() < 2 ? std::string() : simElementOutline(parts[1]));
    }
    return held;
}

// The same of a library file's text.
inline HeldExpressions expressionsInFile(const std::string& text, bool* readable)
{
    std::string error;
    int32_t scratch = simOpenDocumentXml(text, "C:\\Check\\run.lib", &error);
    *readable = scratch != 0;
    if (scratch == 0) return {};
    HeldExpressions held = expressionsInDocument(scratch);
    simCloseDocument(scratch);
    return held;
}

// How many expressions of each name.
inline std::map<std::string, int> nameCounts(const HeldExpressions& held)
{
    std::map<std::string, int> counts;
    for (const auto& expression : held) counts[expression.first]++;
    return counts;
}

inline bool strictlyAscending(const HeldExpressions& held)
{
    for (size_t i = 1; i < held.size(); i++)
        if (strcmp(held[i - 1].first.c_str(), held[i].first.c_str()) >= 0) return false;
    return true;
}

// What a run does to the library and to the edit window, followed request
// by request from beginLibraryRun on.  The rules the requests alone can
// tell are the loss checker's (loss_checker.h), shared with the fuzzed
// host; on top of it, with the simulated host's documents at hand: the
// library file the run began with, how many expressions of each name a Done
// took out of the library and how many a store added (a paste that did not
// take the place of one a replace cleared), and the contents stored for
// each name, all checked at the end of the run.
struct LibraryRun {
    bool begun = false;
    std::string startFile;   // its text: read as a document only at the check, so the run's ids are its own
    LossChecker loss;
    std::map<std::string, int> deleted;
    std::map<std::string, int> added;
    std::map<std::string, int> clearedForReplace;   // cleared by a replace, its new version not pasted yet
    std::map<std::string, std::set<std::string>> stored;
    std::map<std::string, int> libraryBefore;       // the library's names before a clear or paste
    std::string clippedName, clippedBody;            // what the last copy of the window held
    int32_t closedByHost = 0;                        // the library document the host closed, if it did
    size_t closedAt = 0;                             // the log's length then
    std::vector<std::string> namesAtClose;           // the names that document held
};

inline LibraryRun libraryRun;

inline std::string windowExpressionPart(size_t part)
{
    int32_t root = simRootElement(hostEditDocument());
    std::vector<int32_t> held = root != 0 ? simChildElements(root) : std::vector<int32_t>();
    if (held.empty()) return std::string();
    std::vector<int32_t> parts = simChildElements(held[0]);
    if (parts.size() <= part) return std::string();
    return part == 0 ? simElementText(parts[0]) : simElementOutline(parts[part]);
}

inline std::map<std::string, int> libraryNameCounts()
{
    std::map<std::string, int> counts;
    for (const std::string& name : namesOfExpressions(libraryExpressions(hostLibraryDocument()))) counts[name]++;
    return counts;
}

// What a clear or paste on the library took out and put in, by name.
inline void libraryChange(const std::map<std::string, int>& before, std::map<std::string, int>* removed,
                          std::map<std::string, int>* put)
{
    std::map<std::string, int> after = libraryNameCounts();
    for (const auto& [name, count] : before)
        if (after[name] < count) (*removed)[name] += count - after[name];
    for (const auto& [name, count] : after) {
        auto was = before.find(name);
        int had = was == before.end() ? 0 : was->second;
        if (count > had) (*put)[name] += count - had;
    }
}

inline void followRequest(const HostRequest* request, bool answered)
{
    LibraryRun& run = libraryRun;
    int32_t opcode = (int32_t)request->opcode;
    bool acts = opcode == OP_CLEAR_SELECTION || opcode == OP_COPY_SELECTION || opcode == OP_PASTE_CLIPBOARD;
    int32_t doc = acts ? LossChecker::word(request, "document") : 0;
    bool succeeded = answered && request->reply == 0;
    bool library = run.loss.isLibrary(doc);
    bool window = run.loss.isWindow(doc);
    if (!answered)
        run.loss.requested(request);
    else
        run.loss.answered(request);
    switch ((int32_t)request->opcode) {
    case OP_CLEAR_SELECTION:
        // A Done takes marked expressions out while the delete dialog is up;
        // any other clear in the library is a replace making room.
        if (library && !answered) run.libraryBefore = libraryNameCounts();
        if (library && answered) {
            std::map<std::string, int> removed, put;
            libraryChange(run.libraryBefore, &removed, &put);
            bool done = simShownDialog(DIALOG_DELETE) != 0;
            for (const auto& [name, count] : removed)
                (done ? run.deleted : run.clearedForReplace)[name] += count;
        }
        break;
    case OP_COPY_SELECTION:
        if (window && succeeded) {
            run.clippedName = windowExpressionPart(0);
            run.clippedBody = windowExpressionPart(1);
        }
        break;
    case OP_PASTE_CLIPBOARD:
        if (library && !answered) run.libraryBefore = libraryNameCounts();
        if (library && succeeded && run.loss.clipboardFromWindow) {
            run.stored[run.clippedName].insert(run.clippedBody);
            std::map<std::string, int> removed, put;
            libraryChange(run.libraryBefore, &removed, &put);
            for (const auto& [name, count] : put)
                for (int i = 0; i < count; i++) {
                    if (run.clearedForReplace[name] > 0)
                        run.clearedForReplace[name]--;
                    else
                        run.added[name]++;
                }
        }
        break;
    default:
        break;
    }
}

// Begins following a run, before its start-up: the library file it will
// open is the user's copy when there is one, else the shipped one.
inline void beginLibraryRun()
{
    libraryRun = LibraryRun{};
    libraryRun.begun = true;
    libraryRun.loss.broken = [](const std::string& rule) { simCheckInvariant(false, rule); };
    libraryRun.loss.doneMayDelete = [] { return simShownDialog(DIALOG_DELETE) != 0; };
    libraryRun.loss.windowStoreIsWork = true;
    std::string user = simReadFile(userLibraryFile);
    libraryRun.startFile = !user.empty() ? user : simReadFile(shippedLibraryFile);
    simSession.onRequest = followRequest;
}

// The host closes the library document under the module (a "close all"):
// what it held that its file lacks goes with it, the host's doing.  From
// here on the run owes what the library file holds, and what it stores
// later.
inline void hostClosesLibrary()
{
    LibraryRun& run = libraryRun;
    int32_t doc = hostLibraryDocument();
    run.closedByHost = doc;
    run.closedAt = simLogMark();
    run.namesAtClose = namesOfExpressions(libraryExpressions(doc));
    run.loss.hostClosedLibrary(doc);
    simCloseDocument(doc);
    if (!run.begun) return;
    std::string user = simReadFile(userLibraryFile);
    run.startFile = !user.empty() ? user : simReadFile(shippedLibraryFile);
    run.added.clear();
    run.deleted.clear();
    run.clearedForReplace.clear();
}

// The user closed the edit window through the host while the module could not
// see it: the host refused to send the close notification, or never gave the
// window's name that the notification is matched by.  The host closed its
// own document then; nothing the module did or left undone lost the work.
inline bool editWindowClosedUnseen()
{
    int32_t window = lastEditDocumentOpened();
    if (window == 0 || simDocumentIndexOf(window) >= 0) return false;
    for (const SimLogEntry& entry : simLog.entries) {
        if (entry.error == 0) continue;
        if (entry.name == "requestNotification" && entry.intArg("code") == NOTE_DOCUMENT_CLOSE) return true;
        if (entry.name == "getString" && entry.intArg("object") == window && entry.intArg("property") == PROP_NAME)
            return true;
    }
    return false;
}

// No expression lost: every expression the library held at any point of the
// run (the file it began with, and each store that completed in the library
// document), unless a Done took it out, is where a user finds it at the
// end: in the library document while the host holds it with changes its
// file lacks (a save failed, or could not be asked for, and the user was
// told: the loss checker's rule), else in the library file.  As many of each
// name as the run owes, each with the content it began with or one the run
// stored under its name.  A file that began in byte order, each name once,
// stays so, and so does the document.  And work the edit window held, not
// stored, is still there (or was given up only by a no to "Save
// Expression?", checked as it happened).
inline void checkRunKeptExpressions()
{
    const LibraryRun& run = libraryRun;
    if (!run.begun) return;
    bool readable = false;
    HeldExpressions atStart = expressionsInFile(run.startFile, &readable);
    HeldExpressions atEnd;
    if (libraryDocumentUnsaved()) {
        atEnd = expressionsInDocument(hostLibraryDocument());
    } else {
        std::string user = simReadFile(userLibraryFile);
        atEnd = expressionsInFile(!user.empty() ? user : simReadFile(shippedLibraryFile), &readable);
        if (!atStart.empty()) simCheckInvariant(readable, "the library file reads back at the end");
    }

    std::map<std::string, int> owed = nameCounts(atStart);
    for (const auto& [name, count] : run.added) owed[name] += count;
    for (const auto& [name, count] : run.deleted) owed[name] -= count;
    // As many of each name as the run owes: none lost, none stored twice.
    // A Done whose deletions were not written leaves them in the file.
    std::map<std::string, int> held = nameCounts(atEnd);
    for (const auto& [name, count] : held) owed[name] += 0;
    for (const auto& [name, count] : owed) {
        auto done = run.deleted.find(name);
        int mayStay = done == run.deleted.end() ? 0 : done->second;
        simCheckInvariant(held[name] >= count && held[name] <= count + mayStay,
                          name + ": " + std::to_string(count) + " owed, " + std::to_string(held[name]) +
                              " in the library");
    }

    std::map<std::string, std::set<std::string>> allowed = run.stored;
    for (const auto& [name, body] : atStart) allowed[name].insert(body);
    for (const auto& [name, body] : atEnd)
        simCheckInvariant(allowed[name].count(body) != 0,
                          name + " keeps its content or one stored for it: " + body);
    if (strictlyAscending(atStart)) {
        simCheckInvariant(strictlyAscending(atEnd), "a library in byte order, each name once, stays so");
        if (hostLibraryDocument() != 0)
            simCheckInvariant(strictlyAscending(expressionsInDocument(hostLibraryDocument())),
                              "a library document read in byte order, each name once, stays so");
    }

    // The checker's rules are checked as the requests come; this one once
    // the run is over, where the tests do not see each call return.
    libraryRun.loss.callReturned();
    if (run.loss.windowUnstored && !editWindowClosedUnseen()) {
        int32_t root = simRootElement(hostEditDocument());
        simCheckInvariant(root != 0 && !simChildElements(root).empty(),
                          "the expression not stored is still in the edit window");
    }
}

// Whether the host's log shows a read of the library that failed: a getId
// or getString on a document the host holds from a library file, open or
// closed since, or on one of its elements.  A walk over the library that
// such a step cut short lists only the first expressions, or leaves a name
// out.
inline bool wasLibraryDocument(int32_t id)
{
    for (const SimDocument& doc : simDocs.documents)
        if (doc.id == id) return LossChecker::libraryFile(doc.name);
    return false;
}

inline bool libraryWalkFailed()
{
    for (const SimLogEntry& entry : simLog.entries) {
        if (entry.error == 0 || (entry.name != "getId" && entry.name != "getString")) continue;
        int32_t container = entry.intArg("container"), object = entry.intArg("object");
        const SimNode* node = simElementNode(object);
        if (wasLibraryDocument(container) || wasLibraryDocument(object) ||
            (node != nullptr && LossChecker::libraryFile(simDocs.documents[(size_t)node->doc].name)))
            return true;
    }
    return false;
}

// Whether the host closed the library document and no request of the
// module has named that document since (the module learns of a close only
// from a request on the document).
inline bool libraryCloseUnseen()
{
    const LibraryRun& run = libraryRun;
    if (run.closedByHost == 0) return false;
    for (size_t i = run.closedAt; i < simLog.entries.size(); i++) {
        const std::vector<int32_t>& words = simLog.entries[i].ints;
        if (std::find(words.begin(), words.end(), run.closedByHost) != words.end()) return false;
    }
    return true;
}

// Set by a sweep whose faults are failed allocations, not requests: whether
// the run's allocation fault hook refused one (a name it could not copy is
// left out of a listing).  Null: no allocation was made to fail.
inline bool (*allocationRefused)(void) = nullptr;

// The labels the module last set on a dialog's list, unless the host's log
// shows why they are not the module's: the list item's id could not be had,
// or setting the labels failed (the host kept the ones before).  False then.
inline bool listLabelsShown(const SimDialog& dialog, std::vector<std::string>* labels)
{
    int32_t item = simDialogListItem(&dialog);
    if (item < 0) return false;
    for (const SimLogEntry& entry : simLog.entries)
        if (entry.name == "dialogItemId" && entry.error != 0 && entry.intArg("dialog") == dialog.id &&
            entry.intArg("number") == item)
            return false;
    int32_t listId = dialog.items[(size_t)item].id;
    for (auto entry = simLog.entries.rbegin(); entry != simLog.entries.rend(); ++entry)
        if (entry->name == "setStrings" && entry->intArg("object") == listId) {
            if (entry->error != 0) return false;
            break;
        }
    *labels = dialog.items[(size_t)item].labels;
    return true;
}

// What the library and edit dialogs show of the library: each list the
// module labelled names the library document's expressions, in document
// order:
// - `complete`: every one of them; otherwise (a walk the host's log shows
//   cut short, names it could not read, or an allocation the run refused)
//   some of them, in order;
// - when the run's last save was written and the document holds nothing
//   its file lacks, the user's file lists the document's names in its order.
inline void checkListsAgainstLibrary(bool complete)
{
    if (libraryWalkFailed() || (allocationRefused != nullptr && allocationRefused())) complete = false;
    int32_t library = hostLibraryDocument();
    std::vector<std::string> held = library != 0 ? namesOfExpressions(libraryExpressions(library))
                                                 : std::vector<std::string>();
    // The host closed the library and the module has not named it in a
    // request since: it cannot know yet, and its lists still name what
    // that document held.
    if (library == 0 && libraryCloseUnseen()) held = libraryRun.namesAtClose;
    for (const SimDialog& dialog : simDialogs.dialogs) {
        std::vector<std::string> labels;
        if (!dialog.alive || (dialog.resource != "exprlib" && dialog.resource != "tessivar")) continue;
        if (!listLabelsShown(dialog, &labels)) continue;
        if (complete) {
            simCheckInvariant(labels == held, "the " + dialog.resource +
                                                  " dialog's list names every expression of the library, in order");
        } else {
            size_t matched = 0;
            for (const std::string& name : held)
                if (matched < labels.size() && labels[matched] == name) matched++;
            simCheckInvariant(matched == labels.size(),
                              "the " + dialog.resource + " dialog's list names expressions of the library, in order");
        }
    }

    if (library != 0 && lastLibrarySave() == LastSave::written && !libraryDocumentUnsaved()) {
        bool readable = false;
        std::vector<std::string> saved = namesInLibraryFile(userLibraryFile, &readable);
        simCheckInvariant(readable, "the saved library file reads back");
        simCheckInvariant(!readable || saved == held, "the saved library file lists the library document's names");
    }
}

inline void checkLibraryInvariants(bool complete = true)
{
    checkListsAgainstLibrary(complete);
    checkRunKeptExpressions();
}

#endif
