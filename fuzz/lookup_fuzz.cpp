// The expression lists' lookups on arbitrary lists, each answer checked
// against the plain scan from the top.
//
// The input is lines.  The first byte says how the names are listed: 's' in
// byte order, each name once (the lookups' fast case); 'd' in byte order
// with repeated names kept; anything else as given.  A line beginning with
// '?' is a query (the rest of the line), any other line a name; a line is
// cut at its first NUL, as the host's texts are.  Every query, and every
// prefix of the first names with the case of each letter turned, is looked
// up; then the queries are stored at their sorted places, as a save stores
// a name, every other name is taken out again, and the lookups are checked
// once more.  A disagreement aborts.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/expression_lists.h"
#include "support/strings.h"

namespace {

int32_t scanNamePosition(const std::vector<std::string>& names, const std::string& name)
{
    for (size_t i = 0; i < names.size(); i++)
        if (!(names[i] < name)) return (int32_t)i;
    return (int32_t)names.size();
}

int32_t scanByPrefix(const std::vector<std::string>& names, const std::string& prefix)
{
    for (size_t i = 0; i < names.size(); i++) {
        if (names[i].size() < prefix.size()) continue;
        size_t k = 0;
        while (k < prefix.size() &&
               caseFoldTable[(unsigned char)names[i][k]] == caseFoldTable[(unsigned char)prefix[k]])
            k++;
        if (k == prefix.size()) return (int32_t)i;
    }
    return -1;
}

int32_t scanName(const std::vector<std::string>& names, const std::string& name)
{
    for (size_t i = 0; i < names.size(); i++)
        if (names[i] == name) return (int32_t)i;
    return -1;
}

void disagree(const char* lookup, const std::string& query, int32_t scanned, int32_t found)
{
    fprintf(stderr, "%s of a %zu-byte text: the scan answers %d, the lookup %d\n", lookup,
            query.size(), (int)scanned, (int)found);
    abort();
}

void check(const std::vector<std::string>& names, const std::string& query)
{
    int32_t scanned, found;
    if ((scanned = scanByPrefix(names, query)) != (found = findByPrefix(query.c_str())))
        disagree("findByPrefix", query, scanned, found);
    if ((scanned = scanNamePosition(names, query)) != (found = findNamePosition(query.c_str())))
        disagree("findNamePosition", query, scanned, found);
    if ((scanned = scanName(names, query)) != (found = findName(query.c_str())))
        disagree("findName", query, scanned, found);
}

void checkLists(const std::vector<std::string>& names, const std::vector<int32_t>& ids)
{
    bool ascending = true;
    for (size_t i = 1; i < names.size(); i++) ascending = ascending && names[i - 1] < names[i];
    if ((expressionListsOrdered != 0) != ascending) abort();
    if (expressionNames.len != (int32_t)names.size() || expressionIds.len != (int32_t)ids.size())
        abort();
    if (expressionListsFront < 0 || expressionListsRoom < expressionListsFront + expressionNames.len)
        abort();
    for (size_t i = 0; i < names.size(); i++)
        if (names[i] != expressionNames.val[i] || ids[i] != expressionIds.val[i]) abort();
}

// The text with the case of each letter turned, where it has another.
std::string otherCase(std::string text)
{
    for (char& c : text)
        for (int b = 1; b < 256; b++)
            if (b != (unsigned char)c && caseFoldTable[b] == caseFoldTable[(unsigned char)c]) {
                c = (char)b;
                break;
            }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    char order = (char)data[0];
    std::vector<std::string> names, queries;
    std::string input((const char*)data + 1, size - 1);
    for (size_t at = 0; at <= input.size();) {
        size_t end = input.find('\n', at);
        if (end == std::string::npos) end = input.size();
        std::string line = input.substr(at, end - at);
        line = line.substr(0, strlen(line.c_str()));
        if (!line.empty() && line[0] == '?')
            queries.push_back(line.substr(1));
        else
            names.push_back(line);
        at = end + 1;
    }
    if (order == 's' || order == 'd') std::sort(names.begin(), names.end());
    if (order == 's') names.erase(std::unique(names.begin(), names.end()), names.end());

    std::vector<int32_t> ids;
    startExpressionLists((int32_t)names.size());
    for (size_t i = 0; i < names.size(); i++) {
        appendListEntry(stringDuplicate(names[i].c_str()), (int32_t)i + 1);
        ids.push_back((int32_t)i + 1);
    }
    finishExpressionLists();
    checkLists(names, ids);

    if (findByPrefix(nullptr) != -1 || findNamePosition(nullptr) != scanNamePosition(names, ""))
        abort();
    for (const std::string& query : queries) check(names, query);
    for (size_t i = 0; i < names.size() && i < 32; i++)
        for (size_t length = 0; length <= names[i].size() && length <= 16; length++) {
            check(names, names[i].substr(0, length));
            check(names, otherCase(names[i].substr(0, length)));
        }

    int32_t nextId = (int32_t)names.size() + 1;
    for (const std::string& query : queries) {
        int32_t at = findNamePosition(query.c_str());
        insertListEntry(at, query.c_str(), nextId);
        names.insert(names.begin() + at, query);
        ids.insert(ids.begin() + at, nextId++);
        checkLists(names, ids);
    }
    for (size_t i = 0; i < names.size(); i += 2) {
        removeListEntry((int32_t)i);
        names.erase(names.begin() + (long)i);
        ids.erase(ids.begin() + (long)i);
    }
    checkLists(names, ids);
    for (const std::string& query : queries) check(names, otherCase(query));

    resetApplicationState();
    return 0;
}
