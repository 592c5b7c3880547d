// The application under a large library (1,000 to 1,000,000 expressions):
// start-up on a generated library, one Quick Insert keystroke on it (one
// that searches, one that steps), one insertion, storing an expression from
// the edit window at the first and at the last place, Quick New, and Done in
// the delete dialog after 100 marks.
//
//   cmake --preset release && cmake --build --preset release --target app_bench
//   build/release/bench/app_bench          (scripts/bench.sh runs it and draws it)
//
// The module (linked in) talks to the simulated host through a request
// function that times every request, and each entry point is timed too.
// Each benchmark reports, per action:
//   requests   the requests the action made (the mean over the iterations)
//   host_us    time spent answering them in the simulated host
//   save_us    the part of host_us spent in saveDocument: the whole library
//              written to its file and synced, linear in the library by design
//   module_us  time inside the module's entry points outside its requests:
//              the module's own time.  Entry points the host calls inside a
//              request (a modal dialog's events) count as module time, their
//              requests as host time.
// The times are medians over the iterations, less what the timing itself
// adds per request to each side (timer_module_ns, timer_host_ns: measured on
// requests that do nothing, at the start of the run).
// Start-up also reports the memory the module holds for its lists once it
// has started, per expression, counted by the module's allocator (the test
// hooks of support/memory.h) against the bytes of the names:
//   name_bytes     the names' own bytes
//   held_bytes     the bytes of every block the module holds, as asked for
//   held_bytes_32  the same blocks on the 32-bit layout: pointers of 4 bytes,
//                  each block rounded up to 8 bytes with an 8-byte heap header
//   blocks         the blocks held
// The benchmark's own time is the whole action as the user sees it: the
// simulator delivering the command or key, the module, and its requests.
// The request log is off, as no host keeps one.  Every benchmark runs a fixed
// number of iterations, so the large libraries are set up once per size.
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

#include "app/dialog_items.h"
#include "app/app_state.h"
#include "app/expression_lists.h"
#include "bench/generated_library.h"
#include "module/entry_points.h"
#include "support/file_service_session.h"
#include "hostsim/build_paths.h"
#include "hostsim/host_sim.h"
#include "hostsim/platform/sim_console.h"
#include "hostsim/platform/sim_files.h"
#include "support/format.h"
#include "support/memory.h"

namespace {

const char* const letterPath = "C:\\Home\\letter.doc";

const int sizes[] = {1000, 10000, 100000, 1000000};

/* Each size has a host folder of its own, C:\Host<size>, with the generated
** library in fminit\exprlib.tpl and the edit window's template beside it, so
** each library is written to the disk once. */
std::string hostFolder(int expressions)
{
    return "C:\\Host" + std::to_string(expressions);
}

const char* const editor =
    "<?xml version=\"1.0\"?>\n<document><definitions><definition name=\"Edit Document\"/>"
    "</definitions><flow><element def=\"Edit Document\"><element def=\"Expression\">"
    "<element def=\"Name\"/><element def=\"Body\"/></element></element></flow></document>\n";

/* The clock of the timings: the processor's time-stamp counter where there
** is one (a read costs some tens of nanoseconds less than the steady
** clock's here, and a start-up reads it eight times per expression), in
** nanoseconds by its rate against the steady clock. */
#if defined(__x86_64__) || defined(__i386__)
uint64_t ticksNow(void)
{
    return __rdtsc();
}
#else
uint64_t ticksNow(void)
{
    return (uint64_t)std::chrono::steady_clock::now().time_since_epoch().count();
}
#endif

double nanosPerTick = 1;

void calibrateTicks(void)
{
    auto wallFrom = std::chrono::steady_clock::now();
    uint64_t ticksFrom = ticksNow();
    while (std::chrono::steady_clock::now() - wallFrom < std::chrono::milliseconds(100)) {
    }
    double nanos = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - wallFrom).count();
    nanosPerTick = nanos / (double)(ticksNow() - ticksFrom);
}

/* What the timed request function and entry points have seen since the
** last clear, as exclusive times in ticks: a request the module makes while
** the host runs one of its entry points inside an outer request (the modal
** delete dialog's events) counts once, and the module's time inside that
** entry point is the module's. */
struct Timing {
    int64_t requests;
    int64_t saves;           /* saveDocument requests */
    int64_t inRequests;      /* the host's own time */
    int64_t inSaves;         /* ... of it in saveDocument */
    int64_t inEntryPoints;   /* the module's own time */
};
Timing timing;

