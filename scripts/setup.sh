#!/usr/bin/env bash
# Installs every Debian package that the build, the tests, the benchmarks and a real window run need.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-webengine-dev-tools libqt6opengl6-dev
  qt6-translations-l10n
  libgl-dev libegl-dev libxkbcommon-dev libx11-dev libxcb1-dev
  libcurl4-openssl-dev libpcre2-dev libminizip-dev zlib1g-dev libsodium-dev libgif-dev libjpeg-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  xvfb xauth x11-apps xdotool imagemagick fonts-wqy-microhei ca-certificates
  unzip curl minisign openssl xdg-utils
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "setup: run as root (or install sudo) to install: ${missing[*]}" >&2; exit 1; }
    sudo_cmd="sudo"
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -q
  $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
