#!/usr/bin/env bash
# The native suite on the 32-bit layout, for scripts/test.sh: the module, the
# simulated host and the tests built with -m32 against Debian's i386 libraries
# (preset m32), so that a record laid out for 64-bit pointers, a size_t/int32_t
# mix-up or a sign extension shows here before it reaches the i686 DLL.
#
#   scripts/m32-tests.sh install   installs what the build needs (adds the
#                                  i386 architecture; qemu-user where the
#                                  kernel refuses 32-bit programs)
#   scripts/m32-tests.sh build     configures and builds the suite
#   scripts/m32-tests.sh test      runs it with ctest
#   scripts/m32-tests.sh run       both
#
# Where the kernel runs 32-bit programs the tests run natively with
# AddressSanitizer (leaks included) and UBSan.  Where it refuses them
# (scripts/wine-tests.sh probe answers 64) they run under qemu-i386 user
# emulation with UBSan alone: AddressSanitizer works there but makes the run
# several times slower, and its leak check hangs.  Either way the request
# fault sweeps and the allocation sweeps are left to the 64-bit run, which
# already takes them through every request and allocation: here they would
# double the longest part of the suite natively, and take over half an hour
# under qemu.  Under qemu, besides, a process killed by a signal gets qemu's
# own line ("qemu: uncaught target signal ...") on its error output, so the
# four tests that compare a dying child's error output byte for byte are left
# out there too.  The output says which way it ran.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++-multilib libgtest-dev:i386 libpugixml-dev:i386 libedit-dev:i386
          g++-mingw-w64-i686 binutils-mingw-w64-i686)

# Left to the 64-bit run: the sweeps always; under qemu also the tests that
# compare a dying child's error output exactly, which would see qemu's line.
# The build leaves them out of its ctest batches (TESSIVAR_TEST_EXCLUDE, a
# regular expression on the GoogleTest names).
sweeps='^AppFaults[./]|AllocationSweep(OtherAnswers)?\.EveryAllocationFailingInTurn|ScenarioSweep\.|PairSeries\.'
dying_output='^(MemoryDeathTest\.AssertionFailedCallsItsHookThenStops'
dying_output+='|AppTest\.AllocationSweepTellsTheFatalStopFromOtherEnds'
dying_output+='|HostSimFaults\.RunKeepsItsNotesSignalAndErrorOutput'
dying_output+='|HostSimFaults\.SeriesReportsEachRunAndEndsAtTheFirstProblem)$'

install() {
  [ "$(scripts/wine-tests.sh probe)" = 32 ] || packages+=(qemu-user)
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    # the new architecture's package lists come with the install's update
    if [ "$(id -u)" -eq 0 ]; then dpkg --add-architecture i386; else sudo dpkg --add-architecture i386; fi
  fi
  scripts/install-missing.sh --no-recommends "${packages[@]}"
}

# The configure's settings for this machine: natively with both sanitizers,
# or under qemu with UBSan alone; the tests left out go to the build.
settings() {
  local exclude=$sweeps
  if [ "$(scripts/wine-tests.sh probe)" = 32 ]; then
    options=(-DCMAKE_CROSSCOMPILING_EMULATOR= -DTESSIVAR_SANITIZERS=address,undefined)
  else
    options=(-DCMAKE_CROSSCOMPILING_EMULATOR=qemu-i386 -DTESSIVAR_SANITIZERS=undefined)
    exclude+="|$dying_output"
  fi
  # The benchmarks, never run by the test command, compile in the other build.
  options+=("-DTESSIVAR_TEST_EXCLUDE=$exclude" -DTESSIVAR_BENCH=OFF)
}

build() {
  local options=()
  settings
  cmake --preset m32 "${options[@]}" >/dev/null
  cmake --build --preset m32 -j "$(nproc)"
}

run_tests() {
  if [ "$(scripts/wine-tests.sh probe)" = 32 ]; then
    echo "32-bit suite: native (this kernel runs 32-bit programs), AddressSanitizer and UBSan;" \
         "the sweeps are left to the 64-bit run"
  else
    echo "32-bit suite: under qemu-i386 (this kernel refuses 32-bit programs), UBSan;" \
         "the sweeps and the four tests of a dying child's exact error output are left to the 64-bit run"
  fi
  ctest --preset m32 -j "$(nproc)"
}

case "${1:-}" in
  install) install ;;
  build) build ;;
  test) run_tests ;;
  run) build && run_tests ;;
  *) echo "usage: $0 install | build | test | run" >&2; exit 2 ;;
esac
