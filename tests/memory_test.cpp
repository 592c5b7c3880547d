// Heap blocks and the stops: zero-byte requests, failures with and without
// the fatal flag, and the software exception that ends the module.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <map>

#include "module/entry_points.h"
#include "support/memory.h"

namespace {

struct Memory : ::testing::Test {
    void SetUp() override { resetLoadedModule(); }
    void TearDown() override { resetLoadedModule(); }
};

TEST_F(Memory, ZeroByteRequestsGiveUsableBlocksAndNeverStop)
{
    // Not even an exhausted heap refuses them: an empty expression library
    // allocates its lists this way with the fatal flag.
    memoryFaultCountdown = 1;
    void* blocks[] = {
        allocate(0, fatalOnFailure),
        allocateZeroed(0, 4, fatalOnFailure),
        allocateZeroed(4, 0, fatalOnFailure),
        reallocate(nullptr, 0, fatalOnFailure),
    };
    for (void* block : blocks) {
        ASSERT_NE(nullptr, block);
        *(char*)block = 'x';   // at least one byte is ours
        EXPECT_EQ(0, release(block));
    }
    EXPECT_EQ(1, memoryFaultCountdown);   // none of them counted
}

TEST_F(Memory, ZeroedBlocksAndReallocationKeepContents)
{
    char* block = (char*)allocateZeroed(10, 3, 0);
    ASSERT_NE(nullptr, block);
    for (int i = 0; i < 30; i++) EXPECT_EQ(0, block[i]);
    memcpy(block, "abcdef", 7);
    block = (char*)reallocate(block, 4000, fatalOnFailure);
    ASSERT_NE(nullptr, block);
    EXPECT_STREQ("abcdef", block);
    block = (char*)reallocate(block, 3, 0);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(0, memcmp(block, "abc", 3));
    // Size 0 frees the block (the sanitizer would report it otherwise) and
    // gives NULL without stopping, even with the fatal flag.
    EXPECT_EQ(nullptr, reallocate(block, 0, fatalOnFailure));
}

TEST_F(Memory, FailuresWithoutTheFlagComeBackAsNull)
{
    memoryFaultCountdown = 2;   // the second allocation from now fails
    void* first = allocate(16, 0);
    EXPECT_NE(nullptr, first);
    EXPECT_EQ(nullptr, allocate(16, 0));
    void* third = allocateZeroed(2, 8, 0);
    EXPECT_NE(nullptr, third);
    release(first);
    release(third);

    memoryFaultCountdown = 1;
    EXPECT_EQ(nullptr, allocateZeroed(2, 8, 0));
    EXPECT_EQ(nullptr, allocate(-1, 0));
    EXPECT_EQ(nullptr, allocateZeroed(-1, 8, 0));
}

TEST_F(Memory, FailedReallocationKeepsTheOldBlock)
{
    char* block = (char*)allocate(8, 0);
    ASSERT_NE(nullptr, block);
    memcpy(block, "kept", 5);
    memoryFaultCountdown = 1;
    EXPECT_EQ(nullptr, reallocate(block, 1 << 20, 0));
    EXPECT_STREQ("kept", block);   // still ours, unmoved
    EXPECT_EQ(nullptr, reallocate(block, -5, 0));
    EXPECT_STREQ("kept", block);
    release(block);
}

TEST_F(Memory, ReleaseAndReleaseHeld)
{
    EXPECT_EQ(0, release(nullptr));
    EXPECT_EQ(0, releaseHeld(nullptr));
    void* held = allocate(32, 0);
    void* copy = held;
    EXPECT_EQ(0, releaseHeld(&held));   // the block goes; the sanitizer sees a leak otherwise
    EXPECT_EQ(copy, held);              // the variable keeps its value
    void* none = nullptr;
    EXPECT_EQ(0, releaseHeld(&none));
}

// The hooks a benchmark counts the module's blocks with: every way a block
// is taken or given back, a moving reallocation as both.
std::map<uintptr_t, int> heldBlocks;

TEST_F(Memory, HooksSeeEveryBlockTakenAndGivenBack)
{
    heldBlocks.clear();
    blockTakenHook = [](uintptr_t block, int size) { heldBlocks[block] = size; };
    blockReleasedHook = [](uintptr_t block) { heldBlocks.erase(block); };
    void* a = allocate(10, 0);
    void* b = allocateZeroed(3, 4, 0);
    void* c = allocate(0, 0);
    auto at = [](void* block) { return (uintptr_t)block; };
    EXPECT_EQ((std::map<uintptr_t, int>{{at(a), 10}, {at(b), 12}, {at(c), 1}}), heldBlocks);
    a = reallocate(a, 4000, 0);
    EXPECT_EQ(4000, heldBlocks.at(at(a)));
    EXPECT_EQ(3u, heldBlocks.size());
    memoryFaultCountdown = 1;
    EXPECT_EQ(nullptr, reallocate(a, 8000, 0));   // failed: the old block is still held
    EXPECT_EQ(4000, heldBlocks.at(at(a)));
    EXPECT_EQ(nullptr, reallocate(b, 0, 0));
    release(a);
    releaseHeld(&c);
    EXPECT_TRUE(heldBlocks.empty());
}

void reportHook()
{
    fputs("hook ran\n", stderr);
}

using MemoryDeathTest = Memory;

TEST_F(MemoryDeathTest, FatalStopRaisesCodeOneWithoutArguments)
{
    EXPECT_DEATH(fatalStop(), "RaiseException\\(code 1, flags 0, 0 arguments\\)");
}

TEST_F(MemoryDeathTest, FailureWithTheFlagCallsTheHookThenStops)
{
    EXPECT_DEATH(
        {
            allocationFailureHook = reportHook;
            memoryFaultCountdown = 1;
            allocate(16, fatalOnFailure);
        },
        "hook ran\nRaiseException\\(code 1, flags 0, 0 arguments\\)");
    EXPECT_DEATH(
        {
            memoryFaultCountdown = 1;
            allocateZeroed(4, 4, fatalOnFailure);
        },
        "RaiseException\\(code 1");
    EXPECT_DEATH(
        {
            void* block = allocate(4, 0);
            memoryFaultCountdown = 1;
            reallocate(block, 64, fatalOnFailure);
        },
        "RaiseException\\(code 1");
}

TEST_F(MemoryDeathTest, AssertionFailedCallsItsHookThenStops)
{
    EXPECT_EQ(assertionHook, &fatalStop);
    EXPECT_EQ(nullptr, allocationFailureHook);
    // With the hook at fatalStop the exception is raised once, directly.
    EXPECT_DEATH(assertionFailed(), "^RaiseException\\(code 1, flags 0, 0 arguments\\)\n$");
    EXPECT_DEATH(
        {
            assertionHook = reportHook;
            assertionFailed();
        },
        "hook ran\nRaiseException\\(code 1, flags 0, 0 arguments\\)");
}

}  // namespace
