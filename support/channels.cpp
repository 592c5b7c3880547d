/* File channels: files of the host's file service, written through a
** 512-byte buffer, in the session that start-up opens. */
#include "support/channels.h"

#include <stdint.h>
#include <string.h>

#include "support/file_service_session.h"
#include "support/memory.h"
#include "support/platform.h"
#include "support/strings.h"

enum {
    channelBufferSize = 512,
    channelIdle       = 0,
    channelWriting    = 1,
    accessRead        = 1,
    accessWrite       = 2,   /* the bit that allows writing */
    accessBoth        = 3
};

/* Modes, read from the first character; a '+' second character counts for
** 'r' and 'w' only, anything after 'a' is ignored.
**   mode  access      file-service flag  extra step
**   r     read        0                  -
**   r+    both        1                  -
**   w     write       1                  file created or emptied first
**   w+    both        1                  as w
**   a...  both        1                  positioned at the end after opening */
struct ChannelMode {
    uint8_t  access;
    uint16_t flag;
    int      create;   /* _lcreat before asking for the id */
    int      append;   /* seek to the end after opening */
};

static int readMode(const char* mode, ChannelMode* out)
{
    int plus = mode[0] != 0 && mode[1] == '+';
    switch (mode[0]) {
    case 'r': *out = {(uint8_t)(plus ? accessBoth : accessRead), (uint16_t)(plus ? 1 : 0), 0, 0}; return 0;
    case 'w': *out = {(uint8_t)(plus ? accessBoth : accessWrite), 1, 1, 0}; return 0;
    case 'a': *out = {accessBoth, 1, 0, 1}; return 0;
    default:  return -1;
    }
}

/* Creates the file, or empties it if it exists, as the "w" modes ask. */
static int createOrEmpty(const char* pathText)
{
    HFILE file = _lcreat(pathText, 0);   /* attribute 0: a normal file */
    if (file == HFILE_ERROR) return -1;
    _lclose(file);
    return 0;
}

static FileChannel* discardChannel(FileChannel* channel)
{
    release(channel->pathText);
    release(channel);
    return nullptr;
}

/* A new channel on path's file, or NULL (nothing left allocated) for a NULL
** or text-less path, a NULL or unknown mode, a file that cannot be created
** ("w" modes), a file id the file service will not give (for "r": the file
** does not exist), or a failed allocation. */
FileChannel* openChannel(const PathName* path, const char* mode)
{
    FileChannel* channel = (FileChannel*)allocateZeroed(1, (int)sizeof(FileChannel), 0);
    if (channel == nullptr) return nullptr;
    if (mode == nullptr || path == nullptr || path->text == nullptr || path->text[0] == 0)
        return discardChannel(channel);
    channel->pathText = stringDuplicate(path->text);
    if (channel->pathText == nullptr) return discardChannel(channel);

    ChannelMode m;
    if (readMode(mode, &m) != 0) return discardChannel(channel);
    if (m.create && createOrEmpty(channel->pathText) != 0) return discardChannel(channel);
    channel->fileId = FilterQueryIdFunc(fileServiceSession, channel->pathText, m.flag);
    if (channel->fileId == 0) return discardChannel(channel);

    channel->access = m.access;
    channel->state = channelIdle;
    channel->bufferPosition = 0;
    if (m.append) seekChannel(channel, 0, 2);
    return channel;
}

/* Hands length bytes to the file service at the id's current offset.  Gives
** length when the service took them, else 0. */
int writeThrough(FileChannel* channel, const void* data, int length)
{
    int32_t offset = FilterQueryIdOffsetFunc(fileServiceSession, channel->fileId);
    int32_t refused = FilterWriterFunc(fileServiceSession, channel->fileId, data, offset,
                                       length, 0);
    return refused == 0 ? length : 0;
}

