#!/usr/bin/env bash
# The GNU parallel path of docs/cluster.md on this machine: four parts of one enumeration run
# by parallel (three as local jobs, one through the local login `--sshlogin :` with the
# transfer options of the many-machine command), merged in a shuffled order, must give byte
# for byte the listing of the undivided run with one thread. Merging without a part, or with
# a part of a run with another seed, must fail with one line and write nothing.
#
#   parallel_test.sh KORVALLO_CLI REPOSITORY SCRATCH
#
# Exit code 77 (a skip for ctest) only when GNU parallel is not installed.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/common.sh" "$@"
command -v parallel >/dev/null ||
  skip "GNU parallel is not installed (scripts/install-deps installs the Debian package parallel)"

rm -rf "$work"
mkdir -p "$work"
cd "$work"
# A puzzle of 665 packings whose split has thousands of subtrees: every part gets packings.
cp "$repo/examples/onesided-tetrahexes.set" puzzle.set
cp "$repo/examples/onesided-tetrahexes.pat" puzzle.pat
seed=11
run=(all-solutions --set puzzle.set --pattern puzzle.pat --seed "$seed" --jobs 1)

"$cli" "${run[@]}" --listing single.txt >single.log || fail "the single run failed: $(cat single.log)"
grep -q "^Solutions: 665$" single.log || fail "the single run did not list 665 packings: $(cat single.log)"

# -q quotes the command, so that paths with spaces reach korvallo-cli whole.
parallel -q --halt now,fail=1 -j2 "$cli" "${run[@]}" --part {}/4 \
  --listing part-{}-of-4.txt ::: 1 2 3 >parallel.log 2>&1 ||
  fail "parallel failed on parts 1 to 3: $(cat parallel.log)"
# The transfer options of the many-machine command of docs/cluster.md on the local login:
# parallel runs the part without ssh and skips the transfers, so the files stay where they
# are. Its --workdir stays out: here it would run the part in a folder without the inputs.
# tests/cluster/ssh_test.sh makes the transfers over ssh.
parallel -q --sshlogin : --basefile puzzle.set --basefile puzzle.pat \
  --return part-{}-of-4.txt --cleanup \
  "$cli" "${run[@]}" --part {}/4 --listing part-{}-of-4.txt ::: 4 >sshlogin.log 2>&1 ||
  fail "parallel --sshlogin : failed on part 4: $(cat sshlogin.log)"
[ -f puzzle.set ] && [ -f puzzle.pat ] || fail "--cleanup on the local login removed the inputs"

for k in 1 2 3 4; do
  [ -f "part-$k-of-4.txt" ] || fail "part $k was not written"
  head -n 1 "part-$k-of-4.txt" | grep -qx "Korvallo part listing 2" ||
    fail "part $k is not a part listing"
done

"$cli" merge part-3-of-4.txt part-1-of-4.txt part-4-of-4.txt \
  part-2-of-4.txt -o merged.txt >merge.log 2>&1 || fail "merge failed: $(cat merge.log)"
cmp single.txt merged.txt || fail "the merged listing differs from the single run's"
grep -q "^Solutions: 665$" merge.log || fail "merge did not report 665 packings: $(cat merge.log)"

# A missing part: exit code 1, one line naming it, no listing.
status=0
"$cli" merge part-1-of-4.txt part-2-of-4.txt part-4-of-4.txt \
  -o missing.txt >missing.out 2>missing.err || status=$?
[ "$status" -eq 1 ] || fail "merge without part 3 exited with $status, not 1"
[ "$(wc -l <missing.err)" -eq 1 ] || fail "merge without part 3 said more than one line: $(cat missing.err)"
grep -q "part 3 of 4 is missing" missing.err || fail "merge did not name part 3: $(cat missing.err)"
[ ! -e missing.txt ] || fail "merge without part 3 wrote a listing"

# A part of another run (another seed) in place of part 2.
"$cli" all-solutions --set puzzle.set --pattern puzzle.pat --seed $((seed + 1)) --jobs 1 \
  --part 2/4 --listing foreign-2.txt >/dev/null
status=0
"$cli" merge part-1-of-4.txt foreign-2.txt part-3-of-4.txt part-4-of-4.txt \
  -o foreign.txt >foreign.out 2>foreign.err || status=$?
[ "$status" -eq 1 ] || fail "merge with a part of another seed exited with $status, not 1"
grep -q "another run" foreign.err || fail "merge did not refuse the foreign part: $(cat foreign.err)"
[ ! -e foreign.txt ] || fail "merge with a foreign part wrote a listing"

echo "parallel: 4 parts merged into the single run's listing of 665 packings; a missing and a foreign part refused"
