#!/usr/bin/env bash
# Runs every check of the project on a fresh Debian machine: installs what is
# missing, cross-builds Tessivar.dll, builds natively with AddressSanitizer and
# UBSan, runs every test with ctest (the DLL checks among them), runs the suite
# again on the 32-bit layout (-m32: natively, or under qemu-i386 where the
# kernel refuses 32-bit programs), runs the Windows test host under Wine (the
# shipped DLL under 32-bit Wine, or the x86_64 fallback where this machine
# cannot run 32-bit programs), then gives each fuzz target a short bounded run
# on its seed corpus.  Each step says how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-missing.sh cmake g++ make clang libclang-rt-14-dev libgtest-dev libgmock-dev \
  libbenchmark-dev libpugixml-dev libedit-dev g++-mingw-w64-i686 binutils-mingw-w64-i686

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

jobs=$(nproc)

step=$SECONDS
cmake --preset windows
cmake --build --preset windows -j "$jobs"

cmake --preset debug -DTESSIVAR_DLL="$PWD/build/windows/Tessivar.dll"
cmake --build --preset debug -j "$jobs"
ctest --preset debug -j "$jobs"
echo "DLL and native suite took $((SECONDS - step)) s"

scripts/m32-tests.sh run

scripts/wine-tests.sh run "$wine_mode"

step=$SECONDS
cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs" --target fuzzers
shopt -s nullglob
# A failing input is kept in build/fuzz-findings/ (replay: the target with
# the file as its argument); the output gives the reason, the lines the
# target printed before the stack, and where the input is.
findings=$PWD/build/fuzz-findings
mkdir -p "$findings"
for fuzzer in build/fuzz/fuzz/*_fuzz; do
  name=$(basename "$fuzzer")
  corpus="fuzz/corpus/${name%_fuzz}"
  work=$(mktemp -d)
  echo "fuzzing $name for 20 seconds"
  if ! "$fuzzer" -max_total_time=20 -timeout=5 -rss_limit_mb=2048 \
      -artifact_prefix="$findings/$name-" "$work" "$corpus" >"$work.log" 2>&1; then
    echo "fuzz target $name failed; what it said before its stack:"
    awk '/^ *#[0-9]+ 0x/ { exit }
         /^(INFO|#[0-9]|[ \t]|MS:|base unit:|0x|\\x|Done |Loaded |Running)/ { next }
         NF { print }' "$work.log" | tail -30
    grep -E 'Test unit written to|artifact_prefix' "$work.log" || true
    echo "the whole log: $work.log; replay: $fuzzer <the input named above>"
    exit 1
  fi
  rm -rf "$work" "$work.log"
done
echo "fuzz runs took $((SECONDS - step)) s"
echo "all checks passed in $SECONDS s"
