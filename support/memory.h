/* Heap blocks with the one fatal stop, and the stops themselves.
**
** Every block comes from the process heap (malloc/calloc/realloc/free).
** Whoever receives a block owns it and frees it with release.  A request for
** zero bytes gives a valid block of at least one byte, never a failure.
** With fatalOnFailure in flags, a NULL result calls allocationFailureHook (if
** set) and then fatalStop; without it the NULL goes back to the caller.
** This is the module's one allocator, and injectedFailure in memory.cpp its
** one fault hook.
*/
#ifndef TESSIVAR_SUPPORT_MEMORY_H
#define TESSIVAR_SUPPORT_MEMORY_H

#include <stddef.h>
#include <stdint.h>

enum { fatalOnFailure = 1 };

typedef void (*StopHook)(void);

extern StopHook allocationFailureHook;   /* empty at load; the module never sets it */
extern StopHook assertionHook;           /* fatalStop at load; the module never changes it */

/* Test hook: when N > 0, the N-th allocation from now fails (as if the heap
** were exhausted), then the hook is off again.  0 at load. */
extern int memoryFaultCountdown;

/* Test hooks: when set, blockTakenHook is called with the address of each
** block the module gets (and the size it asked for) and blockReleasedHook
** with the address of each block it gives back, so a benchmark can count the
** blocks the module holds.  Null at load; the module never sets them, and
** unset they cost one test each. */
extern void (*blockTakenHook)(uintptr_t block, int size);
extern void (*blockReleasedHook)(uintptr_t block);

void* allocate(int size, int flags);
void* allocateZeroed(int count, int size, int flags);
void* reallocate(void* block, int size, int flags);
int   release(void* block);
int   releaseHeld(void* variableAddress);   /* frees *(void**)variableAddress; the variable keeps its value */

/* The copies of what the host hands over (host/value_records.cpp) take
** their blocks here too, from the same heap, released by release.  The
** host's sizes are size_t; a block larger than any on the 32-bit host is a
** plain failure.  They never stop the module: null on failure. */
void* allocateCopy(size_t size);
void* allocateCopyZeroed(size_t count, size_t size);

/* Test hook, the copies' side of the one fault hook: a countdown that
** refuses one allocation of a copy, or every one from then on, so the tests
** can walk every exhaustion path of the deep copies.  Off (all zero) at
** load; the module itself never sets it. */
struct RawAllocationFaults {
    int32_t failCountdown;   /* 0: off; N: the N-th copy allocation from now fails */
    int32_t keepFailing;     /* nonzero: once one has failed, every later one fails too */
    int32_t tripped;         /* set when the countdown has run out */
    int32_t allocations;     /* copy allocations asked for since the last reset */
};
extern RawAllocationFaults rawAllocationFaults;
/* The countdown armed afresh (counters zero): the countdown-th copy
** allocation from now fails, and with keepFailing every one after it. */
void armRawAllocationFaults(int32_t countdown, int32_t keepFailing);

/* Every hook above back as it was at load: no failure hooks or block
** hooks, assertionHook at fatalStop, the countdowns off.  Part of the
** module's reset (module/entry_points.h); the module never calls it. */
void resetMemoryHooks(void);

/* A software exception with code 1 that does not return. */
[[noreturn]] void fatalStop(void);
/* A required pointer was NULL: the hook (when it is not fatalStop), then fatalStop. */
[[noreturn]] void assertionFailed(void);

#endif
