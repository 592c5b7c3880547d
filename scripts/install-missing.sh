#!/usr/bin/env bash
# Installs those of the named Debian packages that are not installed yet,
# with apt-get (through sudo when not root).  Everything it prints goes to
# the error output, so the calling script's own output stays its own; it
# fails when apt-get does.
#
#   scripts/install-missing.sh [--no-recommends] PACKAGE...
set -euo pipefail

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

echo "installing: ${missing[*]}" >&2
sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
$sudo_cmd apt-get update -qq >&2
DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${options[@]}" "${missing[@]}" >&2
