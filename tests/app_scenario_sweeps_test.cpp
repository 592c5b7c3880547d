// The scenarios on library files of three kinds (in byte order, holding a
// name twice, not in byte order): each row that runs on them
// (RUN_ON_LIBRARY_FILES) once as it is, and the rows that store or delete
// (SWEEP_STORING) with faults that stay or come in pairs:
// - persistent: from the N-th request on, every request of its kind fails
//   for the rest of the run, as a full disk or a folder gone would;
// - paired: the first library save fails, and the N-th request besides;
// - a failed save, then the host closing the library, and a library read
//   again that comes back cut short (the pair series, below).
// Each runs under both ways the host may answer where its catalogue leaves
// a choice (host_choices.h): the default answers and the other ones.
// Every run ends with the library's invariants (library_invariants.h): no
// expression lost, none stored twice, the window's work kept or given up
// only by the user's no.  A sweep makes a run for every request, so each
// storing scenario's four sweeps (persistent and paired, under each set of
// answers) take the kinds of file in turn, one test a sweep, so that ctest
// runs them side by side.
#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <iterator>

#include "app/dialog_items.h"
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

// How the host answers where its catalogue leaves a choice: the default
// answers, or every other one it may give.
enum HostAnswers { defaultAnswers, otherAnswers };
const char* const answerNames[] = {"", "_OtherAnswers"};

SimHostChoices choicesFor(HostAnswers answers)
{
    return answers == otherAnswers ? simOtherHostChoices() : SimHostChoices{};
}

enum SweepKind { persistent, pairedWithASave };
const char* const sweepNames[] = {"Persistent", "PairedWithASave"};

struct SweepCase {
    size_t      scenario;   // in appScenarios()
    LibraryKind kind;
    SweepKind   sweep;
    HostAnswers answers;
};

std::vector<SweepCase> sweepCases()
{
    std::vector<SweepCase> cases;
    int turn = 0;
    for (size_t i : scenariosFor(SWEEP_STORING)) {
        for (HostAnswers answers : {defaultAnswers, otherAnswers}) {
            cases.push_back({i, (LibraryKind)(turn % 3), persistent, answers});
            cases.push_back({i, (LibraryKind)((turn + 1) % 3), pairedWithASave, answers});
            turn++;
        }
    }
    return cases;
}

struct ScenarioRun {
    size_t      scenario;
    LibraryKind kind;
    HostAnswers answers;
};

std::vector<ScenarioRun> scenarioRuns()
{
    std::vector<ScenarioRun> runs;
    for (size_t i : scenariosFor(RUN_ON_LIBRARY_FILES))
        for (LibraryKind kind : {inByteOrder, nameTwice, notInByteOrder})
            for (HostAnswers answers : {defaultAnswers, otherAnswers}) runs.push_back({i, kind, answers});
    return runs;
}

// Each scenario, as it is, on each kind of file.
struct ScenarioOnFile : AppTest, ::testing::WithParamInterface<ScenarioRun> {};

TEST_P(ScenarioOnFile, KeepsEveryExpression)
{
    AppScenario scenario = appScenarios()[GetParam().scenario];
    scenario.library = libraryOfKind(scenario.library, GetParam().kind);
    ASSERT_TRUE(installScenarioFiles(scenario));
    simSetHostChoices(choicesFor(GetParam().answers));
    scenario.run();
    EXPECT_EQ(std::vector<std::string>{}, simSession.invariantFailures);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ScenarioOnFile, ::testing::ValuesIn(scenarioRuns()),
                         [](const ::testing::TestParamInfo<ScenarioRun>& info) {
                             return std::string(appScenarios()[info.param.scenario].name) + "_" +
                                    kindNames[info.param.kind] + answerNames[info.param.answers];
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
    options.choices = choicesFor(c.answers);
    options.reset = resetLinkedModule;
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
                                    kindNames[info.param.kind] + "_" + sweepNames[info.param.sweep] +
                                    answerNames[info.param.answers];
                         });

// The pair series: two faults the request sweeps never make together, each
// placed in turn, with the user storing one more expression after the
// scenario (so a library the host closed at the end is needed again):
// - a failed save, then the host closing the library: the first library
//   save fails, and the host closes the library document before the k-th
//   call into the module after that save, for k = 1, 2, ... until the
//   run makes no more calls;
// - a library read again and cut short: the host closes the library before
//   the k-th call into the module from the scenario's arming point on, and
//   the j-th step to a next element from then on fails (the walk that
//   lists the library read again steps so), for each k, j = 1, 2, ...
//   until that step is no longer made.
// The runs share a child process (simFaultRunSeries) until one has a
// problem; each is numbered k * callStride + j.
enum PairKind { failedSaveThenClosed, closedThenReadCut };
const char* const pairNames[] = {"FailedSaveThenLibraryClosed", "LibraryClosedThenReadAgainCut"};

const int callStride = 1000;   // far more steps than any run makes
const int mostCalls = 200;     // far more calls than any run makes

struct PairCase {
    size_t      scenario;
    PairKind    pair;
    HostAnswers answers;
};

std::vector<PairCase> pairCases()
{
    std::vector<PairCase> cases;
    for (size_t i : scenariosFor(SWEEP_STORING))
        for (PairKind pair : {failedSaveThenClosed, closedThenReadCut})
            for (HostAnswers answers : {defaultAnswers, otherAnswers}) cases.push_back({i, pair, answers});
    return cases;
}

