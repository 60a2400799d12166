#!/usr/bin/env bash
# A long fuzzing run of some targets of a fuzz build, before a change to their readers is called
# done: each target runs from its committed corpus until it has seen RUNS inputs or MINUTES
# have passed, whichever comes first; then every input that reached something new is merged
# into the committed corpus (what was there stays, so the reproducers of old faults stay too).
# A fault stops the target and leaves its input in the target's log folder.
# usage: scripts/fuzz-campaign.sh BUILD_DIR MINUTES RUNS TARGET...   (TARGET as in value_fuzz)
# FUZZ_FLAGS adds libFuzzer flags to the run (not the merge), as FUZZ_FLAGS=-detect_leaks=0 for a
# target whose font caches keep growing: every input that leaves memory behind makes libFuzzer
# scan the whole heap for leaks, which slows such a target a hundredfold.
# The last line of each target's report: inputs run, coverage and the corpus before and after.
set -uo pipefail
cd "$(dirname "$0")/.."
build=$1 minutes=$2 runs=$3
shift 3
logs=${FUZZ_LOGS:-/tmp/fuzz-campaign}
mkdir -p "$logs"
for name in "$@"; do
  target=$build/tests/fuzz/$name
  corpus=tests/fuzz/corpus/${name%_fuzz}
  mkdir -p "$corpus"
  work=$(mktemp -d)
  cp -r "$corpus"/. "$work"/
  before=$(find "$corpus" -type f | wc -l)
  mkdir -p "$logs/$name"
  # shellcheck disable=SC2086 # the flags are words
  (cd "$logs/$name" && "$OLDPWD/$target" ${FUZZ_FLAGS:-} -runs="$runs" -max_total_time=$((minutes * 60)) -rss_limit_mb=2048 \
      -timeout=10 -close_fd_mask=3 -print_final_stats=1 "$work") > "$logs/$name.log" 2>&1
  status=$?
  # The merge adds to the committed corpus only inputs that reach something it does not.
  "$target" -merge=1 -rss_limit_mb=2048 -timeout=10 -close_fd_mask=3 "$corpus" "$work" > "$logs/$name.merge.log" 2>&1
  after=$(find "$corpus" -type f | wc -l)
  stats=$(grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$logs/$name.log" | tr '\n' ' ')
  cov=$(grep -E '^#[0-9]+' "$logs/$name.log" | tail -n 1 | grep -oE 'cov: [0-9]+ ft: [0-9]+')
  secs=$(grep -oE 'Done [0-9]+ runs in [0-9]+ second' "$logs/$name.log" | tail -n 1)
  echo "$name: exit $status; $secs; $cov; $stats; corpus $before -> $after files"
  rm -rf "$work"
done
