// The fault sweep: one run per request, each failing that request, with
// crashes, leaks, open brackets and broken invariants reported.
#include "tests/hostsim_fixture.h"

#include <signal.h>
#include <stdlib.h>

#include <filesystem>

namespace {

// A module with a fault for each of its requests but the first two:
//   1 getId(0, 0, 51)         a failure ends the command early
//   2 beginBracket            never failed (no failure word)
//   3 getString(doc, 20)      a failure leaves the bracket open and leaks
//   4 endBracket              a failure crashes it
//   5 setString(doc, 108)     a failure leaves the status line unset
__attribute__((noinline)) void leakSomething()
{
    char* volatile lost = (char*)malloc(48);
    lost[0] = 1;
    lost = nullptr;
}

void scenario()
{
    simUseModule(fakeModuleTable());
    fake().command = [](int32_t) {
        int32_t error = 0;
        int32_t doc = requestId(0, 0, 51, &error);
        if (error != 0) return;
        sendRequest(142, {});
        requestString(0, doc, 20, &error);
        if (error != 0) {
            leakSomething();
            return;
        }
        if (sendRequest(143, {}).reply != 0) abort();
        sendRequest(101, {0, doc, 108, (intptr_t)"done"});
    };
    simStartup();
    int32_t doc = simOpenDocumentXml("<document><flow>x</flow></document>", "C:\\a.doc");
    simSetActiveDocument(doc);
    simCommand(776);
    simCheckInvariant(simDocument(doc)->statusLine == "done", "the status line says done");
}

// Whether this build looks for leaks (LeakSanitizer linked in).
bool leakChecked()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
}

bool mentions(const SimFaultOutcome& outcome, const std::string& text)
{
    for (const std::string& problem : outcome.problems)
        if (problem.find(text) != std::string::npos) return true;
    return false;
}

// The same sweep, each run forked alone or runs sharing children (with a
// reset between them): each reports the same runs, requests and problems.
struct SweepReportsEachFailingRequest : ::testing::TestWithParam<bool> {};

TEST_P(SweepReportsEachFailingRequest, WithItsRequestAndProblems)
{
    simReset();
    SimFaultSweepOptions options;
    options.timeoutSeconds = 30;
    if (GetParam()) options.reset = [] { simFaultNote("reset"); };
    SimFaultReport report = simFaultSweep(scenario, options);
    EXPECT_EQ(5, report.requestCount) << report.text();
    EXPECT_EQ(6, report.runs);
    EXPECT_EQ(1, report.firstFailingN) << report.text();
    EXPECT_EQ("getId(0, 0, 51) -> error -99 (injected) injected", report.firstFailingRequest);
    ASSERT_EQ(4u, report.failures.size()) << report.text();
    EXPECT_EQ(1, report.failures[0].n);
    EXPECT_TRUE(mentions(report.failures[0], "invariant: the status line says done")) << report.text();
    EXPECT_EQ(3, report.failures[1].n);
    EXPECT_EQ(0u, report.failures[1].request.find("getString(0, "));
    EXPECT_TRUE(mentions(report.failures[1], "bracket(s) still open")) << report.text();
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_TRUE(mentions(report.failures[1], "leak")) << report.text();
#endif
    EXPECT_EQ(4, report.failures[2].n);
    EXPECT_EQ("endBracket() -> error -99 (injected) injected", report.failures[2].request);
    EXPECT_TRUE(mentions(report.failures[2], "crash: signal 6")) << report.text();
    EXPECT_EQ(5, report.failures[3].n);
    EXPECT_FALSE(mentions(report.failures[3], "crash"));
    // Each run was begun with the reset, and only with it.
    for (const SimFaultOutcome& outcome : report.failures)
        EXPECT_EQ(GetParam() ? std::vector<std::string>{"reset"} : std::vector<std::string>{}, outcome.notes);
}

INSTANTIATE_TEST_SUITE_P(HostSimFaults, SweepReportsEachFailingRequest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "RunsSharingChildren" : "EachRunForked";
                         });

// Two nested brackets, each closed: the module never asks a failed
// endBracket again, so the host's count must not hang on its success.
void bracketScenario()
{
    simUseModule(fakeModuleTable());
    fake().command = [](int32_t) {
        sendRequest(142, {});
        sendRequest(142, {});
        sendRequest(143, {});
        sendRequest(143, {});
    };
    simStartup();
    simCommand(775);
}

