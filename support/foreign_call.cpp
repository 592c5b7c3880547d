/* callForeign: see foreign_call.h.  Only the 32-bit Windows target has it. */
#include "support/foreign_call.h"

#if defined(TESSIVAR_FOREIGN_CALL)

/* cdecl itself.  EBP holds our stack pointer across the call: both
** conventions preserve EBP, ESI, EDI and EBX, so after the call ESP is taken
** back from EBP whether the callee removed its arguments or not. */
extern "C" __attribute__((naked)) intptr_t callForeign(const void*, const intptr_t*, int)
{
    __asm__(
        "pushl %ebp\n\t"
        "movl  %esp, %ebp\n\t"
        "pushl %esi\n\t"
        "movl  12(%ebp), %esi\n\t"      /* words */
        "movl  16(%ebp), %ecx\n\t"      /* count */
        "1:\n\t"
        "testl %ecx, %ecx\n\t"
        "jle   2f\n\t"
        "decl  %ecx\n\t"
        "pushl (%esi,%ecx,4)\n\t"       /* the last word first */
        "jmp   1b\n"
        "2:\n\t"
        "call  *8(%ebp)\n\t"
        "leal  -4(%ebp), %esp\n\t"      /* whatever the callee did with the words */
        "popl  %esi\n\t"
        "popl  %ebp\n\t"
        "ret\n\t");
}

#endif