/* Sends the buffered bytes.  0 when nothing was lost (or nothing was
** buffered); 1 when the file service refused them: they are lost, and the
** buffer is empty either way. */
int flushChannel(FileChannel* channel)
{
    if (channel->state != channelWriting || channel->bufferPosition == 0) return 0;
    int length = channel->bufferPosition;
    int written = writeThrough(channel, channel->buffer, length);
    channel->bufferPosition = 0;
    return written == length ? 0 : 1;
}

/* Writes count items of size bytes.  Gives count, or 0 when nothing may be
** written (a channel opened "r", a negative or oversized request) or the file
** service refused bytes of this call.  Small writes collect in the buffer;
** once a write has filled and flushed it, a remainder of 512 bytes or more
** goes to the file service in one call.
**
** A flush that the file service refuses loses the bytes that were in the
** buffer, this call's first ones among them: the call then gives 0 and sends
** nothing more, so the file ends where the loss began instead of going on
** past a hole.  A NULL channel is a broken invariant. */
int writeChannel(const void* data, int size, int count, FileChannel* channel)
{
    if (channel == nullptr) assertionFailed();
    if ((channel->access & accessWrite) == 0) return 0;
    int64_t total = (int64_t)size * (int64_t)count;
    if (size < 0 || count < 0 || total > INT32_MAX) return 0;
    channel->state = channelWriting;

    const uint8_t* bytes = (const uint8_t*)data;
    int remaining = (int)total;
    int room = channelBufferSize - channel->bufferPosition;
    int taken = remaining < room ? remaining : room;
    if (taken > 0) memcpy(channel->buffer + channel->bufferPosition, bytes, (size_t)taken);
    channel->bufferPosition = (int16_t)(channel->bufferPosition + taken);
    bytes += taken;
    remaining -= taken;
    if (channel->bufferPosition < channelBufferSize) return count;

    if (flushChannel(channel) != 0) return 0;
    if (remaining >= channelBufferSize)
        return writeThrough(channel, bytes, remaining) == remaining ? count : 0;
    if (remaining > 0) memcpy(channel->buffer, bytes, (size_t)remaining);
    channel->bufferPosition = (int16_t)remaining;
    return count;
}

/* Positions the channel: whence 0 from the start, 1 from the current offset,
** 2 from the end (a negative sum there becomes 0).  The buffer is flushed
** first.  0, or -1 for an unknown whence, a target outside 32 bits, or a
** refusal of the file service.  A NULL channel is a broken invariant. */
int seekChannel(FileChannel* channel, int offset, int whence)
{
    if (channel == nullptr) assertionFailed();
    if (channel->state == channelWriting) flushChannel(channel);

    int64_t target;
    switch (whence) {
    case 0:
        target = offset;
        break;
    case 1:
        target = (int64_t)offset + FilterQueryIdOffsetFunc(fileServiceSession, channel->fileId);
        break;
    case 2:
        target = (int64_t)offset + FilterQueryIdSizeFunc(fileServiceSession, channel->fileId);
        if (target < 0) target = 0;
        break;
    default:
        return -1;
    }
    if (target < INT32_MIN || target > INT32_MAX) return -1;

    channel->bufferPosition = 0;
    return FilterSetIdOffsetFunc(fileServiceSession, channel->fileId, (int32_t)target) == 0
               ? 0 : -1;
}

/* Flushes, gives the file id back and frees the channel: 0.  1 when the file
** service keeps the id (the channel stays open and usable); -1 for NULL. */
int closeChannel(FileChannel* channel)
{
    if (channel == nullptr) return -1;
    if (channel->state == channelWriting) flushChannel(channel);
    if (FilterReleaseIdFunc(fileServiceSession, channel->fileId) != 0) return 1;
    release(channel->pathText);
    release(channel);
    return 0;
}

/* closeChannel on the channel a variable holds; the variable keeps the old
** address.  A NULL variable address is a broken invariant. */
int closeChannelHeld(FileChannel** variable)
{
    if (variable == nullptr) assertionFailed();
    return closeChannel(*variable);
}
