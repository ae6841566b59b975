#!/usr/bin/env bash
# Installs every Debian package the terminal, its tests and its tools need. Safe to run again:
# packages already present are skipped, and the package lists are refreshed once.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache git
  qt6-base-dev qt6-webengine-dev
  libprotobuf-dev protobuf-compiler
  libzmq3-dev libssl-dev libboost-all-dev rapidjson-dev liblog4cpp5-dev liblua5.1-0-dev
  libcurl4-openssl-dev libicu-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-cjk
  xvfb imagemagick xdotool x11-utils libx11-dev libxtst-dev
)
# --bench: also what the benchmarks compare against (headless Chromium, and npm for the chart
# library the chart benchmark draws with).
if [ "${1:-}" = "--bench" ]; then
  PACKAGES+=(chromium)
  command -v npm > /dev/null 2>&1 || PACKAGES+=(npm)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: every package is present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
