// The host's character set at the simulated host's edges: its table, the
// XML files (UTF-8 on disk, the host's bytes inside) and the sandbox's file
// names.
#include "tests/hostsim_fixture.h"

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include "hostsim/platform/sim_charset.h"
#include "support/strings.h"

namespace {

// Every byte against the C library's table of the set.  Two bytes differ
// there from the set's published Unicode mapping, which the host follows:
// 0xC6 (the increment sign U+2206, a Greek capital delta in the C library)
// and 0xF0 (the private-use U+F8FF, another private-use character there).
TEST(HostCharset, TableIsMacOsRoman)
{
    iconv_t toUnicode = iconv_open("UTF-32LE", "MACINTOSH");
    if (toUnicode == (iconv_t)-1) GTEST_SKIP() << "the C library has no MACINTOSH table";
    for (int byte = 0; byte < 256; byte++) {
        char in = (char)byte;
        uint32_t out = 0;
        char* source = &in;
        char* target = (char*)&out;
        size_t left = 1, room = sizeof out;
        ASSERT_NE((size_t)-1, iconv(toUnicode, &source, &left, &target, &room)) << byte;
        if (byte != 0xC6 && byte != 0xF0) EXPECT_EQ(out, simHostCharacter((unsigned char)byte)) << byte;
        EXPECT_EQ(byte, simHostByte(simHostCharacter((unsigned char)byte))) << byte;
    }
    iconv_close(toUnicode);
    EXPECT_EQ(0x2206u, simHostCharacter(0xC6));
    EXPECT_EQ(0xF8FFu, simHostCharacter(0xF0));
}

// The module folds case through its own table; its pairs must be the set's
// capitals and small letters, or an accented name could never be found by
// its small letter.
TEST(HostCharset, TheModulesFoldTableHoldsTheSetsCasePairs)
{
    locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", (locale_t)0);
    if (unicode == (locale_t)0) GTEST_SKIP() << "no C.UTF-8 locale";
    if (towlower_l(0xC9, unicode) != 0xE9) {
        freelocale(unicode);
        GTEST_SKIP() << "C.UTF-8 has no case mapping beyond ASCII here";
    }
    for (int byte = 0; byte < 256; byte++) {
        int small = simHostByte((uint32_t)towlower_l((wint_t)simHostCharacter((unsigned char)byte), unicode));
        EXPECT_EQ(small >= 0 ? small : byte, caseFoldTable[byte]) << "byte " << byte;
    }
    freelocale(unicode);
}

TEST(HostCharset, Utf8ConvertsOrIsRefusedUnchanged)
{
    std::string host;
    ASSERT_TRUE(simHostFromUtf8(u8"École 5 € \uF8FF", &host, nullptr));
    EXPECT_EQ("\x83" "cole 5 \xDB \xF0", host);
    EXPECT_EQ(u8"École 5 € \uF8FF", simHostToUtf8(host));

    struct {
        const char* utf8;
        size_t      offset;
        uint32_t    character;   // 0: not UTF-8
    } refused[] = {
        {"Smile \xE2\x98\xBA", 6, 0x263A},  {"Greek \xCE\xBB", 6, 0x03BB},
        {"ok \xF0\x9F\x98\x80", 3, 0x1F600}, {"caf\xE9", 3, 0},   // Latin-1
        {"\xC3", 0, 0},                      {"\xC0\xAF", 0, 0},   // cut short; overlong
        {"\xED\xA0\x80", 0, 0},                                    // a surrogate
    };
    for (const auto& c : refused) {
        std::string kept = "kept";
        SimCharsetProblem problem{99, 99};
        EXPECT_FALSE(simHostFromUtf8(c.utf8, &kept, &problem)) << c.utf8;
        EXPECT_EQ("kept", kept);
        EXPECT_EQ(c.offset, problem.offset) << c.utf8;
        EXPECT_EQ(c.character, problem.character) << c.utf8;
    }
    EXPECT_EQ("U+263A is not in the host's character set (Mac OS Roman)",
              simCharsetProblemText(SimCharsetProblem{6, 0x263A}));
}

struct HostCharsetFiles : HostSimTest {};

// Read in UTF-8, kept in the host's bytes, written back in UTF-8, under a
// file name that is UTF-8 in the sandbox.
TEST_F(HostCharsetFiles, DocumentsAreUtf8OnDiskAndTheHostsInside)
{
    writeFile("C:\\Home\\in.doc",
              u8"<document><definitions><definition name=\"Überschrift\"/></definitions><flow>"
              u8"<element def=\"Brief\"><element def=\"Überschrift\">École</element></element>"
              u8"</flow></document>");
    int32_t code = -1;
    std::string error;
    int32_t doc = simOpenDocumentFile("C:\\Home\\in.doc", true, &code, &error);
    ASSERT_NE(0, doc) << error;
    int32_t heading = simChildElements(simRootElement(doc))[0];
    EXPECT_EQ("\x83" "cole", simElementText(heading));
    EXPECT_EQ("\x86" "berschrift", simDefinitionName(simElementNode(heading)->definition));
    EXPECT_EQ(2 + 2 + 5, simFlowLength(simDocument(doc)));   // one position per character

    ASSERT_EQ(SIM_OK, simSaveDocumentFile(doc, "C:\\Home\\\x83t\x8E.doc"));   // "Été.doc"
    std::string saved;
    ASSERT_TRUE(simReadHostFile(sandbox + u8"/c/Home/Été.doc", &saved));
    EXPECT_NE(std::string::npos, saved.find(u8"<definition name=\"Überschrift\""));
    EXPECT_NE(std::string::npos, saved.find(u8"<element def=\"Überschrift\">École</element>"));
}

// A character the host's set lacks, anywhere in a file, keeps the file from
// opening, and the message says on which line.
TEST_F(HostCharsetFiles, AFileHoldingACharacterTheSetLacksIsNotOpened)
{
    struct {
        const char* xml;
        const char* error;
    } cases[] = {
        {"<document>\n<flow>\n<element def=\"P\">smile \xE2\x98\xBA</element></flow></document>",
         "line 3: U+263A is not in the host's character set (Mac OS Roman)"},
        {"<document>\n<flow>\n<element def=\"P\">one\ntwo \xE2\x98\xBA</element></flow></document>",
         "line 4: U+263A is not in the host's character set (Mac OS Roman)"},
        {"<document>\n<flow><element def=\"\xCE\xBB\"/></flow></document>",
         "line 2: U+03BB is not in the host's character set (Mac OS Roman)"},
        {"<document><definitions>\n<definition name=\"\xCE\xBB\"/></definitions><flow/></document>",
         "line 2: U+03BB is not in the host's character set (Mac OS Roman)"},
        {"<document><flow><element def=\"P\"><text>\n\xE2\x98\xBA</text></element></flow></document>",
         "line 2: U+263A is not in the host's character set (Mac OS Roman)"},
        {"<document><flow><element def=\"P\">caf\xE9</element></flow></document>",
         "line 1: the bytes are not UTF-8"},
    };
    for (const auto& c : cases) {
        writeFile("C:\\Home\\foreign.doc", c.xml);
        int32_t code = 0;
        std::string error;
        EXPECT_EQ(0, simOpenDocumentFile("C:\\Home\\foreign.doc", true, &code, &error)) << c.xml;
        EXPECT_EQ(SIM_ERR_BAD_FILE, code) << c.xml;
        EXPECT_EQ(c.error, error) << c.xml;
    }
    EXPECT_EQ(0, simFindDocumentByName("C:\\Home\\foreign.doc"));
}

}  // namespace
