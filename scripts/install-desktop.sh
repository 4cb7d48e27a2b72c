#!/usr/bin/env bash
# Installs the program's menu entry and icon for the current user.
# Usage: scripts/install-desktop.sh BIN_FOLDER
set -euo pipefail
cd "$(dirname "$0")/.."
bin="$1"
apps="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
icons="${XDG_DATA_HOME:-$HOME/.local/share}/icons/hicolor/scalable/apps"
mkdir -p "$apps" "$icons"
sed "s|@BIN@|$bin|g" share/torvenix.desktop.in > "$apps/torvenix.desktop.new"
mv "$apps/torvenix.desktop.new" "$apps/torvenix.desktop"
cp share/torvenix.svg "$icons/torvenix.svg"
