/* Simulated platform: version, handle count, software exceptions. */
#include "hostsim/platform/sim_system.h"

#include <stdio.h>
#include <stdlib.h>

#include "support/platform.h"

SimSystem simSystem = {0x0A280105u, 0, 0};

void resetSimSystem(void)
{
    simSystem = SimSystem{0x0A280105u, 0, 0};
}

extern "C" DWORD GetVersion(void)
{
    return simSystem.version;
}

extern "C" unsigned SetHandleCount(unsigned count)
{
    simSystem.handleCountCalls++;
    simSystem.lastHandleCount = count;
    return count;
}

/* Nothing handles the module's software exception: the process ends, as it
** would under the host. */
extern "C" void RaiseException(DWORD code, DWORD flags, DWORD argCount, const uintptr_t*)
{
    fprintf(stderr, "RaiseException(code %u, flags %u, %u arguments)\n",
            (unsigned)code, (unsigned)flags, (unsigned)argCount);
    abort();
}
