#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the fuzz targets and the
# benchmarks need, only when one is missing.
# Usage: scripts/install-deps.sh [build|test|fuzz|bench]
# Names are real packages, never virtual ones: dpkg reports a virtual name as
# missing, and every run would call the package manager again.
set -euo pipefail

build_pkgs=(cmake ninja-build g++ pkg-config ccache
            qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-translations-l10n
            libsqlite3-dev libzip-dev libpugixml-dev libgtest-dev fonts-liberation2)
# e2fsprogs makes the file system of whole-second times the tests mount where allowed;
# clang-format checks the layout of the changed sources (scripts/check-format.sh).
test_pkgs=(python3 python3-dbf python3-stdnum python3-num2words python3-openpyxl
           poppler-utils xvfb xauth openbox x11-utils libxlsxwriter-dev libreoffice-calc-nogui e2fsprogs mount
           libshp-dev clang-format)
# The fuzz targets are built with clang's libFuzzer and sanitizers.
fuzz_pkgs=(clang)
# The peers the benchmarks measure the program against.
bench_pkgs=(libshp-dev libxlsxwriter-dev)

want=("${build_pkgs[@]}")
case "${1:-build}" in
    test) want+=("${test_pkgs[@]}") ;;
    fuzz) want+=("${fuzz_pkgs[@]}") ;;
    bench) want+=("${bench_pkgs[@]}") ;;
esac

missing=()
for p in "${want[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
