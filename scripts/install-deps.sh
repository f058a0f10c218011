#!/usr/bin/env bash
# Installs the Debian packages that building, testing and benchmarking need, when any is missing.
# Usage: scripts/install-deps.sh [build|bench|arm64]
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config make ccache
    juce-modules-source
    # What juce-modules-source recommends, so that every machine the tests run on has the LV2 core
    # and extension bundles installed, as a musician's does.
    lv2-dev
    zlib1g-dev libpng-dev libjpeg-dev libflac-dev libfreetype-dev libasound2-dev
    libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libxcomposite-dev
    libgtest-dev libgmock-dev
    xvfb xauth fonts-dejavu-core imagemagick xdotool
)
if [ "${1:-build}" = "bench" ]; then
    packages+=(libbenchmark-dev lsp-plugins-lv2 zam-plugins)
fi
if [ "${1:-build}" = "arm64" ]; then
    packages+=(g++-aarch64-linux-gnu)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Run this once as root, then try again:" >&2
    echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
