// The default open and save lists as the host receives them, the changes the
// application makes to the open list, and finding entries by code.
#include <gtest/gtest.h>

#include <vector>

#include "host/param_lists.h"
#include "host/value_records_test_hooks.h"
#include "hostsim/platform/sim_console.h"
#include "module/entry_points.h"
#include "support/format.h"

namespace {

// Flat expected form of one list entry. value stands for the first payload word only; the name and
// the other three words have no field here because expectList wants them null and zero in each
// entry.
struct Entry {
    int32_t code;
    int32_t type;
    intptr_t value;
};

// The open list: 37 entries in the order the host receives them.
const std::vector<Entry> expectedOpen = {
    {1, 1, 0},   {5, 1, 1},   {7, 1, 0},   {8, 1, 0},   {33, 1, 0},  {9, 1, 0},   {10, 1, 0},
    {11, 1, 0},  {13, 1, 0},  {2, 1, 0},   {14, 1, 0},  {15, 1, 0},  {16, 1, 12}, {17, 1, 5},
    {18, 1, 0},  {19, 1, 0},  {20, 1, 0},  {21, 1, 5},  {22, 1, 0},  {23, 1, 0},  {28, 1, 0},
    {24, 1, 0},  {25, 1, 0},  {32, 1, 0},  {26, 1, 1},  {27, 1, 0},  {29, 1, 0},  {6, 1, 0},
    {30, 1, 0},  {4, 1, 0},   {3, 1, 0},   {12, 1, 0},  {31, 3, 0},  {36, 1, 12}, {35, 1, 12},
    {34, 3, 0},  {37, 1, 0},
};

// The save list: 15 entries.
const std::vector<Entry> expectedSave = {
    {1, 1, 0},  {4, 1, 1},   {5, 1, 2},  {6, 1, 2},  {7, 1, 0},  {8, 1, 0},  {10, 1, 0}, {9, 1, 0},
    {11, 1, 1}, {13, 1, 438}, {2, 1, 0}, {12, 1, 0}, {3, 1, 0},  {14, 1, 0}, {15, 20, 0},
};

// Compares length, order and contents. The two ASSERTs come first because the loop indexes
// list.val by the expected size; when one fails it leaves only this helper, and the calling test
// runs on to its free.
void expectList(const std::vector<Entry>& expected, const PropertyValueList& list)
{
    ASSERT_EQ((int32_t)expected.size(), list.len);
    ASSERT_NE(nullptr, list.val);
    for (size_t i = 0; i < expected.size(); i++) {
        const PropertyValue& entry = list.val[i];
        EXPECT_EQ(expected[i].code, entry.code) << "entry " << i + 1;
        EXPECT_EQ(nullptr, entry.name) << "entry " << i + 1;
        EXPECT_EQ(expected[i].type, entry.value.type) << "entry " << i + 1;
        EXPECT_EQ(expected[i].value, entry.value.payload[0]) << "entry " << i + 1;
        // Only word 0 may carry a value, so stray data in the rest of the payload fails here.
        for (int word = 1; word < 4; word++) EXPECT_EQ(0, entry.value.payload[word]) << "entry " << i + 1;
    }
}

TEST(ParamLists, DefaultOpenList)
{
    PropertyValueList list = makeDefaultOpenParams();
    expectList(expectedOpen, list);
    freePropertyValueList(&list);
}

TEST(ParamLists, DefaultSaveList)
{
    PropertyValueList list = makeDefaultSaveParams();
    expectList(expectedSave, list);
    freePropertyValueList(&list);
}

TEST(ParamLists, EachCallMakesANewList)
{
    PropertyValueList first = makeDefaultOpenParams();
    // Written before the second list is made, so a block or template shared between calls would
    // show 99 in the second list.
    first.val[0].value.payload[0] = 99;
    PropertyValueList second = makeDefaultOpenParams();
    EXPECT_NE(first.val, second.val);
    EXPECT_EQ(0, second.val[0].value.payload[0]);
    freePropertyValueList(&first);
    freePropertyValueList(&second);
}

TEST(ParamLists, TheApplicationsSixChangesKeepOrderAndTypes)
{
    PropertyValueList list = makeDefaultOpenParams();
    struct {
        int32_t code;
        int32_t value;
    } changes[] = {{5, 0}, {15, 3}, {14, 3}, {23, 1}, {22, 1}, {28, 1}};
    // A copy, so the shared table stays as the other tests need it.
    std::vector<Entry> expected = expectedOpen;
    for (auto& change : changes) {
        // A code that isn't found gives -4, which must not reach the indexing below. Code 5, for
        // example, is found at index 1, where its value goes from 1 to 0.
        int position = findProperty(&list, change.code);
        ASSERT_GE(position, 0) << change.code;
        // Only the first payload word is replaced. The type and position stay, which the full
        // comparison at the end confirms.
        list.val[position].value.payload[0] = change.value;
        for (auto& entry : expected)
            if (entry.code == change.code) entry.value = change.value;
    }
    expectList(expected, list);
    freePropertyValueList(&list);
}

TEST(ParamLists, FindProperty)
{
    PropertyValueList open = makeDefaultOpenParams();
    // Index and position agree only because no code occurs twice in the open list.
    for (size_t i = 0; i < expectedOpen.size(); i++)
        EXPECT_EQ((int)i, findProperty(&open, expectedOpen[i].code)) << expectedOpen[i].code;
    EXPECT_EQ(36, findProperty(&open, 37));
    EXPECT_EQ(-4, findProperty(&open, 38));
    EXPECT_EQ(-4, findProperty(&open, 0));
    // The code searched for equals the not-found result, and it still counts as absent.
    EXPECT_EQ(-4, findProperty(&open, -4));

    PropertyValueList save = makeDefaultSaveParams();
    EXPECT_EQ(9, findProperty(&save, 13));
    EXPECT_EQ(14, findProperty(&save, 15));
    // Code 16 is in the open list but not in the save list.
    EXPECT_EQ(-4, findProperty(&save, 16));

    // The first of two equal codes.
    PropertyValueList twice = {2, open.val + 4};   // codes 33 and 9 ...
    // twice has no block of its own: it views entries 4 and 5 of open, so this write shows through
    // it. Both its codes are now 33, and the search must give 0, not 1.
    open.val[5].code = 33;                           // ... made 33 and 33
    EXPECT_EQ(0, findProperty(&twice, 33));

    PropertyValueList empty = {0, nullptr};
    PropertyValueList noItems = {5, nullptr};
    // The block's first entry does have code 1, so a search that ignored the count would return 0
    // here and for the negative length.
    PropertyValueList noCount = {0, open.val};
    PropertyValueList negative = {-1, open.val};
    EXPECT_EQ(-4, findProperty(&empty, 1));
    EXPECT_EQ(-4, findProperty(&noItems, 1));
    EXPECT_EQ(-4, findProperty(&noCount, 1));
    EXPECT_EQ(-4, findProperty(&negative, 1));
    EXPECT_EQ(-4, findProperty(nullptr, 1));

    // Only open and save own blocks; the other lists borrow from open or hold null.
    freePropertyValueList(&open);
    freePropertyValueList(&save);
}

TEST(ParamLists, TableOfTheRightLengthIsFilledFromIt)
{
    // The rows use the three value types found in the default lists: 1, 3 and 20.
    const ParamTableRow table[] = {{7, 1, 70}, {8, 3, 0}, {9, 20, 0}};
    PropertyValueList list = makeParamList(table, 3, 3);
    expectList({{7, 1, 70}, {8, 3, 0}, {9, 20, 0}}, list);
    freePropertyValueList(&list);
}

// A table whose length disagrees with the count: the message on the host
// console, then the stop.
TEST(ParamListsDeathTest, TableOfTheWrongLengthStops)
{
    // Four rows sit between the counts tried, so the table is one row too long for 3 and one too
    // short for 5.
    const ParamTableRow table[] = {{7, 1, 70}, {8, 1, 80}, {9, 1, 90}, {10, 1, 0}};
    const char* expected =
        "Error: Default params list has an incorrect number of items\\.\n"
        "RaiseException\\(code 1, flags 0, 0 arguments\\)";
    for (int32_t count : {3, 5}) {
        // The statement runs in a child process whose error output is matched against the pattern,
        // so the echo is switched on inside it and the parent's console state is untouched.
        EXPECT_DEATH(
            {
                resetSimConsole();
                forgetConsoleWindow();
                simConsole.echoToStderr = 1;
                makeParamList(table, 4, count);
            },
            expected)
            << count;
    }
}

}  // namespace

namespace {

// With the heap exhausted the lists come back empty, and nothing is filled
// or stopped: sending an empty list is the caller's affair.
struct ParamListsExhausted : ::testing::Test {
    void SetUp() override { resetLoadedModule(); }
    void TearDown() override { resetLoadedModule(); }
};

TEST_F(ParamListsExhausted, EmptyListWhenTheBlockIsRefused)
{
    for (auto make : {makeDefaultOpenParams, makeDefaultSaveParams}) {
        armRawAllocationFaults(1, 0);
        PropertyValueList list = make();
        // Shows that the refusal really happened, so the empty list comes from it. It must be 1 on
        // both passes.
        EXPECT_EQ(1, rawAllocationFaults.tripped);
        EXPECT_EQ(0, list.len);
        EXPECT_EQ(nullptr, list.val);
        // Code 5 is in both default lists, so -4 here comes from the list being empty.
        EXPECT_EQ(-4, findProperty(&list, 5));
        freePropertyValueList(&list);
    }
}

}  // namespace
