#!/usr/bin/env bash
# Installs those of the named Debian packages that are not installed yet,
# with apt-get (through sudo when not root).  It prints one line for what it
# installs, on the error output so the calling script's own output stays its
# own, and keeps apt-get's output in build/logs/packages.log; it fails when
# apt-get does, with the log's last lines.
#
#   scripts/install-missing.sh [--no-recommends] PACKAGE...
set -euo pipefail
cd "$(dirname "$0")/.."

options=()
if [ "${1:-}" = --no-recommends ]; then
  options+=(--no-install-recommends)
  shift
fi
# A package installed for two architectures (the i386 build's libraries
# beside the native ones) is ambiguous to dpkg by its bare name: it is then
# asked for by the native architecture's.
native=$(dpkg --print-architecture)
installed() {
  dpkg -s "$1" >/dev/null 2>&1 || { [[ $1 != *:* ]] && dpkg -s "$1:$native" >/dev/null 2>&1; }
}
missing=()
for p in "$@"; do
  installed "$p" || missing+=("$p")
done
[ ${#missing[@]} -gt 0 ] || exit 0

# One line for the set; apt-get's and dpkg's own output goes to a log that
# stays, and only its end is shown when the install fails.
mkdir -p build/logs
log=$PWD/build/logs/packages.log
echo "installing: ${missing[*]} (log: build/logs/packages.log)" >&2
sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
{
  echo "== $(date '+%F %T') installing: ${missing[*]}"
  $sudo_cmd apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${options[@]}" "${missing[@]}"
} >>"$log" 2>&1 || {
  tail -20 "$log" >&2
  echo "installing ${missing[*]} failed; the whole output: $log" >&2
  exit 1
}
