# shellcheck shell=bash
# What the cluster tests share, sourced with their arguments KORVALLO_CLI REPOSITORY SCRATCH:
# those as absolute paths (the tests work in their scratch folder), and how a test fails or
# is skipped (exit code 77, a skip for ctest).
cli=$(realpath "$1")
repo=$(realpath "$2")
work=$(realpath -m "$3")

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
skip() {
  echo "SKIP: $*"
  exit 77
}
