/* Simulated platform: the host's file service and the file calls.
** Sessions only, so far; every file request is refused. */
#include "hostsim/sim_files.h"

#include "support/platform.h"

// Tracks one open session in simFiles: creating sets its handle, destroying clears it. The file
// calls look at none of this state and answer with constant failure values, so openChannel gives
// NULL in every mode.
SimFiles simFiles;

void resetSimFiles(void)
{
    simFiles = SimFiles{};
}

extern "C" intptr_t FilterCreateApiSession(void)
{
    if (simFiles.refuseSessions) return 0;
    simFiles.sessionsCreated++;
    // The first handle after a reset is 0x5E55001, the second 0x5E55002, so FilterDestroySession
    // can tell an old one.
    simFiles.openSession = 0x5E55000 + simFiles.sessionsCreated;
    return simFiles.openSession;
}

extern "C" int FilterDestroySession(intptr_t session)
{
    simFiles.sessionsDestroyed++;
    if (session != simFiles.openSession) return -1;
    simFiles.openSession = 0;
    return 0;
}

// 0 means no id to openChannel, which then frees its channel.
extern "C" uint16_t FilterQueryIdFunc(intptr_t, const char*, uint16_t) { return 0; }
extern "C" int32_t FilterQueryIdOffsetFunc(intptr_t, uint16_t) { return -1; }
extern "C" int32_t FilterQueryIdSizeFunc(intptr_t, uint16_t) { return -1; }
extern "C" int32_t FilterSetIdOffsetFunc(intptr_t, uint16_t, int32_t) { return -1; }
extern "C" int32_t FilterWriterFunc(intptr_t, uint16_t, const void*, int32_t, int32_t, int32_t)
{
    return -1;
}
extern "C" int32_t FilterReleaseIdFunc(intptr_t, uint16_t) { return -1; }
extern "C" HFILE _lcreat(const char*, int) { return HFILE_ERROR; }
extern "C" HFILE _lclose(HFILE) { return HFILE_ERROR; }
