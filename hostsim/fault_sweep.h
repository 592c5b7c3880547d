/* The fault sweep: a scenario run once per request (or allocation) that is
** made to fail, each run in a child process after a reset of the whole
** simulated host.
**
** Each run starts from a copy of the parent's sandbox (so what one run saves
** is not on the next run's disk) and a fresh simulated host; a crash, a
** sanitizer abort or a hang in one run is reported while the loop goes on.
** A run ends with a look for leaks (LeakSanitizer, when linked in), and
** reports back the request it failed, the protocol violations (an open
** bracket among them) and the invariants the scenario named that broke.
**
** A module keeps module-wide state from its load to its unload.  Where the
** caller can bring that state back (options.reset: the linked module's
** reset), the runs share a child process until one has a problem or dies,
** and the next child goes on from the run after it; a fork costs far more
** than a run of a short scenario under the sanitizers.  Without a reset
** every run forks a child of its own, which starts from the parent's state.
** Runs that share a child are looked at for leaks together, every so many
** runs and after the last (the check scans the whole heap); a leak found
** so is searched for run by run, and told on the run that leaked.
*/
#ifndef TESSIVAR_HOSTSIM_FAULT_SWEEP_H
#define TESSIVAR_HOSTSIM_FAULT_SWEEP_H

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "hostsim/model/host_choices.h"
#include "hostsim/model/host_errors.h"
#include "hostsim/model/host_faults.h"

struct SimFaultOutcome {
    int         n;             /* the request failed; 0 for the run without faults */
    std::string request;       /* that request as the log shows it */
    std::vector<std::string> problems;   /* crash, sanitizer, leak, violation, invariant */
    int         signal = 0;    /* the signal that ended the run; 0 when it exited */
    std::string errorOutput;   /* all the run wrote to its error output */
    std::vector<std::string> notes;      /* what the scenario told with simFaultNote */
};

struct SimFaultReport {
    int  requestCount;         /* requests of the run without faults */
    int  runs;
    std::vector<SimFaultOutcome> failures;   /* only runs with problems */
    int  firstFailingN;        /* -1 when every run was clean */
    std::string firstFailingRequest;
    std::string text() const;  /* a readable summary */
};

struct SimFaultSweepOptions {
    int32_t code = SIM_ERR_INJECTED;   /* the code injected */
    bool    scenarioArms = false;   /* the scenario calls simArmFaults itself */
    int     timeoutSeconds = 60;    /* a run taking longer counts as a hang */
    bool    persistent = false;   /* the N-th request's kind keeps failing from then on */
    int32_t failFirstOpcode = 0;  /* besides the N-th, the first request of this opcode
                                  ** fails (in every run, the clean one too) */
    int     firstN = 1;
    int     lastN = 0;         /* 0: up to the count of the clean run */
    SimHostChoices choices;    /* how the host answers where it may choose, in every run */
    std::function<void()> reset;   /* brings back what a run changes outside the simulated
                                   ** host; set, the runs share child processes (above) */
};

/* Runs the scenario once to count its requests, then once per N with the
** N-th request failing.  The scenario runs after simReset (and the options'
** reset) in each run and must not reset the simulator itself; it names its
** invariants with simCheckInvariant. */
SimFaultReport simFaultSweep(const std::function<void()>& scenario,
                             const SimFaultSweepOptions& options = SimFaultSweepOptions());

/* One child run (used by the sweep; n 0 injects nothing). */
SimFaultOutcome simFaultRun(const std::function<void()>& scenario, int n,
                            const SimFaultSweepOptions& options, int* requestCount);

/* Runs one after another in one child process: run(i) for i = first,
** first + 1, ... up to last, each after simReset (and the options'
** choices), on a fresh copy of the parent's disk, and checked as a run of
** its own (violations, invariants, brackets; leaks looked for together, as
** above).  The series ends after the first run with a problem or that
** dies, or whose run(i) gives false (nothing left to try).  A child costs
** far more than a run of a short scenario; in exchange run(i) must bring
** back whatever else a run changes (the linked module's state) before it
** starts.  No request fault is injected but by run(i).  Gives one outcome
** per run begun, in order (n = i); the last tells why the series ended. */
std::vector<SimFaultOutcome> simFaultRunSeries(const std::function<bool(int)>& run, int first, int last,
                                               const SimFaultSweepOptions& options = SimFaultSweepOptions());

#endif
