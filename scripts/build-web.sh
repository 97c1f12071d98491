#!/usr/bin/env bash
# Builds the web app (web/src) into build-web/: a static folder for any web server, with the
# WebAssembly engine (built here by scripts/build-npm.sh when build-wasm/ has none yet), and
# the page's code bundled with the string table into one classic script
# (web/tools/bundle.mjs: it also runs opened as a file). Installs web/'s npm packages first.
set -euo pipefail
cd "$(dirname "$0")/.."
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

engine=build-wasm/src/wasm/veilpost-engine
if [ -f build-wasm/CMakeCache.txt ]; then
  cmake --build build-wasm >/dev/null
else
  scripts/build-npm.sh >/dev/null
fi

# The packages of web/package-lock.json, again only when the lock file changed.
if [ ! -f web/node_modules/.package-lock.json ] ||
   [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
  (cd web && npm ci --no-audit --no-fund --silent)
fi

out=build-web
rm -rf "$out"
mkdir -p "$out/engine" "$out/vendor"
cp web/src/* resources/desktop/veilpost.svg "$out/"
# The engine for a module worker: the package's API, importing the factory as an ES module (a
# browser cannot import a CommonJS file), and the factory with an export added.
sed "s|'./veilpost-engine.cjs'|'./veilpost-engine.mjs'|" npm/src/index.js >"$out/engine/index.js"
grep -q "'./veilpost-engine.mjs'" "$out/engine/index.js"
cp npm/src/options.js "$out/engine/"
{ cat "$engine.cjs"; printf '\nexport default createEngine;\n'; } >"$out/engine/veilpost-engine.mjs"
cp "$engine.wasm" "$out/engine/"
node web/tools/gen-strings.mjs "$engine.cjs" src/strings/StringTable.h >"$out/strings.js"
cp web/node_modules/fflate/esm/browser.js "$out/vendor/fflate.js"
# One classic script for the page, and its worker as a string, for a page opened as a file.
node web/tools/bundle.mjs "$out"
# Inside app.js now; the zip library stays for the worker, which makes the zip.
rm "$out/strings.js" "$out/seed.js"
echo "$out/index.html"
