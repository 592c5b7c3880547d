/* Temporary: writeChannel into the channel's 512-byte buffer only, until the
** file channels land.  A write that would fill the buffer is refused (0). */
#include "support/channels.h"

#include <string.h>

#include "support/memory.h"

int writeChannel(const void* data, int size, int count, FileChannel* channel)
{
    if (channel == nullptr) assertionFailed();
    if ((channel->access & 2) == 0) return 0;
    channel->state = 1;
    int n = size * count;
    if (n < 0 || channel->bufferPosition + n >= (int)sizeof channel->buffer) return 0;
    memcpy(channel->buffer + channel->bufferPosition, data, (size_t)n);
    channel->bufferPosition = (int16_t)(channel->bufferPosition + n);
    return count;
}
