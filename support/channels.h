/* File channels over the host's file service, in the session that start-up
** opens.  Writes collect in a 512-byte buffer. */
#ifndef TESSIVAR_SUPPORT_CHANNELS_H
#define TESSIVAR_SUPPORT_CHANNELS_H

#include <stdint.h>

#include "support/paths.h"

struct FileChannel {
    char*    pathText;         /* owned copy of the path's text */
    uint16_t fileId;           /* never 0 in an open channel */
    uint8_t  buffer[512];
    int16_t  bufferPosition;   /* bytes in the buffer */
    uint8_t  state;            /* 0 idle, 1 writing */
    uint8_t  access;           /* 1 read, 2 write, 3 both; bit 1 allows writing */
};

FileChannel* openChannel(const PathName* path, const char* mode);
int          writeChannel(const void* data, int size, int count, FileChannel* channel);
int          writeThrough(FileChannel* channel, const void* data, int length);
int          flushChannel(FileChannel* channel);
int          seekChannel(FileChannel* channel, int offset, int whence);
int          closeChannel(FileChannel* channel);
int          closeChannelHeld(FileChannel** variable);

#endif
