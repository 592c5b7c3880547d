#!/usr/bin/env bash
# Runs every check of the project on a fresh Debian machine: installs what is
# missing, cross-builds Tessivar.dll, builds the release of the commit twice
# in two clones and compares them, builds natively with AddressSanitizer and
# UBSan, runs every test with ctest (the DLL checks among them), runs the suite
# again on the 32-bit layout (-m32: natively, or under qemu-i386 where the
# kernel refuses 32-bit programs), builds the fuzz targets while the Windows
# test host runs under Wine beside the build (the shipped DLL under 32-bit
# Wine, or the x86_64 fallback where this machine cannot run 32-bit
# programs), then gives each fuzz target a bounded run of 20 seconds on its
# seed corpus.  It ends with one line per step and its
# time, and the total, whether the checks passed or not.
#
# Every compile goes through ccache (installed here), whose cache stays on
# the machine: a second run, from any checkout, compiles next to nothing.
# The Wine prefix is made once per machine as well (wine/wine-run.in).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
steps=()
current=""
failed_step=""
step_started=0

# begin NAME: the step now running; the one before it ends.
begin() {
  finish
  current=$1
  step_started=$SECONDS
}
finish() {
  [ -n "$current" ] || return 0
  steps+=("$(printf '  %-30s %5d s' "$current" $((SECONDS - step_started)))")
  current=""
}
summary() {
  local status=$?
  local failed=${failed_step:-$current}
  finish
  echo
  echo "time per step:"
  printf '%s\n' "${steps[@]}"
  if [ "$status" -eq 0 ]; then
    printf '  %-30s %5d s\n' "total" "$SECONDS"
    echo "all checks passed in $SECONDS s"
  else
    printf '  %-30s %5d s\n' "total (failed in: $failed)" "$SECONDS"
  fi
}
trap summary EXIT

begin "packages"
scripts/install-missing.sh cmake g++ make clang libclang-rt-14-dev libgtest-dev libgmock-dev \
  libbenchmark-dev libpugixml-dev libedit-dev g++-mingw-w64-i686 binutils-mingw-w64-i686 ccache \
  git zip faketime

# The Windows tests under Wine: a tiny probe finds out whether this machine
# runs 32-bit programs, and that decides what Wine needs.
wine_mode=$(scripts/wine-tests.sh probe)
if ! scripts/wine-tests.sh install "$wine_mode"; then
  [ "$wine_mode" = 32 ] || exit 1
  echo "32-bit Wine could not be installed here: the x86_64 fallback runs instead"
  wine_mode=64
  scripts/wine-tests.sh install 64
fi
scripts/m32-tests.sh install

# The Wine prefix is made beside the builds: wineboot is mostly one process
# waiting, and the Wine tests at the end would otherwise wait for it there.
mkdir -p build/logs
scripts/wine-tests.sh prefix "$wine_mode" >build/logs/wine-prefix.log 2>&1 &
prefix_job=$!

begin "Tessivar.dll"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"

# The release of this commit, built in two clones (one through ccache, one
# compiling it all with the clock moved), must be the same byte for byte.
begin "release, built twice"
TESSIVAR_JOBS=$jobs scripts/reproducible-release.sh

begin "native build"
cmake --preset debug -DTESSIVAR_DLL="$PWD/build/windows/Tessivar.dll" >/dev/null
cmake --build --preset debug -j "$jobs"

begin "native tests"
ctest --preset debug -j "$jobs"

begin "32-bit build"
scripts/m32-tests.sh build

begin "32-bit tests"
scripts/m32-tests.sh test

# The Windows tests run beside the fuzz build: most of their time is one
# process at a time (Wine's prefix, then the tests, which take the desktop
# in turn), so the build has the other core.  Their output comes after the
# build's, from its log.
begin "fuzz build, Wine tests beside"
wait "$prefix_job" ||
  echo "the Wine prefix could not be made ahead (build/logs/wine-prefix.log): the Wine tests make it"
wine_log=$PWD/build/logs/wine-tests.log
(
  started=$SECONDS
  status=0
  scripts/wine-tests.sh run "$wine_mode" >"$wine_log" 2>&1 || status=$?
  echo "$status $((SECONDS - started))" >"$wine_log.status"
) &
wine_job=$!
fuzz_started=$SECONDS
fuzz_built=0
if cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j "$jobs" --target fuzzers; then
  fuzz_built=1
fi
fuzz_time=$((SECONDS - fuzz_started))
wait "$wine_job" || true
cat "$wine_log"
read -r wine_status wine_time <"$wine_log.status" || { wine_status=1; wine_time=0; }
finish
steps+=("$(printf '    %-28s %5d s' "fuzz build" "$fuzz_time")")
steps+=("$(printf '    %-28s %5d s' "Wine (build, prefix, tests)" "$wine_time")")
if [ "$wine_status" -ne 0 ]; then
  echo "the Wine tests failed (their output is above; the log: build/logs/wine-tests.log)"
  failed_step="Wine (build, prefix, tests)"
  exit 1
fi
[ "$fuzz_built" -eq 1 ] || { failed_step="fuzz build"; exit 1; }

begin "fuzz runs"
# Each target runs alone on a core for its 20 seconds, as many side by side
# as there are cores.  A failing input is kept in build/fuzz-findings/
# (replay: the target with the file as its argument); the output gives the
# reason, the lines the target printed before the stack, and where the input
# is.
findings=$PWD/build/fuzz-findings
mkdir -p "$findings"
fuzz_one() {
  local fuzzer=$1 name corpus work
  name=$(basename "$fuzzer")
  corpus="fuzz/corpus/${name%_fuzz}"
  work=$(mktemp -d)
  if ! "$fuzzer" -max_total_time=20 -timeout=5 -rss_limit_mb=2048 \
      -artifact_prefix="$findings/$name-" "$work" "$corpus" >"$work.log" 2>&1; then
    {
      echo "fuzz target $name failed; what it said before its stack:"
      awk '/^ *#[0-9]+ 0x/ { exit }
           /^(INFO|#[0-9]|[ \t]|MS:|base unit:|0x|\\x|Done |Loaded |Running)/ { next }
           NF { print }' "$work.log" | tail -30
      grep -E 'Test unit written to|artifact_prefix' "$work.log" || true
      echo "the whole log: $work.log; replay: $fuzzer <the input named above>"
    } >"$work.failed"
    cat "$work.failed"
    rm -f "$work.failed"
    return 1
  fi
  echo "fuzzed $name for 20 seconds: no finding"
  rm -rf "$work" "$work.log"
}
shopt -s nullglob
fuzzers=(build/fuzz/fuzz/*_fuzz)
[ ${#fuzzers[@]} -gt 0 ] || { echo "the fuzz build made no target"; exit 1; }
fuzz_failed=0
for ((i = 0; i < ${#fuzzers[@]}; i += jobs)); do
  pids=()
  for fuzzer in "${fuzzers[@]:i:jobs}"; do
    fuzz_one "$fuzzer" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do
    wait "$pid" || fuzz_failed=1
  done
done
[ "$fuzz_failed" -eq 0 ] || exit 1
finish
