// What must hold of the expression lists, the library document and the
// user's library file at the end of any run, whatever failed on the way.
// Each broken rule is named with simCheckInvariant, so a fault sweep reports
// it; a plain test can read simSession.invariantFailures.
#ifndef TESSIVAR_TESTS_LIBRARY_INVARIANTS_H
#define TESSIVAR_TESTS_LIBRARY_INVARIANTS_H

#include <string.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/app_state.h"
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

inline std::vector<std::string> expressionNamesOf(const std::vector<int32_t>& expressions)
{
    std::vector<std::string> names;
    for (int32_t expression : expressions) names.push_back(expressionNameOf(expression));
    return names;
}

// The library's expressions of that name.
inline std::vector<int32_t> expressionsNamed(const std::string& name)
{
    std::vector<int32_t> found;
    for (int32_t expression : libraryExpressions(libraryDocId))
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
    std::vector<std::string> names = expressionNamesOf(libraryExpressions(scratch));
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
};

inline LibraryRun libraryRun;

inline std::string windowExpressionPart(size_t part)
{
    int32_t root = simRootElement(editDocId);
    std::vector<int32_t> held = root != 0 ? simChildElements(root) : std::vector<int32_t>();
    if (held.empty()) return std::string();
    std::vector<int32_t> parts = simChildElements(held[0]);
    if (parts.size() <= part) return std::string();
    return part == 0 ? simElementText(parts[0]) : simElementOutline(parts[part]);
}

inline std::map<std::string, int> libraryNameCounts()
{
    std::map<std::string, int> counts;
    for (const std::string& name : expressionNamesOf(libraryExpressions(libraryDocId))) counts[name]++;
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
    int32_t doc = (int32_t)request->args[0];
    bool succeeded = answered && request->reply == 0;
    bool library = LossChecker::isLibrary(doc);
    bool window = LossChecker::isWindow(doc);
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
    run.loss.hostClosedLibrary(libraryDocId);
    simCloseDocument(libraryDocId);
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
    if (editDocId == 0 || simDocumentIndexOf(editDocId) >= 0) return false;
    for (const SimLogEntry& entry : simLog.entries) {
        if (entry.error == 0) continue;
        if (entry.name == "requestNotification" && !entry.ints.empty() && entry.ints[0] == NOTE_DOCUMENT_CLOSE)
            return true;
        if (entry.name == "getString" && entry.ints.size() >= 3 && entry.ints[1] == editDocId &&
            entry.ints[2] == PROP_NAME)
            return true;
    }
    return false;
}

