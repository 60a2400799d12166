#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build: first over its whole committed corpus (every input that
# once found a fault must still pass), then fuzzing from it for a bounded time.
# usage: scripts/fuzz.sh BUILD_DIR SECONDS
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}
seconds=${2:-60}
for target in "$build"/tests/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  seeds=tests/fuzz/corpus/${name%_fuzz}
  work=$(mktemp -d)
  if [ -d "$seeds" ]; then
    echo "fuzz: $name replaying $(find "$seeds" -type f | wc -l) corpus inputs"
    "$target" -runs=0 -rss_limit_mb=2048 -timeout=10 "$seeds" 2>&1 | tail -n 2
    cp -r "$seeds"/. "$work"/
  fi
  echo "fuzz: $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 "$work" 2>&1 | tail -n 12
  rm -rf "$work"
done
