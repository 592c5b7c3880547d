/* Simulated platform: the host's file service and the file calls of the
** seam, over a sandbox folder. */
#ifndef TESSIVAR_HOSTSIM_SIM_FILES_H
#define TESSIVAR_HOSTSIM_SIM_FILES_H

#include <stdint.h>

struct SimFiles {
    int      refuseSessions;   /* FilterCreateApiSession answers 0 while set */
    int      sessionsCreated;
    int      sessionsDestroyed;
    intptr_t openSession;      /* 0 when none is open */
};

extern SimFiles simFiles;

void resetSimFiles(void);

#endif
