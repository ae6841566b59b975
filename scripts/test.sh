#!/usr/bin/env bash
# Checks the walls between the folders (Qt inside platform/, which folder includes which), then sets
# up, builds and runs every test in the AddressSanitizer + UndefinedBehaviorSanitizer build, then the
# tests that cross threads once more under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

export QT_QPA_PLATFORM=offscreen
# Paths inside the tree hash the same in every clone, so a fresh clone reuses the compiler cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
export TZ=Asia/Shanghai
jobs=$(nproc)

# The walls, before the build since they need none to tell (CTest runs them again as "walls").
bash scripts/check-walls.sh

cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

cmake --preset tsan
cmake --build --preset tsan -j "$jobs"
if ctest --preset tsan -N | grep -q "Total Tests: 0"; then
  echo "test: no test crosses threads yet; the ThreadSanitizer run has nothing to do"
else
  ctest --preset tsan -j "$jobs"
fi
