#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build tree for SECONDS each (default 20), on a scratch copy of
# its committed corpus (tools/fuzz/corpus/<name>), and prints the executions, speed and peak memory
# of each. Stops at the first crash, leak, timeout or memory blow-up with libFuzzer's own report
# and the input that caused it (kept as fuzz-failed-<target>-* in the current folder).
#   tools/fuzz/run.sh [build folder, default build/fuzz] [seconds] [processes per target, default 1]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/fuzz}" && pwd)
seconds=${2:-20}
jobs=${3:-1}
here=$(pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
total=0
printf '%-22s %12s %10s %12s\n' target executions exec/s peak_rss_mb
for corpus in "$root"/tools/fuzz/corpus/*/; do
  name=$(basename "$corpus")
  target=$build/tools/fuzz/fuzz_$name
  [ -x "$target" ] || { echo "no target $target" >&2; exit 1; }
  mkdir -p "$scratch/$name"
  cp "$corpus"* "$scratch/$name/"
  flags=(-max_total_time="$seconds" -rss_limit_mb=1024 -timeout=10 -max_len=65536 -print_final_stats=1
         -artifact_prefix="$scratch/$name-")
  [ "$name" = save ] && flags+=(-dict="$root/tools/fuzz/nrbf.dict")
  # More than one process: libFuzzer's workers, each logging to fuzz-<n>.log in the folder it runs in.
  [ "$jobs" -gt 1 ] && flags+=(-jobs="$jobs" -workers="$jobs")
  mkdir -p "$scratch/run-$name"
  log=$scratch/run-$name/main.log
  if ! (cd "$scratch/run-$name" && "$target" "${flags[@]}" "$scratch/$name" >"$log" 2>&1); then
    cat "$log" "$scratch/run-$name"/fuzz-*.log 2>/dev/null | tail -80 >&2
    for f in "$scratch/$name"-*; do [ -e "$f" ] && cp "$f" "$here/fuzz-failed-$(basename "$f")"; done
    echo "fuzz_$name failed; its input is kept as $(ls "$here"/fuzz-failed-"$name"-* 2>/dev/null | head -1)" >&2
    exit 1
  fi
  stats=$(cat "$log" "$scratch/run-$name"/fuzz-*.log 2>/dev/null || true)
  runs=$(awk '/stat::number_of_executed_units/ {s += $2} END {print s + 0}' <<<"$stats")
  speed=$(awk '/stat::average_exec_per_sec/ {s += $2} END {print s + 0}' <<<"$stats")
  rss=$(awk '/stat::peak_rss_mb/ {if ($2 > m) m = $2} END {print m + 0}' <<<"$stats")
  total=$((total + runs))
  printf '%-22s %12d %10d %12d\n' "fuzz_$name" "$runs" "$speed" "$rss"
done
printf '%-22s %12d\n' all "$total"
