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
#
# The faults are patches (tests/mutants/NN-file-what.patch) whose first lines
# ("# ...") say what a user or the host would suffer; "# invisible: why"
# marks one that changes nothing either could see, left out of the score.
# They are applied to a scratch copy of the committed tree (a detached git
# worktree in a temporary folder, removed at the end), built once with the
# preset debug, then for each fault: applied, built again (only what the
# fault touches), tested (ctest, stopping at the first failure: the batches
# first, the long sweeps after), and reverted.  One line a fault: killed
# (by the first failing test), survived, stale (the patch no longer
# applies) or unbuildable; then the score.  It measures; it always exits 0.
# The patches are read from this checkout, the code and tests from its
# commit: commit a new test before measuring it.
set -u

repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel) || exit 0
jobs=$(nproc)
file=""
words=""
while [ $# -gt 0 ]; do
    case "$1" in
    --file) file="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    -h|--help) sed -n '2,26p' "$0"; exit 0 ;;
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
git -C "$repo" worktree add --detach "$tree" HEAD >/dev/null 2>&1 || {
    echo "mutants: cannot make a scratch worktree"
    exit 0
}
cd "$tree" || exit 0
log="$scratch/log"

# What the native tests run (not the benchmarks), built once whole.
targets="tessivar_tests tessivar_sweeps tessivar-host pecheck format_fuzz_replay path_fuzz_replay
         lookup_fuzz_replay host_fuzz_replay"
build() {
    cmake --build --preset debug -j "$jobs" --target $targets >"$log" 2>&1
}
if ! cmake --preset debug >"$log" 2>&1 || ! build; then
    echo "mutants: the unchanged tree does not build:"
    tail -20 "$log"
    exit 0
fi
echo "mutants: built in $(($(date +%s) - started)) s; $(echo $chosen | wc -w) faults"

# The sweeps are the long tests (one a process); the batches find most
# faults in seconds, so they go first.
sweeps='^(AppFaults/RequestFaultSweep|AppFaults/FailedReplaceWayOut|Scenarios/ScenarioSweep|Scenarios/AllocationSweep)\.'

# The name of the first test that failed in the last ctest run.
first_failed() {
    sed -n 's/^[0-9]*:\(.*\)$/\1/p' build/debug/Testing/Temporary/LastTestsFailed.log 2>/dev/null |
        head -1
}

# 0 when the tests pass; the first failing test's name on stdout otherwise.
run_tests() {
    rm -f build/debug/Testing/Temporary/LastTestsFailed.log
    if ! ctest --preset debug -j "$jobs" --stop-on-failure -E "$sweeps" >"$log" 2>&1; then
        first_failed
        return 1
    fi
    if ! ctest --preset debug -j "$jobs" --stop-on-failure -R "$sweeps" >"$log" 2>&1; then
        first_failed
        return 1
    fi
    return 0
}

planted=0; killed=0; survived=0; invisible=0; stale=0; unbuildable=0
survivors=""
for patch in $chosen; do
    name=$(basename "$patch" .patch)
    t0=$(date +%s)
    hidden=0
    grep -q '^# invisible:' "$patch" && hidden=1
    if ! git apply --check "$patch" >/dev/null 2>&1; then
        result="stale"
        stale=$((stale + 1))
    else
        git apply "$patch"
        if ! build; then
            result="unbuildable"
            unbuildable=$((unbuildable + 1))
        elif failing=$(run_tests); then
            result="survived"
            [ $hidden -eq 1 ] && result="survived (invisible)"
        else
            result="killed by ${failing:-a test that did not report}"
        fi
        git checkout -q -- .
    fi
    case "$result" in
    killed*)
        if [ $hidden -eq 1 ]; then invisible=$((invisible + 1)); result="$result (invisible)"
        else planted=$((planted + 1)); killed=$((killed + 1)); fi ;;
    survived\ \(invisible\)) invisible=$((invisible + 1)) ;;
    survived)
        planted=$((planted + 1)); survived=$((survived + 1)); survivors="$survivors $name" ;;
    esac
    printf '%-60s %s (%d s)\n' "$name" "$result" $(($(date +%s) - t0))
done

echo
echo "score: $killed killed of $planted planted ($invisible invisible left out, $stale stale, $unbuildable unbuildable)"
[ -n "$survivors" ] && echo "survivors:$survivors"
echo "time: $(($(date +%s) - started)) s"
exit 0
