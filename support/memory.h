/* Heap blocks with the one fatal stop, and the stops themselves.
**
** Every block comes from the process heap (malloc/calloc/realloc/free).
** Whoever receives a block owns it and frees it with release.  A request for
** zero bytes gives a valid block of at least one byte, never a failure.
** With fatalOnFailure in flags, a NULL result calls allocationFailureHook (if
** set) and then fatalStop; without it the NULL goes back to the caller.
*/
#ifndef TESSIVAR_SUPPORT_MEMORY_H
#define TESSIVAR_SUPPORT_MEMORY_H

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

/* A software exception with code 1 that does not return. */
[[noreturn]] void fatalStop(void);
/* A required pointer was NULL: the hook (when it is not fatalStop), then fatalStop. */
[[noreturn]] void assertionFailed(void);

#endif
