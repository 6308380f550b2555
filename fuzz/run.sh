#!/usr/bin/env bash
# Runs every fuzz target of a build tree for a short while: fuzz/run.sh BUILD_DIR
set -euo pipefail
dir=${1:-build-fuzz}
secs=${FUZZ_SECONDS:-20}
for f in "$dir"/fuzz/*; do
  [ -f "$f" ] && [ -x "$f" ] || continue
  name=$(basename "$f")
  corpus="$dir/fuzz-corpus/$name"
  mkdir -p "$corpus"
  seeds="$(dirname "$0")/corpus/$name"
  echo "== $name for ${secs}s"
  if [ -d "$seeds" ]; then
    "$f" -max_total_time="$secs" -rss_limit_mb=2048 "$corpus" "$seeds"
  else
    "$f" -max_total_time="$secs" -rss_limit_mb=2048 "$corpus"
  fi
done
