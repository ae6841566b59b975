#!/usr/bin/env bash
# Builds everything, starts the local service and runs the terminal against it on this display.
# The login window comes up with the local service's demo account filled in (press Enter, or
# choose the guest login), and the quote list shows its live prices.
# Without a display, the terminal runs under Xvfb, logs in with the demo account (Enter pressed
# through the X server) and, once its prices move, a screenshot of its screen is written to
# build/tzterm-screenshot.png (SHOT_AFTER more seconds later, 2 by default).
# JOBS sets the build's parallel jobs (default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default -j "${JOBS:-$(nproc)}"

bin="$PWD/build/bin"
data="${XDG_DATA_HOME:-$HOME/.local/share}/tzterm-simservice"
mkdir -p "$data"

# The cfg/ beside the terminal remembers the demo account.
"$bin/tzterm_remember" --cfg "$bin/cfg" --account 8800000001 --password 123456

pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2> /dev/null || true; done
  wait 2> /dev/null || true
}
trap cleanup EXIT

# The demo account starts with a watch list of its own (kept by the service once the user changes it).
"$bin/simservice" --cfg "$bin/cfg" --data "$data" \
  --watch-list "8800000001:Au(T+D).SGE,Ag(T+D).SGE,mAu(T+D).SGE,Au99.99.SGE,au2606.SHFE" &
pids+=($!)
# The terminal asks the load balancer first: wait until it listens.
port=$(sed -n '/"BL"/,/}/s/.*"port": *\([0-9]*\).*/\1/p' "$bin/cfg/config.json" | head -n 1)
for _ in $(seq 50); do
  if (exec 3<> "/dev/tcp/127.0.0.1/${port:-17000}") 2> /dev/null; then break; fi
  sleep 0.2
done

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "run: the terminal against the local service; closing it ends the local service too"
  "$bin/tzterm"
  exit 0
fi

echo "run: there is no display (DISPLAY and WAYLAND_DISPLAY are unset): running the terminal under Xvfb"
shot="$PWD/build/tzterm-screenshot.png"
number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3> "$number_file" &
pids+=($!)
for _ in $(seq 50); do
  [ -s "$number_file" ] && break
  sleep 0.2
done
display=":$(head -n 1 "$number_file")"
rm -f "$number_file"
export DISPLAY="$display"
QT_QPA_PLATFORM=xcb "$bin/tzterm" &
pids+=($!)

# The main window: the visible top-level at least 1000 pixels wide (the login window is smaller).
main_window() {
  local id width
  for id in $(xdotool search --onlyvisible --name . 2> /dev/null); do
    width=$(xwininfo -id "$id" 2> /dev/null | sed -n 's/^ *Width: *//p')
    if [ "${width:-0}" -ge 1000 ]; then
      echo "$id"
      return 0
    fi
  done
  return 1
}
# The login window comes up filled in with the demo account: Enter logs in (pressed again until
# the main window shows, as the login window may not have its focus yet).
window=""
for _ in $(seq 60); do
  if window=$(main_window); then break; fi
  if [ -n "$(xdotool search --onlyvisible --name . 2> /dev/null)" ]; then xdotool key Return; fi
  sleep 1
done
if [ -z "$window" ]; then
  echo "run: the terminal did not log in; the screenshot shows where it stopped"
else
  # Live prices: the main window's picture changes as the pushes come.
  first=$(import -window "$window" rgb:- 2> /dev/null | md5sum)
  for _ in $(seq 40); do
    sleep 0.5
    [ "$(import -window "$window" rgb:- 2> /dev/null | md5sum)" != "$first" ] && break
  done
fi
sleep "${SHOT_AFTER:-2}"
import -window root "$shot"
echo "run: the terminal's screen is in $shot"