// The run in the child: where its faults go, and how far it got.
struct PairRun {
    PairKind pair = failedSaveThenClosed;
    int  closeAt = 0;        // the call before which the host closes the library
    int  cutAt = 0;          // 0: no cut; else the step that fails, counted from the close
    bool armed = false;      // the scenario reached its arming point
    int  calls = 0;          // calls counted so far
    bool closed = false;
};

PairRun pairRun;

bool librarySaveFailed()
{
    for (const SimLogEntry& entry : simLog.entries)
        if (entry.name == "saveDocument" && entry.error != 0) return true;
    return false;
}

void beforePairCall(const char*)
{
    PairRun& run = pairRun;
    if (!run.armed || run.closed) return;
    if (run.pair == failedSaveThenClosed && !librarySaveFailed()) return;
    if (++run.calls != run.closeAt) return;
    hostClosesLibrary();
    run.closed = true;
    if (run.cutAt > 0) simFailNthOf(run.cutAt, OP_GET_ID, PROP_NEXT_SIBLING, SIM_ERR_INJECTED);
}

bool stepCut()
{
    for (const SimLogEntry& entry : simLog.entries)
        if (entry.injected && entry.opcode == OP_GET_ID) return true;
    return false;
}

// The user stores one more expression: the edit command's New, named
// Omega, then Save.
void storeOneMore()
{
    if (simShownDialog(DIALOG_EDIT) == 0) simUserCommand(CMD_EXPRESSION_EDIT);
    simQueuePromptAnswer("Omega");
    simUserClickItem(simShownDialog(DIALOG_EDIT), EDIT_NEW);
    simUserClickItem(simShownDialog(DIALOG_EDIT), EDIT_SAVE);
}

// One run: true when both its faults were reached.  Its note tells the
// sweep which was not.
bool runPair(const AppScenario* scenario, PairKind pair, int i)
{
    resetLinkedModule();
    pairRun = PairRun{};
    pairRun.pair = pair;
    pairRun.closeAt = i / callStride;
    pairRun.cutAt = i % callStride;
    simDisarmFaults();
    if (pair == failedSaveThenClosed) simFailFirstOf(OP_SAVE_DOCUMENT, SIM_ERR_INJECTED);
    simSession.beforeCall = beforePairCall;
    scenarioArmHook = [] {
        simArmFaults();
        pairRun.armed = true;
    };
    scenario->run();
    storeOneMore();
    checkLibraryInvariants();
    scenarioArmHook = nullptr;
    const char* note = !pairRun.closed ? "close not reached"
                       : pairRun.cutAt > 0 && !stepCut() ? "cut not reached"
                                                         : "reached";
    simFaultNote(note);
    return pairRun.closed && (pairRun.cutAt == 0 || stepCut());
}

struct PairSweep {
    int tried = 0;
    std::vector<std::string> problems;
};

PairSweep sweepPair(const AppScenario* scenario, PairKind pair, const SimFaultSweepOptions& options)
{
    PairSweep result;
    int firstCut = 0;
    int stride = pair == closedThenReadCut ? callStride : 1;
    auto run = [scenario, pair](int i) { return runPair(scenario, pair, pair == closedThenReadCut ? i : i * callStride); };
    int next = stride + firstCut;
    while (next / stride <= mostCalls) {
        int from = next;
        for (const SimFaultOutcome& outcome : simFaultRunSeries(run, from, (mostCalls + 1) * stride - 1, options)) {
            int k = outcome.n / stride, j = outcome.n % stride;
            std::string where = "close before call " + std::to_string(k) +
                                (j > 0 ? ", step " + std::to_string(j) + " cut" : "") + ": ";
            bool problem = outcome.signal != 0 || !outcome.problems.empty();
            if (problem) {
                std::string text = where;
                for (const std::string& line : outcome.problems) text += line + "; ";
                result.problems.push_back(text);
            }
            if (outcome.notes == std::vector<std::string>{"close not reached"}) return result;
            if (outcome.notes == std::vector<std::string>{"cut not reached"}) {
                next = (k + 1) * stride + firstCut;
            } else {
                result.tried++;
                next = outcome.n + 1;
                if (stride > 1 && j + 1 == stride) {
                    result.problems.push_back(where + "still cutting steps");
                    next = (k + 1) * stride + firstCut;
                }
            }
        }
        if (next == from) {
            result.problems.push_back("the series ran nothing from " + std::to_string(from));
            return result;
        }
    }
    result.problems.push_back("still calling after " + std::to_string(mostCalls) + " calls");
    return result;
}

struct PairSeries : AppTest, ::testing::WithParamInterface<PairCase> {};

TEST_P(PairSeries, NothingLost)
{
    const PairCase& c = GetParam();
    current = &appScenarios()[c.scenario];
    ASSERT_TRUE(installScenarioFiles(*current));
    SimFaultSweepOptions options;
    options.choices = choicesFor(c.answers);
    auto began = std::chrono::steady_clock::now();
    PairSweep sweep = sweepPair(current, c.pair, options);
    printf("[ sweep    ] %d runs, %.1f s\n", sweep.tried,
           std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    EXPECT_GT(sweep.tried, 0);
    std::string all;
    for (const std::string& problem : sweep.problems) all += problem + "\n";
    EXPECT_EQ("", all);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, PairSeries, ::testing::ValuesIn(pairCases()),
                         [](const ::testing::TestParamInfo<PairCase>& info) {
                             return std::string(appScenarios()[info.param.scenario].name) + "_" +
                                    pairNames[info.param.pair] + answerNames[info.param.answers];
                         });

}  // namespace
