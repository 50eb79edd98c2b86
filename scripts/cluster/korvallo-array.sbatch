#!/usr/bin/env bash
# One part of a korvallo-cli all-solutions run for each task of a Slurm job array: task K of
# --array=1-N writes the part listing K of N, and `korvallo-cli merge` joins the N parts into
# the listing of the undivided run (docs/cluster.md). The run is given by the environment,
# which sbatch hands to the job:
#
#   KORVALLO_SET      the set file (required)
#   KORVALLO_PATTERN  the pattern file (required)
#   KORVALLO_SEED     the generator's seed, the same for every part (required)
#   KORVALLO_PARTS    N, the number of parts (required; at least 2)
#   KORVALLO_OUT      the folder of the part listings (default: parts); part K of N is
#                     KORVALLO_OUT/part-K-of-N.txt
#   KORVALLO_OPTIONS  further all-solutions options, the same for every part (e.g. bounds)
#   KORVALLO_JOBS     threads per part (default: the task's --cpus-per-task, else 1)
#   KORVALLO_CLI      the program (default: korvallo-cli on PATH)
#
#   KORVALLO_SET=big.set KORVALLO_PATTERN=big.pat KORVALLO_SEED=7 KORVALLO_PARTS=16 \
#     sbatch --array=1-16 scripts/cluster/korvallo-array.sbatch
#
# Paths are taken from the folder sbatch was called in. The task's exit code is
# korvallo-cli's: 0 the part is complete, 1 a wrong file or option, 3 no search was run,
# 143 stopped by SIGTERM (e.g. at the time limit; the part then ends "end: stopped" and merge
# refuses it until the task is run again).
#
#SBATCH --job-name=korvallo
#SBATCH --cpus-per-task=1
#SBATCH --output=korvallo-%A_%a.log
set -euo pipefail

fail() {
  echo "korvallo-array: $*" >&2
  exit 1
}

set_file=${KORVALLO_SET:?KORVALLO_SET: the set file}
pattern=${KORVALLO_PATTERN:?KORVALLO_PATTERN: the pattern file}
seed=${KORVALLO_SEED:?KORVALLO_SEED: the seed, the same for every part}
parts=${KORVALLO_PARTS:?KORVALLO_PARTS: the number of parts}
out=${KORVALLO_OUT:-parts}
jobs=${KORVALLO_JOBS:-${SLURM_CPUS_PER_TASK:-1}}
cli=${KORVALLO_CLI:-korvallo-cli}
part=${SLURM_ARRAY_TASK_ID:?submit as a job array: sbatch --array=1-$parts}

[[ $parts =~ ^[0-9]+$ ]] && [ "$parts" -ge 2 ] ||
  fail "KORVALLO_PARTS is '$parts': give 2 parts or more (one part is a plain all-solutions run)"
[ "$part" -ge 1 ] && [ "$part" -le "$parts" ] ||
  fail "array task $part is outside 1..$parts: submit with --array=1-$parts"

read -r -a options <<<"${KORVALLO_OPTIONS:-}"
mkdir -p "$out"
echo "korvallo-array: part $part of $parts on $(hostname) with $jobs threads"
# exec: the task's exit code is korvallo-cli's, and Slurm's SIGTERM at the time limit
# reaches korvallo-cli, which ends the part cleanly.
exec "$cli" all-solutions --set "$set_file" --pattern "$pattern" --seed "$seed" \
  --jobs "$jobs" --part "$part/$parts" --listing "$out/part-$part-of-$parts.txt" "${options[@]}"
