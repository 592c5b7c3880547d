// Path names: the device-independent decoder, resolution against the
// simulated current directory and drives, and the PathName records.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "hostsim/platform/sim_dirs.h"
#include "module/entry_points.h"
#include "support/memory.h"
#include "support/paths.h"

namespace {

struct Paths : ::testing::Test {
    void SetUp() override
    {
        resetSimDirs();
        resetLoadedModule();
    }
    void TearDown() override
    {
        resetSimDirs();
        resetLoadedModule();
    }
};

// Decodes into a 1024-byte buffer followed by guard bytes, and checks that
// nothing was written past the buffer.
struct Decoded {
    int result;
    std::string text;
};

Decoded decode(const std::string& source)
{
    std::vector<char> buffer(1024 + 64, '#');
    int result = decodeDeviceIndependentPath(source.c_str(), buffer.data());
    for (size_t i = 1024; i < buffer.size(); i++)
        EXPECT_EQ('#', buffer[i]) << "written past the buffer at " << i << " for " << source;
    EXPECT_NE(nullptr, memchr(buffer.data(), 0, 1024)) << "unterminated for " << source;
    return Decoded{result, std::string(buffer.data())};
}

std::string resolve(const std::string& path, const char* base)
{
    char buffer[1024];
    EXPECT_LT(path.size(), sizeof buffer);
    strcpy(buffer, path.c_str());
    resolveAbsolutePath(buffer, base);
    return buffer;
}

std::string repeat(char ch, size_t n)
{
    return std::string(n, ch);
}

TEST_F(Paths, DecodeTable)
{
    struct { const char* source; int result; const char* text; } cases[] = {
        // tokens
        {"<v>C:<r><c>dir<c>file.txt", 0, "C:\\dir\\file.txt"},
        {"<r><c>dir", 0, "\\dir"},
        {"<h>home<c>x", 0, "\\home\\x"},
        {"<u><u><c>a", 0, "..\\..\\a"},
        {"<c>a<u>", 0, "a\\.."},
        {"<u>", 0, ".."},
        {"<v>C:<c>a<r>", 0, "C:\\a"},            // the late <r> uses up the volume
        {"<v>C:<r>", 0, "C:"},
        {"<r>", 0, ""},
        {"<c>", 0, ""},
        {"<c><c>a", 0, "\\a"},                   // an empty <c> adds its separator
        {"<r>ignored<c>a", 0, "\\a"},
        {"<x>junk<c>a", 0, "a"},
        {"<C>a<c>b", 0, "b"},                    // upper case is another token
        // refusals
        {"<r><u>", -1, ""},
        {"<h>x<u>", -1, ""},
        {"<v>C:<r><u>", -1, ""},
        {"<c>a<r>", -1, ""},
        {"<c>a<h>x", -1, ""},
        {"<c>a<v>C:", -1, ""},
        {"<v>C:<r><r>", -1, ""},
        {"<v>C:<v>D:", -1, ""},
        {"plain", -1, ""},
        {"", -1, ""},
        {"<x>", -1, ""},
        {"<u><c>a<v>C:", -1, ""},
        // escapes
        {"<c>a\\<b<c>c", 0, "a<b\\c"},
        {"<c>a\\\\b", 0, "a\\b"},
        {"<c>ab\\", 0, "ab"},                    // a lone backslash at the end is dropped
        {"<c>\\<\\>", 0, "<>"},
        {"<x>ju\\<nk<c>a", 0, "a"},              // escapes hold in skipped text too
        // malformed tokens end the input
        {"<c>a<cx>b", 0, "a"},
        {"<c>a<", 0, "a"},
        {"<c>a<c", 0, "a"},
        {"<c", -1, ""},
        {"x<c>a", -1, ""},
    };
    for (auto& c : cases) {
        Decoded d = decode(c.source);
        EXPECT_EQ(c.result, d.result) << c.source;
        EXPECT_EQ(c.text, d.text) << c.source;
    }
}

TEST_F(Paths, DecodeKeepsFirst255CharactersOfAName)
{
    struct { size_t length; size_t kept; } cases[] = {{254, 254}, {255, 255}, {256, 255}, {600, 255}};
    for (auto& c : cases) {
        std::string name = repeat('n', c.length - 1) + "z";   // the last one shows a cut
        Decoded d = decode("<c>" + name + "<c>b");
        ASSERT_EQ(0, d.result) << c.length;
        EXPECT_EQ(name.substr(0, c.kept) + "\\b", d.text) << c.length;
    }
    Decoded v = decode("<v>" + repeat('v', 300) + "<c>b");
    EXPECT_EQ(repeat('v', 255) + "\\b", v.text);
    Decoded h = decode("<h>" + repeat('h', 300) + "\\<<c>b");
    EXPECT_EQ("\\" + repeat('h', 255) + "\\b", h.text);
}

TEST_F(Paths, DecodeLimitOf1023AppendedCharacters)
{
    // Three components of 255 characters and their separators make 768; a
    // fourth of k characters brings the total to 769 + k.
    std::string three = "<c>" + repeat('a', 255) + "<c>" + repeat('b', 255) + "<c>" + repeat('c', 255);
    struct { size_t k; int result; } cases[] = {{253, 0}, {254, 0}, {255, -1}};
    for (auto& c : cases) {
        Decoded d = decode(three + "<c>" + repeat('d', c.k));
        EXPECT_EQ(c.result, d.result) << c.k;
        if (c.result == 0) EXPECT_EQ(768 + c.k, d.text.size()) << c.k;
    }
    // A <u> or a separator alone can be what passes the limit.
    std::string full = three + "<c>" + repeat('d', 254);   // 1023 with its separator
    EXPECT_EQ(-1, decode(full + "<u>").result);
    EXPECT_EQ(-1, decode(full + "<c>").result);
    EXPECT_EQ(0, decode(three + "<c>" + repeat('d', 251) + "<u>").result);
    EXPECT_EQ(-1, decode(three + "<c>" + repeat('d', 252) + "<u>").result);
}

TEST_F(Paths, ResolveTable)
{
    struct { const char* path; const char* base; const char* expected; } cases[] = {
        // absolute with a drive
        {"C:\\a\\.\\b\\..\\c", "", "C:\\a\\c"},
        {"C:\\\\a\\\\b", "", "C:\\a\\b"},
        {"C:\\a\\", "", "C:\\a"},
        {"C:\\..", "", "C:"},
        {"C:\\..\\..\\x", "", "C:\\x"},
        {"C:\\", "", "C:\\"},
        {"C:\\dir\\file.txt", "D:\\other", "C:\\dir\\file.txt"},
        // relative, against the current directory C:\work or a base
        {"a", "", "C:\\work\\a"},
        {"a\\..", "", "C:\\work"},
        {"..\\..\\a", "", "C:\\a"},
        {".\\a\\\\b\\", "", "C:\\work\\a\\b"},
        {"a", "C:\\base\\", "C:\\base\\a"},
        {"a", "C:\\", "C:\\a"},
        {"..\\x", "\\\\server\\share", "\\\\server\\x"},
        // rooted without a drive
        {"\\dir", "", "C:\\dir"},
        {"\\dir", "D:\\", "D:\\dir"},
        {"\\dir", "D:\\x", "C:\\dir"},             // only a three-character base gives the letter
        {"\\\\dir\\\\", "", "C:\\dir"},
        // drive-relative
        {"C:x", "C:\\dir", "C:\\dir\\x"},
        {"c:x", "C:\\dir", "C:\\work\\x"},         // the base's letter differs in case
        {"C:x", "", "C:\\work\\x"},
        {"C:..\\x", "", "C:\\x"},
        {"D:x", "", "\\x"},                        // drive D has no root directory
        {"1:x", "", "\\x"},
    };
    for (auto& c : cases) EXPECT_EQ(c.expected, resolve(c.path, c.base)) << c.path << " on " << c.base;
}

TEST_F(Paths, ResolveAsksThePlatformForTheDrivesDirectory)
{
    simDirs.driveType['D' - 'A'] = 3;
    simDirs.driveDirectory['D' - 'A'] = "D:\\data";
    EXPECT_EQ("D:\\data\\x", resolve("d:x", ""));
    EXPECT_EQ("D:\\", simDirs.lastDriveTypeRoot);
    EXPECT_EQ("D:.", simDirs.lastFullPathName);
    EXPECT_EQ(260u, simDirs.lastBufferSize);

    simDirs.driveType['D' - 'A'] = 0;   // unknown drive: not asked for its directory
    int asked = simDirs.fullPathCalls;
    EXPECT_EQ("\\x", resolve("D:x", ""));
    EXPECT_EQ(asked, simDirs.fullPathCalls);
}

// Whatever the platform's directory calls answer, nothing is taken from
// beyond their 260-character buffer: a text that does not fit counts as no
// answer, and the result is rooted on nothing.
TEST_F(Paths, PlatformAnswersThatDoNotFit)
{
    struct Case {
        const char* what;
        void (*set)();
        const char* path;
        const char* expected;
    } cases[] = {
        {"cwd fails", [] { simDirs.currentDirectoryFails = 1; }, "a", "\\a"},
        {"cwd of 259", [] { simDirs.currentDirectory = "C:\\" + repeat('w', 256); }, "a",
         nullptr},
        {"cwd of 260", [] { simDirs.currentDirectory = "C:\\" + repeat('w', 257); }, "a", "\\a"},
        {"cwd of 300", [] { simDirs.currentDirectory = "C:\\" + repeat('w', 297); }, "a", "\\a"},
        {"cwd answers 5000", [] { simDirs.currentDirectoryAnswer = 5000; }, "a", "\\a"},
        {"cwd answers 260", [] { simDirs.currentDirectoryAnswer = 260; }, "a", "\\a"},
        {"cwd answers 3", [] { simDirs.currentDirectoryAnswer = 3; }, "a", "C:\\a"},
        {"rooted, cwd fails", [] { simDirs.currentDirectoryFails = 1; }, "\\dir", "\\dir"},
        {"rooted, cwd too long", [] { simDirs.currentDirectory = "C:\\" + repeat('w', 400); },
         "\\dir", "\\dir"},
        {"rooted, network cwd", [] { simDirs.currentDirectory = "\\\\server\\share"; }, "\\dir",
         "\\dir"},
        {"drive dir fails", [] { simDirs.fullPathFails = 1; }, "C:x", "\\x"},
        {"drive dir answers 4000", [] { simDirs.fullPathAnswer = 4000; }, "C:x", "\\x"},
        {"drive dir of 300",
         [] { simDirs.driveDirectory['C' - 'A'] = "C:\\" + repeat('d', 297); }, "C:x", "\\x"},
    };
    for (auto& c : cases) {
        resetSimDirs();
        c.set();
        std::string expected = c.expected ? c.expected : simDirs.currentDirectory + "\\a";
        EXPECT_EQ(expected, resolve(c.path, "")) << c.what;
    }
}

// A component whose length with what is resolved, the separators after it
// and a terminator would reach 1023 ends the resolution there; what was
// resolved before it is kept.
TEST_F(Paths, ResolveStopsAtAComponentThatDoesNotFit)
{
    std::string base = "C:\\" + repeat('b', 500);   // 503 characters
    struct { size_t m; const char* after; bool fits; } cases[] = {
        {518, "", true},     // 503 + 518 + 0 + 1 = 1022
        {519, "", false},    // 1023
        {517, "\\", true},   // the separator after it counts
        {518, "\\", false},
        {516, "\\\\", true},
        {517, "\\\\", false},
    };
    for (auto& c : cases) {
        std::string component = repeat('x', c.m);
        std::string path = component + c.after + (*c.after ? "y" : "");
        std::string got = resolve(path, base.c_str());
        std::string joined = base + "\\" + component;
        if (c.fits)
            EXPECT_EQ(joined.substr(0, 1020), got) << c.m << c.after;
        else
            EXPECT_EQ(base, got) << c.m << c.after;
    }
    // A base longer than the working buffer is cut to 1023, then the stored
    // text to 1020.
    std::string longBase = "C:\\" + repeat('b', 2000);
    EXPECT_EQ(longBase.substr(0, 1020), resolve("x", longBase.c_str()));
}

TEST_F(Paths, CreatePathKinds)
{
    struct { int kind; const char* text; const char* expected; } cases[] = {
        {0, "dir\\f.txt", "C:\\work\\dir\\f.txt"},
        {2, "f.txt", "C:\\work\\f.txt"},
        {4, "f.txt", "C:\\work\\f.txt"},
        {3, "f.txt", nullptr},
        {0, "", nullptr},
        {0, nullptr, nullptr},
        {1, "<v>C:<r><c>dir<c>file.txt", "C:\\dir\\file.txt"},
        {1, "<r><c>dir", "C:\\dir"},
        {1, "<u><c>a", "C:\\a"},
        {1, "<c>a<u>", "C:\\work"},
        {1, "<r>", nullptr},             // decodes to nothing
        {1, "<c>a<r>", nullptr},         // refused
        {1, "plain", nullptr},
    };
    for (auto& c : cases) {
        PathName* path = createPath(c.text, nullptr, c.kind);
        if (c.expected == nullptr) {
            EXPECT_EQ(nullptr, path) << c.kind << " " << (c.text ? c.text : "NULL");
            continue;
        }
        ASSERT_NE(nullptr, path) << c.kind << " " << c.text;
        EXPECT_EQ(std::string(c.expected), path->text) << c.kind << " " << c.text;
        EXPECT_EQ((uint32_t)pathTag, path->tag);
        EXPECT_EQ(0, memcmp(&path->tag, "htap", 4));
        EXPECT_EQ(0x0010, path->flags);
        EXPECT_EQ(0, freePath(path));
    }
}

TEST_F(Paths, CreatePathWithABase)
{
    PathName* base = createPath("D:\\lib", nullptr, 0);
    ASSERT_NE(nullptr, base);
    PathName* relative = createPath("a\\b", base, 0);
    PathName* decoded = createPath("<u><c>x", base, 1);
    ASSERT_NE(nullptr, relative);
    ASSERT_NE(nullptr, decoded);
    EXPECT_STREQ("D:\\lib\\a\\b", relative->text);
    EXPECT_STREQ("D:\\x", decoded->text);
    freePath(relative);
    freePath(decoded);
    freePath(base);
}

TEST_F(Paths, MakePlatformPathRefusesTextsOf1024OrMore)
{
    std::string tail = "\\" + repeat('x', 200);
    for (size_t length : {1022u, 1023u, 1024u, 5000u}) {
        std::string text = "C:" + tail + tail + tail + tail + tail;
        text += repeat('y', length - text.size());
        PathName* path = makePlatformPath(text.c_str(), nullptr);
        if (length < 1024) {
            // "C:" and four components make 806; the last one fits only at 1022.
            ASSERT_NE(nullptr, path) << length;
            EXPECT_EQ(text.substr(0, length == 1022 ? 1020 : 806), std::string(path->text));
            freePath(path);
        } else {
            EXPECT_EQ(nullptr, path) << length;
        }
    }
}

TEST_F(Paths, FailedAllocationLeavesNothing)
{
    for (int n : {1, 2}) {   // the record, then its text
        memoryFaultCountdown = n;
        EXPECT_EQ(nullptr, createPath("C:\\a", nullptr, 0)) << n;
        EXPECT_EQ(0, memoryFaultCountdown) << n;   // that allocation was made, and refused
    }
}

TEST_F(Paths, BrokenInvariantsStop)
{
    char buffer[1024];
    EXPECT_DEATH(createPath("C:\\a", nullptr, 5), "code 1");
    EXPECT_DEATH(createPath("C:\\a", nullptr, -1), "code 1");
    EXPECT_DEATH(freePath(nullptr), "code 1");
    EXPECT_DEATH(decodeDeviceIndependentPath(nullptr, buffer), "code 1");
    EXPECT_DEATH(decodeDeviceIndependentPath("<c>a", nullptr), "code 1");
}

}  // namespace
