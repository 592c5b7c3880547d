/* The raw allocator's fault hook: a countdown that refuses one raw
** allocation, or every one from then on, so the tests can walk every
** exhaustion path of the deep copies.  Off (all zero) at load; the module
** itself never sets it.
*/
#ifndef TESSIVAR_HOST_VALUE_RECORDS_TEST_HOOKS_H
#define TESSIVAR_HOST_VALUE_RECORDS_TEST_HOOKS_H

#include <stdint.h>

struct RawAllocationFaults {
    int32_t failCountdown;   /* 0: off; N: the N-th raw allocation from now fails */
    int32_t keepFailing;     /* nonzero: once one has failed, every later one fails too */
    int32_t tripped;         /* set when the countdown has run out */
    int32_t allocations;     /* raw allocations asked for since the last reset */
};

extern RawAllocationFaults rawAllocationFaults;

/* Hook off, counters zero. */
void resetRawAllocationFaults(void);

#endif
