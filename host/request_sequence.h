/* The common sequence of every host request, shared by the operation
** functions (host_requests.cpp, host_operations.cpp, host_properties.cpp).
**
** An operation function builds a zeroed HostRequest in its own frame, puts
** its argument words in args[] in the host's order (addresses of strings,
** records and result slots as words), calls sendHostRequest, and reads the
** failure word through latchFailure.
*/
#ifndef TESSIVAR_HOST_REQUEST_SEQUENCE_H
#define TESSIVAR_HOST_REQUEST_SEQUENCE_H

#include <stdint.h>

#include "host/host_requests.h"

/* Words 0 and 1 (client id from hostLink, opcode), then one call of the
** host's request function; its own return value means nothing to us. */
void sendHostRequest(int32_t opcode, HostRequest* request);

/* A failure word taken as the 32-bit value it stands for.  A nonzero one is
** latched into lastHostError; either way it is given back. */
int32_t latchFailure(intptr_t word);

/* A question the module puts to the host: a request whose failure is its
** answer, not a failure of the caller's requests.  It goes to the host as
** any request does; its failure word is never latched. */
void sendHostQuestion(int32_t opcode, HostRequest* request);

/* The reply word as the 32-bit value it stands for. */
static inline int32_t replyValue(const HostRequest* request)
{
    return (int32_t)request->reply;
}

/* The address of a string or record the host reads, as an argument word. */
static inline intptr_t addressWord(const void* address)
{
    return (intptr_t)address;
}

/* The address of a result slot or block the host writes, as an argument word. */
static inline intptr_t slotWord(void* slot)
{
    return (intptr_t)slot;
}

#endif
