// The simulated host under a large library: opening a generated library of
// expressions, and answering the requests of a full walk of it (first child,
// next sibling, the text of each name) as the module's start-up makes them.
//
//   cmake --preset release && cmake --build --preset release --target hostsim_bench
//   build/release/bench/hostsim_bench
//
// The walk's time per request must not grow with the library: element
// lookup by id and each sibling step are O(1).
#include <benchmark/benchmark.h>

#include <stdio.h>

#include <filesystem>
#include <string>

#include "bench/generated_library.h"
#include "hostsim/host_sim.h"

namespace {

const char* const libraryPath = "C:\\Host\\fminit\\exprlib.tpl";


void writeLibrary(int expressions)
{
    simWriteFile(libraryPath, generatedLibrary(expressions));
}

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

int32_t openLibrary(void)
{
    PropertyValueList params{0, nullptr};
    PropertyValueList* returned = nullptr;
    int32_t error = 0;
    return (int32_t)request(18, {(intptr_t)libraryPath, (intptr_t)&params, (intptr_t)&returned,
                                 (intptr_t)&error});
}

/* A fresh host with the library on its disk and a session the benchmark
** talks to directly. */
void freshHost(int expressions)
{
    simReset();
    simMakeTemporarySandbox();
    writeLibrary(expressions);
    simBeginDirectSession(simSession.clientId);
}

void BM_OpenLibrary(benchmark::State& state)
{
    int expressions = (int)state.range(0);
    freshHost(expressions);
    for (auto _ : state) {
        state.PauseTiming();
        for (SimDocument& doc : simDocs.documents)
            if (doc.open) simCloseDocument(doc.id);
        state.ResumeTiming();
        benchmark::DoNotOptimize(openLibrary());
    }
    state.counters["expressions"] = expressions;
    simRemoveSandbox();
}

void BM_WalkLibrary(benchmark::State& state)
{
    int expressions = (int)state.range(0);
    freshHost(expressions);
    simLog.enabled = state.range(1) != 0;
    int32_t lib = openLibrary();
    int64_t requests = 0;
    for (auto _ : state) {
        int before = simRequestCount();
        int32_t root = getId(lib, getId(0, lib, 422), 1509);
        int32_t first = getId(lib, root, 1623);
        int walked = 0;
        for (int32_t e = getId(lib, first, 1626); e != 0; e = getId(lib, e, 1626)) {
            int32_t name = getId(lib, e, 1623);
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
    state.counters["requests"] = benchmark::Counter((double)requests, benchmark::Counter::kIsRate);
    state.counters["per_request"] =
        benchmark::Counter((double)requests, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    simRemoveSandbox();
}

}  // namespace

BENCHMARK(BM_OpenLibrary)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkLibrary)
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Args({100000, 0})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
