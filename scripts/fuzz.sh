#!/bin/sh
# Builds the libFuzzer targets (the fuzz preset) and runs each of them for SECONDS seconds
# (default 600), all at once, over a working copy of its seed corpus. A target that crashes,
# leaks or trips a sanitizer leaves its input as build/fuzz/runs/<target>-crash-* and fails the
# script; the closing lines give each target's executions per second and coverage.
#   scripts/fuzz.sh [SECONDS]
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-600}
jobs=$(nproc 2>/dev/null || echo 2)

targets=$(for f in fuzz/*.cpp; do basename "$f" .cpp; done)
cmake --preset fuzz >/dev/null
# Only the fuzz targets (and the data they read): the rest of the tree is not built for fuzzing.
cmake --build --preset fuzz -j "$jobs" --target $(for t in $targets; do printf 'fuzz_%s ' "$t"; done)

runs=build/fuzz/runs
mkdir -p "$runs"
pids=""
for t in $targets; do
  rm -rf "$runs/$t"
  mkdir -p "$runs/$t"
  build/fuzz/fuzz/fuzz_$t -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$runs/$t-" \
    "$runs/$t" "fuzz/corpus/$t" >"$runs/$t.log" 2>&1 &
  pids="$pids $!"
done
status=0
for pid in $pids; do
  wait "$pid" || status=1
done

for t in $targets; do
  log="$runs/$t.log"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  final=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1)
  cov=$(printf '%s\n' "$final" | sed -n 's/.*cov: \([0-9]*\).*/\1/p')
  rate=$(printf '%s\n' "$final" | sed -n 's/.*exec\/s: \([0-9]*\).*/\1/p')
  if [ -n "$final" ]; then
    echo "$t: ok, ${execs:-?} runs, ${rate:-?} exec/s, cov ${cov:-?}"
  else
    echo "$t: FAILED (see $log)"
    grep -E 'ERROR|property does not hold|SUMMARY' "$log" | head -5 || true
    status=1
  fi
done
exit $status
