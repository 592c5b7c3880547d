// Reads the module's own output on purpose: this tests the formatter itself.
// The formatting engine against the C library's snprintf, its bounded form,
// and the specs it refuses to hand over.
#include <gtest/gtest.h>

#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "hostsim/platform/sim_console.h"
#include "support/format.h"
#include "module/entry_points.h"
#include "support/memory.h"

namespace {

struct Format : ::testing::Test {
    void SetUp() override
    {
        resetSimConsole();
        resetLoadedModule();
    }
    void TearDown() override { resetLoadedModule(); }
};

const int guardSize = 16;

// Runs one case through every way out and compares each with what the C
// library's snprintf made of the same format and arguments:
//  - formatString writes the whole text and gives its length;
//  - formatStringBounded into exactly len - 1, len, len + 1 and len + 2
//    bytes (and 1) keeps to the size, terminates, and gives the full length;
//  - printFormatted to the console sends the same text in pieces of at most
//    255 characters and gives the full length.
#define CHECK_LIKE_LIBRARY(...)                                                          \
    do {                                                                                 \
        SCOPED_TRACE(#__VA_ARGS__);                                                      \
        static char expected[4096];                                                      \
        int expectedLength = snprintf(expected, sizeof expected, __VA_ARGS__);           \
        ASSERT_LT(expectedLength, (int)sizeof expected);                                 \
        static char actual[4096];                                                        \
        EXPECT_EQ(expectedLength, formatString(actual, __VA_ARGS__));                    \
        EXPECT_EQ(std::string(expected), std::string(actual));                           \
        int sizes[] = {1, expectedLength - 1, expectedLength, expectedLength + 1,        \
                       expectedLength + 2};                                              \
        for (int size : sizes) {                                                         \
            if (size < 1) continue;                                                      \
            std::string block(size + guardSize, '\x5A');                                 \
            EXPECT_EQ(expectedLength, formatStringBounded(&block[0], size, __VA_ARGS__)) \
                << "size " << size;                                                      \
            int kept = expectedLength < size ? expectedLength : size - 1;                \
            EXPECT_EQ(std::string(expected, kept), std::string(block.c_str()))           \
                << "size " << size;                                                      \
            EXPECT_EQ(std::string(guardSize, '\x5A'), block.substr(size))                \
                << "size " << size;                                                      \
        }                                                                                \
        resetSimConsole();                                                               \
        EXPECT_EQ(expectedLength, printFormatted(nullptr, __VA_ARGS__));                 \
        EXPECT_EQ(std::string(expected), simConsoleText());                              \
        for (auto& piece : simConsole.pieces) {                                          \
            EXPECT_LE(piece.size(), 255u);                                               \
            EXPECT_FALSE(piece.empty());                                                 \
        }                                                                                \
    } while (0)

TEST_F(Format, IntegersAndCharactersLikeTheLibrary)
{
    CHECK_LIKE_LIBRARY("plain text, no conversion");
    CHECK_LIKE_LIBRARY("");
    CHECK_LIKE_LIBRARY("%d", 0);
    CHECK_LIKE_LIBRARY("%d|%i", INT_MIN, INT_MAX);
    CHECK_LIKE_LIBRARY("[%5d] [%-5d] [%05d] [%+d] [% d]", 42, 42, 42, 42, 42);
    CHECK_LIKE_LIBRARY("%x %X %#x %o %#o %u", 255, 255, 255, 8, 8, -1);
    CHECK_LIKE_LIBRARY("%.3d|%8.3d|%-8.3d|%.0d|%.d", 7, 7, 7, 0, 0);
    CHECK_LIKE_LIBRARY("%c%c%c", 'a', 0xE9, 'Z');
    CHECK_LIKE_LIBRARY("%3c|%-3c|", 'x', 'y');
    CHECK_LIKE_LIBRARY("100%% and %d%%", 5);
    CHECK_LIKE_LIBRARY("%%%d", 1);
    CHECK_LIKE_LIBRARY("expressionNames.val[%d]: %s\n", 12, "sum");
}

TEST_F(Format, StarsTakeIntArgumentsInOrder)
{
    CHECK_LIKE_LIBRARY("[%*d]", 12, 7);
    CHECK_LIKE_LIBRARY("[%*d]", -5, 7);
    CHECK_LIKE_LIBRARY("[%-*d]", 6, 7);
    CHECK_LIKE_LIBRARY("[%.*f]", 2, 3.14159);
    CHECK_LIKE_LIBRARY("[%*.*s]", 8, 3, "abcdef");
    CHECK_LIKE_LIBRARY("[%.*d]", -3, 7);   // a negative precision counts as none
    CHECK_LIKE_LIBRARY("[%*d|%d]", 3, 1, 2);
}

TEST_F(Format, FloatingPointLikeTheLibrary)
{
    CHECK_LIKE_LIBRARY("%f %.2f %10.3e %E", 3.14159, 2.005, 12345.678, -0.00012);
    CHECK_LIKE_LIBRARY("%g %G %-12.4g|", 0.0001, 1e20, 3.14159265);
    CHECK_LIKE_LIBRARY("%e %f", -0.0, 1.0 / 3.0);
    CHECK_LIKE_LIBRARY("%f %f %e %E", INFINITY, -INFINITY, NAN, -NAN);
    CHECK_LIKE_LIBRARY("%#.0f %+.1e", 2.0, 5.0);
    CHECK_LIKE_LIBRARY("%f", 1e300);   // 308 characters: longer than the value buffer
}

TEST_F(Format, StringsAndPointersLikeTheLibrary)
{
    CHECK_LIKE_LIBRARY("%s", "");
    CHECK_LIKE_LIBRARY("[%10s] [%-10s] [%.3s] [%10.3s] [%.0s]", "abc", "abc", "abcdef", "abcdef", "x");
    CHECK_LIKE_LIBRARY("%s%cvorn.lib", "C:\\fm\\library", '\\');
    CHECK_LIKE_LIBRARY("%s: Version %s, Release Date %s\n", "Tessivar", "0.6", "November 27, 1996");
    CHECK_LIKE_LIBRARY("%p", (void*)0x12345);
    CHECK_LIKE_LIBRARY("%s", "caf\xE9 \x80\xFF");
}

TEST_F(Format, ValuesAtTheValueBufferBoundary)
{
    // 254, 255 and 256 characters: the value buffer holds 255 and a
    // terminator; from an estimate of 255 on a %s gets a block of its own.
    for (int length : {254, 255, 256, 600}) {
        std::string value(length, 'v');
        CHECK_LIKE_LIBRARY("%s", value.c_str());
        CHECK_LIKE_LIBRARY("<%s>", value.c_str());
        CHECK_LIKE_LIBRARY("%*d", length, 1);
        CHECK_LIKE_LIBRARY("%*s|", length, "w");
        CHECK_LIKE_LIBRARY("%-*s|", length, "w");
        CHECK_LIKE_LIBRARY("%.*s|", length - 1, (value + "tail").c_str());
    }
    // A width that the estimate misses ('0' flag before '-'): still whole.
    CHECK_LIKE_LIBRARY("%0-300s|", "x");
    CHECK_LIKE_LIBRARY("%.300d", 5);
    CHECK_LIKE_LIBRARY("%1024d", 5);   // the widest field handed over
}

TEST_F(Format, SpecsAtTheSpecBufferBoundary)
{
    // A spec of 255 characters (repeated flags) is handed over; one of 256
    // is written out as it stands and still takes its argument.
    std::string fits = "%" + std::string(253, '-') + "d";
    std::string tooLong = "%" + std::string(254, '-') + "d";
    ASSERT_EQ(255u, fits.size());
    CHECK_LIKE_LIBRARY((fits + "|%d").c_str(), 7, 8);

    char out[1024];
    EXPECT_EQ((int)tooLong.size() + 2, formatString(out, (tooLong + "|%d").c_str(), 7, 8));
    EXPECT_EQ(tooLong + "|8", std::string(out));

    // The same with a '*': the limit holds after the expansion.
    std::string starred = "%" + std::string(250, '-') + "*d";   // 253 before expansion
    CHECK_LIKE_LIBRARY((starred + "|%d").c_str(), 123, 7, 8);     // 255 after
    EXPECT_EQ((int)starred.size() + 2, formatString(out, (starred + "|%d").c_str(), 1234, 7, 8));
    EXPECT_EQ(starred + "|8", std::string(out));
}

TEST_F(Format, NullFormatAndNullString)
{
    char out[32] = "junk";
    EXPECT_EQ(0, formatString(out, nullptr));
    EXPECT_STREQ("", out);
    EXPECT_EQ(5, formatString(out, "Exp: %s", (const char*)nullptr));
    EXPECT_STREQ("Exp: ", out);
    EXPECT_EQ(7, formatString(out, "[%5s]", (const char*)nullptr));
    EXPECT_STREQ("[     ]", out);
    EXPECT_EQ(0, printFormatted(nullptr, nullptr));
    EXPECT_EQ(5, printFormatted(nullptr, "Exp: %s", (const char*)nullptr));
    EXPECT_EQ("Exp: ", simConsoleText());
    EXPECT_EQ(1u, simConsole.pieces.size());   // the empty value sends nothing
}

// Specs that cannot go to the C library as they stand.  Each is written out
// as text, and takes the arguments that its '*' and its letter call for, so
// the conversions after it keep theirs.
TEST_F(Format, UnsafeSpecsAreWrittenOutAndKeepTheArguments)
{
    struct {
        const char* format;
        const char* expected;
    } cases[] = {
        {"[%nd|%d]", "[%nd|8]"},          // %n would write through the argument
        {"[%!d|%d]", "[%!d|8]"},
        {"[%1$d|%d]", "[%1$d|8]"},
        {"[%'d|%d]", "[%'d|8]"},
        {"[%5.3.2d|%d]", "[%5.3.2d|8]"},
        {"[%l5d|%d]", "[%l5d|8]"},        // a width after a letter
        {"[%1025d|%d]", "[%1025d|8]"},    // wider than any buffer of the module
        {"[%.1025d|%d]", "[%.1025d|8]"},
        {"[%99999999999d|%d]", "[%99999999999d|8]"},
        {"[%*d|%d]", "[%*d|8]"},          // INT_MIN for the star: no such width
    };
    for (auto& c : cases) {
        char out[64];
        int star = strstr(c.format, "*") ? 1 : 0;
        int length = star ? formatString(out, c.format, INT_MIN, 7, 8) : formatString(out, c.format, 7, 8);
        EXPECT_STREQ(c.expected, out) << c.format;
        EXPECT_EQ((int)strlen(c.expected), length) << c.format;
        resetSimConsole();
        int printed = star ? printFormatted(nullptr, c.format, INT_MIN, 7, 8)
                           : printFormatted(nullptr, c.format, 7, 8);
        EXPECT_EQ(c.expected, simConsoleText()) << c.format;
        EXPECT_EQ(length, printed) << c.format;
    }
}

TEST_F(Format, LengthModifiersAreDropped)
{
    // The argument is an int or a double whatever the modifier says.
    char out[64];
    formatString(out, "%ld %lld %hd %hhd %zd %jd %lx", 5, -6, 300, 300, 7, 8, 255);
    EXPECT_STREQ("5 -6 300 300 7 8 ff", out);
    formatString(out, "%Lf|%lf", 1.5, 2.5);
    EXPECT_STREQ("1.500000|2.500000", out);
    formatString(out, "%ls|%lc", "wide?", 'c');   // read as plain text and char
    EXPECT_STREQ("wide?|c", out);
}

TEST_F(Format, FormatEndingInsideASpecEndsWithItsText)
{
    struct {
        const char* format;
        const char* expected;
    } cases[] = {
        {"abc%", "abc%"}, {"abc%5", "abc%5"}, {"%-", "%-"}, {"%d|%", "1|%"}, {"%*", "%*"}, {"%l", "%l"},
    };
    for (auto& c : cases) {
        char out[32];
        EXPECT_EQ((int)strlen(c.expected), formatString(out, c.format, 1, 2)) << c.format;
        EXPECT_STREQ(c.expected, out) << c.format;
        resetSimConsole();
        EXPECT_EQ((int)strlen(c.expected), printFormatted(nullptr, c.format, 1, 2)) << c.format;
        EXPECT_EQ(c.expected, simConsoleText()) << c.format;
    }
}

TEST_F(Format, BoundedFormCutsAndTellsTheFullLength)
{
    std::string directory = "C:\\" + std::string(297, 'd');   // 300 characters
    std::string block(256 + guardSize, '\x5A');
    int length = formatStringBounded(&block[0], 256, "%s%cvorn.lib", directory.c_str(), '\\');
    EXPECT_EQ(309, length);
    EXPECT_EQ(directory.substr(0, 255), std::string(block.c_str()));
    EXPECT_EQ(std::string(guardSize, '\x5A'), block.substr(256));

    std::string name(1000, 'n');
    std::string status(256 + guardSize, '\x5A');
    EXPECT_EQ(1005, formatStringBounded(&status[0], 256, "Exp: %s", name.c_str()));
    EXPECT_EQ("Exp: " + name.substr(0, 250), std::string(status.c_str()));
    EXPECT_EQ(std::string(guardSize, '\x5A'), status.substr(256));

    // Cut inside plain text, inside a value, and after the last piece.
    char small[6];
    EXPECT_EQ(9, formatStringBounded(small, 6, "ab%dcd", 12345));
    EXPECT_STREQ("ab123", small);
    EXPECT_EQ(9, formatStringBounded(small, 6, "abcdef%d", 123));
    EXPECT_STREQ("abcde", small);
    EXPECT_EQ(5, formatStringBounded(small, 6, "%s", "abcde"));
    EXPECT_STREQ("abcde", small);
    EXPECT_EQ(6, formatStringBounded(small, 6, "%%%s", "abcde"));
    EXPECT_STREQ("%abcd", small);

    // No room at all: nothing written, the length still told.
    char untouched = 'u';
    EXPECT_EQ(3, formatStringBounded(&untouched, 0, "%d", 123));
    EXPECT_EQ('u', untouched);
    EXPECT_EQ(3, formatStringBounded(nullptr, 10, "%d", 123));
}

TEST_F(Format, PrintingToAChannel)
{
    // A channel opened for reading takes nothing: every piece counts 0.
    FileChannel reading = {};
    reading.fileId = 1;
    reading.access = 1;
    EXPECT_EQ(0, printFormatted(&reading, "a%db", 5));
    EXPECT_EQ(0, reading.bufferPosition);

    FileChannel writing = {};
    writing.fileId = 1;
    writing.access = 2;
    EXPECT_EQ(6, printFormatted(&writing, "a%db%s", 5, "xyz"));
    ASSERT_EQ(6, writing.bufferPosition);
    EXPECT_EQ(0, memcmp(writing.buffer, "a5bxyz", 6));
    EXPECT_TRUE(simConsole.messages.empty());
    EXPECT_EQ(0, simConsole.lookups);
}

}  // namespace
