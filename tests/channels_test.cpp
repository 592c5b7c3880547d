// File channels as the host's file service sees them: the calls made, in
// order and with their arguments, and the bytes that reach the sandbox file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "module/entry_points.h"
#include "support/file_service_session.h"
#include "hostsim/platform/sim_dirs.h"
#include "hostsim/platform/sim_files.h"
#include "hostsim/platform/sim_sandbox.h"
#include "support/channels.h"
#include "support/memory.h"
#include "support/paths.h"
#include "tests/case_names.h"

namespace {

const char* const filePath = "C:\\work\\data.txt";

struct Channels : ::testing::Test {
    PathName* path = nullptr;

    void SetUp() override
    {
        resetLoadedModule();
        resetSimFiles();
        resetSimDirs();
        std::string root = simMakeTemporarySandbox();
        ASSERT_FALSE(root.empty());
        std::filesystem::create_directories(root + "/c/work");
        ASSERT_EQ(0, openFileServiceSession());
        path = createPath("data.txt", nullptr, 0);   // C:\work\data.txt
        ASSERT_NE(nullptr, path);
    }
    void TearDown() override
    {
        if (path != nullptr) freePath(path);
        path = nullptr;
        resetLoadedModule();
        simRemoveSandbox();
    }

    static std::string fileText()
    {
        std::string bytes;
        EXPECT_TRUE(simReadFile(filePath, &bytes));
        return bytes;
    }
    static std::vector<SimFileRecord> writes() { return simFileCalls(simWriter); }

