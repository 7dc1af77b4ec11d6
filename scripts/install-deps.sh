#!/usr/bin/env bash
# Installs every Debian package the client, its stand-ins, tools and tests use, when one is missing.
set -euo pipefail

PACKAGES=(
    cmake ninja-build g++ pkg-config lld
    qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-serialport-dev qt6-svg-dev
    libgl-dev qtkeychain-qt6-dev
    liblog4cpp5-dev libicu-dev libfontconfig-dev
    libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev
    libyuv-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libxcb1-dev libxcb-shm0-dev libxcb-xtest0-dev libxcb-damage0-dev libxcb-xfixes0-dev
    xvfb xauth openbox xcompmgr imagemagick fonts-wqy-microhei
    adwaita-icon-theme sound-theme-freedesktop qt6-translations-l10n
    libopus-dev pulseaudio pulseaudio-utils
    ffmpeg ccache
    libpoppler-qt6-dev
)

# `install-deps.sh fuzz`: the compiler and runtime of the fuzz targets, used by make fuzz only.
# `install-deps.sh load`: the load generator of make test-repeat and make bench, used by those
# targets only.
if [ "${1:-}" = "fuzz" ]; then
    PACKAGES=(clang libclang-rt-14-dev)
elif [ "${1:-}" = "load" ]; then
    PACKAGES=(stress-ng)
fi

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
