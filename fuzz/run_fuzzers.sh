#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build, one after another, and prints one
# line per target: runs, coverage and corpus before and after, findings.
#   fuzz/run_fuzzers.sh SECONDS [BUILD_DIR]
# SECONDS per target; 0 runs each input of the committed corpus once (what CI does).
# BUILD_DIR defaults to build/fuzz.
#
# Corpus: fuzz/corpus/TARGET/ holds the committed seeds and is only read. New inputs
# go to the scratch corpus BUILD_DIR/corpus/TARGET/, which later runs start from too.
# Findings (crash, leak, timeout, out-of-memory, any sanitizer report) are kept as
# BUILD_DIR/findings/TARGET/KIND-SHA1 with the fuzzer's log beside them, and fail
# the run (exit status 1).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:?usage: fuzz/run_fuzzers.sh SECONDS [BUILD_DIR]}
build=${2:-$root/build/fuzz}
[[ "$seconds" =~ ^[0-9]+$ ]] || {
  echo "SECONDS must be a whole number, not '$seconds'" >&2
  exit 2
}

# An input that takes longer than this is a finding (a hang), as is an input
# that makes the target hold more memory than this.
TIMEOUT_SECONDS=10
RSS_LIMIT_MB=2048

# The value of libFuzzer's final statistic NAME in LOG.
final_stat() {
  sed -n "s/^stat::$1: *//p" "$2" | tail -1
}

# Coverage and corpus of the status line KIND (INITED or DONE) in LOG: edges,
# features (libFuzzer's finer measure: edges with hit counts, compared values) and
# the number of inputs in the corpus.
coverage() {
  sed -n "s/^#[0-9]*[[:space:]]*$1[[:space:]]*cov: \([0-9]*\) ft: \([0-9]*\) corp: \([0-9]*\).*/\1 \2 \3/p" \
    "$2" | tail -1
}

# Inputs a second: from libFuzzer's closing "Done N runs in S second(s)", else (a
# run that ended on a finding) from the runs and the time the process took.
rate() {
  local log=$1 elapsed=$2 runs time
  read -r runs time < <(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1 \2/p' "$log")
  [ -n "${runs:-}" ] || { runs=$(final_stat number_of_executed_units "$log"); time=$elapsed; }
  if [ -n "${runs:-}" ] && [ "${time:-0}" -gt 0 ]; then echo $((runs / time)); else echo "-"; fi
}

targets=("$build"/fuzz/fuzz_*)
[ -x "${targets[0]}" ] || {
  echo "no fuzz targets in $build/fuzz (./run build fuzz builds them)" >&2
  exit 2
}
failed=0
for binary in "${targets[@]}"; do
  name=$(basename "$binary")
  seeds=$root/fuzz/corpus/$name
  scratch=$build/corpus/$name
  findings=$build/findings/$name
  log=$findings.log
  # Findings of an earlier run are its own: this run starts without them.
  rm -rf "$findings"
  mkdir -p "$seeds" "$scratch" "$findings"
  if [ "$seconds" -eq 0 ]; then
    corpus=("$seeds")
    limit=(-runs=0)
  else
    corpus=("$scratch" "$seeds")
    limit=(-max_total_time="$seconds")
  fi
  code=0
  started=$SECONDS
  "$binary" "${limit[@]}" -timeout="$TIMEOUT_SECONDS" -rss_limit_mb="$RSS_LIMIT_MB" \
    -print_final_stats=1 -artifact_prefix="$findings/" "${corpus[@]}" >"$log" 2>&1 || code=$?
  found=$(find "$findings" -type f -printf '%f ' | sed 's/ $//')
  read -r edges features inputs < <(coverage INITED "$log")
  read -r edges_after features_after inputs_after < <(coverage DONE "$log")
  printf '%-20s %9s runs %6s/s  edges %4s -> %4s  features %5s -> %5s  corpus %4s -> %4s  findings: %s\n' \
    "$name" "$(final_stat number_of_executed_units "$log")" "$(rate "$log" $((SECONDS - started)))" \
    "${edges:-?}" "${edges_after:-${edges:-?}}" "${features:-?}" \
    "${features_after:-${features:-?}}" "${inputs:-?}" "${inputs_after:-${inputs:-?}}" "${found:-none}"
  if [ "$code" -ne 0 ] || [ -n "$found" ]; then
    failed=1
    echo "  $name ended with status $code; inputs kept in $findings/, log $log:" >&2
    { grep -m 1 -A 8 "ERROR: \|runtime error:" "$log" && grep "Test unit written" "$log"; } |
      sed 's/^/    /' >&2
  fi
done
exit "$failed"
