#!/usr/bin/env bash
# The Windows tests under Wine, for scripts/test.sh.
#
#   scripts/wine-tests.sh probe        prints 32 when this machine runs 32-bit
#                                      programs, else 64
#   scripts/wine-tests.sh install 32|64
#                                      installs what that mode needs (Debian
#                                      packages; mode 32 adds the i386
#                                      architecture)
#   scripts/wine-tests.sh prefix 32|64 makes the Wine prefix that mode's tests
#                                      take, ahead of them (scripts/test.sh runs
#                                      it beside the builds)
#   scripts/wine-tests.sh run 32|64    builds the Windows test host and runs it
#                                      with ctest under Wine
#
# Mode 32 loads the shipped build/windows/Tessivar.dll under 32-bit Wine
# (preset wine32).  Some kernels refuse 32-bit programs; there mode 64 builds
# the same test host and the module for x86_64 and runs them under wine64
# (preset wine64).  The output says which ran.
set -euo pipefail
cd "$(dirname "$0")/.."

# An i386 program of 93 bytes that exits with 0 (ELF header, one loadable
# segment, then xor ebx,ebx; mov eax,1; int 0x80).  A kernel that runs it
# runs 32-bit Wine.
probe() {
  mkdir -p build
  local program=build/probe-i386
  printf '\177\105\114\106\001\001\001\000\000\000\000\000\000\000\000\000\002\000\003\000\001\000\000\000\124\200\004\010\064\000\000\000\000\000\000\000\000\000\000\000\064\000\040\000\001\000\000\000\000\000\000\000\001\000\000\000\000\000\000\000\000\200\004\010\000\200\004\010\135\000\000\000\135\000\000\000\005\000\000\000\000\020\000\000\061\333\270\001\000\000\000\315\200' >"$program"
  chmod +x "$program"
  if "$program" 2>/dev/null; then echo 32; else echo 64; fi
}

install() {
  local wanted=(wine wine64 xvfb xauth fonts-wine googletest g++-mingw-w64-i686)
  [ "$1" = 32 ] && wanted+=(wine32:i386) || wanted+=(g++-mingw-w64-x86-64)
  if [ "$1" = 32 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    # the package lists of the new architecture come with the install's update
    if [ "$(id -u)" -eq 0 ]; then dpkg --add-architecture i386; else sudo dpkg --add-architecture i386; fi
  fi
  scripts/install-missing.sh --no-recommends "${wanted[@]}"
}

display_pid=""
stop() {
  [ -z "${wine_runner:-}" ] || "$wine_runner" --stop >/dev/null 2>&1 || true
  [ -z "$display_pid" ] || kill "$display_pid" 2>/dev/null || true
}

# A private X display for the dialogs, the console window and Wine's desktop.
start_display() {
  local file
  file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$file" >/dev/null 2>&1 &
  display_pid=$!
  for _ in $(seq 100); do
    [ -s "$file" ] && break
    sleep 0.1
  done
  [ -s "$file" ] || { echo "Xvfb did not start"; exit 1; }
  export DISPLAY=":$(head -1 "$file")"
  rm -f "$file"
}

# The prefix alone: configuring the preset writes its wine-run, whose --start
# makes the machine's prefix (wineboot, a minute or two of mostly one
# process) and the build folder's copy.  The run step then finds it ready.
prefix() {
  local preset=wine64
  [ "$1" = 32 ] && preset=wine32
  local started=$SECONDS
  cmake --preset "$preset" >/dev/null
  wine_runner=build/$preset/wine-run
  trap stop EXIT
  start_display
  "$wine_runner" --start
  echo "Wine prefix ($preset) made in $((SECONDS - started)) s"
}

run() {
  local mode=$1 preset
  local started=$SECONDS
  if [ "$mode" = 32 ]; then
    preset=wine32
    echo "Wine tests: 32-bit Wine, the shipped build/windows/Tessivar.dll"
  else
    preset=wine64
    echo "Wine tests: x86_64 fallback under wine64 (this machine cannot run 32-bit programs):" \
         "the module and the test host built for x86_64"
  fi
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)"
  wine_runner=build/$preset/wine-run
  trap stop EXIT
  [ -n "$display_pid" ] || start_display
  "$wine_runner" --start
  echo "Wine ready after $((SECONDS - started)) s (build and prefix)"
  if [ "$mode" = 32 ] &&
     ! "$wine_runner" "build/$preset/wine/tessivar_wine_tests.exe" --gtest_list_tests >/dev/null 2>&1; then
    echo "32-bit Wine does not run the test host here: the x86_64 fallback runs instead"
    "$wine_runner" --stop >/dev/null 2>&1 || true
    install 64
    run 64
    return
  fi
  ctest --preset "$preset" -j "$(nproc)"
  echo "Wine tests ($preset) took $((SECONDS - started)) s"
}

case "${1:-}" in
  probe) probe ;;
  install) install "$2" ;;
  prefix) prefix "$2" ;;
  run) run "$2" ;;
  *) echo "usage: $0 probe | install 32|64 | prefix 32|64 | run 32|64" >&2; exit 2 ;;
esac
