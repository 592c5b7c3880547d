// The module's support layer on the real platform: path names made absolute
// by GetCurrentDirectoryA, GetFullPathNameA and GetDriveTypeA on Wine's
// drives; files written through channels to the file-service stand-in and
// created with _lcreat; and the fatal stop reaching the host as an exception.
// The entry points cannot reach these from outside, so the test host links a
// copy of the module's code (built for this target from the same sources);
// its platform calls and its file service are the ones the DLL gets.
#include <gtest/gtest.h>

#include <stdio.h>

#include "module/entry_points.h"
#include "support/file_service_session.h"
#include "host/param_lists.h"
#include "support/channels.h"
#include "support/format.h"
#include "support/paths.h"
#include "wine/module_fixture.h"

namespace {

// ---------------------------------------------------------------------------
// Paths.

struct Paths : ::testing::Test {
    ScratchFolder scratch;
    char savedDirectory[MAX_PATH] = {};
    void SetUp() override
    {
        GetCurrentDirectoryA(sizeof savedDirectory, savedDirectory);
        ASSERT_TRUE(SetCurrentDirectoryA(scratch.path.c_str()));
    }
    void TearDown() override
    {
        SetCurrentDirectoryA(savedDirectory);
        SetEnvironmentVariableA("=Z:", nullptr);
    }
    std::string resolved(const std::string& path, const char* base = "")
    {
        char buffer[1024];
        snprintf(buffer, sizeof buffer, "%s", path.c_str());
        resolveAbsolutePath(buffer, base);
        return buffer;
    }
    // The scratch folder as the platform names it, without the last backslash.
    std::string here() const { return scratch.path.substr(0, scratch.path.size() - 1); }
};

TEST_F(Paths, RelativeNamesTakeTheRealCurrentDirectory)
{
    char current[MAX_PATH];
    GetCurrentDirectoryA(sizeof current, current);
    ASSERT_EQ(scratch.path, std::string(current) + (current[strlen(current) - 1] == '\\' ? "" : "\\"));
    std::string parent = here().substr(0, here().rfind('\\'));
    const struct {
        const char* path;
        std::string expected;
    } cases[] = {
        {"lib\\exprlib.tpl", here() + "\\lib\\exprlib.tpl"},
        {".\\a\\..\\b", here() + "\\b"},
        {"..\\x", parent + "\\x"},
        {"\\rooted\\x", "C:\\rooted\\x"},
        {"C:\\a\\.\\b\\..\\c", "C:\\a\\c"},
        {"\\\\server\\share\\x", "C:\\server\\share\\x"},   // a UNC name counts as rooted
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, resolved(c.path)) << c.path;
}

// Another drive's current directory comes from GetFullPathNameA of "Z:.",
// which reads the process's "=Z:" variable; a drive without a root directory
// gives no start at all.
TEST_F(Paths, AnotherDrivesCurrentDirectory)
{
    ASSERT_EQ((UINT)DRIVE_FIXED, GetDriveTypeA("Z:\\"));
    ASSERT_TRUE(SetEnvironmentVariableA("=Z:", "Z:\\tmp\\work"));
    EXPECT_EQ("Z:\\tmp\\work\\lib\\x", resolved("Z:lib\\x"));
    EXPECT_EQ("Z:\\tmp\\lib", resolved("Z:..\\lib"));

    ASSERT_TRUE(SetEnvironmentVariableA("=Z:", nullptr));
    EXPECT_EQ("Z:\\lib", resolved("Z:lib")) << "no current directory of its own: the root";

    char noRoot[] = "?:\\";
    for (char letter = 'Y'; letter > 'D'; letter--) {
        noRoot[0] = letter;
        if (GetDriveTypeA(noRoot) == DRIVE_NO_ROOT_DIR) break;
    }
    ASSERT_EQ((UINT)DRIVE_NO_ROOT_DIR, GetDriveTypeA(noRoot));
    EXPECT_EQ("\\lib", resolved(std::string(1, noRoot[0]) + ":lib"))
        << "a drive without a root directory gives no start";
}

// The platform answers into a buffer of 260 characters: a directory of 259
// characters fits with its terminator, one of 260 does not and counts as none.
TEST_F(Paths, DirectoryNamesOf259And260Characters)
{
    std::string fits = "Z:\\" + std::string(256, 'd');    // 259 characters
    std::string over = "Z:\\" + std::string(257, 'd');    // 260 characters
    ASSERT_TRUE(SetEnvironmentVariableA("=Z:", fits.c_str()));
    char answer[1024];
    ASSERT_EQ(259u, GetFullPathNameA("Z:.", sizeof answer, answer, nullptr));
    EXPECT_EQ(fits + "\\x", resolved("Z:x"));

    ASSERT_TRUE(SetEnvironmentVariableA("=Z:", over.c_str()));
    DWORD length = GetFullPathNameA("Z:.", sizeof answer, answer, nullptr);
    EXPECT_TRUE(length == 0 || length >= 260) << length;
    EXPECT_EQ("\\x", resolved("Z:x"));
}

TEST_F(Paths, CreatePathMakesTheNameAbsolute)
{
    PathName* path = createPath("lib\\vorn.lib", nullptr, 0);
    ASSERT_NE(nullptr, path);
    EXPECT_EQ(here() + "\\lib\\vorn.lib", std::string(path->text));
    freePath(path);
    path = createPath("<c>lib<c>vorn.lib", nullptr, 1);
    ASSERT_NE(nullptr, path);
    EXPECT_EQ(here() + "\\lib\\vorn.lib", std::string(path->text));
    freePath(path);
}

// ---------------------------------------------------------------------------
// File channels over the stand-in, and _lcreat.

struct Channels : ::testing::Test {
    ScratchFolder scratch;
    void SetUp() override
    {
        standIn::reset();
        ASSERT_EQ(0, openFileServiceSession());
    }
    void TearDown() override
    {
        closeFileServiceSession();
        standIn::reset();
    }
    FileChannel* open(const std::string& file, const char* mode)
    {
        PathName* path = createPath(file.c_str(), nullptr, 0);
        if (!path) return nullptr;
        FileChannel* channel = openChannel(path, mode);
        freePath(path);
        return channel;
    }
    static std::string pattern(size_t n, int seed)
    {
        std::string bytes;
        for (size_t i = 0; i < n; i++) bytes += (char)((i * 7 + seed) & 0xFF);
        return bytes;
    }
};

TEST_F(Channels, WrittenBytesReadBackByteForByte)
{
    std::string file = scratch.path + "written.bin";
    std::string first = pattern(1000, 1), second = pattern(300, 2), third = pattern(2000, 3);
    FileChannel* channel = open(file, "w");
    ASSERT_NE(nullptr, channel);
    EXPECT_EQ(1000, writeChannel(first.data(), 1, (int)first.size(), channel));
    EXPECT_EQ(3, writeChannel(second.data(), 100, 3, channel));
    EXPECT_EQ(2000, writeChannel(third.data(), 1, (int)third.size(), channel));
    EXPECT_EQ(0, closeChannel(channel));
    bool found = false;
    EXPECT_EQ(first + second + third, readWholeFile(file, &found));
    EXPECT_TRUE(found);

    // Appending goes on at the end of the real file.
    channel = open(file, "a");
    ASSERT_NE(nullptr, channel);
    EXPECT_EQ(4, writeChannel("tail", 1, 4, channel));
    EXPECT_EQ(0, closeChannel(channel));
    EXPECT_EQ(first + second + third + "tail", readWholeFile(file));
}

TEST_F(Channels, WriteModesCreateOrEmptyTheFileWithLcreat)
{
    std::string file = scratch.path + "made.txt";
    EXPECT_EQ(nullptr, open(file, "r")) << "no such file yet";
    FileChannel* channel = open(file, "w");
    ASSERT_NE(nullptr, channel);
    bool found = false;
    EXPECT_EQ("", readWholeFile(file, &found));
    EXPECT_TRUE(found) << "_lcreat made the file before the file service was asked";
    EXPECT_EQ(0, closeChannel(channel));

    scratch.write("made.txt", "old contents, longer than the new");
    channel = open(file, "w");
    ASSERT_NE(nullptr, channel);
    EXPECT_EQ(1, writeChannel("new", 3, 1, channel));
    EXPECT_EQ(0, closeChannel(channel));
    EXPECT_EQ("new", readWholeFile(file)) << "_lcreat emptied the old file";

    EXPECT_EQ(nullptr, open(scratch.path + "no folder\\x.txt", "w"))
        << "_lcreat fails in a folder that does not exist";
    channel = open(file, "r");
    ASSERT_NE(nullptr, channel);
    EXPECT_EQ(0, writeChannel("x", 1, 1, channel)) << "a channel opened for reading does not write";
    EXPECT_EQ(0, closeChannel(channel));
}

// A flush the file service refuses loses the buffered bytes; the write that
// filled the buffer then gives 0 and sends nothing more, so the real file
// ends where the loss began.
TEST_F(Channels, AFlushTheFileServiceRefusesEndsTheWrite)
{
    std::string file = scratch.path + "refused.bin";
    std::string bytes = pattern(2000, 5);
    FileChannel* channel = open(file, "w");
    ASSERT_NE(nullptr, channel);
    standIn::failCall("FilterWriterFunc", 1);
    EXPECT_EQ(0, writeChannel(bytes.data(), 1, (int)bytes.size(), channel));
    EXPECT_EQ(0, closeChannel(channel));
    bool found = false;
    EXPECT_EQ("", readWholeFile(file, &found));
    EXPECT_TRUE(found);
    std::vector<std::string> writes;
    for (const std::string& line : standIn::log())
        if (line.rfind("FilterWriterFunc", 0) == 0) writes.push_back(line);
    EXPECT_EQ(std::vector<std::string>{"FilterWriterFunc(1, offset 0, 512 bytes, 0) = -1"}, writes);
}

// ---------------------------------------------------------------------------
// The fatal stop: RaiseException with code 1, no flags and no arguments,
// which nothing in the module handles.  The host's own handler gets it; the
// death test runs in a child process, whose exit code and report say what the
// handler saw.

ConsoleWindow* stopConsole;

LONG WINAPI hostHandler(EXCEPTION_POINTERS* info)
{
    std::string text;
    if (stopConsole)
        for (char c : stopConsole->text()) text += c == '\n' ? std::string("\\n") : std::string(1, c);
    const EXCEPTION_RECORD* r = info->ExceptionRecord;
    fprintf(stderr, "console [%s] then exception %lu, flags %lu, %lu arguments\n", text.c_str(),
            (unsigned long)r->ExceptionCode, (unsigned long)r->ExceptionFlags,
            (unsigned long)r->NumberParameters);
    fflush(stderr);
    ExitProcess(86);
    return EXCEPTION_EXECUTE_HANDLER;
}

void parameterTableOfTheWrongLength()
{
    static ConsoleWindow console;
    stopConsole = &console;
    if (!console.open()) return;
    forgetConsoleWindow();
    SetUnhandledExceptionFilter(hostHandler);
    const ParamTableRow rows[] = {{1, 1, 0}, {2, 1, 0}};
    makeParamList(rows, 2, 3);
}

TEST(FatalStop, TheMessageIsShownThenTheHostCatchesTheException)
{
    EXPECT_EXIT(parameterTableOfTheWrongLength(), ::testing::ExitedWithCode(86),
                "console \\[Error: Default params list has an incorrect number of items\\.\\\\n\\] "
                "then exception 1, flags 0, 0 arguments");
}

// The shipped DLL stops the same way when the platform's heap refuses an
// allocation that must not fail: here every allocation after start-up.
void* __cdecl refusingMalloc(size_t) { return nullptr; }
void* __cdecl refusingCalloc(size_t, size_t) { return nullptr; }
void* __cdecl refusingRealloc(void*, size_t) { return nullptr; }

void moduleOutOfMemory()
{
    static MiniHost host;
    static LoadedModule module;
    standIn::reset();
    currentHost = &host;
    if (!module.load()) return;
    HostStartup record{requestFunction(Convention::Stdcall), host.clientId, 0, 0};
    if (module.call("_ApiClientStartup@4", {(Word)&record}) != 0) return;
    SetUnhandledExceptionFilter(hostHandler);
    replaceImport(module.dll, "msvcrt.dll", "malloc", (void*)&refusingMalloc);
    replaceImport(module.dll, "msvcrt.dll", "calloc", (void*)&refusingCalloc);
    replaceImport(module.dll, "msvcrt.dll", "realloc", (void*)&refusingRealloc);
    module.call("_ApiClientInitialize@4", {1});
}

TEST(FatalStop, TheDllStopsWhenAnAllocationThatMustNotFailFails)
{
    EXPECT_EXIT(moduleOutOfMemory(), ::testing::ExitedWithCode(86),
                "then exception 1, flags 0, 0 arguments");
}

}  // namespace
