#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build tree for SECONDS each (default 20), on a scratch copy of
# its committed corpus (tools/fuzz/corpus/<name>), and prints the executions of each. Stops at the
# first crash, leak or timeout with libFuzzer's own report and the input that caused it.
#   tools/fuzz/run.sh [build folder, default build/fuzz] [seconds] [jobs per target, default 1]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/fuzz}
seconds=${2:-20}
jobs=${3:-1}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
total=0
for corpus in tools/fuzz/corpus/*/; do
  name=$(basename "$corpus")
  target=$build/tools/fuzz/fuzz_$name
  [ -x "$target" ] || { echo "no target $target" >&2; exit 1; }
  mkdir -p "$scratch/$name"
  cp "$corpus"* "$scratch/$name/"
  dict=()
  [ "$name" = save ] && dict=(-dict=tools/fuzz/nrbf.dict)
  log=$scratch/$name.log
  if ! "$target" "${dict[@]}" -max_total_time="$seconds" -rss_limit_mb=1024 -timeout=10 -max_len=65536 \
       -jobs="$jobs" -workers="$jobs" -print_final_stats=1 -artifact_prefix="$scratch/" "$scratch/$name" >"$log" 2>&1; then
    cat "$log" >&2
    echo "fuzz_$name failed; the input is in $(ls "$scratch"/crash-* "$scratch"/leak-* "$scratch"/timeout-* 2>/dev/null | head -1)" >&2
    exit 1
  fi
  runs=$(grep -h "stat::number_of_executed_units" "$log" "$scratch"/fuzz-*.log 2>/dev/null | awk '{s += $2} END {print s + 0}')
  total=$((total + runs))
  printf '%-18s %12d executions\n' "fuzz_$name" "$runs"
done
printf '%-18s %12d executions\n' "all" "$total"
