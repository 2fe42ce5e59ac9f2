#!/usr/bin/env bash
# Peak memory of the game started on each hostile input of tests/e2e/hostile_input_test.cpp, one
# process per input, beside the plain headless start; the headless budget is 32 MiB. An input kept
# in the data folder is prepared by the test and the game itself runs on it for 12 s; an input
# served by the test's own web server is measured in the test's process (the game, the test
# framework and the server together).
#   bench/hostile_inputs_memory.sh [build folder, default build/release]
set -euo pipefail
build=${1:-build/release}
tests=$build/tests/tests_e2e
game=$build/room_renovation
peak() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk '/Maximum resident set size/ {printf "%.1f", $6 / 1024}'; }
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%-30s %-10s %8s\n' "input" "run" "peak MiB"
printf '%-30s %-10s %8s\n' "(none)" "game" "$(peak "$game" --headless --seconds 12 --data-dir "$work/plain")"
for case in $("$tests" --gtest_list_tests --gtest_filter='Inputs/HostileInput.*' |
              sed -n 's/^  theGameStartsReachesActiveAndPlaysOn\/\([A-Za-z]*\).*/\1/p'); do
  filter="Inputs/HostileInput.theGameStartsReachesActiveAndPlaysOn/$case"
  dir="$work/$case"
  mkdir -p "$dir"
  RR_HOSTILE_PREPARE_ONLY="$dir" "$tests" --gtest_filter="$filter" >/dev/null 2>&1 || true
  if grep -q 127.0.0.1 "$dir"/*.json 2>/dev/null; then
    printf '%-30s %-10s %8s\n' "$case" "test" "$(peak "$tests" --gtest_filter="$filter")"
  else
    printf '%-30s %-10s %8s\n' "$case" "game" "$(peak "$game" --headless --seconds 12 --data-dir "$dir")"
  fi
done
printf '%-30s %-10s %8s\n' "(budget)" "" "32.0"