/* The calls under way, innermost last; only the innermost one's clock runs. */
struct TimedFrame {
    bool     host;
    bool     save;
    uint64_t since;
};
std::vector<TimedFrame> timedFrames;

void charge(const TimedFrame& frame, uint64_t now)
{
    int64_t spent = (int64_t)(now - frame.since);
    (frame.host ? timing.inRequests : timing.inEntryPoints) += spent;
    if (frame.save) timing.inSaves += spent;
}

void enterTimed(bool host, bool save = false)
{
    uint64_t now = ticksNow();
    if (!timedFrames.empty()) charge(timedFrames.back(), now);
    timedFrames.push_back(TimedFrame{host, save, now});
}

void leaveTimed(void)
{
    uint64_t now = ticksNow();
    charge(timedFrames.back(), now);
    timedFrames.pop_back();
    if (!timedFrames.empty()) timedFrames.back().since = now;
}

intptr_t HOSTCALL timedHostRequest(HostRequest* request)
{
    bool save = request->opcode == 24;   /* saveDocument */
    enterTimed(true, save);
    intptr_t result = simHostRequest(request);
    leaveTimed();
    timing.requests++;
    timing.saves += save;
    return result;
}

/* What timing one request adds to each side, in nanoseconds: each side gets
** about one clock read and the bookkeeping per request.  Measured on requests
** that do nothing, inside an entry point that does nothing else (the least of
** a few tries, as the machine's other work only adds), and taken off the
** times of the actions. */
double moduleNanosPerRequest = 0;
double hostNanosPerRequest = 0;

__attribute__((noinline)) void emptyTimedRequest(void)
{
    enterTimed(true);
    benchmark::ClobberMemory();
    leaveTimed();
    timing.requests++;
}

