#!/usr/bin/env bash
# Builds the program and starts it on the demo database in build/bin.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh build
scripts/build.sh
bin="${BUILD_DIR:-build}/bin"
if [[ -x "$bin/torvenix-demodb" && ! -d "$bin/NDI" ]]; then
    "$bin/torvenix-demodb" "$bin"
fi
if [[ -x scripts/install-desktop.sh ]]; then
    scripts/install-desktop.sh "$(pwd)/$bin" || true
fi
exec "$bin/torvenix" "$@"
