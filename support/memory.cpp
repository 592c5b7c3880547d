/* Heap blocks for the module, with the one fatal stop.
**
** State owned here: allocationFailureHook, assertionHook, and the test
** countdown memoryFaultCountdown.  None of it is reset by start-up.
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

/* The countdown fault hook: 0 is off; otherwise each allocation counts it
** down and the one that brings it to 0 fails.  A zero-byte request never
** fails, so it does not count. */
static int injectedFailure(size_t bytes)
{
    if (memoryFaultCountdown <= 0 || bytes == 0) return 0;
    return --memoryFaultCountdown == 0;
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
    if (size < 0 || injectedFailure((size_t)size)) return failureResult(flags);
    size_t bytes = size == 0 ? 1 : (size_t)size;
    return taken(malloc(bytes), bytes, flags);
}

void* allocateZeroed(int count, int size, int flags)
{
    if (count < 0 || size < 0) return failureResult(flags);
    size_t total = (size_t)count * (size_t)size;
    if (size != 0 && total / (size_t)size != (size_t)count) return failureResult(flags);
    if (injectedFailure(total)) return failureResult(flags);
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
    if (size < 0 || injectedFailure((size_t)size)) return failureResult(flags);
    volatile uintptr_t address = (uintptr_t)block;   /* the old block's address, for the hook */
    void* moved = realloc(block, (size_t)size);
    if (moved == nullptr) return failureResult(flags);
    releasing(address);
    return taken(moved, (size_t)size, flags);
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
