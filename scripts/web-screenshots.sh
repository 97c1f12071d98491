#!/usr/bin/env bash
# Builds the web app and writes a screenshot of each of its states, in English and German, at
# 1280x800 and phone size, into DIR (PNG files named LANGUAGE-SIZE-N-STATE.png).
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 DIR" >&2; exit 2; }
dir=$(mkdir -p "$1" && cd "$1" && pwd)
cd "$(dirname "$0")/.."
scripts/build-web.sh >/dev/null
node web/tools/screenshots.mjs "$dir"
