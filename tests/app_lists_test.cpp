// Reads the module's lists on purpose: these test the lists' own structure.
// The expression lists: each lookup against the plain scan from the top, on
// random lists in byte order, holding a name twice, with names that differ
// only in case or accent, and out of order; the lists as stores and
// removals change them; and Done in the delete dialog, which takes the
// marks out in one pass, against taking them out one at a time.
#include "app/dialog_items.h"
#include "tests/edit_window_fixture.h"

#include <stdio.h>

#include <algorithm>
#include <random>

#include "app/expression_lists.h"
#include "support/strings.h"

namespace {

// The module's lists as they stand, for the tests of their own structure.
std::vector<std::string> listedNames()
{
    std::vector<std::string> list;
    for (int32_t i = 0; i < expressionNames.len; i++) list.push_back(expressionNames.val[i]);
    return list;
}

// The plain scans from the top, kept here as the reference.
int32_t scanNamePosition(const std::vector<std::string>& names, const char* name)
{
    std::string wanted = name != nullptr ? name : "";
    for (size_t i = 0; i < names.size(); i++)
        if (!(names[i] < wanted)) return (int32_t)i;   // bytes compare unsigned
    return (int32_t)names.size();
}

int32_t scanByPrefix(const std::vector<std::string>& names, const char* prefix)
{
    if (prefix == nullptr) return -1;
    size_t n = strlen(prefix);
    for (size_t i = 0; i < names.size(); i++) {
        if (names[i].size() < n) continue;
        size_t k = 0;
        while (k < n && caseFoldTable[(unsigned char)names[i][k]] ==
                            caseFoldTable[(unsigned char)prefix[k]])
            k++;
        if (k == n) return (int32_t)i;
    }
    return -1;
}

int32_t scanName(const std::vector<std::string>& names, const char* name)
{
    for (size_t i = 0; i < names.size(); i++)
        if (names[i] == name) return (int32_t)i;
    return -1;
}

bool strictlyAscending(const std::vector<std::string>& names)
{
    for (size_t i = 1; i < names.size(); i++)
        if (!(names[i - 1] < names[i])) return false;
    return true;
}

// Bytes in hex, for a failure's message.
std::string shown(const std::string& text)
{
    std::string out;
    char hex[4];
    for (unsigned char c : text) {
        snprintf(hex, sizeof hex, c >= 0x21 && c < 0x7F ? "%c" : "<%02X>", c);
        out += c >= 0x21 && c < 0x7F ? std::string(1, (char)c) : hex;
    }
    return out;
}

std::string shown(const std::vector<std::string>& names)
{
    std::string out;
    for (const std::string& name : names) out += "[" + shown(name) + "] ";
    return out;
}

// Letters whose case or accent pairs sort both ways (A 41 < a 61, but
// À CB > à 88), pairs with capitals below 80 (Ä 80, ä 8A), and bytes that
// fold to themselves (1, • A5, FF).
const unsigned char allLetters[] = {'a', 'A', 'b', 'B', 'z', '1', 0x80, 0x8A,
                                    0xCB, 0x88, 0xE7, 0x87, 0xAE, 0xBE, 0xA5, 0xFF};
// Few letters, long names: many names share long prefixes in many cases.
const unsigned char caseLetters[] = {'a', 'A', 0x80, 0x8A};

struct Lists {
    std::mt19937 random{20260315};

    int below(int n) { return (int)(random() % (unsigned)n); }

    std::string word(const unsigned char* letters, int letterCount, int longest)
    {
        std::string text;
        for (int length = below(longest + 1); length > 0; length--)
            text += (char)letters[below(letterCount)];
        return text;
    }

    // Another case or accent of some of the text's letters.
    std::string otherCase(std::string text)
    {
        for (char& c : text) {
            if (below(2) != 0) continue;
            for (int b = 1; b < 256; b++)
                if (b != (unsigned char)c && caseFoldTable[b] == caseFoldTable[(unsigned char)c]) {
                    c = (char)b;
                    break;
                }
        }
        return text;
    }
};

// The module's lists made from names, as a listing of the library makes
// them; each id is 1000 + its position.
void listNames(const std::vector<std::string>& names)
{
    startExpressionLists((int32_t)names.size());
    for (size_t i = 0; i < names.size(); i++)
        appendListEntry(stringDuplicate(names[i].c_str()), 1000 + (int32_t)i);
    finishExpressionLists();
}

struct ListsTest : HostSimTest {
    void TearDown() override
    {
        resetApplicationState();
        HostSimTest::TearDown();
    }

