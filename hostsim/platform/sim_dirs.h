/* Simulated platform: the current directory, the drives and their current
** directories, as GetCurrentDirectoryA, GetDriveTypeA and GetFullPathNameA
** report them.  Tests set every answer, and can make each call fail or
** answer a length the buffer cannot hold.
**
** Defaults (resetSimDirs): current directory C:\work; drive C fixed (type 3),
** every other drive type 1 (no root directory).  A drive's current directory
** is its entry in driveDirectory, or when that is empty the current directory
** for the current drive and the drive's root ("D:\") for the others.
*/
#ifndef TESSIVAR_HOSTSIM_SIM_DIRS_H
#define TESSIVAR_HOSTSIM_SIM_DIRS_H

#include <stdint.h>

#include <string>

struct SimDirs {
    std::string currentDirectory;
    std::string driveDirectory[26];   /* [0] is A: */
    unsigned    driveType[26];        /* 0 unknown, 1 no root, 2 removable, 3 fixed, ... */

    /* Faults: a failing call answers 0 and writes nothing.  An answer
    ** override (>= 0) is given in place of the true length; the text written
    ** is still cut to the caller's buffer, as a careless platform might. */
    int     currentDirectoryFails;
    int64_t currentDirectoryAnswer;
    int     fullPathFails;
    int64_t fullPathAnswer;

    /* What the module asked. */
    int         currentDirectoryCalls;
    int         driveTypeCalls;
    int         fullPathCalls;
    std::string lastDriveTypeRoot;
    std::string lastFullPathName;
    uint32_t    lastBufferSize;       /* of the last directory call */
};

extern SimDirs simDirs;

void resetSimDirs(void);

#endif
