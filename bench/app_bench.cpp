// The application under a large library: start-up on a generated library,
// one Quick Insert keystroke on it, one insertion, storing an expression
// from the edit window at the first and at the last place, Quick New, and
// Done in the delete dialog after 100 marks.
//
//   cmake --preset release && cmake --build --preset release --target app_bench
//   build/release/bench/app_bench
//
// The module (linked in) talks to the simulated host through a request
// function that times every request, and each entry point is timed too.
// Each benchmark reports, per action:
//   requests   the requests the action made
//   host_us    time spent answering them in the simulated host
//   module_us  time inside the module's entry points outside its requests:
//              the module's own time (the clock reads around each request,
//              some tens of nanoseconds each, count as host time).  Entry
//              points the host calls inside a request (a modal dialog's
//              events) count as module time, their requests as host time.
// The benchmark's own time is the whole action as the user sees it: the
// simulator delivering the command or key, the module, and its requests.
// The request log is off, as no host keeps one.
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <string.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "bench/generated_library.h"
#include "host/entry_points.h"
#include "hostsim/host_sim.h"
#include "hostsim/sim_console.h"
#include "hostsim/sim_files.h"
#include "support/format.h"

namespace {

const char* const libraryPath = "C:\\Host\\fminit\\exprlib.tpl";
const char* const letterPath = "C:\\Home\\letter.doc";
const char* const editorPath = "C:\\Host\\fminit\\editor.tpl";

const char* const editor =
    "<?xml version=\"1.0\"?>\n<document><definitions><definition name=\"Edit Document\"/>"
    "</definitions><flow><element def=\"Edit Document\"><element def=\"Expression\">"
    "<element def=\"Name\"/><element def=\"Body\"/></element></element></flow></document>\n";

/* What the timed request function and entry points have seen since the
** last clear, as exclusive times: a request the module makes while the host
** runs one of its entry points inside an outer request (the modal delete
** dialog's events) counts once, and the module's time inside that entry
** point is the module's. */
struct Timing {
    int64_t requests;
    std::chrono::steady_clock::duration inRequests;      /* the host's own time */
    std::chrono::steady_clock::duration inEntryPoints;   /* the module's own time */
};
Timing timing;

/* The calls under way, innermost last; only the innermost one's clock runs. */
struct TimedFrame {
    bool host;
    std::chrono::steady_clock::time_point since;
};
std::vector<TimedFrame> timedFrames;

void charge(const TimedFrame& frame, std::chrono::steady_clock::time_point now)
{
    (frame.host ? timing.inRequests : timing.inEntryPoints) += now - frame.since;
}

void enterTimed(bool host)
{
    auto now = std::chrono::steady_clock::now();
    if (!timedFrames.empty()) charge(timedFrames.back(), now);
    timedFrames.push_back(TimedFrame{host, now});
}

void leaveTimed(void)
{
    auto now = std::chrono::steady_clock::now();
    charge(timedFrames.back(), now);
    timedFrames.pop_back();
    if (!timedFrames.empty()) timedFrames.back().since = now;
}

intptr_t HOSTCALL timedHostRequest(HostRequest* request)
{
    enterTimed(true);
    intptr_t result = simHostRequest(request);
    leaveTimed();
    timing.requests++;
    return result;
}

/* Calls an entry point of the linked module and adds its time. */
template <typename Entry, typename... Args>
int32_t timedEntry(Entry entry, Args... args)
{
    enterTimed(false);
    int32_t result = entry(args...);
    leaveTimed();
    return result;
}

/* Start-up hands the module the timed request function in place of the
** simulator's own. */
int32_t timedStartup(const StartupRecord* record)
{
    StartupRecord timed = *record;
    timed.callback = timedHostRequest;
    return timedEntry(ApiClientStartup, (const StartupRecord*)&timed);
}

int32_t timedInitialize(int32_t code)
{
    return timedEntry(ApiClientInitialize, code);
}

int32_t timedCommand(int32_t command)
{
    return timedEntry(ApiClientCommand, command);
}

int32_t timedNotify(int32_t notification, int32_t objectId, const char* text, int32_t function)
{
    return timedEntry(ApiClientNotify, notification, objectId, text, function);
}

int32_t timedDialog(int32_t dialogCode, int32_t itemNumber, int32_t extra)
{
    return timedEntry(ApiClientDialog, dialogCode, itemNumber, extra);
}


const char* const letter =
    "<?xml version=\"1.0\"?>\n<document><flow><element def=\"Letter\">"
    "<element def=\"Para\">Dear customer,</element><element def=\"Para\">Yours.</element>"
    "</element></flow></document>\n";

int libraryOnDisk = -1;   /* the size of the library written to the sandbox */

/* A fresh host and a module with nothing remembered, as at load; the disk
** keeps its library. */
void freshSession(int expressions)
{
    if (libraryOnDisk != expressions) {
        simRemoveSandbox();
        simMakeTemporarySandbox();
        simWriteFile(std::string(libraryPath), generatedLibrary(expressions));
        simWriteFile(std::string(letterPath), std::string(letter));
        simWriteFile(std::string(editorPath), std::string(editor));
        libraryOnDisk = expressions;
    }
    /* A store of an earlier benchmark wrote the user's copy, which start-up
    ** would open in place of the generated library. */
    std::string saved;
    if (simMapPath("C:\\Home\\vorn.lib", &saved)) std::filesystem::remove(saved);
    if (simSession.started) simShutdown();
    resetApplicationState();
    closeFileServiceSession();
    forgetConsoleWindow();
    resetSimConsole();
    resetSimFiles();
    simReset();
    simLog.enabled = false;
    simSetSessionString(84, "C:\\Host");
    simSetSessionString(89, "C:\\Home");
    simSetSessionString(90, "C:\\Host");
    SimModule module = simLinkedModule();
    module.startup = timedStartup;
    module.initialize = timedInitialize;
    module.command = timedCommand;
    module.notify = timedNotify;
    module.dialog = timedDialog;
    simUseModule(module);
    timing = Timing{};
}

/* The user's letter open and active, the insertion point at its start. */
void openLetter(void)
{
    int32_t doc = simFindDocumentByName(letterPath);
    if (doc != 0) simCloseDocument(doc);
    doc = simOpenDocumentFile(letterPath, true);
    simSetActiveDocument(doc);
}

/* Adds the timing of one action to the sum of the iterations. */
void addTiming(Timing* sum)
{
    sum->requests += timing.requests;
    sum->inRequests += timing.inRequests;
    sum->inEntryPoints += timing.inEntryPoints;
}

/* Requests and the two times, per iteration. */
void report(benchmark::State& state, const Timing& sum)
{
    double host = std::chrono::duration<double, std::micro>(sum.inRequests).count();
    double module = std::chrono::duration<double, std::micro>(sum.inEntryPoints).count();
    auto perIteration = benchmark::Counter::kAvgIterations;
    state.counters["requests"] = benchmark::Counter((double)sum.requests, perIteration);
    state.counters["host_us"] = benchmark::Counter(host, perIteration);
    state.counters["module_us"] = benchmark::Counter(module, perIteration);
}

/* Start-up: ApiClientStartup and ApiClientInitialize(1), which opens the
** library and lists every expression. */
void BM_StartUp(benchmark::State& state)
{
    int expressions = (int)state.range(0);
    Timing sum{};
    for (auto _ : state) {
        state.PauseTiming();
        freshSession(expressions);
        state.ResumeTiming();
        bool started = simStartModule();
        addTiming(&sum);
        if (!started || expressionNames.len != expressions) state.SkipWithError("start-up failed");
    }
    report(state, sum);
}

/* One key of Quick Insert: typed text that only the last names begin with,
** so the search goes through the whole list; and the next key. */
void BM_QuickInsertKey(benchmark::State& state)
{
    int expressions = (int)state.range(0);
    bool typing = state.range(1) == 0;
    std::string typed = generatedExpressionName(expressions - 1).substr(0, 2);
    freshSession(expressions);
    simStartModule();
    openLetter();
    Timing sum{};
    for (auto _ : state) {
        state.PauseTiming();
        simUserCommand(776);   /* each key starts from no candidate */
        timing = Timing{};
        state.ResumeTiming();
        bool passed = typing ? simUserTypeText(typed.c_str()) : simUserFunction(258);
        addTiming(&sum);
        if (passed || quickIndex < 0) state.SkipWithError("the key was not taken");
    }
    report(state, sum);
    state.SetLabel(typing ? "type \"" + typed + "\"" : "next");
}

/* One insertion: the insert key with the last expression as candidate. */
void BM_Insert(benchmark::State& state)
{
    int expressions = (int)state.range(0);
    std::string typed = generatedExpressionName(expressions - 1);
    freshSession(expressions);
    simStartModule();
    Timing sum{};
    for (auto _ : state) {
        state.PauseTiming();
        openLetter();   /* the same letter every time */
        simUserCommand(776);
        simUserTypeText(typed.c_str());
        timing = Timing{};
        state.ResumeTiming();
        simUserFunction(559);
        addTiming(&sum);
        if (simFlowText(simActiveDocument()).find("Text of expression") == std::string::npos)
            state.SkipWithError("nothing was inserted");
    }
    report(state, sum);
}

/* The dialog resources, loaded once; false when they were not built. */
bool dialogResources(void)
{
#ifdef TESSIVAR_RES_PATH
    static bool resources = simLoadResources(TESSIVAR_RES_PATH, nullptr);
#else
    static bool resources = false;
#endif
    return resources;
}

/* One Save in the edit dialog of command 775: a new expression, named at
** the prompt so that it sorts before every name (stored right after the
** blank template: the lists move every entry up one place) or after every
** name (appended: the name's place is found at the end of a scan of the
** whole list).  Each iteration stores one more expression, each new name
** sorting before (after) the last one.  The host's time includes writing
** the whole library to vorn.lib, as every store does. */
void BM_SaveExpression(benchmark::State& state)
{
    int expressions = (int)state.range(0);
    bool first = state.range(1) == 0;
    if (!dialogResources()) {
        state.SkipWithError("the module's dialog resources are not built");
        return;
    }
    freshSession(expressions);
    simStartModule();
    simUserCommand(775);
    int32_t dialog = simShownDialog(303);
    Timing sum{};
    int stored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        char name[32];
        /* "A" sorts before the generated names' lower-case letters, "z~"
        ** after them; the counter keeps each name new and in order. */
        if (first)
            snprintf(name, sizeof name, "A%06d", 999999 - stored);
        else
            snprintf(name, sizeof name, "z~%06d", stored);
        simQueuePromptAnswer(name);
        simUserClickItem(dialog, 0);   /* New */
        timing = Timing{};
        state.ResumeTiming();
        simUserClickItem(dialog, 1);   /* Save */
        addTiming(&sum);
        stored++;
        int32_t at = first ? 0 : expressionNames.len - 1;
        if (expressionNames.len != expressions + stored || strcmp(expressionNames.val[at], name) != 0) {
            state.SkipWithError("the expression was not stored in its place");
            break;
        }
    }
    report(state, sum);
    state.SetLabel(first ? "first" : "last");
}

