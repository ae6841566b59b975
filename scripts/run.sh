#!/usr/bin/env bash
# Sets up and builds the terminal, starts the local service and runs the terminal against it.
# The terminal's windows are not built yet: until they are, this shows what runs today, live quotes
# and a paper trade through the data library, and keeps the local service up until Ctrl-C.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)"

bin="$PWD/build/bin"
data="${XDG_DATA_HOME:-$HOME/.local/share}/tzterm-simservice"
mkdir -p "$data"

"$bin/simservice" --cfg "$bin/cfg" --data "$data" &
service=$!
trap 'kill $service 2>/dev/null || true' EXIT
sleep 1

echo
echo "== live quotes of Au(T+D).SGE (mdprobe)"
"$bin/mdprobe" --cfg "$bin/cfg" --quote "Au(T+D).SGE" --service ServiceDyna --count 3 --seconds 10
echo
echo "== a paper order and the positions (tradeprobe)"
"$bin/tradeprobe" --cfg "$bin/cfg" --account 8800000001 --password 123456 \
    --order "Au(T+D).SGE" b open 600 1 --query positions || true
echo
echo "The local service keeps running on 127.0.0.1 (ports in README.md); Ctrl-C ends it."
wait "$service"
