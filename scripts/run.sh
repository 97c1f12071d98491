#!/usr/bin/env bash
# Installs what is missing, builds everything and starts the desktop program (without a display,
# the command-line tool on the sample site). Arguments go to the program: a file-list document
# (*.vpl) to open.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/src/shell/veilpost "$@"
fi
echo "No display: showing the command-line tool instead of the desktop program." >&2
exec scripts/demo-cli.sh