TEST(HostSimFaults, FailedEndBracketStillEndsTheBracket)
{
    simReset();
    std::vector<std::string> seen;
    simSession.onViolation = [&seen](const std::string& message) { seen.push_back(message); };
    simFailOpcode(143, SIM_ERR_INJECTED);
    bracketScenario();
    EXPECT_EQ(0, simSession.bracketDepth);
    EXPECT_EQ(std::vector<std::string>{}, seen);
    EXPECT_EQ(2, simLogCount("endBracket"));
    EXPECT_EQ(2u, simLogFailures(0).size());   // both answered the failure
    // With none open it is still the module's fault, failed or not.
    sendRequest(143, {});
    ASSERT_EQ(1u, seen.size());
    EXPECT_NE(std::string::npos, seen[0].find("endBracket without a beginBracket"));
    simSession.onViolation = nullptr;

    simReset();
    SimFaultReport report = simFaultSweep(bracketScenario);
    EXPECT_EQ(4, report.requestCount);
    EXPECT_EQ(-1, report.firstFailingN) << report.text();
}

TEST(HostSimFaults, ScenarioMayArmTheFaultsItself)
{
    simReset();
    SimFaultSweepOptions options;
    options.scenarioArms = true;
    SimFaultReport report = simFaultSweep(
        [] {
            simBeginDirectSession(simSession.clientId);
            sendRequest(8, {42, 1});   // set-up: never failed
            simArmFaults();
            if (sendRequest(8, {43, 1}).reply != 0) simCheckInvariant(false, "43 is on");
        },
        options);
    EXPECT_EQ(1, report.requestCount);
    EXPECT_EQ(1, report.firstFailingN) << report.text();
    EXPECT_EQ(0u, report.firstFailingRequest.find("requestNotification(43, 1)"));
}

// What a run told before it died reaches the outcome, with the signal and
// everything it wrote to its error output.
TEST(HostSimFaults, RunKeepsItsNotesSignalAndErrorOutput)
{
    simReset();
    SimFaultOutcome outcome = simFaultRun(
        [] {
            simFaultNote("reached the stop");
            fputs("last words\n", stderr);
            abort();
        },
        0, SimFaultSweepOptions(), nullptr);
    EXPECT_EQ(std::vector<std::string>{"reached the stop"}, outcome.notes);
    EXPECT_EQ(SIGABRT, outcome.signal);
    EXPECT_EQ("last words\n", outcome.errorOutput);
    simFaultNote("outside a sweep: dropped");

    outcome = simFaultRun([] { simFaultNote("clean"); }, 0, SimFaultSweepOptions(), nullptr);
    EXPECT_EQ(std::vector<std::string>{"clean"}, outcome.notes);
    EXPECT_EQ(0, outcome.signal);
    EXPECT_TRUE(outcome.problems.empty());
}

// A series of runs in one child: each reported on its own, from a fresh host
// and its own copy of the disk; it ends at the first run with a problem,
// that dies, or that has nothing left to try.
TEST(HostSimFaults, SeriesReportsEachRunAndEndsAtTheFirstProblem)
{
    simReset();
    simMakeTemporarySandbox();
    auto run = [](int i) {
        simFaultNote("run " + std::to_string(i));
        std::string path;
        simMapPath("C:\\run.txt", &path);
        simCheckInvariant(!std::filesystem::exists(path), "no earlier run's file");
        simCheckInvariant(simLog.entries.empty(), "a fresh host");
        simWriteFile("C:\\run.txt", "x");
        simBeginDirectSession(simSession.clientId);
        sendRequest(8, {42, 1});
        if (i == 2) simCheckInvariant(false, "two is broken");
        if (i == 4) {
            fputs("dying\n", stderr);
            abort();
        }
        return i < 5;
    };
    std::vector<SimFaultOutcome> series = simFaultRunSeries(run, 1, 10);
    ASSERT_EQ(2u, series.size());
    EXPECT_EQ(1, series[0].n);
    EXPECT_EQ(std::vector<std::string>{"run 1"}, series[0].notes);
    EXPECT_TRUE(series[0].problems.empty());
    EXPECT_EQ(2, series[1].n);
    EXPECT_EQ(std::vector<std::string>{"invariant: two is broken"}, series[1].problems);

    series = simFaultRunSeries(run, 3, 10);
    ASSERT_EQ(2u, series.size());
    EXPECT_EQ("", series[0].errorOutput);
    EXPECT_EQ(4, series[1].n);
    EXPECT_EQ(SIGABRT, series[1].signal);
    EXPECT_EQ("dying\n", series[1].errorOutput);

    series = simFaultRunSeries(run, 5, 10);
    ASSERT_EQ(1u, series.size());
    EXPECT_EQ(5, series[0].n);
    EXPECT_TRUE(series[0].problems.empty());
    simRemoveSandbox();
}

