#!/usr/bin/env bash
# The terminal's start-up figures, each in a process of its own (a terminal runs one main window
# per process): the time to the first quote drawn (five starts), and the resident memory after a
# minute with data and without (the floor). Needs the default build (bash scripts/run.sh or
# cmake --build --preset default).
set -euo pipefail
cd "$(dirname "$0")/.."
bench="build/bin/tzterm_bench"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" TZ="${TZ:-Asia/Shanghai}"
for _ in 1 2 3 4 5; do
  "$bench" --benchmark_filter='^FirstQuote/data' 2>&1 | grep '^FirstQuote' || true
done
"$bench" --benchmark_filter='^Resident/no_data' 2>&1 | grep '^Resident' || true
"$bench" --benchmark_filter='^Resident/data' 2>&1 | grep '^Resident' || true
