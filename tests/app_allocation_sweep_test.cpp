// Every allocation of a scenario failing in turn, each run in a child
// process of its own.  The module has two heaps with a fault hook each: the
// blocks of strings, paths, channels and the application's lists
// (memoryFaultCountdown), and the copies of what the host hands over
// (rawAllocationFaults).  Each is swept from its first allocation after the
// scenario's arming point until a run makes no more.
//
// A failed allocation that the module makes fatal (the fatal-on-failure
// flag) must end the run in the fatal stop and nothing else; any other must
// leave the scenario going on with no crash, no sanitizer report, no leak,
// no bracket left open, and the lists whole.
#include "tests/app_fixture.h"
#include "tests/app_scenarios.h"

#include <signal.h>
#include <stdio.h>

#include <chrono>

#include "host/value_records_test_hooks.h"
#include "support/memory.h"

// Scenarios by their names in the test output.
void PrintTo(const AppScenario& scenario, std::ostream* out)
{
    *out << scenario.name;
}

namespace {

enum Heap { moduleHeap, hostCopyHeap };

const char* const heapNames[] = {"module heap", "host-copy heap"};

// What a fatal allocation leaves on the error output: the hook's line, then
// the platform's report of the software exception, which ends the process.
const char fatalHookLine[] = "allocation with the fatal flag failed\n";
const std::string fatalStopOutput =
    std::string(fatalHookLine) + "RaiseException(code 1, flags 0, 0 arguments)\n";

// The run in the child: which heap, and which of its allocations fails.
Heap sweptHeap;
int failingAllocation;

void armAllocationFault()
{
    if (sweptHeap == moduleHeap)
        memoryFaultCountdown = failingAllocation;
    else
        rawAllocationFaults.failCountdown = failingAllocation;
}

void announceFatalAllocation()
{
    fputs(fatalHookLine, stderr);
}

bool faultReached()
{
    return sweptHeap == moduleHeap ? memoryFaultCountdown == 0 : rawAllocationFaults.tripped != 0;
}

struct HeapSweep {
    int tried = 0;   // allocations failed in turn (runs that reached their fault)
    int fatal = 0;   // of which the module made fatal
    std::vector<std::string> problems;
};

// Runs the scenario once per allocation of one heap, the N-th failing, in
// series of runs that share a child process until one dies; the host
// answers as the choices say where its catalogue leaves a choice.
HeapSweep sweepHeap(const AppScenario& scenario, Heap heap, const SimHostChoices& choices = SimHostChoices{})
{
    SimFaultSweepOptions options;
    options.choices = choices;
    HeapSweep result;
    const int giveUpAfter = 5000;   // a scenario far beyond any of ours
    auto run = [&scenario, heap](int n) {
        resetLinkedModule();
        sweptHeap = heap;
        failingAllocation = n;
        allocationFailureHook = announceFatalAllocation;
        scenarioArmHook = armAllocationFault;
        allocationRefused = faultReached;
        scenario.run();
        allocationRefused = nullptr;
        bool reached = faultReached();
        simFaultNote(reached ? "reached" : "not reached");
        return reached;
    };
    for (int next = 1; next <= giveUpAfter;) {
        for (const SimFaultOutcome& outcome : simFaultRunSeries(run, next, giveUpAfter, options)) {
            next = outcome.n + 1;
            std::string where =
                std::string(heapNames[heap]) + " allocation " + std::to_string(outcome.n) + ": ";
            if (outcome.signal == SIGABRT && outcome.errorOutput == fatalStopOutput) {
                result.tried++;
                result.fatal++;
            } else if (outcome.signal != 0 || !outcome.problems.empty()) {
                result.tried++;
                std::string text = where;
                for (const std::string& problem : outcome.problems) text += problem + "; ";
                result.problems.push_back(text);
            } else if (outcome.notes == std::vector<std::string>{"not reached"}) {
                return result;
            } else {
                result.tried++;
                if (outcome.notes != std::vector<std::string>{"reached"})
                    result.problems.push_back(where + "the run did not tell whether its fault was reached");
            }
        }
    }
    result.problems.push_back(std::string(heapNames[heap]) + ": still allocating after " +
                              std::to_string(giveUpAfter) + " runs");
    return result;
}

void sweepBothHeaps(const AppScenario& scenario, const SimHostChoices& choices)
{
    ASSERT_TRUE(installScenarioFiles(scenario));
    auto began = std::chrono::steady_clock::now();
    for (Heap heap : {moduleHeap, hostCopyHeap}) {
        HeapSweep sweep = sweepHeap(scenario, heap, choices);
        printf("[ sweep    ] %s, %s: %d allocations tried, %d fatal by design\n", scenario.name,
               heapNames[heap], sweep.tried, sweep.fatal);
        EXPECT_GT(sweep.tried, 0);
        std::string all;
        for (const std::string& problem : sweep.problems) all += problem + "\n";
        EXPECT_EQ("", all);
    }
    printf("[ sweep    ] %s: %.1f s\n", scenario.name,
           std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
}

struct AllocationSweep : AppTest, ::testing::WithParamInterface<AppScenario> {};

TEST_P(AllocationSweep, EveryAllocationFailingInTurn)
{
    sweepBothHeaps(GetParam(), SimHostChoices{});
}

// The same under the host's other answers where its catalogue leaves a
// choice (host_choices.h), for the rows that store or delete: their lists
// change (or are cut short by an allocation that failed) under a selection
// the host may keep, and they save.
struct AllocationSweepOtherAnswers : AppTest, ::testing::WithParamInterface<AppScenario> {};

TEST_P(AllocationSweepOtherAnswers, EveryAllocationFailingInTurn)
{
    sweepBothHeaps(GetParam(), simOtherHostChoices());
}

// The rows of the scenario table that name this sweep.
std::vector<AppScenario> allocationScenarios()
{
    std::vector<AppScenario> rows;
    for (size_t i : scenariosFor(SWEEP_ALLOCATIONS)) rows.push_back(appScenarios()[i]);
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, AllocationSweep, ::testing::ValuesIn(allocationScenarios()),
                         [](const ::testing::TestParamInfo<AppScenario>& info) {
                             return std::string(info.param.name);
                         });

std::vector<AppScenario> storingAllocationScenarios()
{
    std::vector<AppScenario> rows;
    for (size_t i : scenariosFor(SWEEP_ALLOCATIONS))
        if (appScenarios()[i].uses & SWEEP_STORING) rows.push_back(appScenarios()[i]);
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, AllocationSweepOtherAnswers, ::testing::ValuesIn(storingAllocationScenarios()),
                         [](const ::testing::TestParamInfo<AppScenario>& info) {
                             return std::string(info.param.name);
                         });

// The sweep itself: a fatal allocation is told from a crash, and the runs
// stop where the scenario stops allocating.
TEST_F(AppTest, AllocationSweepTellsTheFatalStopFromOtherEnds)
{
    AppScenario fatalOnSecond = {"fatal", {},
                                 [] {
                                     armScenario();
                                     release(allocate(8, 0));
                                     release(allocate(8, fatalOnFailure));
                                 },
                                 0, nullptr};
    HeapSweep sweep = sweepHeap(fatalOnSecond, moduleHeap);
    EXPECT_EQ(2, sweep.tried);
    EXPECT_EQ(1, sweep.fatal);
    EXPECT_TRUE(sweep.problems.empty());

    AppScenario crashes = {"crash", {},
                           [] {
                               armScenario();
                               void* block = allocate(8, 0);
                               if (block == nullptr) abort();
                               release(block);
                           },
                           0, nullptr};
    sweep = sweepHeap(crashes, moduleHeap);
    EXPECT_EQ(1, sweep.tried);
    EXPECT_EQ(0, sweep.fatal);
    ASSERT_EQ(1u, sweep.problems.size());
    EXPECT_NE(std::string::npos, sweep.problems[0].find("module heap allocation 1: crash: signal 6"));
}

}  // namespace
