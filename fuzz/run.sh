#!/usr/bin/env bash
# Runs one fuzz target (see fuzz/CMakeLists.txt):
#   run.sh corpus BIN CORPUS [libFuzzer options]   every committed input once
#   run.sh fuzz   BIN CORPUS [libFuzzer options]   mutates them for the time the options give
# New inputs and crashes go under BIN's folder (fuzz-work/NAME), never into CORPUS.
# PICKFALL_FUZZ_SEED sets the random seed (default 1, so test runs repeat; 0 picks one).
set -euo pipefail
mode=$1 bin=$2 corpus=$3
shift 3
name=$(basename "$bin")
work="${PICKFALL_FUZZ_WORK:-$(dirname "$bin")/fuzz-work}/$name"
mkdir -p "$work/new" "$work/crashes"
common=(-artifact_prefix="$work/crashes/" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1)
case "$mode" in
  corpus) exec "$bin" "${common[@]}" -runs=0 "$@" "$corpus" ;;
  fuzz) exec "$bin" "${common[@]}" -seed="${PICKFALL_FUZZ_SEED:-1}" "$@" "$work/new" "$corpus" ;;
  *) echo "run.sh: unknown mode \"$mode\" (expected corpus or fuzz)" >&2; exit 2 ;;
esac
