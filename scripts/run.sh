#!/usr/bin/env bash
# The main job: the simulated host driving the plug-in on the shipped sample
# library.  Builds what is missing (release preset), runs the sample session
# (samples/session.txt), then leaves a person at the host's prompt when run
# from a terminal.  Extra arguments go to tessivar-host (a later --script
# replaces the sample session; --disk DIR keeps the disk from one run to the
# next).  The exit status is the host's.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "run.sh: $*" >&2
  exit 1
}

# What the build needs, installed when missing as scripts/test.sh does
# (windres compiles the dialog resources the host builds its dialogs from;
# libedit gives the host's prompt line editing and history).
packages=(cmake g++ make libpugixml-dev libedit-dev binutils-mingw-w64-i686)
scripts/install-missing.sh "${packages[@]}" || fail "could not install what the build needs: ${packages[*]}"

log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake --preset release && cmake --build --preset release -j "$(nproc)" --target tessivar-host; } >"$log" 2>&1; then
  tail -40 "$log" >&2
  fail "building tessivar-host failed (the build's last lines are above)"
fi
host=build/release/tessivar-host
[ -x "$host" ] || fail "the build made no $host"

args=(--samples samples --script samples/session.txt)
[ -t 0 ] && args+=(--interactive)
# The host takes this process's place: no shell stays between the terminal
# and the host, for a Ctrl-C to end (and the host to lose its terminal).
rm -f "$log"
trap - EXIT
exec "$host" "${args[@]}" "$@"
