#!/usr/bin/env bash
# The Slurm path of docs/cluster.md on a real one-node cluster (scripts/local-slurm): the job
# array of scripts/cluster/korvallo-array.sbatch writes four parts, which merge into byte for
# byte the listing of the undivided run with one thread. Then the way back from a lost part:
# without it merge refuses, and the part run again as a one-task array completes the merge.
# The cluster is stopped on every way out, by the pids of its daemons.
#
#   slurm_test.sh KORVALLO_CLI REPOSITORY SCRATCH
#
# Exit code 77 (a skip for ctest) only when munge or Slurm is not installed, or when the
# test does not run as root (slurmd must be root to start jobs as their users).
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/common.sh" "$@"
for tool in munged mungekey slurmctld slurmd sbatch squeue scancel sinfo; do
  command -v "$tool" >/dev/null ||
    skip "$tool is not installed (scripts/install-deps installs munge, slurmctld, slurmd and slurm-client)"
done
[ "$(id -u)" -eq 0 ] || skip "the local Slurm cluster needs root: slurmd starts the jobs"

# A cluster left by an earlier run that was killed is stopped before its pid files go.
[ -d "$work/slurm" ] && "$repo/scripts/local-slurm" stop "$work/slurm"
rm -rf "$work"
mkdir -p "$work/logs"
cd "$work"
trap '"$repo/scripts/local-slurm" stop "$work/slurm"' EXIT
"$repo/scripts/local-slurm" start "$work/slurm"
# shellcheck source=/dev/null
. "$work/slurm/env"

cp "$repo/examples/onesided-tetrahexes.set" puzzle.set
cp "$repo/examples/onesided-tetrahexes.pat" puzzle.pat
export KORVALLO_CLI=$cli KORVALLO_SET=puzzle.set KORVALLO_PATTERN=puzzle.pat
export KORVALLO_SEED=23 KORVALLO_PARTS=4 KORVALLO_OUT=parts
"$cli" all-solutions --set puzzle.set --pattern puzzle.pat --seed "$KORVALLO_SEED" --jobs 1 \
  --listing single.txt >single.log || fail "the single run failed: $(cat single.log)"

show_logs() {
  for log in logs/*.log; do
    [ -f "$log" ] && { echo "--- $log"; cat "$log"; }
  done >&2
  tail -n 30 "$work/slurm/log/slurmctld.log" "$work/slurm/log/slurmd.log" >&2 || true
}
# sbatch --wait returns when every task has ended, with the highest exit code of the tasks.
# The timeout only keeps a broken cluster from holding the suite; it asserts nothing.
submit() {
  timeout 300 sbatch --wait --array="$1" --output="$work/logs/%A_%a.log" \
    "$repo/scripts/cluster/korvallo-array.sbatch" >>sbatch.log 2>&1 ||
    { show_logs; fail "the job array $1 failed: $(cat sbatch.log)"; }
}

submit 1-4
for k in 1 2 3 4; do
  [ -f "parts/part-$k-of-4.txt" ] || { show_logs; fail "task $k wrote no part"; }
done
"$cli" merge parts/part-*-of-4.txt -o merged.txt >merge.log 2>&1 || fail "merge failed: $(cat merge.log)"
cmp single.txt merged.txt || fail "the merged listing differs from the single run's"

# A part lost (a node that died): merge names it; one task of the array writes it again.
rm parts/part-3-of-4.txt
status=0
"$cli" merge parts/part-*-of-4.txt -o again.txt 2>missing.err >/dev/null || status=$?
[ "$status" -eq 1 ] && grep -q "part 3 of 4 is missing" missing.err ||
  fail "merge without part 3 exited with $status: $(cat missing.err)"
submit 3
"$cli" merge parts/part-*-of-4.txt -o again.txt >merge.log 2>&1 || fail "merge failed: $(cat merge.log)"
cmp single.txt again.txt || fail "the merge with part 3 run again differs from the single run's"

echo "slurm: a 4-task job array merged into the single run's listing, and part 3 run again"