    FileChannel* open(const char* mode)
    {
        FileChannel* channel = openChannel(path, mode);
        EXPECT_NE(nullptr, channel) << mode;
        return channel;
    }
};

std::string pattern(size_t n, char first = 'a')
{
    std::string s;
    for (size_t i = 0; i < n; i++) s += (char)(first + i % 26);
    return s;
}

TEST_F(Channels, MissingFileWithReadGivesNull)
{
    EXPECT_EQ(nullptr, openChannel(path, "r"));
    auto queries = simFileCalls(simQueryId);
    ASSERT_EQ(1u, queries.size());
    EXPECT_EQ(filePath, queries[0].path);
    EXPECT_EQ(0, queries[0].flag);
}

TEST_F(Channels, OpenExistingAndCloseGivesTheIdBack)
{
    ASSERT_TRUE(simWriteFile(filePath, "hello"));
    FileChannel* channel = open("r");
    ASSERT_NE(nullptr, channel);
    EXPECT_NE(0, channel->fileId);
    EXPECT_STREQ(filePath, channel->pathText);
    uint16_t id = channel->fileId;
    EXPECT_EQ(0, closeChannel(channel));
    auto releases = simFileCalls(simRelease);
    ASSERT_EQ(1u, releases.size());
    EXPECT_EQ(id, releases[0].id);
    EXPECT_TRUE(simFiles.ids.empty());
    EXPECT_EQ("hello", fileText());
}

struct ModesTableCase {
    const char* mode;
    bool exists;          // the file is there before the open
    bool opens;
    int access, flag;
    bool creates;         // _lcreat then _lclose before the id is asked for
    const char* after;    // the file afterwards
};

const ModesTableCase modesTableCases[] = {
    {"r", true, true, 1, 0, false, "old"},
    {"rb", true, true, 1, 0, false, "old"},
    {"r+", true, true, 3, 1, false, "old"},
    {"r+", false, false, 0, 1, false, nullptr},
    {"w", true, true, 2, 1, true, ""},
    {"w", false, true, 2, 1, true, ""},
    {"wb", true, true, 2, 1, true, ""},
    {"w+", true, true, 3, 1, true, ""},
    {"a", true, true, 3, 1, false, "old"},
    {"a", false, false, 0, 1, false, nullptr},
    {"a+", true, true, 3, 1, false, "old"},
    {"ab", true, true, 3, 1, false, "old"},
};

struct ModesTable : Channels, ::testing::WithParamInterface<ModesTableCase> {};

TEST_P(ModesTable, Case)
{
    const ModesTableCase& c = GetParam();
    if (c.exists) ASSERT_TRUE(simWriteFile(filePath, "old"));
    FileChannel* channel = openChannel(path, c.mode);
    EXPECT_EQ(c.opens, channel != nullptr) << c.mode;
    auto queries = simFileCalls(simQueryId);
    ASSERT_EQ(1u, queries.size()) << c.mode;
    EXPECT_EQ(c.flag, queries[0].flag) << c.mode;
    EXPECT_EQ(c.creates ? 1 : 0, simFiles.calls[simCreate]) << c.mode;
    EXPECT_EQ(c.creates ? 1 : 0, simFiles.calls[simClose]) << c.mode;
    if (c.creates) {
        EXPECT_EQ(simCreate, simFiles.log[0].call);
        EXPECT_EQ(simClose, simFiles.log[1].call);
        EXPECT_EQ(filePath, simFiles.log[0].path);
        EXPECT_EQ(0, simFiles.log[0].flag);   // a normal file
        EXPECT_TRUE(simFiles.handles.empty());
    }
    if (channel != nullptr) {
        EXPECT_EQ(c.access, channel->access) << c.mode;
        EXPECT_EQ(0, channel->state);
        EXPECT_EQ(0, channel->bufferPosition);
        EXPECT_EQ(0, closeChannel(channel));
    }
    if (c.after) EXPECT_EQ(c.after, fileText()) << c.mode;
}

// Named after the mode and whether the file is there.
INSTANTIATE_TEST_SUITE_P(Channels, ModesTable, ::testing::ValuesIn(modesTableCases),
                         [](const ::testing::TestParamInfo<ModesTableCase>& info) {
                             std::string name;
                             for (const char* c = info.param.mode; *c != 0; c++)
                                 name += *c == '+' ? "Plus" : std::string(1, *c);
                             return name + (info.param.exists ? "Existing" : "Absent");
                         });

TEST_F(Channels, UnusableOpenArgumentsAskNothing)
{
    ASSERT_TRUE(simWriteFile(filePath, "old"));
    PathName empty{pathTag, 0x10, nullptr};
    EXPECT_EQ(nullptr, openChannel(path, "x"));
    EXPECT_EQ(nullptr, openChannel(path, ""));
    EXPECT_EQ(nullptr, openChannel(path, "+r"));
    EXPECT_EQ(nullptr, openChannel(path, nullptr));
    EXPECT_EQ(nullptr, openChannel(nullptr, "r"));
    EXPECT_EQ(nullptr, openChannel(&empty, "r"));
    EXPECT_TRUE(simFiles.log.empty());
}

TEST_F(Channels, OpenFailuresLeaveNothing)
{
    ASSERT_TRUE(simWriteFile(filePath, "old"));
    simFiles.failAlways[simCreate] = 1;
    EXPECT_EQ(nullptr, openChannel(path, "w"));
    EXPECT_EQ(0, simFiles.calls[simQueryId]);   // no id once the file cannot be made
    EXPECT_EQ("old", fileText());
    simFiles.failAlways[simCreate] = 0;

    for (int n : {1, 2}) {   // the record, then the path copy
        memoryFaultCountdown = n;
        EXPECT_EQ(nullptr, openChannel(path, "r")) << n;
        EXPECT_EQ(0, memoryFaultCountdown) << n;   // that allocation was made, and refused
    }
    EXPECT_EQ(0, simFiles.calls[simQueryId]);
}

TEST_F(Channels, ReadChannelRefusesWritesAndSendsNothing)
{
    ASSERT_TRUE(simWriteFile(filePath, "old"));
    FileChannel* channel = open("r");
    ASSERT_NE(nullptr, channel);
    EXPECT_EQ(0, writeChannel("abc", 1, 3, channel));
    EXPECT_EQ(0, flushChannel(channel));
    EXPECT_EQ(0, closeChannel(channel));
    EXPECT_EQ(0, simFiles.calls[simWriter]);
    EXPECT_EQ("old", fileText());
}

// Two writes of 100 bytes reach the host together, in one call, only when
// the channel is flushed, positioned or closed.
enum Finish { byFlush, bySeek, byClose };

struct SmallWritesWaitInTheBuffer : Channels, ::testing::WithParamInterface<Finish> {};

TEST_P(SmallWritesWaitInTheBuffer, Case)
{
    Finish finish = GetParam();
    FileChannel* channel = open("w");
    ASSERT_NE(nullptr, channel);
    std::string data = pattern(200);
    EXPECT_EQ(100, writeChannel(data.data(), 1, 100, channel));
    EXPECT_EQ(25, writeChannel(data.data() + 100, 4, 25, channel));
    EXPECT_EQ(0, simFiles.calls[simWriter]);
    EXPECT_EQ(1, channel->state);

    if (finish == byFlush) EXPECT_EQ(0, flushChannel(channel));
    if (finish == bySeek) EXPECT_EQ(0, seekChannel(channel, 0, 1));
    if (finish == byClose) EXPECT_EQ(0, closeChannel(channel));
    auto sent = writes();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(0, sent[0].offset);
    EXPECT_EQ(200, sent[0].length);
    EXPECT_EQ(0, sent[0].result);
    EXPECT_EQ(data, fileText());
    if (finish != byClose) {
        EXPECT_EQ(1, channel->state);   // flushing leaves the channel writing
        EXPECT_EQ(0, channel->bufferPosition);
        EXPECT_EQ(0, closeChannel(channel));
        EXPECT_EQ(1u, writes().size());  // nothing more to send
    }
}

std::string finishName(const ::testing::TestParamInfo<Finish>& info)
{
    const char* const names[] = {"ByFlush", "BySeek", "ByClose"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Channels, SmallWritesWaitInTheBuffer, ::testing::Values(byFlush, bySeek, byClose),
                         finishName);

struct LargeWriteCase {
    size_t buffered, size;
    std::vector<int32_t> lengths;
    int16_t left;
};

const LargeWriteCase largeWriteCases[] = {
    {0, 1000, {512}, 488},          // one full buffer, the other 488 stay
    {300, 1000, {512, 788}, 0},     // the 300 and 212 new ones, then the 788 at once
    {12, 1000, {512}, 500},         // a remainder just below a buffer is kept
    {0, 512, {512}, 0},             // exactly one buffer
    {0, 1024, {512, 512}, 0},       // a remainder of exactly a buffer goes out at once
    {0, 511, {}, 511},
};

struct LargeWritesGoOutInFullBuffersAndOneDirectWrite : Channels,
    ::testing::WithParamInterface<LargeWriteCase> {};

TEST_P(LargeWritesGoOutInFullBuffersAndOneDirectWrite, Case)
{
    const LargeWriteCase& c = GetParam();
    FileChannel* channel = open("w");
    ASSERT_NE(nullptr, channel);
    std::string first = pattern(c.buffered, 'A');
    std::string second = pattern(c.size, 'a');
    if (c.buffered) ASSERT_EQ((int)c.buffered, writeChannel(first.data(), 1, (int)c.buffered, channel));
    EXPECT_EQ((int)c.size, writeChannel(second.data(), 1, (int)c.size, channel)) << c.buffered << "+" << c.size;

    auto sent = writes();
    ASSERT_EQ(c.lengths.size(), sent.size()) << c.buffered << "+" << c.size;
    int32_t offset = 0;
    for (size_t k = 0; k < sent.size(); k++) {
        EXPECT_EQ(c.lengths[k], sent[k].length);
        EXPECT_EQ(offset, sent[k].offset);   // each write follows the one before
        offset += sent[k].length;
    }
    EXPECT_EQ(c.left, channel->bufferPosition) << c.buffered << "+" << c.size;
    EXPECT_EQ(0, closeChannel(channel));
    EXPECT_EQ(first + second, fileText()) << c.buffered << "+" << c.size;
}

// Named after the bytes buffered before and the size of the write.
INSTANTIATE_TEST_SUITE_P(Channels, LargeWritesGoOutInFullBuffersAndOneDirectWrite,
                         ::testing::ValuesIn(largeWriteCases),
                         [](const ::testing::TestParamInfo<LargeWriteCase>& info) {
                             return "Buffered" + std::to_string(info.param.buffered) + "Write" +
                                    std::to_string(info.param.size);
                         });

TEST_F(Channels, SeekTargets)
{
    ASSERT_TRUE(simWriteFile(filePath, pattern(40)));
    FileChannel* channel = open("r+");
    ASSERT_NE(nullptr, channel);
    struct { int offset, whence, result; int32_t sent; } cases[] = {
        {5, 0, 0, 5},
        {3, 1, 0, 8},           // from the offset the host holds (5)
        {-10, 2, 0, 30},
        {-50, 2, 0, 0},         // before the start: clamped to 0
        {10, 2, 0, 50},         // past the end is the host's affair
        {-1, 0, -1, -1},        // only whence 2 clamps; the host refuses this one
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.result, seekChannel(channel, c.offset, c.whence)) << c.offset << "," << c.whence;
        auto sets = simFileCalls(simSetOffset);
        ASSERT_FALSE(sets.empty());
        EXPECT_EQ(c.sent, sets.back().offset) << c.offset << "," << c.whence;
    }
    int asked = simFiles.calls[simSetOffset];
    EXPECT_EQ(-1, seekChannel(channel, 0, 7));
    EXPECT_EQ(-1, seekChannel(channel, 0, -1));
    EXPECT_EQ(asked, simFiles.calls[simSetOffset]);
    simFiles.failAlways[simSetOffset] = 1;
    EXPECT_EQ(-1, seekChannel(channel, 0, 0));
    simFiles.failAlways[simSetOffset] = 0;
    EXPECT_EQ(0, closeChannel(channel));
}

TEST_F(Channels, SeekTargetsOutside32BitsAreRefused)
{
    ASSERT_TRUE(simWriteFile(filePath, pattern(40)));
    FileChannel* channel = open("r+");
    ASSERT_NE(nullptr, channel);
    ASSERT_EQ(0, seekChannel(channel, 100, 0));
    int asked = simFiles.calls[simSetOffset];
    EXPECT_EQ(-1, seekChannel(channel, INT32_MAX, 1));
    EXPECT_EQ(-1, seekChannel(channel, INT32_MAX, 2));
    EXPECT_EQ(asked, simFiles.calls[simSetOffset]);
    EXPECT_EQ(0, closeChannel(channel));
}

TEST_F(Channels, WritesLandWhereTheChannelIsPositioned)
{
    ASSERT_TRUE(simWriteFile(filePath, "0123456789"));
    FileChannel* channel = open("r+");
    ASSERT_NE(nullptr, channel);
    ASSERT_EQ(0, seekChannel(channel, 4, 0));
    EXPECT_EQ(2, writeChannel("AB", 1, 2, channel));
    ASSERT_EQ(0, seekChannel(channel, 0, 2));   // flushes "AB" at 4 first
    EXPECT_EQ(1, writeChannel("Z", 1, 1, channel));
    EXPECT_EQ(0, closeChannel(channel));
    auto sent = writes();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(4, sent[0].offset);
    EXPECT_EQ(10, sent[1].offset);
    EXPECT_EQ("0123AB6789Z", fileText());
}

TEST_F(Channels, AppendStartsAtTheEnd)
{
    ASSERT_TRUE(simWriteFile(filePath, "old"));
    FileChannel* channel = open("a");
    ASSERT_NE(nullptr, channel);
    auto sets = simFileCalls(simSetOffset);
    ASSERT_EQ(1u, sets.size());
    EXPECT_EQ(3, sets[0].offset);
    EXPECT_EQ(3, writeChannel("new", 1, 3, channel));
    EXPECT_EQ(0, closeChannel(channel));
    EXPECT_EQ("oldnew", fileText());
}

TEST_F(Channels, RefusedReleaseKeepsTheChannel)
{
    FileChannel* channel = open("w");
    ASSERT_NE(nullptr, channel);
    EXPECT_EQ(3, writeChannel("abc", 1, 3, channel));
    simFiles.failCountdown[simRelease] = 1;
    EXPECT_EQ(1, closeChannelHeld(&channel));
    EXPECT_EQ(1u, simFiles.ids.size());
    EXPECT_EQ("abc", fileText());                // flushed before the release
    EXPECT_EQ(3, writeChannel("def", 1, 3, channel));   // still usable
    FileChannel* held = channel;
    EXPECT_EQ(0, closeChannelHeld(&channel));
    EXPECT_EQ(held, channel);                    // the variable is not cleared
    EXPECT_TRUE(simFiles.ids.empty());
    EXPECT_EQ("abcdef", fileText());
    EXPECT_EQ(2, simFiles.calls[simRelease]);
}

TEST_F(Channels, CloseOfNoChannel)
{
    FileChannel* none = nullptr;
    EXPECT_EQ(-1, closeChannel(nullptr));
    EXPECT_EQ(-1, closeChannelHeld(&none));
    EXPECT_EQ(0, simFiles.calls[simRelease]);
}

TEST_F(Channels, RefusedFlushLosesTheBufferedBytes)
{
    FileChannel* channel = open("w");
    ASSERT_NE(nullptr, channel);
    EXPECT_EQ(100, writeChannel(pattern(100).data(), 1, 100, channel));
    simFiles.failCountdown[simWriter] = 1;
    EXPECT_EQ(1, flushChannel(channel));
    EXPECT_EQ(0, channel->bufferPosition);
    EXPECT_EQ(0, flushChannel(channel));          // nothing left to send
    EXPECT_EQ(0, closeChannel(channel));
    auto sent = writes();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(100, sent[0].length);
    EXPECT_EQ(-1, sent[0].result);
    EXPECT_EQ("", fileText());
}

// A write whose bytes the host refuses reports 0, whether the refusal hit
// the buffer it filled or the direct write of its remainder.  After a
// refused buffer nothing more of the call is sent, so no later bytes land
// past the hole.
struct RefusedHostWriteCase {
    int failing;
    size_t buffered;
    size_t sentAfter;
};

const RefusedHostWriteCase refusedHostWriteCases[] = {
    {1, 0, 1},      // the full buffer is refused: the 488 after it are dropped
    {1, 300, 1},    // the full buffer is refused: the 788 after it are not sent
    {2, 300, 2},    // the direct write of 788 is refused
};

struct RefusedHostWriteMakesWriteChannelGiveZero : Channels,
    ::testing::WithParamInterface<RefusedHostWriteCase> {};

TEST_P(RefusedHostWriteMakesWriteChannelGiveZero, Case)
{
    const RefusedHostWriteCase& c = GetParam();
    std::string data = pattern(1000);
    FileChannel* channel = open("w");
    ASSERT_NE(nullptr, channel);
    if (c.buffered) ASSERT_EQ((int)c.buffered, writeChannel(data.data(), 1, (int)c.buffered, channel));
    simFiles.failCountdown[simWriter] = c.failing;
    EXPECT_EQ(0, writeChannel(data.data(), 1, 1000, channel)) << c.failing << "," << c.buffered;
    EXPECT_EQ(c.sentAfter, writes().size());
    EXPECT_EQ(0, channel->bufferPosition);
    EXPECT_EQ(0, closeChannel(channel));
    EXPECT_EQ(c.sentAfter, writes().size());
    std::string expected = c.failing == 2 ? (data.substr(0, 300) + data.substr(0, 212)) : "";
    EXPECT_EQ(expected, fileText());
}

// Named after the host write refused and the bytes buffered before.
INSTANTIATE_TEST_SUITE_P(Channels, RefusedHostWriteMakesWriteChannelGiveZero,
                         ::testing::ValuesIn(refusedHostWriteCases),
                         [](const ::testing::TestParamInfo<RefusedHostWriteCase>& info) {
                             return "Write" + std::to_string(info.param.failing) + "RefusedAfter" +
                                    std::to_string(info.param.buffered) + "Buffered";
                         });

TEST_F(Channels, ImpossibleWriteSizesGiveZero)
{
    FileChannel* channel = open("w");
    ASSERT_NE(nullptr, channel);
    EXPECT_EQ(0, writeChannel("x", -1, 1, channel));
    EXPECT_EQ(0, writeChannel("x", 1, -1, channel));
    EXPECT_EQ(0, writeChannel("x", 65536, 65536, channel));
    EXPECT_EQ(0, writeChannel("x", 1, 0, channel));   // no items: count 0
    EXPECT_EQ(0, closeChannel(channel));
    EXPECT_EQ(0, simFiles.calls[simWriter]);
}

TEST_F(Channels, BrokenInvariantsStop)
{
    EXPECT_DEATH(writeChannel("x", 1, 1, nullptr), "code 1");
    EXPECT_DEATH(seekChannel(nullptr, 0, 0), "code 1");
    EXPECT_DEATH(closeChannelHeld(nullptr), "code 1");
}

// How the application tests for a file: a path of kind 0, mode "r", closed
// at once.
TEST_F(Channels, ExistenceTestThroughARelativePath)
{
    ASSERT_TRUE(simWriteFile("C:\\lib\\vorn.lib", "x"));
    simDirs.currentDirectory = "C:\\lib";
    PathName* there = createPath("vorn.lib", nullptr, 0);
    PathName* missing = createPath("exprlib.tpl", nullptr, 0);
    FileChannel* channel = openChannel(there, "r");
    EXPECT_NE(nullptr, channel);
    EXPECT_EQ(0, closeChannel(channel));
    EXPECT_EQ(nullptr, openChannel(missing, "r"));
    auto queries = simFileCalls(simQueryId);
    ASSERT_EQ(2u, queries.size());
    EXPECT_EQ("C:\\lib\\vorn.lib", queries[0].path);
    EXPECT_EQ("C:\\lib\\exprlib.tpl", queries[1].path);
    freePath(there);
    freePath(missing);
}

}  // namespace
