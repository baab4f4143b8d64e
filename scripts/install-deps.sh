#!/usr/bin/env bash
# Installs the Debian 12 packages Quorlin needs to build, run and test; does nothing for those already there.
set -euo pipefail
packages=(
    build-essential cmake ninja-build pkg-config python3
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libminizip-dev libxml2-dev libgsf-1-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    ofx opensp libofx-dev
    clang libclang-rt-14-dev clang-format
    xvfb imagemagick xdotool
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO=sudo
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
