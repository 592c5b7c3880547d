/* Simulated platform: the operating-system calls of the seam (version,
** handle count, software exceptions). */
#ifndef TESSIVAR_HOSTSIM_SIM_SYSTEM_H
#define TESSIVAR_HOSTSIM_SIM_SYSTEM_H

#include <stdint.h>

struct SimSystem {
    uint32_t version;          /* what GetVersion answers */
    int      handleCountCalls; /* SetHandleCount calls seen */
    unsigned lastHandleCount;  /* argument of the last one */
};

extern SimSystem simSystem;

/* Back to a fresh machine: version 0x0A280105 (not 3), no calls seen. */
void resetSimSystem(void);

#endif
