/* Simulated platform: current directory and drives.  A fixed C:\work. */
#include <string.h>

#include "support/platform.h"

extern "C" DWORD GetCurrentDirectoryA(DWORD size, char* buffer)
{
    const char* cwd = "C:\\work";
    DWORD length = (DWORD)strlen(cwd);
    if (size <= length) return length + 1;
    memcpy(buffer, cwd, length + 1);
    return length;
}

extern "C" DWORD GetFullPathNameA(const char*, DWORD, char*, char**) { return 0; }
extern "C" unsigned GetDriveTypeA(const char*) { return 1; }