/* Quick New: the letter's first paragraph stored under a name that sorts
** before every name (the lists move every entry up one place).  The host's
** time includes writing the whole library to vorn.lib. */
void BM_QuickNew(benchmark::State& state)
{
    int expressions = (int)state.range(0);
    freshSession(expressions);
    simStartModule();
    Timing sum{};
    int stored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        openLetter();
        simSelectText(simActiveDocument(), "Dear customer,");
        char name[32];
        snprintf(name, sizeof name, "A%06d", 999999 - stored);
        simQueuePromptAnswer(name);
        timing = Timing{};
        state.ResumeTiming();
        simUserCommand(777);
        addTiming(&sum);
        stored++;
        if (expressionNames.len != expressions + stored || strcmp(expressionNames.val[0], name) != 0) {
            state.SkipWithError("the expression was not stored in its place");
            break;
        }
    }
    report(state, sum);
}

/* Done in the delete dialog after 100 marks, each of the name then first
** in the list: the dialog's events and the deletions, one bracket and one
** clear per mark, then the library written once.  Marking is timed with
** it, as the user's session in the modal dialog. */
void BM_DeleteHundred(benchmark::State& state)
{
    int expressions = (int)state.range(0);
    if (!dialogResources()) {
        state.SkipWithError("the module's dialog resources are not built");
        return;
    }
    Timing sum{};
    for (auto _ : state) {
        state.PauseTiming();
        freshSession(expressions);
        simStartModule();
        simUserCommand(774);
        int32_t library = simShownDialog(301);
        for (int i = 0; i < 100; i++) {
            simQueueModalAction(simSelectAction(0));
            simQueueModalAction(simClickAction(0));
        }
        simQueueModalAction(simClickAction(2));
        timing = Timing{};
        state.ResumeTiming();
        simUserClickItem(library, 2);   /* Delete... */
        addTiming(&sum);
        if (expressionNames.len != expressions - 100) {
            state.SkipWithError("the marked expressions were not deleted");
            break;
        }
    }
    report(state, sum);
}

}  // namespace

BENCHMARK(BM_StartUp)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_QuickInsertKey)
    ->Args({1000, 0})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Insert)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveExpression)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_QuickNew)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DeleteHundred)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (simSession.started) simShutdown();
    simRemoveSandbox();
    return 0;
}