// A series looks for leaks only now and then; a leak it finds, or one a run
// that died kept it from looking for, is still told on the run that leaked.
struct SeriesLeak {
    int leakAt;    // 0: no run leaks
    int dieAt;     // 0: no run dies
    int lastRun;   // the series' last outcome, where leaks are looked for
};

struct SeriesFindsTheRunThatLeaked : ::testing::TestWithParam<SeriesLeak> {};

TEST_P(SeriesFindsTheRunThatLeaked, AmongRunsCheckedTogether)
{
    static SeriesLeak c;
    c = GetParam();
    simReset();
    auto run = [](int i) {
        if (i == c.leakAt) leakSomething();
        if (i == c.dieAt) abort();
        return i < 100;
    };
    std::vector<SimFaultOutcome> series = simFaultRunSeries(run, 1, 100);
    int leaks = leakChecked() ? 1 : 0;
    int last = leaks ? c.lastRun : c.dieAt != 0 ? c.dieAt : 100;
    ASSERT_EQ((size_t)last, series.size());
    for (const SimFaultOutcome& outcome : series) {
        bool leaked = mentions(outcome, "leak");
        EXPECT_EQ(outcome.n == c.leakAt && leaks, leaked) << "run " << outcome.n;
        EXPECT_EQ(outcome.n == c.dieAt && !leaked, outcome.signal == SIGABRT) << "run " << outcome.n;
        if (!leaked && outcome.n != c.dieAt) EXPECT_TRUE(outcome.problems.empty()) << "run " << outcome.n;
        if (leaked) EXPECT_NE(std::string::npos, outcome.errorOutput.find("leakSomething"));
    }
}

INSTANTIATE_TEST_SUITE_P(HostSimFaults, SeriesFindsTheRunThatLeaked,
                         ::testing::Values(SeriesLeak{7, 0, 7}, SeriesLeak{70, 0, 70}, SeriesLeak{5, 8, 5},
                                           SeriesLeak{0, 8, 8}, SeriesLeak{100, 0, 100}),
                         [](const ::testing::TestParamInfo<SeriesLeak>& info) {
                             std::string name;
                             if (info.param.leakAt != 0) name += "LeakIn" + std::to_string(info.param.leakAt);
                             if (info.param.dieAt != 0) name += "DeathIn" + std::to_string(info.param.dieAt);
                             return name;
                         });

}  // namespace

namespace {

TEST(HostSimFaults, EachRunHasItsOwnCopyOfTheDisk)
{
    simReset();
    simMakeTemporarySandbox();
    SimFaultReport report = simFaultSweep([] {
        simBeginDirectSession(simSession.clientId);
        std::string path;
        simMapPath("C:\\work\\run.doc", &path);
        FILE* earlier = fopen(path.c_str(), "rb");
        simCheckInvariant(earlier == nullptr, "no earlier run's file on the disk");
        if (earlier != nullptr) fclose(earlier);
        int32_t doc = simOpenDocumentXml("<document><flow>x</flow></document>", "C:\\work\\run.doc");
        std::filesystem::create_directories(path.substr(0, path.rfind('/')));
        simSaveDocumentFile(doc, "C:\\work\\run.doc");
        sendRequest(8, {42, 1});
        sendRequest(8, {43, 1});
    });
    std::string path;
    simMapPath("C:\\work\\run.doc", &path);
    EXPECT_FALSE(std::filesystem::exists(path));   // nor on the parent's
    simRemoveSandbox();
    EXPECT_EQ(3, report.runs);
    EXPECT_EQ(-1, report.firstFailingN) << report.text();
}

}  // namespace
