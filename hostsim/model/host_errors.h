/* The simulated host's error codes: what it writes into the failure word of
** a request (the reply, the error slot or hostError, as the catalogue says
** the module reads it for that opcode).  Negative, like a host's, and never 0. */
#ifndef TESSIVAR_HOSTSIM_HOST_ERRORS_H
#define TESSIVAR_HOSTSIM_HOST_ERRORS_H

#include <stdint.h>

enum SimError {
    SIM_OK                = 0,
    SIM_ERR_NOT_STARTED   = -1,   /* request outside a started session */
    SIM_ERR_BAD_ID        = -2,   /* no live object has that id */
    SIM_ERR_BAD_PROPERTY  = -3,   /* the object has no such property, or not of that value kind */
    SIM_ERR_WRONG_KIND    = -4,   /* the object is of another kind than the operation needs */
    SIM_ERR_BAD_CONTAINER = -5,   /* the container word does not hold the object */
    SIM_ERR_NOT_FOUND     = -6,   /* no object or resource of that name */
    SIM_ERR_NO_FILE       = -7,   /* the file does not exist or the path does not map */
    SIM_ERR_BAD_FILE      = -8,   /* the file is not a document of ours */
    SIM_ERR_WRITE_FAILED  = -9,   /* the file could not be written */
    SIM_ERR_BAD_ARGUMENT  = -10,  /* a null string or record, a bad count */
    SIM_ERR_BAD_LOCATION  = -11,  /* a text or element location that is not in the document */
    SIM_ERR_BAD_SELECTION = -12,  /* the operation needs a selection the document does not have */
    SIM_ERR_BAD_VALUE     = -13,  /* a property value out of range */
    SIM_ERR_BAD_OPCODE    = -14,  /* an opcode outside the catalogue */
    SIM_ERR_NO_BRACKET    = -15,  /* endBracket with no bracket open */
    SIM_ERR_INJECTED      = -99   /* the default code of an injected fault */
};

/* What the simulated host leaves in words the module must not read: the
** reply of a failed getter and the result block of a failed request.  A
** module that uses them reads garbage (or a wild pointer) and is caught. */
#define SIM_POISON_WORD ((intptr_t)0x5A5A5A5A)
#define SIM_POISON_BYTE 0x5A

/* Short name of a code for messages ("bad id"). */
const char* simErrorName(int32_t code);

#endif
