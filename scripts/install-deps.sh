#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the benchmarks and the fuzz targets need
# (clang with its libFuzzer runtime; llvm for the symbolizer of sanitizer reports).
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git
    libgtest-dev libgmock-dev libbenchmark-dev
    libglm-dev libbullet-dev libsqlite3-dev sqlite3 libmimalloc-dev
    libtomlplusplus-dev nlohmann-json3-dev libfmt-dev libcli11-dev
    clang libclang-rt-dev llvm
    libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core libstb-dev libgles-dev libegl-dev
    xvfb xauth libgl1-mesa-dri
    libxml2-dev
)

missing=()
for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
