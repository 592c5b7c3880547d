/* Path names: one absolute platform path (Windows form) in a small record. */
#ifndef TESSIVAR_SUPPORT_PATHS_H
#define TESSIVAR_SUPPORT_PATHS_H

#include <stdint.h>

enum { pathTag = 0x70617468 };

struct PathName {
    uint32_t tag;     /* pathTag */
    uint16_t flags;   /* 0x0010 for every path the module makes */
    char*    text;    /* owned; at most 1020 characters */
};

/* kind 0 platform path, 1 device-independent, 2 and 4 as 0, 3 no path. */
PathName* createPath(const char* text, const PathName* base, int kind);
int       freePath(PathName* path);
int       decodeDeviceIndependentPath(const char* source, char* destination /* 1024 bytes */);
PathName* makePlatformPath(const char* text, const PathName* base);
void      resolveAbsolutePath(char* path /* 1024 bytes */, const char* base);

#endif
