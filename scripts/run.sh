#!/usr/bin/env bash
# Installs what is missing, builds Veilpost and shows the command-line tool on the sample site.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
scripts/demo-cli.sh
