/* Fault injection: which request fails, and the record of it a sweep's child
** reports. */
#include "hostsim/model/host_faults.h"

#include <stdio.h>


#include "hostsim/model/host_errors.h"

// Decides, request by request, whether a request must fail. The setters only fill the shared store
// simFaults; simFaultFor is where they take effect, looking at the N-th request first, then the
// first of an opcode, then the rules in the order they were added, and the first match gives the
// code. The hold and set-aside calls copy state out by value, so what they return must be kept and
// handed to the matching put-back call.
SimFaultStore simFaults;

void simResetFaults(void)
{
    simFaults = SimFaultStore{};
    simFaults.armed = true;
}

void simArmFaults(void)
{
    // The faults already set stay, so one set for request 3 before arming hits the third request
    // after it.
    simFaults.armed = true;
    simFaults.counted = 0;
    simFaults.failedRequest.clear();
}

void simDisarmFaults(void)
{
    simFaults.armed = false;
}

SimFaultStore simSetFaultsAside(void)
{
    SimFaultStore held = simFaults;
    // The fresh store has armed false, so requests made meanwhile neither fail nor move the count
    // in the held copy.
    simFaults = SimFaultStore{};
    return held;
}

void simPutFaultsBack(const SimFaultStore& held)
{
    simFaults = held;
}

void simFailNthRequest(int n, int32_t code)
{
    simFaults.failNth = n;
    simFaults.failNthCode = code;
}

void simFailFromNthRequest(int n, int32_t code)
{
    simFailNthRequest(n, code);
    simFaults.failNthOnward = true;
}

void simFailFirstOf(int32_t opcode, int32_t code)
{
    simFaults.failFirstOpcode = opcode;
    simFaults.failFirstCode = code;
}

void simFailOpcode(int32_t opcode, int32_t code, int32_t property)
{
    simFaults.rules.push_back(SimFaultRule{opcode, property, code, 0, false, false});
}

void simFailNthOf(int n, int32_t opcode, int32_t property, int32_t code)
{
    // With n 3, passing is 2: two matching requests go by and the third fails.
    simFaults.rules.push_back(SimFaultRule{opcode, property, code, n - 1, true, false});
}

void simClearFaults(void)
{
    simFaults.failNth = 0;
    simFaults.failNthOnward = false;
    simFaults.failFirstOpcode = 0;
    simFaults.rules.clear();
}

void simClearOpcodeFaults(void)
{
    simFaults.rules.clear();
}

int simRequestsSinceArmed(void)
{
    return simFaults.counted;
}

const std::string& simFailedRequest(void)
{
    return simFaults.failedRequest;
}

SimHeldFault simHoldNthRequest(void)
{
    SimHeldFault held{simFaults.failNth, simFaults.failNthCode, simFaults.failNthOnward};
    simFaults.failNth = 0;
    simFaults.failNthOnward = false;
    return held;
}

void simPutBackNthRequest(const SimHeldFault& held)
{
    simFaults.failNth = held.n;
    simFaults.failNthCode = held.code;
    simFaults.failNthOnward = held.onward;
}

int32_t simFaultFor(int32_t opcode, int32_t property)
{
    if (!simFaults.armed) return 0;
    simFaults.counted++;
    if (simFaults.failNth != 0 && simFaults.counted == simFaults.failNth) {
        // The count equals N only once, so later requests of the kind need a rule to keep failing.
        if (simFaults.failNthOnward)
            simFaults.rules.push_back(SimFaultRule{opcode, property, simFaults.failNthCode, 0, false, false});
        return simFaults.failNthCode;
    }
    if (simFaults.failFirstOpcode != 0 && simFaults.failFirstOpcode == opcode) {
        simFaults.failFirstOpcode = 0;
        return simFaults.failFirstCode;
    }
    for (SimFaultRule& rule : simFaults.rules) {
        if (rule.spent || rule.opcode != opcode || (rule.property != -1 && rule.property != property))
            continue;
        // Letting a request pass does not end the search: a later rule can still fail it.
        if (rule.passing > 0) {
            rule.passing--;
            continue;
        }
        rule.spent = rule.once;
        return rule.code;
    }
    return 0;
}

static FILE* childReport;   /* the report of the run in this child; null outside a sweep */

void simFaultSetChildReport(FILE* report)
{
    childReport = report;
}

void simFaultRecordFailed(const std::string& request)
{
    simFaults.failedRequest = request;
    if (childReport != nullptr) {
        fprintf(childReport, "failed %s\n", request.c_str());
        // Flushed at once, or a crash would lose the buffered line.
        fflush(childReport);
    }
}

void simFaultNote(const std::string& line)
{
    if (childReport == nullptr) return;
    fprintf(childReport, "note %s\n", line.c_str());
    fflush(childReport);
}

