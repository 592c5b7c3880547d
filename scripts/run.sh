#!/usr/bin/env bash
# The main job: the simulated host driving the plug-in on the shipped sample
# library.  Builds what is missing (release preset), runs the sample session
# (samples/session.txt), then goes on with standard input: a person at the
# host's prompt when it is a terminal, the lines of a pipe or a file as more
# of the script otherwise.  Extra arguments go to tessivar-host (a later
# --script replaces the sample session; --disk DIR keeps the disk from one
# run to the next).  Paths given are taken from the folder the person runs
# it in.  The exit status is the host's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

fail() {
  echo "run.sh: $*" >&2
  exit 1
}

# What the build needs, installed when missing as scripts/test.sh does
# (windres compiles the dialog resources the host builds its dialogs from;
# libedit gives the host's prompt line editing and history).
packages=(cmake g++ make libpugixml-dev libedit-dev binutils-mingw-w64-i686)
"$root/scripts/install-missing.sh" "${packages[@]}" || fail "could not install what the build needs: ${packages[*]}"

host=$root/build/release/tessivar-host
mkdir -p "$root/build"
log=$root/build/run-build.log
# The log as the person can name it from where they stand.
shown_log=$log
[ "$PWD" = "$root" ] && shown_log=build/run-build.log

# The build's own lines go to the log; the person sees what is happening:
# on a terminal one line that counts up the build's percentage, elsewhere a
# line at each quarter.  The first build takes minutes; later ones only
# bring the host up to date, quietly when nothing is to be made.
progress() {
  local line percent shown=-1
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    # Only what is made counts: an up-to-date build says nothing.
    [[ $line == *Building* || $line == *Linking* ]] || continue
    if [[ $line =~ ^\[\ *([0-9]+)%\] ]]; then
      percent=${BASH_REMATCH[1]}
    elif [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
      percent=$((BASH_REMATCH[1] * 100 / BASH_REMATCH[2]))
    else
      continue
    fi
    if [ -t 2 ]; then
      printf '\rrun.sh: building tessivar-host: %3d%%' "$percent" >&2
    elif [ $((percent / 25)) -gt "$shown" ]; then
      shown=$((percent / 25))
      echo "run.sh: building tessivar-host: $percent%" >&2
    fi
  done
}

if [ ! -x "$host" ]; then
  echo "run.sh: building the release preset, the first time takes a few minutes (the log: $shown_log)" >&2
fi
: >"$log"
if ! (cd "$root" && cmake --preset release && cmake --build --preset release -j "$(nproc)" --target tessivar-host) 2>&1 | progress; then
  [ -t 2 ] && printf '\n' >&2
  tail -40 "$log" >&2
  fail "building tessivar-host failed (the build's last lines are above; the whole log is $shown_log)"
fi
# The counting line is taken away once the build is done.
[ -t 2 ] && printf '\r\033[K' >&2
[ -x "$host" ] || fail "the build made no $host (the build's log is $shown_log)"

# The sample session works on the letter as shipped: its carets and
# selections are offsets into that letter, and it saves the letter.  On a
# kept disk whose letter a session changed it would damage the letter and
# save it so; it is not run there.
script_given=no
disk=
previous=
for arg in "$@"; do
  [ "$previous" = --disk ] && disk=$arg
  [ "$arg" = --script ] && script_given=yes
  previous=$arg
done
letter=$disk/c/Home/letter.doc
if [ "$script_given" = no ] && [ -n "$disk" ] && [ -f "$letter" ] && ! cmp -s "$letter" "$root/samples/letter.doc"; then
  echo "run.sh: the sample session works on the letter as shipped, and C:\\Home\\letter.doc on the disk $disk" \
    "differs from it (a session changed it): the session is not run, and the disk is left as it is." \
    "Go on with this disk at the prompt with --script /dev/null, or give the sample session a new --disk folder." >&2
  exit 2
fi

args=(--samples "$root/samples" --script "$root/samples/session.txt" --interactive)
# The host takes this process's place: no shell stays between the terminal
# and the host, for a Ctrl-C to end (and the host to lose its terminal).
exec "$host" "${args[@]}" "$@"
