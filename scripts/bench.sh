#!/usr/bin/env bash
# Runs the benchmarks on a release build and writes docs/performance.md with
# docs/performance.png: module time and host time per user action against
# the library's size (1,000 to 1,000,000 expressions), the requests per
# action, the memory the module holds for its lists, the simulated host's
# cost per request, and the machine it ran on.  Installs what is missing.
# Takes some minutes; the test command (scripts/test.sh) never runs it.
#
#   scripts/bench.sh                 all of it
#   scripts/bench.sh --report-only   the report again from the last run's JSON
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-missing.sh cmake g++ make libbenchmark-dev libpugixml-dev libedit-dev \
  gnuplot-nox python3

out=build/bench
mkdir -p "$out" docs
if [ "${1:-}" != "--report-only" ]; then
  jobs=$(nproc)
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$jobs" --target app_bench hostsim_bench tessivar_resources
  uptime > "$out/load.txt"
  echo "running the simulated host's benchmarks"
  build/release/bench/hostsim_bench --benchmark_out="$out/hostsim.json" --benchmark_out_format=json
  echo "running the application's benchmarks"
  build/release/bench/app_bench --benchmark_out="$out/app.json" --benchmark_out_format=json
  uptime >> "$out/load.txt"
fi
python3 scripts/bench_report.py "$out" docs
echo "wrote docs/performance.md and docs/performance.png"
