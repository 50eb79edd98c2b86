#!/usr/bin/env bash
# scripts/check-architecture must refuse what a document could claim falsely: a path whose
# file name exists elsewhere in the tree, a member of a class that declares no such member,
# and let true names through. Usage: check_architecture_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

cat >"$scratch/true.md" <<'DOC'
The cut lives in `src/enumerate/split_search.cpp` (`enumerate/split_search.h`), beside
`listing_run.cpp`; `SplitShare::owns()` and `Host::stopRequested` exist, as do `runSplit` and
`ListingEngine::automatic`.
DOC
"$source_dir/scripts/check-architecture" "$scratch/true.md" >"$scratch/out" 2>&1 ||
  fail "true names refused: $(cat "$scratch/out")"

# The name that exists nowhere is put together here, or this file would hold it.
nowhere=runSplit
nowhere+=Everywhere
cat >"$scratch/false.md" <<DOC
A path whose base name exists elsewhere: \`solver/split_search.cpp\`.
A member the class does not declare: \`Tbaustelle::stopRequested\`.
A name nowhere: \`$nowhere\`.
DOC
"$source_dir/scripts/check-architecture" "$scratch/false.md" >"$scratch/out" 2>&1 &&
  fail "false names accepted"
for expected in ':1: `solver/split_search.cpp` names no file' \
  ':2: `Tbaustelle::stopRequested`: Tbaustelle declares no stopRequested' \
  ":3: \`$nowhere\` names nothing"; do
  grep -qF "$expected" "$scratch/out" || fail "missing \"$expected\" in: $(cat "$scratch/out")"
done
echo "check-architecture: true names pass, false ones are named"
