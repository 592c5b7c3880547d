#!/usr/bin/env bash
# Builds the release of the checkout's commit twice, from two clones in
# folders whose paths differ in length, and fails unless the two DLLs, their
# symbols and the two zips have the same SHA-256 and neither DLL nor symbols
# name a clone's folder.  The first build goes through the machine's ccache,
# as any build does, so what it is served, compiled in other folders, must
# carry no path; the second compiles everything itself (ccache off, so the
# compiler sees the absolute paths ccache would have made relative), with the
# clock moved on by faketime.  It builds the commit (HEAD), not changes that
# are not committed.
#
#   scripts/reproducible-release.sh [--keep]     --keep: leave the clones
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-missing.sh git faketime

keep=0
[ "${1:-}" = --keep ] && keep=1
work=$(mktemp -d /tmp/tessivar-repro.XXXXXX)
[ "$keep" -eq 1 ] || trap 'rm -rf "$work"' EXIT
short=$work/a
long=$work/a-folder-with-a-much-longer-name/and-one-more-level/b
git clone -q --no-hardlinks "$PWD" "$short"
git clone -q --no-hardlinks "$PWD" "$long"
echo "commit $(git -C "$short" rev-parse HEAD), built in $short and in $long"

build() {
  local clone=$1 log=$2
  shift 2
  if ! (cd "$clone" && "$@" scripts/package.sh) >"$log" 2>&1; then
    tail -20 "$log"
    echo "the release did not build in $clone (log: $log)"
    exit 1
  fi
}
build "$short" "$work/short.log"
# The clock 400 days and 5 hours on, for the build and everything it starts.
build "$long" "$work/long.log" env CCACHE_DISABLE=1 faketime -f '+400d5h'

status=0
for f in build/package/Tessivar.dll build/package/Tessivar.dll.debug \
         $(cd "$short" && ls dist/*.zip); do
  a=$(sha256sum <"$short/$f" | cut -d' ' -f1)
  b=$(sha256sum <"$long/$f" 2>/dev/null | cut -d' ' -f1)
  if [ "$a" = "$b" ]; then
    printf 'same    %s  %s (%d bytes)\n' "$a" "$f" "$(stat -c %s "$short/$f")"
  else
    printf 'DIFFER  %s\n        %s  %s\n' "$a" "${b:-(missing)}" "$f"
    status=1
  fi
done
for clone in "$short" "$long"; do
  for f in Tessivar.dll Tessivar.dll.debug; do
    if grep -q -a -F "$work" "$clone/build/package/$f"; then
      echo "build/package/$f names its clone's folder: $(grep -a -o -F "$work" "$clone/build/package/$f" | head -1)..."
      status=1
    fi
  done
done
# The checksum files, commit line included.
diff "$short"/dist/*.sha256 "$long"/dist/*.sha256 || status=1
if [ "$status" -eq 0 ]; then
  echo "the two releases are the same, byte for byte"
else
  echo "the two releases differ (kept: $work)"
  trap - EXIT
fi
exit "$status"
