#!/bin/sh
# Plants the project's own faults in the module, one at a time, and runs the
# native tests (the sweeps included) on each: a fault the tests fail on is
# killed, one they pass is a gap in the tests.
#
#   scripts/mutants.sh                      every fault of tests/mutants/
#   scripts/mutants.sh 13 save-expression   the faults whose file names hold
#                                           one of the words (a number, a name)
#   scripts/mutants.sh --file app/x.cpp     the faults planted in app/x.cpp
#   scripts/mutants.sh --jobs 4 ...         build and test with 4 jobs (default:
#                                           the number of cores)
#   scripts/mutants.sh --at REV ...         the code and tests of commit REV
#                                           (default: HEAD), to compare
#   scripts/mutants.sh --quick ...          the first pass only: a fault the
#                                           batches pass is "passed the batches"
#
# The faults are patches (tests/mutants/NN-file-what.patch) whose first lines
# ("# ...") say what a user or the host would suffer; "# invisible: why"
# marks one that changes nothing either could see, left out of the score.
# They are applied to a scratch copy of the committed tree (a detached git
# worktree in a temporary folder, removed at the end), built once with the
# preset debug, then each fault is applied, built again (only what it
# touches), tested with ctest stopping at the first failure, and reverted.
# The tests go in two passes: every fault through the batches of the main
# test program and the command-line host's checks first (a minute or so a
# fault), then the faults they left through the sweeps and the fuzz seed
# replays (many minutes a fault).  One line a fault: killed (by the first
# failing test), survived, stale (the patch no longer applies) or
# unbuildable; then the score.  It measures; it always exits 0.
# The patches are read from this checkout, the code and tests from its
# commit: commit a new test before measuring it.
set -u

repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel) || exit 0
jobs=$(nproc)
file=""
words=""
at=HEAD
quick=0
while [ $# -gt 0 ]; do
    case "$1" in
    --file) file="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --at) at="$2"; shift 2 ;;
    --quick) quick=1; shift ;;
    -h|--help) sed -n '2,32p' "$0"; exit 0 ;;
    *) words="$words $1"; shift ;;
    esac
done

