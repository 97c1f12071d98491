#!/usr/bin/env bash
# The harvester bench (not a test): what address harvesters read of each page written each
# way, and what a person gets of it. Installs what is missing (lynx, w3m, pandoc, Chromium and
# node from Debian; the bench's npm packages from its lock), builds build/'s veilpost-cli when
# it is missing, then runs bench.mjs with the options given:
#   bench/harvesters/run.sh [--sets cases,examples,corpus] [--out TABLES.md] [--json DETAILS.json]
#                           [--jobs N] [--only REGEX] [--cli VEILPOST_CLI]
# The tables go to standard output (and to --out), the details of every page to --json.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
missing=()
for p in lynx w3m pandoc chromium nodejs; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
node_major=$(node -p 'process.versions.node.split(".")[0]')
[ "$node_major" -ge 20 ] || echo "run.sh: node $node_major: the bench's packages want node 20 or later" >&2

# Installed again only when the lock changed since the last install.
stamp="$here/node_modules/.veilpost-lock.json"
if ! cmp -s "$here/package-lock.json" "$stamp"; then
  npm ci --prefix "$here" --prefer-offline --no-audit --no-fund --loglevel=error
  cp "$here/package-lock.json" "$stamp"
fi

if [ ! -x "$root/build/src/cli/veilpost-cli" ]; then
  "$root/scripts/install-deps.sh"
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$root/build" --target veilpost-cli
fi

exec node "$here/bench.mjs" "$@"
