/* Heap blocks for the module, with the one fatal stop.
**
** State owned here: allocationFailureHook, assertionHook, and the test
** hooks memoryFaultCountdown, rawAllocationFaults, blockTakenHook and
** blockReleasedHook.  None of it is reset by start-up; resetMemoryHooks
** (called by the module's reset) puts it all back as it was at load.
*/
#include "support/memory.h"

#include <stdint.h>
#include <stdlib.h>

#include "support/platform.h"

StopHook allocationFailureHook = nullptr;
StopHook assertionHook = fatalStop;
int memoryFaultCountdown = 0;
void (*blockTakenHook)(uintptr_t block, int size) = nullptr;
void (*blockReleasedHook)(uintptr_t block) = nullptr;

RawAllocationFaults rawAllocationFaults;

/* Who asks for a block: the module for its own use, or a copy of what the
** host handed over. */
enum BlockUse { forModule, forCopy };

/* The one fault hook: nonzero when this allocation is to fail.  The
** module's own blocks count memoryFaultCountdown down (0 is off; the one
** that brings it to 0 fails; a zero-byte request never fails, so it does
** not count).  The copies count rawAllocationFaults down, every one of
** them, and may go on failing once one did. */
static int injectedFailure(enum BlockUse use, size_t bytes)
{
    int refused = 0;
    if (use == forModule) {
        refused = memoryFaultCountdown > 0 && bytes != 0 && --memoryFaultCountdown == 0;
    } else {
        RawAllocationFaults* faults = &rawAllocationFaults;
        faults->allocations++;
        if (faults->tripped && faults->keepFailing) {
            refused = 1;
        } else if (faults->failCountdown > 0 && --faults->failCountdown == 0) {
            faults->tripped = 1;
            refused = 1;
        }
    }
    return refused;
}

void armRawAllocationFaults(int32_t countdown, int32_t keepFailing)
{
    rawAllocationFaults = RawAllocationFaults{countdown, keepFailing, 0, 0};
}

void resetMemoryHooks(void)
{
    allocationFailureHook = nullptr;
    assertionHook = fatalStop;
    memoryFaultCountdown = 0;
    rawAllocationFaults = RawAllocationFaults{};
    blockTakenHook = nullptr;
    blockReleasedHook = nullptr;
}

static void* failureResult(int flags)
{
    if (flags & fatalOnFailure) {
        if (allocationFailureHook) allocationFailureHook();
        fatalStop();
    }
    return nullptr;
}

static void* taken(void* block, size_t size, int flags)
{
    if (block == nullptr) return failureResult(flags);
    if (blockTakenHook != nullptr) blockTakenHook((uintptr_t)block, (int)size);
    return block;
}

static void releasing(uintptr_t block)
{
    if (blockReleasedHook != nullptr && block != 0) blockReleasedHook(block);
}

void* allocate(int size, int flags)
{
    if (size < 0 || injectedFailure(forModule, (size_t)size)) return failureResult(flags);
    size_t bytes = size == 0 ? 1 : (size_t)size;
    return taken(malloc(bytes), bytes, flags);
}

void* allocateZeroed(int count, int size, int flags)
{
    if (count < 0 || size < 0) return failureResult(flags);
    size_t total = (size_t)count * (size_t)size;
    if (size != 0 && total / (size_t)size != (size_t)count) return failureResult(flags);
    if (injectedFailure(forModule, total)) return failureResult(flags);
    size_t bytes = total == 0 ? 1 : total;
    return taken(calloc(bytes, 1), bytes, flags);
}

void* reallocate(void* block, int size, int flags)
{
    if (block == nullptr) return allocate(size, flags);
    /* Size 0 frees the block; the NULL that comes back is the intended
    ** result, not a failure, so it never stops the module. */
    if (size == 0) {
        releasing((uintptr_t)block);
        free(block);
        return nullptr;
    }
    if (size < 0 || injectedFailure(forModule, (size_t)size)) return failureResult(flags);
    volatile uintptr_t address = (uintptr_t)block;   /* the old block's address, for the hook */
    void* moved = realloc(block, (size_t)size);
    if (moved == nullptr) return failureResult(flags);
    releasing(address);
    return taken(moved, (size_t)size, flags);
}

/* No block on the 32-bit host can be larger; refusing bigger requests here
** keeps a wild count from the host a plain failure natively too. */
static const size_t largestBlock = 0x7FFFFFFF;

void* allocateCopy(size_t size)
{
    if (injectedFailure(forCopy, size) || size > largestBlock) return nullptr;
    size_t bytes = size == 0 ? 1 : size;
    return taken(malloc(bytes), bytes, 0);
}

void* allocateCopyZeroed(size_t count, size_t size)
{
    if (injectedFailure(forCopy, count * size)) return nullptr;
    if (size != 0 && count > largestBlock / size) return nullptr;
    size_t bytes = count == 0 || size == 0 ? 1 : count * size;
    return taken(calloc(bytes, 1), bytes, 0);
}

int release(void* block)
{
    releasing((uintptr_t)block);
    free(block);
    return 0;
}

int releaseHeld(void* variableAddress)
{
    if (variableAddress != nullptr) release(*(void**)variableAddress);
    return 0;
}

void fatalStop(void)
{
    RaiseException(1, 0, 0, nullptr);
    /* Only reached if a handler chose to continue: the stop must not return. */
    abort();
}

void assertionFailed(void)
{
    if (assertionHook != nullptr && assertionHook != fatalStop) assertionHook();
    fatalStop();
}
