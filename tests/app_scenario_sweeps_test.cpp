// The scenarios on library files of three kinds (in byte order, holding a
// name twice, not in byte order): each row that runs on them
// (RUN_ON_LIBRARY_FILES) once as it is, and the rows that store or delete
// (SWEEP_STORING) with faults that stay or come in pairs:
// - persistent: from the N-th request on, every request of its kind fails
//   for the rest of the run, as a full disk or a folder gone would;
// - paired: the first library save fails, and the N-th request besides.
// Every run ends with the library's invariants (library_invariants.h): no
// expression lost, none stored twice, the window's work kept or given up
// only by the user's no.  A sweep forks a run for every request, so each
// storing scenario is swept on two of the three kinds of file in turn, one
// test a sweep, so that ctest runs them side by side.
#include <stdio.h>

#include <chrono>

#include "tests/app_fixture.h"
#include "tests/app_scenarios.h"

namespace {

enum LibraryKind { inByteOrder, nameTwice, notInByteOrder };
const char* const kindNames[] = {"InByteOrder", "NameTwice", "NotInByteOrder"};

// The scenario's names, made into a file of the kind: the last name again,
// or a name that sorts before the others, at the end, so the positions the
// scenario clicks still name what they did.
std::vector<std::string> libraryOfKind(std::vector<std::string> names, LibraryKind kind)
{
    if (kind == nameTwice && !names.empty()) names.push_back(names.back());
    if (kind == notInByteOrder) names.push_back("Abel");
    return names;
}

enum SweepKind { persistent, pairedWithASave };
const char* const sweepNames[] = {"Persistent", "PairedWithASave"};

struct SweepCase {
    size_t      scenario;   // in appScenarios()
    LibraryKind kind;
    SweepKind   sweep;
};

std::vector<SweepCase> sweepCases()
{
    std::vector<SweepCase> cases;
    int turn = 0;
    for (size_t i : scenariosFor(SWEEP_STORING)) {
        cases.push_back({i, (LibraryKind)(turn % 3), persistent});
        cases.push_back({i, (LibraryKind)((turn + 1) % 3), pairedWithASave});
        turn++;
    }
    return cases;
}

struct ScenarioRun {
    size_t      scenario;
    LibraryKind kind;
};

std::vector<ScenarioRun> scenarioRuns()
{
    std::vector<ScenarioRun> runs;
    for (size_t i : scenariosFor(RUN_ON_LIBRARY_FILES))
        for (LibraryKind kind : {inByteOrder, nameTwice, notInByteOrder}) runs.push_back({i, kind});
    return runs;
}

// Each scenario, as it is, on each kind of file.
struct ScenarioOnFile : AppTest, ::testing::WithParamInterface<ScenarioRun> {};

TEST_P(ScenarioOnFile, KeepsEveryExpression)
{
    AppScenario scenario = appScenarios()[GetParam().scenario];
    scenario.library = libraryOfKind(scenario.library, GetParam().kind);
    ASSERT_TRUE(installScenarioFiles(scenario));
    scenario.run();
    EXPECT_EQ(std::vector<std::string>{}, simSession.invariantFailures);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ScenarioOnFile, ::testing::ValuesIn(scenarioRuns()),
                         [](const ::testing::TestParamInfo<ScenarioRun>& info) {
                             return std::string(appScenarios()[info.param.scenario].name) + "_" +
                                    kindNames[info.param.kind];
                         });

struct ScenarioSweep : AppTest, ::testing::WithParamInterface<SweepCase> {};

const AppScenario* current;

TEST_P(ScenarioSweep, NothingLost)
{
    const SweepCase& c = GetParam();
    AppScenario scenario = appScenarios()[c.scenario];
    scenario.library = libraryOfKind(scenario.library, c.kind);
    ASSERT_TRUE(installScenarioFiles(scenario));
    current = &appScenarios()[c.scenario];

    SimFaultSweepOptions options;
    options.scenarioArms = true;
    options.persistent = c.sweep == persistent;
    if (c.sweep == pairedWithASave) options.failFirstOpcode = OP_SAVE_DOCUMENT;
    scenarioArmHook = simArmFaults;
    auto began = std::chrono::steady_clock::now();
    SimFaultReport report = simFaultSweep([] { current->run(); }, options);
    scenarioArmHook = nullptr;
    printf("[ sweep    ] %d requests, %d runs, %.1f s\n", report.requestCount, report.runs,
           std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    EXPECT_GT(report.requestCount, 0);
    EXPECT_EQ(-1, report.firstFailingN) << report.text();
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ScenarioSweep, ::testing::ValuesIn(sweepCases()),
                         [](const ::testing::TestParamInfo<SweepCase>& info) {
                             return std::string(appScenarios()[info.param.scenario].name) + "_" +
                                    kindNames[info.param.kind] + "_" + sweepNames[info.param.sweep];
                         });

}  // namespace
