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

void* allocate(int size, int flags)
{
    if (size < 0 || injectedFailure((size_t)size)) return failureResult(flags);
    void* block = malloc(size == 0 ? 1 : (size_t)size);
    return block ? block : failureResult(flags);
}

void* allocateZeroed(int count, int size, int flags)
{
    if (count < 0 || size < 0) return failureResult(flags);
    size_t total = (size_t)count * (size_t)size;
    if (size != 0 && total / (size_t)size != (size_t)count) return failureResult(flags);
    if (injectedFailure(total)) return failureResult(flags);
    void* block = calloc(total == 0 ? 1 : total, 1);
    return block ? block : failureResult(flags);
}

void* reallocate(void* block, int size, int flags)
{
    if (block == nullptr) return allocate(size, flags);
    /* Size 0 frees the block; the NULL that comes back is the intended
    ** result, not a failure, so it never stops the module. */
    if (size == 0) {
        free(block);
        return nullptr;
    }
    if (size < 0 || injectedFailure((size_t)size)) return failureResult(flags);
    void* moved = realloc(block, (size_t)size);
    return moved ? moved : failureResult(flags);
}

int release(void* block)
{
    free(block);
    return 0;
}

int releaseHeld(void* variableAddress)
{
    if (variableAddress != nullptr) free(*(void**)variableAddress);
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
