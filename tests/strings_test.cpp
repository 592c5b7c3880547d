// The string functions: their NULL rules, the bounds they keep, unsigned byte
// order and the Mac OS Roman case folding.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "support/memory.h"
#include "support/strings.h"

namespace {

// Checks each string function against fixed tables of inputs and expected results, with bytes
// above 0x7F written as hex escapes so that signed and unsigned handling give different answers.
// Buffers are filled with '#' or old text first, so a missing write or one past the bound shows.
// The two folding tests share accentedCapitals: one compares the whole of caseFoldTable with a
// table built from it, the other runs the same pairs through stringEqualFolded. The tests keep no
// state between them, except that the duplicate test arms memoryFaultCountdown and checks that it
// has run down to 0.
TEST(Strings, LengthDuplicateAndCopy)
{
    EXPECT_EQ(0, stringLength(nullptr));
    EXPECT_EQ(0, stringLength(""));
    EXPECT_EQ(3, stringLength("a\xE9z"));

    EXPECT_EQ(nullptr, stringDuplicate(nullptr));
    const char empty[] = "";
    char* copy = stringDuplicate(empty);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(empty, copy);
    EXPECT_EQ(0, copy[0]);
    release(copy);
    copy = stringDuplicate("caf\xE9");
    EXPECT_STREQ("caf\xE9", copy);
    release(copy);

    memoryFaultCountdown = 1;   // the copy's block is refused: NULL, no stop
    EXPECT_EQ(nullptr, stringDuplicate("abc"));
    EXPECT_EQ(0, memoryFaultCountdown);

    char buffer[8] = "xyz";
    stringCopy(buffer, nullptr);
    EXPECT_STREQ("", buffer);
    stringCopy(buffer, "abc");
    EXPECT_STREQ("abc", buffer);
    stringCopy(buffer, "");
    EXPECT_STREQ("", buffer);
    stringCopy(nullptr, "abc");   // nothing happens
}

TEST(Strings, CopyBoundedKeepsToSize)
{
    // The size counts the terminator, and the result is the length written, not the length of the
    // source: "abcdef" with size 4 gives "abc" and 3, and it needs size 7 to fit whole.
    struct {
        const char* source;
        int size;
        const char* expected;
        int result;
    } cases[] = {
        {"abcdef", 4, "abc", 3},    {"abcdef", 1, "", 0},    {"abcdef", 7, "abcdef", 6},
        {"abcdef", 6, "abcde", 5},  {"", 4, "", 0},          {nullptr, 4, "", 0},
    };
    for (auto& c : cases) {
        char buffer[10];
        memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(c.result, stringCopyBounded(buffer, c.source, c.size)) << c.size;
        EXPECT_STREQ(c.expected, buffer) << c.size;
        // Bytes from the size onwards must still hold the fill. Bytes between the terminator and
        // the size are not checked, so the copy may leave or clear them.
        for (int i = c.size; i < (int)sizeof buffer; i++) EXPECT_EQ('#', buffer[i]) << "byte " << i;
    }
    EXPECT_EQ(0, stringCopyBounded(nullptr, "abc", 4));
}

TEST(Strings, AppendBoundedAndAppendChar)
{
    // The size is that of the whole buffer, not the room left: "abc" plus "defgh" with size 6
    // leaves room for two more characters and the terminator, giving "abcde". The result is the
    // length after the call, also when nothing was added.
    struct {
        const char* start;
        const char* source;
        int size;
        const char* expected;
        int result;
    } cases[] = {
        {"abc", "defgh", 6, "abcde", 5},  {"abcde", "xy", 6, "abcde", 5},
        {"abc", nullptr, 6, "abc", 3},    {"abc", "", 6, "abc", 3},
        {"", "defgh", 10, "defgh", 5},    {"abc", "d", 10, "abcd", 4},
        {"abcdefg", "x", 6, "abcdefg", 7},   // already longer than size - 1: unchanged
    };
    for (auto& c : cases) {
        char buffer[12];
        memset(buffer, '#', sizeof buffer);
        strcpy(buffer, c.start);
        EXPECT_EQ(c.result, stringAppendBounded(buffer, c.source, c.size)) << c.start;
        EXPECT_STREQ(c.expected, buffer) << c.start;
    }
    EXPECT_EQ(0, stringAppendBounded(nullptr, "abc", 6));

    char buffer[6] = "abcd";
    EXPECT_EQ(5, stringAppendChar(buffer, 'e', 6));
    EXPECT_STREQ("abcde", buffer);
    EXPECT_EQ(5, stringAppendChar(buffer, 'f', 6));   // full: nothing written
    EXPECT_STREQ("abcde", buffer);
    EXPECT_EQ(0, stringAppendChar(nullptr, 'x', 6));
}

TEST(Strings, FindCharTakesBytesUnsigned)
{
    // The literal is split because a hex escape takes every hex digit that follows it, and 'c' and
    // 'b' are hex digits.
    const char* text = "ab\xE9" "cb";
    EXPECT_EQ(text + 1, stringFindChar(text, 'b'));
    EXPECT_EQ(text + 2, stringFindChar(text, 0xE9));
    // Unlike strchr, a search for 0 does not find the terminator.
    EXPECT_EQ(nullptr, stringFindChar(text, 0));
    EXPECT_EQ(nullptr, stringFindChar(text, (signed char)0xE9));   // -23: outside 0-255
    // 0x161 must not be cut down to its low byte 0x61, which would find the 'a'.
    EXPECT_EQ(nullptr, stringFindChar(text, 0x100 + 'a'));
    EXPECT_EQ(nullptr, stringFindChar(text, 'z'));
    EXPECT_EQ(nullptr, stringFindChar(nullptr, 'a'));
    EXPECT_EQ(nullptr, stringFindChar("", 'a'));
}

TEST(Strings, CompareAndEqual)
{
    struct {
        const char* a;
        const char* b;
        int sign;   // -1, 0, 1
    } cases[] = {
        {nullptr, "", 0},   {"", nullptr, 0},     {nullptr, nullptr, 0}, {"abc", "abc", 0},
        {"abc", "abd", -1}, {"abd", "abc", 1},    {"ab", "abc", -1},     {"abc", "ab", 1},
        {"\xE9", "z", 1},   {"z", "\xE9", -1},    {"a", nullptr, 1},     {nullptr, "a", -1},
        {"\x80", "\x7F", 1},
    };
    for (auto& c : cases) {
        int result = stringCompare(c.a, c.b);
        // Only the sign is compared here, since the table does not give the size of the
        // difference.
        EXPECT_EQ(c.sign, (result > 0) - (result < 0)) << (c.a ? c.a : "NULL") << " / " << (c.b ? c.b : "NULL");
        EXPECT_EQ(c.sign == 0, stringEqual(c.a, c.b));
    }
    // Taken unsigned, this is 233 - 122 = 111. With signed bytes 0xE9 would be -23 and the order
    // would turn round.
    EXPECT_EQ(0xE9 - 'z', stringCompare("\xE9", "z"));   // the difference of the stopping bytes
}

TEST(Strings, Truncate)
{
    char buffer[] = "abcdef";
    stringTruncate(buffer, 2);
    EXPECT_STREQ("ab", buffer);
    stringTruncate(buffer, 0);
    EXPECT_STREQ("", buffer);
    stringTruncate(nullptr, 3);
}

// The 29 accented capitals of Mac OS Roman and their small letters.
const unsigned char accentedCapitals[29][2] = {
    {0x80, 0x8A}, {0x81, 0x8C}, {0x82, 0x8D}, {0x83, 0x8E}, {0x84, 0x96}, {0x85, 0x9A},
    {0x86, 0x9F}, {0xAE, 0xBE}, {0xAF, 0xBF}, {0xCB, 0x88}, {0xCC, 0x8B}, {0xCD, 0x9B},
    {0xCE, 0xCF}, {0xD9, 0xD8}, {0xE5, 0x89}, {0xE6, 0x90}, {0xE7, 0x87}, {0xE8, 0x91},
    {0xE9, 0x8F}, {0xEA, 0x92}, {0xEB, 0x94}, {0xEC, 0x95}, {0xED, 0x93}, {0xEE, 0x97},
    {0xEF, 0x99}, {0xF1, 0x98}, {0xF2, 0x9C}, {0xF3, 0x9E}, {0xF4, 0x9D},
};

TEST(Strings, CaseFoldTableIsMacRomanLowerCase)
{
    // Built from the rule and not from the table under test: every byte maps to itself, then A to
    // Z and the accented capitals are overwritten.
    int expected[256];
    for (int b = 0; b < 256; b++) expected[b] = b;
    for (int b = 'A'; b <= 'Z'; b++) expected[b] = b - 'A' + 'a';
    for (auto& pair : accentedCapitals) expected[pair[0]] = pair[1];

    int changed = 0;
    for (int b = 0; b < 256; b++) {
        EXPECT_EQ(expected[b], caseFoldTable[b]) << "byte 0x" << std::hex << b;
        if (caseFoldTable[b] != b) changed++;
        // A byte other than 0 that folded to 0 would look like the end of the string to a folded
        // comparison.
        if (b != 0) EXPECT_NE(0, caseFoldTable[b]) << "byte 0x" << std::hex << b;
    }
    // 26 plain letters and 29 accented ones; the small letters must fold to themselves and so add
    // nothing.
    EXPECT_EQ(55, changed);
    EXPECT_EQ(0, caseFoldTable[0]);
}

TEST(Strings, EqualFoldedFollowsItsAlgorithm)
{
    // At most n characters are compared and a terminator counts as one of them: "abc" and "AB"
    // agree for two, then 'c' meets the terminator at the third. NULL behaves as the empty string.
    struct {
        const char* a;
        const char* b;
        int n;
        int expected;
    } cases[] = {
        {"ab", "ABc", 2, 1},      // b begins with a
        {"abc", "AB", 3, 0},      // b ends first: its terminator differs
        {"ab", "AB", 5, 1},       // both end together before n
        {"ab", "ABC", 5, 0},
        {"abc", "xyz", 0, 1},     // n = 0: equal
        {"abc", "xyz", -3, 1},
        {nullptr, nullptr, 4, 1}, {nullptr, "", 4, 1}, {"", nullptr, 4, 1},
        {nullptr, "a", 1, 0},     {"a", nullptr, 1, 0},
        {"\x80", "\x8A", 1, 1},   {"\x80", "\x41", 1, 0},   {"\x8A", "\x80", 1, 1},
        {"\xD9", "\xD8", 1, 1},   {"\xCE" "x", "\xCF" "X", 2, 1},
        {"\xF5", "i", 1, 0},      // dotless i folds to itself
        {"Exp", "expression", 3, 1}, {"expr", "Exp", 4, 0},
        {"a", "b", 1, 0},         {"ab", "ax", 1, 1},       // only the first character counts
    };
    for (auto& c : cases)
        EXPECT_EQ(c.expected, stringEqualFolded(c.a, c.b, c.n))
            << (c.a ? c.a : "NULL") << " / " << (c.b ? c.b : "NULL") << " n=" << c.n;

    // The same pointer on both sides with n far beyond the length: the comparison has to end at
    // the terminator.
    const char* same = "abc";
    EXPECT_EQ(1, stringEqualFolded(same, same, 100));

    // Every accented capital against its small letter, both ways, and
    // against a byte that does not fold to that letter.
    for (auto& pair : accentedCapitals) {
        char capital[2] = {(char)pair[0], 0};
        char small[2] = {(char)pair[1], 0};
        // Flipping one bit gives a byte with another folding: for the pair 0x80, 0x8A it is 0xCA,
        // which folds to itself.
        char other[2] = {(char)(pair[1] ^ 0x40), 0};
        EXPECT_EQ(1, stringEqualFolded(capital, small, 1)) << std::hex << (int)pair[0];
        EXPECT_EQ(1, stringEqualFolded(small, capital, 1)) << std::hex << (int)pair[0];
        EXPECT_EQ(0, stringEqualFolded(capital, other, 1)) << std::hex << (int)pair[0];
    }
}

}  // namespace