# The faults chosen: by file (the path in the patch), by word, or all.
chosen=""
for patch in "$repo"/tests/mutants/*.patch; do
    [ -e "$patch" ] || continue
    name=$(basename "$patch" .patch)
    if [ -n "$file" ] && ! grep -q "^+++ b/$file\$" "$patch"; then continue; fi
    if [ -n "$words" ]; then
        hit=0
        for w in $words; do
            case "$name" in *"$w"*) hit=1 ;; esac
        done
        [ $hit -eq 1 ] || continue
    fi
    chosen="$chosen $patch"
done
if [ -z "$chosen" ]; then
    echo "mutants: no fault chosen"
    exit 0
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tessivar-mutants.XXXXXX")
tree="$scratch/tree"
cleanup() {
    git -C "$repo" worktree remove --force "$tree" >/dev/null 2>&1
    rm -rf "$scratch"
    git -C "$repo" worktree prune >/dev/null 2>&1
}
trap cleanup EXIT
trap 'exit 130' INT TERM

started=$(date +%s)
git -C "$repo" worktree add --detach "$tree" "$at" >/dev/null 2>&1 || {
    echo "mutants: cannot make a scratch worktree"
    exit 0
}
cd "$tree" || exit 0
log="$scratch/log"

# What the native tests run (not the benchmarks), built once whole.  The
# first pass needs only the main test program (with the host and the
# module's library it depends on); the second, the rest.
first_targets="tessivar_tests"
all_targets="tessivar_tests tessivar_sweeps tessivar-host pecheck format_fuzz_replay
             path_fuzz_replay lookup_fuzz_replay host_fuzz_replay"
build() {
    cmake --build --preset debug -j "$jobs" --target $1 >"$log" 2>&1
}
if ! cmake --preset debug >"$log" 2>&1 || ! build "$all_targets"; then
    echo "mutants: the unchanged tree does not build:"
    tail -20 "$log"
    exit 0
fi
echo "mutants: built in $(($(date +%s) - started)) s; $(echo $chosen | wc -w) faults"

# The tests of the sweeps' own program and the fuzz seed replays: the
# second pass.  Everything else is the first.
second='^((AppFaults|Scenarios|AppTest|FailedStore)([/.].*)?|fuzz_replay_.*)$'

# The name of the first test that failed in the last ctest run.
first_failed() {
    sed -n 's/^[0-9]*:\(.*\)$/\1/p' build/debug/Testing/Temporary/LastTestsFailed.log 2>/dev/null |
        head -1
}

# Runs one pass's tests ($1: -E or -R, with $second): 0 when they pass; the
# first failing test's name on stdout otherwise.
run_tests() {
    rm -f build/debug/Testing/Temporary/LastTestsFailed.log
    if ctest --preset debug -j "$jobs" --stop-on-failure "$1" "$second" >"$log" 2>&1; then
        return 0
    fi
    first_failed
    [ -s build/debug/Testing/Temporary/LastTestsFailed.log ] || echo "a test that did not report"
    return 1
}

# One fault through one pass ($2: the targets, $3: -E or -R); the result on
# stdout: killed by ..., survived, stale or unbuildable.
try_fault() {
    if ! git apply --check "$1" >/dev/null 2>&1; then
        echo "stale"
        return
    fi
    git apply "$1"
    if ! build "$2"; then
        echo "unbuildable"
    elif failing=$(run_tests "$3"); then
        echo "survived"
    else
        echo "killed by $failing"
    fi
    git checkout -q -- .
}

report() {
    printf '%-60s %s (%d s)\n' "$(basename "$1" .patch)" "$2" "$3"
}

results="$scratch/results"
: >"$results"
left=""
for patch in $chosen; do
    t0=$(date +%s)
    result=$(try_fault "$patch" "$first_targets" -E)
    if [ "$result" = survived ] && [ $quick -eq 1 ]; then
        echo "$patch|passed the batches" >>"$results"
        report "$patch" "passed the batches" $(($(date +%s) - t0))
    elif [ "$result" = survived ]; then
        left="$left $patch"
        report "$patch" "passed the batches; to the sweeps" $(($(date +%s) - t0))
    else
        echo "$patch|$result" >>"$results"
        report "$patch" "$result" $(($(date +%s) - t0))
    fi
done
for patch in $left; do
    t0=$(date +%s)
    result=$(try_fault "$patch" "$all_targets" -R)
    echo "$patch|$result" >>"$results"
    report "$patch" "$result (sweeps)" $(($(date +%s) - t0))
done

# One line a fault, in order, and the score.
echo
planted=0; killed=0; invisible=0; stale=0; unbuildable=0; survivors=""
for patch in $chosen; do
    result=$(grep -F "$patch|" "$results" | cut -d'|' -f2-)
    hidden=""
    grep -q '^# invisible:' "$patch" && hidden=" (invisible)"
    report "$patch" "$result$hidden" 0 | sed 's/ (0 s)$//'
    case "$result" in
    stale) stale=$((stale + 1)) ;;
    unbuildable) unbuildable=$((unbuildable + 1)) ;;
    *)
        if [ -n "$hidden" ]; then
            invisible=$((invisible + 1))
        else
            planted=$((planted + 1))
            case "$result" in
            killed*) killed=$((killed + 1)) ;;
            *) survivors="$survivors $(basename "$patch" .patch)" ;;
            esac
        fi ;;
    esac
done
echo "score: $killed killed of $planted planted ($invisible invisible left out, $stale stale, $unbuildable unbuildable)"
[ -n "$survivors" ] && echo "survivors:$survivors"
echo "time: $(($(date +%s) - started)) s"
exit 0
