#!/usr/bin/env bash
# Sets up and builds the terminal, starts the local service and runs the terminal against it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)"

bin="$PWD/build/bin"
if [ ! -x "$bin/simservice" ] || [ ! -x "$bin/tzterm" ]; then
  echo "run: the build did not produce simservice and tzterm" >&2
  exit 1
fi

"$bin/simservice" --cfg "$bin/cfg" &
service=$!
trap 'kill $service 2>/dev/null || true' EXIT
"$bin/tzterm"
