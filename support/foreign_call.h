/* Calls into the host's own code: its request function and the functions of
** its file service.
**
** Nothing the host publishes says whether those functions remove their
** arguments from the stack themselves (stdcall) or leave that to the caller
** (cdecl).  On the 32-bit target a wrong guess would move our stack pointer by
** four bytes per argument on every call.  callForeign pushes the argument
** words, calls, and then takes the stack pointer back from a register that
** the callee must preserve under either convention, so the call is right
** whichever the host chose.  Everywhere else there is one calling convention
** and the calls are plain C++ calls.
*/
#ifndef TESSIVAR_SUPPORT_FOREIGN_CALL_H
#define TESSIVAR_SUPPORT_FOREIGN_CALL_H

#include <stdint.h>

#if defined(_WIN32) && defined(__i386__)
#define TESSIVAR_FOREIGN_CALL 1

/* Calls function with the count words (words[0] first, as the leftmost
** argument) and gives what it left in EAX.  A function of a narrower result
** leaves the upper bits undefined: the caller truncates. */
extern "C" intptr_t callForeign(const void* function, const intptr_t* words, int count);

#endif

#endif
