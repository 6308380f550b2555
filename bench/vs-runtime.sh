#!/usr/bin/env bash
# The table engine side by side with the Clipper-compatible runtime kept in
# ../shared/harbour, on the same files in one run: a 1,000,000-record table
# (KEY C(8) in shuffled order, NAME C(30), AMOUNT N(12,2)) and its NTX, both
# made with kvdb. Each operation runs alternately in both programs, RUNS times
# each (3 by default); the table gives the medians, their ratio (ours /
# runtime's) and the peak resident memory of each process. Both programs must
# give the same answers (counts, record numbers, listed bytes).
# The operations are timed inside each process by its own clock, from opening
# the table to closing it (the runtime's SECONDS() counts milliseconds, so each
# operation is sized to take tens of them at least). The listings are timed
# from outside, whole processes on both sides, start-up included, as a user
# running kvdb list would see it.
#   bench/vs-runtime.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=$(cd "${1:-$root/build-bench}" && pwd)
runtime=$root/../shared/harbour
runs=${RUNS:-3}
if [ ! -x "$runtime/hbc" ]; then
  echo "vs-runtime: ../shared/harbour is absent; the comparison with the Clipper-compatible runtime is skipped"
  exit 0
fi
[ -x /usr/bin/time ] || { echo "vs-runtime: /usr/bin/time is needed (Debian package time)" >&2; exit 1; }
kvdb=$build/kvdb
ops=$build/bench-tools/table_ops
work=$(mktemp -d /tmp/kvcompare.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$runtime/hbc" "$here/runtime_ops.prg" -o"$work/RUNTIME_OPS" -gtcgi -prgflag=-kc -prgflag=-w2 -prgflag=-es2 >/dev/null
rt=$work/RUNTIME_OPS

echo "making the table and its index with kvdb ..." >&2
awk 'BEGIN { print "KEY,NAME,AMOUNT";
             for (i = 0; i < 1000000; i++)
               printf "K%07d,Customer %d,%.2f\n", (i * 7919 + 4242) % 1000000, i, (i % 100000) / 4 }' > BIG.CSV
"$kvdb" create BIG.DBF "KEY C 8, NAME C 30, AMOUNT N 12 2" BIG.CSV
rm BIG.CSV
"$kvdb" index BIG.DBF BIG.NTX KEY

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.0f", k / 1024 }'; }

# run_op OP MODE: both programs, alternating; prints one row of the table.
row() { printf '%-12s %-10s %9s %10s %7s %9s %10s\n' "$@"; }
run_op() {
  local op=$1 mode=$2 i ours=() theirs=() mo=0 mt=0 ao at
  for i in $(seq "$runs"); do
    /usr/bin/time -f %M -o mem "$ops" "$op" BIG.DBF "$([ "$op" = build ] && echo OURS.NTX || echo BIG.NTX)" "$mode" > out
    ao=$(cut -f1 out); ours+=("$(cut -f2 out)"); mo=$(( $(cat mem) > mo ? $(cat mem) : mo ))
    /usr/bin/time -f %M -o mem "$rt" "$op" BIG.DBF "$([ "$op" = build ] && echo THEIRS.NTX || echo BIG.NTX)" "$mode" //GTCGI > out
    at=$(cut -f1 out); theirs+=("$(cut -f2 out)"); mt=$(( $(cat mem) > mt ? $(cat mem) : mt ))
    if [ "$ao" != "$at" ]; then
      echo "vs-runtime: $op ($mode): ours answered '$ao', the runtime '$at'" >&2
      exit 1
    fi
  done
  local o t
  o=$(median "${ours[@]}"); t=$(median "${theirs[@]}")
  row "$op" "$mode" "$o" "$t" "$(awk -v a="$o" -v b="$t" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')" "$(mib "$mo")" "$(mib "$mt")"
}

# list_op NAME INDEX: kvdb list against the runtime's listing of the same records.
list_op() {
  local name=$1 index=$2 i ours=() theirs=() mo=0 mt=0 s
  for i in $(seq "$runs"); do
    s=$(date +%s.%N)
    /usr/bin/time -f %M -o mem "$kvdb" list BIG.DBF $index > ours.txt
    ours+=("$(awk -v s="$s" -v e="$(date +%s.%N)" 'BEGIN { printf "%.3f", e - s }')"); mo=$(( $(cat mem) > mo ? $(cat mem) : mo ))
    s=$(date +%s.%N)
    /usr/bin/time -f %M -o mem "$rt" list BIG.DBF $index //GTCGI > theirs.txt
    theirs+=("$(awk -v s="$s" -v e="$(date +%s.%N)" 'BEGIN { printf "%.3f", e - s }')"); mt=$(( $(cat mem) > mt ? $(cat mem) : mt ))
    if ! cmp -s ours.txt theirs.txt; then
      echo "vs-runtime: $name: kvdb list and the runtime's listing differ" >&2
      exit 1
    fi
  done
  local o t
  o=$(median "${ours[@]}"); t=$(median "${theirs[@]}")
  row "$name" shared "$o" "$t" "$(awk -v a="$o" -v b="$t" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')" "$(mib "$mo")" "$(mib "$mt")"
}

row operation mode "ours s" "runtime s" ratio "ours MiB" "runtime MiB"
for mode in exclusive shared; do
  for op in build skip seek scan run; do run_op "$op" "$mode"; done
done
list_op list-index BIG.NTX
list_op list-natural ""