    // Every lookup for the query agrees with the scan of the names.
    static void expectScanAnswers(const std::vector<std::string>& names, const char* query)
    {
        int32_t scanned[3] = {scanByPrefix(names, query), scanNamePosition(names, query),
                              query != nullptr ? scanName(names, query) : -1};
        int32_t found[3] = {findByPrefix(query), findNamePosition(query),
                            query != nullptr ? findName(query) : -1};
        const char* lookups[3] = {"findByPrefix", "findNamePosition", "findName"};
        for (int i = 0; i < 3; i++)
            if (scanned[i] != found[i])
                ADD_FAILURE() << lookups[i] << " of [" << (query ? shown(query) : "null") << "] in "
                              << shown(names) << ": " << found[i] << ", the scan " << scanned[i];
    }
};

TEST_F(ListsTest, LookupsAnswerAsTheScanOnRandomLists)
{
    Lists make;
    enum { inByteOrder, nameTwice, outOfOrder, kinds };
    for (int round = 0; round < 3000; round++) {
        int kind = round % kinds;
        bool few = make.below(3) == 0;
        const unsigned char* letters = few ? caseLetters : allLetters;
        int letterCount = few ? (int)sizeof caseLetters : (int)sizeof allLetters;
        int longest = few ? 9 : 5;
        std::vector<std::string> names;
        for (int count = make.below(few ? 80 : 50); count > 0; count--)
            names.push_back(make.word(letters, letterCount, longest));
        std::sort(names.begin(), names.end());
        if (kind == inByteOrder) names.erase(std::unique(names.begin(), names.end()), names.end());
        if (kind == nameTwice && !names.empty()) {
            names.push_back(names[(size_t)make.below((int)names.size())]);
            std::sort(names.begin(), names.end());
        }
        if (kind == outOfOrder) std::shuffle(names.begin(), names.end(), make.random);
        listNames(names);
        ASSERT_EQ(strictlyAscending(names) ? 1 : 0, expressionListsOrdered) << shown(names);

        expectScanAnswers(names, nullptr);
        for (int query = 0; query < 25; query++) {
            std::string text;
            if (query % 3 != 0 || names.empty()) {
                text = make.word(letters, letterCount, longest);
            } else {
                const std::string& name = names[(size_t)make.below((int)names.size())];
                text = make.otherCase(name.substr(0, (size_t)make.below((int)name.size() + 1)));
            }
            expectScanAnswers(names, text.c_str());
            if (HasFailure()) return;
        }
    }
}

TEST_F(ListsTest, LookupsOfTheLibraryCases)
{
    // Capitals sort before small letters, accented ones after them; the
    // prefix search folds both.
    std::vector<std::string> names = {"Beta", "Zeta", "alpha", "beta2", "\x80rger", "\x8A" "rmel",
                                      "\xCB" "la", "\xFF"};
    ASSERT_TRUE(strictlyAscending(names));
    listNames(names);
    struct {
        const char* prefix;
        int32_t position;
    } cases[] = {
        {"AL", 2},       {"al", 2},      {"z", 1},        {"bet", 0},    {"BETA2", 3},
        {"\x8A", 4},     {"\x80R", 4},   {"\x8A" "rm", 5}, {"\x88", 6},   {"\xCB" "L", 6},
        {"\xFF", 7},     {"", 0},        {"q", -1},       {"alphabet", -1},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.position, findByPrefix(c.prefix)) << shown(c.prefix);
        expectScanAnswers(names, c.prefix);
    }
    EXPECT_EQ(8, findNamePosition("\xFF\xFF"));
    EXPECT_EQ(0, findNamePosition(nullptr));
}

// Room for every entry after the free entries before them, and never for
// more than twice the most the lists have held.
static void expectRoomFor(int most)
{
    ASSERT_GE(expressionListsFront, 0);
    ASSERT_GE(expressionListsRoom, expressionListsFront + expressionNames.len);
    ASSERT_LE(expressionListsRoom, std::max(4, 2 * most));
}

// Stores that all go to one place use up the room on that side first: the
// lists stay whole when it runs out and the entries are moved to the middle
// of their room, or of a larger one; removals from either end give it back.
TEST_F(ListsTest, StoresAtOnePlaceOverrunTheRoomOnThatSide)
{
    enum Place { TOP, BOTTOM, MIDDLE, ENDS_IN_TURN };
    for (Place place : {TOP, BOTTOM, MIDDLE, ENDS_IN_TURN}) {
        SCOPED_TRACE("place " + std::to_string(place));
        listNames({"m0", "m1", "m2"});
        std::vector<std::string> names = listedNames();
        std::vector<int32_t> ids(expressionIds.val, expressionIds.val + expressionIds.len);
        for (int32_t step = 0; step < 600; step++) {
            int32_t n = (int32_t)names.size();
            int32_t at = place == TOP ? 0 : place == BOTTOM ? n : place == MIDDLE ? n / 2
                       : step % 2 == 0 ? 0 : n;
            std::string name = "s" + std::to_string(step);
            if (step >= 400) {
                // the last third takes entries out at the same places
                at = at == n ? n - 1 : at;
                removeListEntry(at);
                names.erase(names.begin() + at);
                ids.erase(ids.begin() + at);
            } else {
                insertListEntry(at, name.c_str(), 100 + step);
                names.insert(names.begin() + at, name);
                ids.insert(ids.begin() + at, 100 + step);
            }
            ASSERT_EQ(names, listedNames()) << "step " << step;
            ASSERT_EQ(ids, std::vector<int32_t>(expressionIds.val, expressionIds.val + expressionIds.len));
            expectRoomFor(403);
            if (HasFailure()) return;
        }
    }
}

