// The simulated host under a large library (1,000 to 1,000,000
// expressions): opening a generated library, a full walk of it (first
// child, next sibling, the text of each name) as the module's start-up makes
// it, and the requests of one selection, one change and one store at the
// library's last expression, where a host that scans siblings or lays out
// the whole flow again is slowest.
//
//   cmake --preset release && cmake --build --preset release --target hostsim_bench
//   build/release/bench/hostsim_bench      (scripts/bench.sh runs it)
//
// Each benchmark but the opening reports per_request, the host's CPU time
// per request, which must not grow with the library (opening it is linear
// by design), and requests, the requests per iteration.  Every benchmark
// runs a fixed number of iterations, so each library is opened once per
// benchmark.
#include <benchmark/benchmark.h>

#include <stdio.h>

#include <filesystem>
#include <string>

#include "bench/generated_library.h"
#include "hostsim/host_sim.h"

namespace {

const int sizes[] = {1000, 10000, 100000, 1000000};

/* The generated library of each size, written to the disk once. */
std::string libraryPath(int expressions)
{
    return "C:\\Host\\fminit\\exprlib" + std::to_string(expressions) + ".tpl";
}

const int32_t PROP_FLOW = 422;
const int32_t PROP_ROOT = 1509;
const int32_t PROP_FIRST_CHILD = 1623;
const int32_t PROP_LAST_CHILD = 1624;
const int32_t PROP_NEXT_SIBLING = 1626;
const int32_t PROP_TEXT_SELECTION = 109;
const int32_t PROP_ELEMENT_TEXT_RANGE = 1071;
const int32_t PROP_ELEMENT_SELECTION = 1494;

intptr_t request(int32_t opcode, std::initializer_list<intptr_t> args)
{
    HostRequest record{};
    record.clientId = simSession.clientId;
    record.opcode = opcode;
    int i = 0;
    for (intptr_t word : args) record.args[i++] = word;
    simHostRequest(&record);
    return record.reply;
}

int32_t getId(int32_t container, int32_t object, int32_t property)
{
    int32_t error = 0;
    intptr_t reply = request(102, {container, object, property, (intptr_t)&error});
    return error == 0 ? (int32_t)reply : 0;
}

TextRange getTextRange(int32_t container, int32_t object, int32_t property)
{
    TextRange range{};
    request(108, {container, object, property, (intptr_t)&range});
    return range;
}

bool setTextRange(int32_t doc, const TextRange& range)
{
    return request(109, {0, doc, PROP_TEXT_SELECTION, (intptr_t)&range}) == 0;
}

bool setElementRange(int32_t doc, const ElementRange& range)
{
    return request(161, {0, doc, PROP_ELEMENT_SELECTION, (intptr_t)&range}) == 0;
}

bool copySelection(int32_t doc) { return request(41, {doc, 0}) == 0; }
bool pasteClipboard(int32_t doc) { return request(42, {doc, 0}) == 0; }
bool clearSelection(int32_t doc) { return request(39, {doc, 0}) == 0; }

int32_t openLibrary(int expressions)
{
    std::string path = libraryPath(expressions);
    PropertyValueList params{0, nullptr};
    PropertyValueList* returned = nullptr;
    int32_t error = 0;
    return (int32_t)request(18, {(intptr_t)path.c_str(), (intptr_t)&params, (intptr_t)&returned,
                                 (intptr_t)&error});
}

bool librariesOnDisk = false;

/* A fresh host with the libraries on its disk and a session the benchmark
** talks to directly; the log off unless asked for. */
void freshHost(bool log = false)
{
    simReset();
    if (!librariesOnDisk) {
        simMakeTemporarySandbox();
        for (int size : sizes) simWriteFile(libraryPath(size), generatedLibrary(size));
        librariesOnDisk = true;
    }
    simBeginDirectSession(simSession.clientId);
    simLog.enabled = log;
}

void perRequest(benchmark::State& state, int64_t requests)
{
    state.counters["requests"] =
        benchmark::Counter((double)requests, benchmark::Counter::kAvgIterations);
    state.counters["per_request"] =
        benchmark::Counter((double)requests, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_OpenLibrary(benchmark::State& state)
{
    int expressions = (int)state.range(0);
    freshHost();
    for (auto _ : state) {
        state.PauseTiming();
        for (SimDocument& doc : simDocs.documents)
            if (doc.open) simCloseDocument(doc.id);
        state.ResumeTiming();
        benchmark::DoNotOptimize(openLibrary(expressions));
    }
    state.counters["expressions"] = expressions;
}

void BM_WalkLibrary(benchmark::State& state)
{
    int expressions = (int)state.range(0);
    freshHost(state.range(1) != 0);
    int32_t lib = openLibrary(expressions);
    int64_t requests = 0;
    for (auto _ : state) {
        int before = simRequestCount();
        int32_t root = getId(lib, getId(0, lib, PROP_FLOW), PROP_ROOT);
        int32_t first = getId(lib, root, PROP_FIRST_CHILD);
        int walked = 0;
        for (int32_t e = getId(lib, first, PROP_NEXT_SIBLING); e != 0; e = getId(lib, e, PROP_NEXT_SIBLING)) {
            int32_t name = getId(lib, e, PROP_FIRST_CHILD);
            TextItemList items{0, nullptr};
            request(126, {lib, name, 1, (intptr_t)&items});
            benchmark::DoNotOptimize(items.val);
            walked++;
        }
        if (walked != expressions) state.SkipWithError("the walk missed expressions");
        requests += simRequestCount() - before;
        state.PauseTiming();
        simLog.entries.clear();
        state.ResumeTiming();
    }
    perRequest(state, requests);
}

/* The library open, and its root and last expression. */
struct Library {
    int32_t doc, root, last;
};

Library openForEditing(int expressions)
{
    freshHost();
    Library library;
    library.doc = openLibrary(expressions);
    library.root = getId(library.doc, getId(0, library.doc, PROP_FLOW), PROP_ROOT);
    library.last = getId(library.doc, library.root, PROP_LAST_CHILD);
    return library;
}

/* A selection, as an insertion makes it: the last expression's body found,
** its content selected by text range and copied. */
void BM_SelectLast(benchmark::State& state)
{
    Library library = openForEditing((int)state.range(0));
    int64_t requests = 0;
    for (auto _ : state) {
        int before = simRequestCount();
        int32_t body = getId(library.doc, getId(library.doc, library.last, PROP_FIRST_CHILD), PROP_NEXT_SIBLING);
        TextRange range = getTextRange(library.doc, body, PROP_ELEMENT_TEXT_RANGE);
        range.begin.offset += 1;
        if (!setTextRange(library.doc, range) || !copySelection(library.doc))
            state.SkipWithError("the selection failed");
        requests += simRequestCount() - before;
    }
    perRequest(state, requests);
}

/* A change, then the first offset request after it: a character typed into
** the last expression's name and the expression's text range read; then the
** character selected and cleared, and the range read again, so the library
** stays as it was. */
void BM_ChangeLast(benchmark::State& state)
{
    Library library = openForEditing((int)state.range(0));
    int32_t name = getId(library.doc, library.last, PROP_FIRST_CHILD);
    int64_t requests = 0;
    for (auto _ : state) {
        int before = simRequestCount();
        TextLocation at = getTextRange(library.doc, name, PROP_ELEMENT_TEXT_RANGE).begin;
        at.offset += 1;
        TextLocation after{};
        request(74, {library.doc, (intptr_t)&at, (intptr_t)"x", (intptr_t)&after});
        TextRange grown = getTextRange(library.doc, library.last, PROP_ELEMENT_TEXT_RANGE);
        bool done = setTextRange(library.doc, TextRange{at, after}) && clearSelection(library.doc);
        TextRange range = getTextRange(library.doc, library.last, PROP_ELEMENT_TEXT_RANGE);
        if (!done || after.offset != at.offset + 1 || grown.end.offset != range.end.offset + 1)
            state.SkipWithError("the change failed");
        requests += simRequestCount() - before;
    }
    perRequest(state, requests);
}

/* A store as the module makes it: an expression pasted before the last one
** (an element selection of an insertion point in the library's root), then
** taken out again so the library keeps its size. */
void BM_PasteBeforeLast(benchmark::State& state)
{
    int expressions = (int)state.range(0);
    Library library = openForEditing(expressions);
    int32_t first = getId(library.doc, library.root, PROP_FIRST_CHILD);
    setElementRange(library.doc, ElementRange{{library.root, first, 0}, {library.root, getId(library.doc, first, PROP_NEXT_SIBLING), 0}});
    copySelection(library.doc);
    int64_t requests = 0;
    for (auto _ : state) {
        int before = simRequestCount();
        bool done = setElementRange(library.doc, ElementRange{{library.root, library.last, 0}, {library.root, library.last, 0}}) &&
                    pasteClipboard(library.doc);
        int32_t pasted = getId(library.doc, library.last, 1625);
        done = done && setElementRange(library.doc, ElementRange{{library.root, pasted, 0}, {library.root, library.last, 0}}) &&
               clearSelection(library.doc);
        if (!done) state.SkipWithError("the store failed");
        requests += simRequestCount() - before;
    }
    if ((int)simChildElements(library.root).size() != expressions + 1)
        state.SkipWithError("the library changed size");
    perRequest(state, requests);
}

/* Fixed iterations, so each library is opened once per benchmark. */
void registerAll(void)
{
    for (int size : sizes)
        benchmark::RegisterBenchmark("BM_OpenLibrary", BM_OpenLibrary)
            ->Arg(size)->Unit(benchmark::kMillisecond)->Iterations(size >= 100000 ? 3 : 20);
    for (int size : sizes)
        benchmark::RegisterBenchmark("BM_WalkLibrary", BM_WalkLibrary)
            ->Args({size, 0})->Unit(benchmark::kMillisecond)->Iterations(size >= 100000 ? 2 : 20);
    benchmark::RegisterBenchmark("BM_WalkLibrary", BM_WalkLibrary)   /* with the request log */
        ->Args({100000, 1})->Unit(benchmark::kMillisecond)->Iterations(2);
    const struct {
        const char* name;
        void (*function)(benchmark::State&);
    } perRequestBenchmarks[] = {
        {"BM_SelectLast", BM_SelectLast},
        {"BM_ChangeLast", BM_ChangeLast},
        {"BM_PasteBeforeLast", BM_PasteBeforeLast},
    };
    for (const auto& each : perRequestBenchmarks)
        for (int size : sizes)
            benchmark::RegisterBenchmark(each.name, each.function)
                ->Arg(size)->Unit(benchmark::kMicrosecond)->Iterations(100000);
}

}  // namespace

int main(int argc, char** argv)
{
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!simSandboxRoot().empty()) simRemoveSandbox();
    return 0;
}
