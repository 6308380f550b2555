#!/usr/bin/env bash
# Runs every fuzz target of a build tree: fuzz/run.sh BUILD_DIR
# Each target runs FUZZ_SECONDS (default 20), or, when FUZZ_RUNS is set, that
# many runs (make fuzz-long), FUZZ_JOBS targets at a time (default 1; output of
# parallel runs goes to BUILD_DIR/fuzz-logs). Seeds: fuzz/corpus/<target>, and
# the real files of shared/fixtures/real, the tables a normal build made
# (build/demo, the help table; KV_MADE_DIR) and the project's templates that suit
# the target, gathered into the build tree at fuzz time. Fails when a target
# reports a finding (crash, leak, time-out, memory limit).
set -euo pipefail
dir=${1:-build-fuzz}
secs=${FUZZ_SECONDS:-20}
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
real="$root/../shared/fixtures/real"

# The tables the project's own build made (the demo directory, the help table).
made="${KV_MADE_DIR:-$root/build}"

# Copies the files of the fixtures and of the made tables whose names end in $2
# (any case) into $1.
gather() {
  if [ -d "$real" ]; then find "$real" -type f -iname "*.$2" -exec cp -f {} "$1/" \; ; fi
  if [ -d "$made" ]; then find "$made" "$made/demo" -maxdepth 1 -type f -iname "*.$2" -exec cp -f {} "$1/" \; ; fi
}

seed() {
  local name=$1 out=$2
  rm -rf "$out" && mkdir -p "$out"
  case $name in
    dbf_reader_fuzz) gather "$out" dbf ;;
    dbt_reader_fuzz) gather "$out" dbt ;;
    ntx_reader_fuzz) gather "$out" ntx ;;
    codegen_expand_fuzz) cp -f "$root"/assets/templates/*.BRO "$out/" ;;
    expr_compile_fuzz)
      # The key expressions stored in the real indexes.
      local i=0 f
      if [ -d "$real" ]; then
        while IFS= read -r -d '' f; do
          dd if="$f" bs=1 skip=22 count=256 2>/dev/null | tr '\0' '\n' | head -n 1 | tr -d '\n' > "$out/key$((i++))"
        done < <(find "$real" -type f -iname '*.ntx' -print0)
      fi ;;
  esac
}

# Inputs large enough for the structures each target reads (an index needs a
# few 1 KiB pages), small enough to keep the runs fast.
max_len() {
  case $1 in
    ntx_reader_fuzz) echo 16384 ;;
    dbf_reader_fuzz | dbt_reader_fuzz | codegen_expand_fuzz) echo 8192 ;;
    *) echo 1024 ;;
  esac
}

limit=(-max_total_time="$secs")
[ -n "${FUZZ_RUNS:-}" ] && limit=(-runs="$FUZZ_RUNS" -max_total_time=14400)
jobs=${FUZZ_JOBS:-1}
# Short allocation stacks: reports keep eight frames, allocation-heavy runs go
# about twice as fast.
export ASAN_OPTIONS=${ASAN_OPTIONS:-malloc_context_size=8}
mkdir -p "$dir/fuzz-logs"

run_one() {
  local f=$1 name corpus seeds
  name=$(basename "$f")
  corpus="$dir/fuzz-corpus/$name"
  seeds="$dir/fuzz-seeds/$name"
  mkdir -p "$corpus"
  seed "$name" "$seeds"
  echo "== $name: ${limit[*]}"
  "$f" "${limit[@]}" -max_len="$(max_len "$name")" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
    "$corpus" "$here/corpus/$name" "$seeds"
}

status=0
for f in "$dir"/fuzz/*; do
  [ -f "$f" ] && [ -x "$f" ] || continue
  if [ "$jobs" -le 1 ]; then
    run_one "$f" || status=1
    continue
  fi
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || status=1; done
  log="$dir/fuzz-logs/$(basename "$f").log"
  run_one "$f" > "$log" 2>&1 &
done
while [ "$(jobs -rp | wc -l)" -gt 0 ]; do wait -n || status=1; done
if [ "$jobs" -gt 1 ]; then
  for log in "$dir"/fuzz-logs/*.log; do
    grep -E "^== |DONE|stat::number_of_executed_units|stat::average_exec_per_sec|ERROR|SUMMARY" "$log" || true
  done
fi
exit "$status"