void calibrateTiming(void)
{
    calibrateTicks();
    const int count = 100000;
    moduleNanosPerRequest = hostNanosPerRequest = 1e9;
    for (int attempt = 0; attempt < 10; attempt++) {
        timing = Timing{};
        enterTimed(false);
        for (int i = 0; i < count; i++) emptyTimedRequest();
        leaveTimed();
        moduleNanosPerRequest = std::min(moduleNanosPerRequest, (double)timing.inEntryPoints * nanosPerTick / count);
        hostNanosPerRequest = std::min(hostNanosPerRequest, (double)timing.inRequests * nanosPerTick / count);
    }
    timing = Timing{};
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

/* The delete dialog's events (dialog 302), each with what it cost alone:
** no entry point runs inside them, so the change of the timing over one is
** its own. */
struct DialogEvent {
    int32_t item;
    Timing  cost;
};
std::vector<DialogEvent> deleteDialogEvents;

Timing operator-(const Timing& a, const Timing& b)
{
    return Timing{a.requests - b.requests, a.saves - b.saves, a.inRequests - b.inRequests,
                  a.inSaves - b.inSaves, a.inEntryPoints - b.inEntryPoints};
}

int32_t timedDialog(int32_t dialogCode, int32_t itemNumber, int32_t extra)
{
    Timing before = timing;
    int32_t result = timedEntry(ApiClientDialog, dialogCode, itemNumber, extra);
    if (dialogCode == 302) deleteDialogEvents.push_back(DialogEvent{itemNumber, timing - before});
    return result;
}


const char* const letter =
    "<?xml version=\"1.0\"?>\n<document><flow><element def=\"Letter\">"
    "<element def=\"Para\">Dear customer,</element><element def=\"Para\">Yours.</element>"
    "</element></flow></document>\n";

bool librariesOnDisk = false;

/* A fresh host and a module with nothing remembered, as at load, with the
** library of that size; the disk keeps the libraries. */
void freshSession(int expressions)
{
    if (!librariesOnDisk) {
        simMakeTemporarySandbox();
        for (int size : sizes) {
            std::string folder = hostFolder(size) + "\\fminit\\";
            simWriteFile(folder + "exprlib.tpl", generatedLibrary(size));
            simWriteFile(folder + "editor.tpl", std::string(editor));
        }
        simWriteFile(std::string(letterPath), std::string(letter));
        librariesOnDisk = true;
    }
    /* A store of an earlier benchmark wrote the user's copy, which start-up
    ** would open in place of the generated library. */
    std::string saved;
    if (simMapPath("C:\\Home\\vorn.lib", &saved)) std::filesystem::remove(saved);
    if (simSession.started) simShutdown();
    resetLoadedModule();
    resetSimConsole();
    resetSimFiles();
    simReset();
    simLog.enabled = false;
    simSetSessionString(84, hostFolder(expressions));
    simSetSessionString(89, "C:\\Home");
    simSetSessionString(90, hostFolder(expressions));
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

/* The timing of each iteration, one action each. */
typedef std::vector<Timing> Samples;

void addTiming(Samples* samples)
{
    samples->push_back(timing);
}

/* A time of a sample in microseconds, less what timing its requests added. */
double micros(int64_t ticks, int64_t requests, double nanosPerRequest)
{
    return std::max(0.0, ((double)ticks * nanosPerTick - (double)requests * nanosPerRequest) / 1000);
}

double moduleMicros(const Timing& sample)
{
    return micros(sample.inEntryPoints, sample.requests, moduleNanosPerRequest);
}

double hostMicros(const Timing& sample)
{
    return micros(sample.inRequests, sample.requests, hostNanosPerRequest);
}

double saveMicros(const Timing& sample)
{
    return micros(sample.inSaves, sample.saves, hostNanosPerRequest);
}

/* The median of one of the times over the iterations: a time the machine's
** other work stretched (the benchmarks run on a shared machine) moves it
** less than it would move the mean. */
double median(const Samples& samples, double (*time)(const Timing&))
{
    std::vector<double> values;
    for (const Timing& sample : samples) values.push_back(time(sample));
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

/* Requests (the mean) and the times (the medians), per action. */
void report(benchmark::State& state, const Samples& samples)
{
    double requests = 0;
    for (const Timing& sample : samples) requests += (double)sample.requests;
    state.counters["requests"] = samples.empty() ? 0 : requests / (double)samples.size();
    state.counters["host_us"] = median(samples, hostMicros);
    state.counters["save_us"] = median(samples, saveMicros);
    state.counters["module_us"] = median(samples, moduleMicros);
    state.counters["timer_module_ns"] = moduleNanosPerRequest;
    state.counters["timer_host_ns"] = hostNanosPerRequest;
}

/* The blocks the module holds, by the allocator's hooks. */
std::unordered_map<uintptr_t, int> heldBlocks;

void blockTaken(uintptr_t block, int size)
{
    heldBlocks[block] = size;
}

void blockReleased(uintptr_t block)
{
    heldBlocks.erase(block);
}

/* One more start-up, untimed, with the allocator's hooks on: what the module
** holds afterwards is its lists (and nothing else, checked), per expression. */
void reportListMemory(benchmark::State& state, int expressions)
{
    freshSession(expressions);
    heldBlocks.clear();
    blockTakenHook = blockTaken;
    blockReleasedHook = blockReleased;
    bool started = simStartModule();
    blockTakenHook = nullptr;
    blockReleasedHook = nullptr;
    if (!started || expressionNames.len != expressions) {
        state.SkipWithError("start-up failed");
        return;
    }
    double nameBytes = 0, heldBytes = 0, heldBytes32 = 0, listed = 0;
    for (int32_t i = 0; i < expressionNames.len; i++) {
        nameBytes += (double)strlen(expressionNames.val[i]);
        listed += heldBlocks.count((uintptr_t)expressionNames.val[i]);
    }
    listed += heldBlocks.count((uintptr_t)expressionNames.val) + heldBlocks.count((uintptr_t)expressionIds.val);
    for (const auto& [block, size] : heldBlocks) {
        /* The names' array holds pointers: 4 bytes each on the 32-bit layout. */
        int size32 = block == (uintptr_t)expressionNames.val ? size / (int)sizeof(char*) * 4 : size;
        heldBytes += size;
        heldBytes32 += (double)((size32 + 7) / 8 * 8 + 8);
    }
    if (listed != (double)heldBlocks.size()) state.SkipWithError("the module holds blocks besides its lists");
    double n = expressions;
    state.counters["name_bytes"] = nameBytes / n;
    state.counters["held_bytes"] = heldBytes / n;
    state.counters["held_bytes_32"] = heldBytes32 / n;
    state.counters["blocks"] = (double)heldBlocks.size() / n;
    heldBlocks.clear();
}

/* Start-up: ApiClientStartup and ApiClientInitialize(1), which opens the
** library and lists every expression. */
void BM_StartUp(benchmark::State& state)
{
    int expressions = (int)state.range(0);
    Samples samples;
    for (auto _ : state) {
        state.PauseTiming();
        freshSession(expressions);
        state.ResumeTiming();
        bool started = simStartModule();
        addTiming(&samples);
        if (!started || expressionNames.len != expressions) state.SkipWithError("start-up failed");
    }
    report(state, samples);
    reportListMemory(state, expressions);
}

/* One key of Quick Insert: typed text that only the last names begin with,
** so the search goes through the whole list; and the next key. */
void BM_QuickInsertKey(benchmark::State& state)
{
    int expressions = (int)state.range(0);
    bool typing = state.range(1) == 0;
    std::string typed = generatedExpressionName(expressions - 1).substr(0, 4);
    freshSession(expressions);
    simStartModule();
    openLetter();
    Samples samples;
    for (auto _ : state) {
        state.PauseTiming();
        simUserCommand(776);   /* each key starts from no candidate */
        timing = Timing{};
        state.ResumeTiming();
        bool passed = typing ? simUserTypeText(typed.c_str()) : simUserFunction(258);
        addTiming(&samples);
        if (passed || quickIndex < 0) state.SkipWithError("the key was not taken");
    }
    report(state, samples);
    state.SetLabel(typing ? "type \"" + typed + "\"" : "next");
}

/* One insertion: the insert key with the last expression as candidate
** (chosen with the previous key, which steps from none to the last). */
void BM_Insert(benchmark::State& state)
{
    int expressions = (int)state.range(0);
    freshSession(expressions);
    simStartModule();
    Samples samples;
    for (auto _ : state) {
        state.PauseTiming();
        openLetter();   /* the same letter every time */
        simUserCommand(776);
        simUserFunction(257);
        timing = Timing{};
        state.ResumeTiming();
        simUserFunction(559);
        addTiming(&samples);
        if (simFlowText(simActiveDocument()).find("Text of expression") == std::string::npos)
            state.SkipWithError("nothing was inserted");
    }
    report(state, samples);
}

/* The dialog resources, loaded once; false when they were not built. */
bool dialogResources(void)
{
#ifdef TESSIVAR_HAVE_RESOURCES
    static bool resources = simLoadResources(buildResourcesPath, nullptr);
#else
    static bool resources = false;
#endif
    return resources;
}

/* One Save in the edit dialog of command 775: a new expression, named at
** the prompt so that it sorts before every name (stored at position 0),
** after every name (appended), or right after the name in the middle of
** the list at start-up (the store that moves the most entries: half the
** list, whichever side moves).  Each iteration stores one more expression,
** each new name sorting before (after) the last one.  The host's time
** includes writing the whole library to vorn.lib, as every store does. */
void BM_SaveExpression(benchmark::State& state)
{
    int expressions = (int)state.range(0);
    enum { FIRST, LAST, MIDDLE };
    int place = (int)state.range(1);
    if (!dialogResources()) {
        state.SkipWithError("the module's dialog resources are not built");
        return;
    }
    freshSession(expressions);
    simStartModule();
    simUserCommand(775);
    int32_t dialog = simShownDialog(303);
    std::string middle = expressionNames.len > 0 ? expressionNames.val[expressionNames.len / 2] : "";
    Samples samples;
    int stored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        char name[64];
        /* "A" sorts before the generated names' lower-case letters, "z~"
        ** after them, the middle name with "~" after it and before the name
        ** that followed it; the counter keeps each name new and in order. */
        if (place == FIRST)
            snprintf(name, sizeof name, "A%06d", 999999 - stored);
        else if (place == LAST)
            snprintf(name, sizeof name, "z~%06d", stored);
        else
            snprintf(name, sizeof name, "%.40s~%06d", middle.c_str(), stored);
        simQueuePromptAnswer(name);
        simUserClickItem(dialog, EDIT_NEW);
        timing = Timing{};
        state.ResumeTiming();
        simUserClickItem(dialog, EDIT_SAVE);
        addTiming(&samples);
        stored++;
        int32_t at = place == FIRST ? 0 : place == LAST ? expressionNames.len - 1 : findName(name);
        if (expressionNames.len != expressions + stored || at < 0 ||
            strcmp(expressionNames.val[at], name) != 0 ||
            (place == MIDDLE && std::abs(at - expressionNames.len / 2) > expressionNames.len / 4)) {
            state.SkipWithError("the expression was not stored in its place");
            break;
        }
    }
    report(state, samples);
    state.SetLabel(place == FIRST ? "first" : place == LAST ? "last" : "middle");
}

/* Quick New: the letter's first paragraph stored under a name that sorts
** before every name (the lists move every entry up one place).  The host's
** time includes writing the whole library to vorn.lib. */
void BM_QuickNew(benchmark::State& state)
{
    int expressions = (int)state.range(0);
    freshSession(expressions);
    simStartModule();
    Samples samples;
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
        addTiming(&samples);
        stored++;
        if (expressionNames.len != expressions + stored || strcmp(expressionNames.val[0], name) != 0) {
            state.SkipWithError("the expression was not stored in its place");
            break;
        }
    }
    report(state, samples);
}

/* Done in the delete dialog after 100 marks, each of the name then first
** in the list: the dialog's events and the deletions, one bracket and one
** clear per mark, then the library written once.  The whole session in the
** modal dialog is timed (module_us, host_us, requests), and its parts on
** their own: the dialog shown with its list of every name (show_), one mark,
** which shows the shortened list again (mark_, the median mark), and Done
** (done_). */
void BM_DeleteHundred(benchmark::State& state)
{
    int expressions = (int)state.range(0);
    if (!dialogResources()) {
        state.SkipWithError("the module's dialog resources are not built");
        return;
    }
    enum { deleteButton = 0, doneButton = 2 };
    Samples samples, shows, marks, dones;
    for (auto _ : state) {
        state.PauseTiming();
        freshSession(expressions);
        simStartModule();
        simUserCommand(774);
        int32_t library = simShownDialog(301);
        for (int i = 0; i < 100; i++) {
            simQueueModalAction(simSelectAction(0));
            simQueueModalAction(simClickAction(deleteButton));
        }
        simQueueModalAction(simClickAction(doneButton));
        timing = Timing{};
        deleteDialogEvents.clear();
        state.ResumeTiming();
        simUserClickItem(library, LIBRARY_DELETE);
        addTiming(&samples);
        Timing show = timing;
        for (const DialogEvent& event : deleteDialogEvents) {
            show = show - event.cost;
            if (event.item == deleteButton) marks.push_back(event.cost);
            if (event.item == doneButton) dones.push_back(event.cost);
        }
        shows.push_back(show);
        if (expressionNames.len != expressions - 100) {
            state.SkipWithError("the marked expressions were not deleted");
            break;
        }
    }
    report(state, samples);
    for (auto [prefix, part] : {std::pair<std::string, Samples*>{"show_", &shows},
                                {"mark_", &marks}, {"done_", &dones}}) {
        double requests = 0;
        for (const Timing& sample : *part) requests += (double)sample.requests;
        state.counters[prefix + "requests"] = part->empty() ? 0 : requests / (double)part->size();
        state.counters[prefix + "host_us"] = median(*part, hostMicros);
        state.counters[prefix + "save_us"] = median(*part, saveMicros);
        state.counters[prefix + "module_us"] = median(*part, moduleMicros);
    }
}

/* Each benchmark at each size, with iterations fixed by the cost of one. */
void registerAll(void)
{
    for (int size : sizes)
        benchmark::RegisterBenchmark("BM_StartUp", BM_StartUp)
            ->Arg(size)->Unit(benchmark::kMillisecond)
            ->Iterations(size <= 1000 ? 50 : size <= 10000 ? 20 : size <= 100000 ? 5 : 2);
    for (int key : {0, 1})
        for (int size : sizes)
            benchmark::RegisterBenchmark("BM_QuickInsertKey", BM_QuickInsertKey)
                ->Args({size, key})->Unit(benchmark::kMicrosecond)->Iterations(key == 0 ? 300 : 3000);
    for (int size : sizes)
        benchmark::RegisterBenchmark("BM_Insert", BM_Insert)
            ->Arg(size)->Unit(benchmark::kMicrosecond)->Iterations(500);
    for (int place : {0, 1, 2})
        for (int size : sizes)
            benchmark::RegisterBenchmark("BM_SaveExpression", BM_SaveExpression)
                ->Args({size, place})->Unit(benchmark::kMillisecond)->Iterations(size >= 1000000 ? 3 : 10);
    for (int size : sizes)
        benchmark::RegisterBenchmark("BM_QuickNew", BM_QuickNew)
            ->Arg(size)->Unit(benchmark::kMillisecond)->Iterations(size >= 1000000 ? 3 : 10);
    for (int size : sizes)
        benchmark::RegisterBenchmark("BM_DeleteHundred", BM_DeleteHundred)
            ->Arg(size)->Unit(benchmark::kMillisecond)->Iterations(size >= 100000 ? 1 : 3);
}

}  // namespace

int main(int argc, char** argv)
{
    calibrateTiming();
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (simSession.started) simShutdown();
    simRemoveSandbox();
    return 0;
}
