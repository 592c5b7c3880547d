/* Fault injection: a request made to fail, the N-th since arming or every
** one of an opcode.  The sweep that fails each request of a scenario in turn
** is hostsim/fault_sweep.h.
**
** A fault makes a request fail without being carried out, in the form the
** module reads for that opcode: a nonzero reply, the error slot, or hostError
** (host_catalogue.cpp).  Only the bracket count of a failed endBracket is
** kept as if it had succeeded (host_protocol.cpp).  Requests are counted from the moment the faults
** are armed (simReset arms them).  bailOut, beginBracket and
** setCallbackReturn have no failure word the module reads: they count, but
** are never failed.
**
** State owned here: simFaults.
*/
#ifndef TESSIVAR_HOSTSIM_HOST_FAULTS_H
#define TESSIVAR_HOSTSIM_HOST_FAULTS_H

#include <stdint.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "hostsim/model/host_errors.h"

struct SimFaultRule {
    int32_t opcode;
    int32_t property;          /* -1: any; else only property requests of that code */
    int32_t code;
    int     passing;           /* requests of its kind let through before it fires */
    bool    once;              /* fires once, then is spent */
    bool    spent;
};

struct SimFaultStore {
    bool    armed;             /* faults fire and requests count only while armed */
    int     failNth;           /* 0: none; else the N-th request since arming fails */
    int32_t failNthCode;
    bool    failNthOnward;     /* and every later request of its kind (opcode and property):
                               ** a full disk, a folder gone */
    int32_t failFirstOpcode;   /* 0: none; else the first request of that opcode since
                               ** arming fails, once, with failFirstCode */
    int32_t failFirstCode;
    std::vector<SimFaultRule> rules;
    int     counted;           /* requests since arming */
    std::string failedRequest; /* the log line of the N-th request, once failed */
};

extern SimFaultStore simFaults;

void simResetFaults(void);
void simArmFaults(void);                       /* arms; counting starts again from 0 */
void simDisarmFaults(void);                    /* nothing fires or counts until armed */
void simFailNthRequest(int n, int32_t code);
/* From the N-th request on, every request of its kind fails. */
void simFailFromNthRequest(int n, int32_t code);
/* The first request of the opcode fails, once; other faults fire as well. */
void simFailFirstOf(int32_t opcode, int32_t code);
void simFailOpcode(int32_t opcode, int32_t code, int32_t property = -1);
/* The n-th request (from 1) of the opcode, and of the property unless it is
** -1, made from now on fails, once: one step of a walk, say. */
void simFailNthOf(int n, int32_t opcode, int32_t property, int32_t code);
void simClearFaults(void);
/* The faults of simFailOpcode and simFailNthOf taken away; the N-th
** request's and the first of an opcode's stay. */
void simClearOpcodeFaults(void);
int  simRequestsSinceArmed(void);
/* The log line of the N-th request once it has failed; "" before. */
const std::string& simFailedRequest(void);

/* The N-th request's fault set aside, for a scenario that first fails
** something of its own and then arms the fault it was given where its part
** under test begins: simHoldNthRequest takes it off (n 0: there was none),
** simPutBackNthRequest sets it again as it was. */
struct SimHeldFault {
    int     n;
    int32_t code;
    bool    onward;
};
SimHeldFault simHoldNthRequest(void);
void simPutBackNthRequest(const SimHeldFault& held);

/* Every fault set aside (none armed, as after a reset), for a look the
** test takes in the middle of a run, and put back as it was after it. */
SimFaultStore simSetFaultsAside(void);
void simPutFaultsBack(const SimFaultStore& held);

/* Used by the dispatcher: counts the request and gives the code it must
** fail with, or 0; and records the N-th request once it has failed (in a
** sweep's child at once, so a crash right after still names it). */
int32_t simFaultFor(int32_t opcode, int32_t property);
void    simFaultRecordFailed(const std::string& request);

/* In a sweep's child, adds one line (no newline in it) to the run's report,
** where it reaches the outcome's notes even if the run dies afterwards;
** outside a sweep it does nothing.  For scenarios that must tell the sweep
** more than their problems. */
void simFaultNote(const std::string& line);

/* Used by the sweep: where simFaultRecordFailed and simFaultNote write in a
** sweep's child (null: nowhere). */
void simFaultSetChildReport(FILE* report);

#endif