TEST_F(ListsTest, StoresAndRemovalsKeepTheListsAndTheirAnswers)
{
    Lists make;
    for (int round = 0; round < 40; round++) {
        std::vector<std::string> names;
        std::vector<int32_t> ids;
        listNames({});
        int32_t nextId = 1;
        int most = 0;
        bool outOfOrder = round % 4 == 3;
        for (int step = 0; step < 300; step++) {
            std::string name = make.word(allLetters, (int)sizeof allLetters, 4);
            if (make.below(4) != 0 || names.empty()) {
                // A store at the name's sorted place; or, now and then on
                // some rounds, anywhere, as a list out of order gets them.
                int32_t at = outOfOrder && make.below(8) == 0 ? make.below((int)names.size() + 1)
                                                              : findNamePosition(name.c_str());
                insertListEntry(at, name.c_str(), nextId);
                names.insert(names.begin() + at, name);
                ids.insert(ids.begin() + at, nextId++);
                most = std::max(most, (int)names.size());
            } else {
                int32_t at = make.below((int)names.size());
                removeListEntry(at);
                names.erase(names.begin() + at);
                ids.erase(ids.begin() + at);
            }
            ASSERT_EQ(names, listedNames());
            ASSERT_EQ(ids, std::vector<int32_t>(expressionIds.val, expressionIds.val + expressionIds.len));
            expectRoomFor(most);
            ASSERT_EQ(strictlyAscending(names) ? 1 : 0, expressionListsOrdered) << shown(names);
            expectScanAnswers(names, make.word(allLetters, (int)sizeof allLetters, 3).c_str());
            if (HasFailure()) return;
        }
    }
}

// One round of random marks: the library's names (every third round out of
// order, so Done learns the order again) and the positions marked in turn,
// each in the list as the marks before it left it.
struct MarkRound {
    std::vector<std::string> stored;
    std::vector<int32_t>     marked;
};

const int markRounds = 12;
const int namesMarked = 24;

// The rounds follow one another on one generator: round N is drawn after
// the rounds before it.
MarkRound markRound(int round)
{
    Lists make;
    MarkRound drawn;
    for (int each = 0; each <= round; each++) {
        drawn = MarkRound{};
        for (int i = 0; i < namesMarked; i++) drawn.stored.push_back("N" + std::to_string(100 + i));
        if (each % 3 == 2) std::shuffle(drawn.stored.begin(), drawn.stored.end(), make.random);
        for (int marks = make.below(12), left = namesMarked; marks > 0; marks--, left--)
            drawn.marked.push_back(make.below(left));
    }
    return drawn;
}

struct DoneInOnePass : EditTest, ::testing::WithParamInterface<int> {};

// Done after random marks: the lists, the library and the order of the
// deletions are those of taking each recorded position out in turn.
TEST_P(DoneInOnePass, GivesWhatTakingTheMarksOutOneAtATimeGives)
{
    MarkRound round = markRound(GetParam());
    startEditing(round.stored);
    openLetter();
    simUserCommand(CMD_EXPRESSION_LIB);
    int32_t libraryDialogShown = libraryDialog();

    std::vector<std::string> names = listedNames();
    ASSERT_EQ((size_t)namesMarked, names.size());
    std::vector<int32_t> ids(expressionIds.val, expressionIds.val + expressionIds.len);
    std::vector<int32_t> deleted;
    for (int32_t at : round.marked) {
        simQueueModalAction(simSelectAction(at));
        simQueueModalAction(simClickAction(DELETE_MARK));
        deleted.push_back(ids[(size_t)at]);
        names.erase(names.begin() + at);
        ids.erase(ids.begin() + at);
    }
    simQueueModalAction(simClickAction(DELETE_DONE));
    std::string library = std::to_string(libraryDocId);
    size_t mark = simLogMark();
    ASSERT_TRUE(simUserClickItem(libraryDialogShown, LIBRARY_DELETE));

    EXPECT_EQ(names, listedNames());
    EXPECT_EQ(ids, std::vector<int32_t>(expressionIds.val, expressionIds.val + expressionIds.len));
    expectListsMatchLibrary();
    EXPECT_EQ(names, savedNames());
    EXPECT_EQ(strictlyAscending(names) ? 1 : 0, expressionListsOrdered);
    std::vector<std::string> asked;
    for (const std::string& call : simLogCallsOf({"getId"}, mark))
        if (call.size() > 7 && call.compare(call.size() - 7, 7, ", 1622)") == 0) asked.push_back(call);
    std::vector<std::string> expected;
    for (int32_t element : deleted)
        expected.push_back("getId(" + library + ", " + std::to_string(element) + ", 1622)");
    EXPECT_EQ(expected, asked);
}

INSTANTIATE_TEST_SUITE_P(Rounds, DoneInOnePass, ::testing::Range(0, markRounds),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Round" + std::to_string(info.param);
                         });

}  // namespace
