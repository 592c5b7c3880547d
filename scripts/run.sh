#!/usr/bin/env bash
# The main job: the simulated host driving the plug-in on the shipped sample
# library.  Builds what is missing, runs the sample session, then leaves a
# person at the host's prompt when run from a terminal.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ ! -f hostsim/cli/main.cpp ] || [ ! -f samples/session.txt ]; then
  echo "run.sh: the command-line host (tessivar-host) is not built yet; it comes with the" >&2
  echo "run.sh: start-up and Quick Insert work. Run scripts/test.sh for the checks that exist." >&2
  exit 2
fi

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target tessivar-host tessivar
host=build/release/hostsim/tessivar-host
[ -x "$host" ] || host=build/release/tessivar-host
if [ -t 0 ]; then
  exec "$host" --samples samples --script samples/session.txt --interactive "$@"
else
  exec "$host" --samples samples --script samples/session.txt "$@"
fi
