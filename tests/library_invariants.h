// What must hold of the expression lists, the library document and the
// user's library file at the end of any run, whatever failed on the way.
// Each broken rule is named with simCheckInvariant, so a fault sweep reports
// it; a plain test can read simSession.invariantFailures.
#ifndef TESSIVAR_TESTS_LIBRARY_INVARIANTS_H
#define TESSIVAR_TESTS_LIBRARY_INVARIANTS_H

#include <string.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "hostsim/host_sim.h"

// Where the tests' folders put the user's copy of the library.
constexpr const char* userLibraryFile = "C:\\Home\\vorn.lib";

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

// The lists are parallel, sorted and name what the library document holds:
// - equal counts; names in strictly ascending unsigned byte order;
// - the library id names an open document (so a stale id after a save that
//   renumbered the document is caught), or is 0 with both lists empty;
// - every id is a live element of the library, none twice, and the name at
//   each position is the name of the element at the same position;
// - `complete`: the ids are exactly the library's expressions in document
//   order; otherwise (a walk cut short at start-up, or names it could not
//   read) some of them, in document order;
// - when the run's last save was written, the user's file lists the same
//   names in the same order.
inline void checkLibraryInvariants(bool complete = true)
{
    simCheckInvariant(expressionNames.len == expressionIds.len, "lists of equal length");
    if (expressionNames.len != expressionIds.len) return;
    int32_t count = expressionNames.len;
    std::vector<std::string> names;
    for (int32_t i = 0; i < count; i++) {
        simCheckInvariant(expressionNames.val[i] != nullptr, "no null name");
        names.push_back(expressionNames.val[i] != nullptr ? expressionNames.val[i] : "");
        if (i > 0)
            simCheckInvariant(strcmp(names[i - 1].c_str(), names[i].c_str()) < 0,
                              "names in ascending byte order: " + names[i - 1] + " before " + names[i]);
    }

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

    if (lastLibrarySave() == LastSave::written) {
        bool readable = false;
        std::vector<std::string> saved = namesInLibraryFile(userLibraryFile, &readable);
        simCheckInvariant(readable, "the saved library file reads back");
        simCheckInvariant(!readable || saved == names, "the saved library file lists the listed names");
    }
}

#endif
