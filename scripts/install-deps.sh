#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Sonarvo need.
# Only missing packages are installed; needs root (or sudo) when something is missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libtag1-dev zlib1g-dev
  libavformat-dev libavcodec-dev libavutil-dev
  libebur128-dev
  libmediainfo-dev libmediainfo0v5 mediainfo
  ffmpeg
  libgtest-dev libgmock-dev googletest libbenchmark-dev hyperfine bc time
  ccache
  # the fuzz targets (fuzz/run.sh): clang with libFuzzer and the sanitizers
  clang libclang-rt-14-dev
  # the desktop program: Qt's X11 platform plugin, SVG icons, an icon theme and fonts
  qt6-qpa-plugins libqt6svg6 qt6-svg-dev adwaita-icon-theme fonts-dejavu-core
  # looking at the windows: Xvfb, accessibility bus, screenshots (scripts/screenshots.sh)
  xvfb xdotool imagemagick dbus at-spi2-core python3-gi gir1.2-atspi-2.0
  # the start-up benchmark (xev)
  x11-utils
  # the icon's PNG sizes; checking the installed desktop entry and metainfo; building the .deb
  librsvg2-bin desktop-file-utils appstream dpkg-dev file
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