// No expression lost: every expression the library held at any point of the
// run (the file it began with, and each store that completed in the library
// document), unless a Done took it out, is in the library file at the end,
// or, where the last save of the library did not go through, in the library
// document: as many of each name as the run owes, each with the content it
// began with or one the run stored under its name.  A file that began in
// byte order, each name once, stays so.  And work the edit window held, not
// stored, is still there (or was given up only by a no to "Save
// Expression?", checked as it happened).
inline void checkRunKeptExpressions()
{
    const LibraryRun& run = libraryRun;
    if (!run.begun) return;
    bool readable = false;
    HeldExpressions atStart = expressionsInFile(run.startFile, &readable);
    bool unsaved = librarySavePending || lastLibrarySave() == LastSave::failed;
    HeldExpressions atEnd;
    if (unsaved && libraryDocId != 0 && simDocumentIndexOf(libraryDocId) >= 0) {
        atEnd = expressionsInDocument(libraryDocId);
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
    if (strictlyAscending(atStart))
        simCheckInvariant(strictlyAscending(atEnd), "a library in byte order, each name once, stays so");

    // The checker's rules are checked as the requests come; this one once
    // the run is over, where the tests do not see each call return.
    run.loss.callReturned();
    if (run.loss.windowUnstored && !editWindowClosedUnseen()) {
        int32_t root = editDocId != 0 ? simRootElement(editDocId) : 0;
        simCheckInvariant(root != 0 && !simChildElements(root).empty(),
                          "the expression not stored is still in the edit window");
    }
}

// The lists are parallel and name what the library document holds:
// - equal counts; the order fact says rightly whether the names are in
//   strictly ascending unsigned byte order;
// - the library id names an open document (so a stale id after a save that
//   renumbered the document is caught), or is 0 with both lists empty;
// - every id is a live element of the library, none twice, and the name at
//   each position is the name of the element at the same position;
// - `complete`: the ids are exactly the library's expressions in document
//   order; otherwise (a walk cut short at start-up, or names it could not
//   read) some of them, in document order;
// - when the run's last save was written, the user's file lists the same
//   names in the same order.
inline void checkListsAgainstLibrary(bool complete)
{
    // A listing the module knows was cut short (memory ran out while the
    // library was read again) is read afresh before anything is stored or
    // written; until then the lists name the library's first expressions.
    if (libraryIncomplete || expressionListsShort) complete = false;
    simCheckInvariant(expressionNames.len == expressionIds.len, "lists of equal length");
    if (expressionNames.len != expressionIds.len) return;
    int32_t count = expressionNames.len;
    std::vector<std::string> names;
    bool ascending = true;
    for (int32_t i = 0; i < count; i++) {
        simCheckInvariant(expressionNames.val[i] != nullptr, "no null name");
        names.push_back(expressionNames.val[i] != nullptr ? expressionNames.val[i] : "");
        if (i > 0 && strcmp(names[i - 1].c_str(), names[i].c_str()) >= 0) ascending = false;
    }
    simCheckInvariant(ascending == (expressionListsOrdered != 0),
                      std::string("the lists ") + (ascending ? "are" : "are not") +
                          " in byte order, each name once, as the module holds");

    if (libraryDocId == 0) {
        simCheckInvariant(count == 0, "no library, no expressions listed");
        return;
    }
    int32_t docIndex = simDocumentIndexOf(libraryDocId);
    simCheckInvariant(docIndex >= 0, "the library id names an open document");
    if (docIndex < 0) return;

    std::set<int32_t> seen;
    for (int32_t i = 0; i < count; i++) {
        int32_t id = expressionIds.val[i];
        simCheckInvariant(seen.insert(id).second, "id " + std::to_string(id) + " listed once");
        const SimNode* node = simElementNode(id);
        simCheckInvariant(node != nullptr && node->doc == docIndex,
                          "id " + std::to_string(id) + " is an element of the library");
        if (node == nullptr || node->doc != docIndex) continue;
        simCheckInvariant(expressionNameOf(id) == names[i],
                          "position " + std::to_string(i) + " lists " + names[i] +
                              ", the element is named " + expressionNameOf(id));
    }
    std::vector<int32_t> held = libraryExpressions(libraryDocId);
    std::vector<int32_t> listed(expressionIds.val, expressionIds.val + count);
    if (complete) {
        simCheckInvariant(listed == held, "the lists name every expression of the library, in order");
    } else {
        // Some of them, in document order: each listed id found after the one before it.
        size_t matched = 0;
        for (int32_t id : held)
            if (matched < listed.size() && listed[matched] == id) matched++;
        simCheckInvariant(matched == listed.size(), "the lists name expressions of the library, in order");
    }

    // A save the module refused (no folder to name the user's copy by)
    // never reaches the host: the file is then behind the document.
    if (lastLibrarySave() == LastSave::written && !librarySavePending) {
        bool readable = false;
        std::vector<std::string> saved = namesInLibraryFile(userLibraryFile, &readable);
        simCheckInvariant(readable, "the saved library file reads back");
        bool named = complete ? saved == names
                              : names.size() <= saved.size() && std::equal(names.begin(), names.end(), saved.begin());
        simCheckInvariant(!readable || named, "the saved library file lists the listed names");
    }
}

inline void checkLibraryInvariants(bool complete = true)
{
    checkListsAgainstLibrary(complete);
    checkRunKeptExpressions();
}

#endif
