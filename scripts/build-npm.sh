#!/usr/bin/env bash
# Builds the WebAssembly modules (build-wasm/, emcmake: the engine, and veilpost-cli on node's
# file system for `npx veilpost`) and the npm package from them:
# build-npm/package/ (what the tests import) and build-npm/veilpost-<version>.tgz; and from the
# native build (build/, or VEILPOST_NATIVE_BUILD) the platform package of veilpost-cli for
# Linux on x86-64, build-npm/veilpost-linux-x64-<version>.tgz.
set -euo pipefail
cd "$(dirname "$0")/.."
# Debian's emscripten runs its JavaScript tools with the node on the PATH, which finds Debian's
# acorn only here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
[ -f build-wasm/CMakeCache.txt ] ||
  emcmake cmake -S . -B build-wasm -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-wasm

package=build-npm/package
rm -rf "$package" build-npm/veilpost-*.tgz
mkdir -p "$package"
cp npm/src/index.js npm/src/index.d.ts npm/src/cli.js npm/README.md build-wasm/npm/package.json \
  "$package/"
# The site-builder plugins: a subpath each (veilpost/posthtml, ...), and their shared part.
for plugin in posthtml eleventy vite astro; do
  cp "npm/src/$plugin.js" "npm/src/$plugin.d.ts" "$package/"
done
cp npm/src/plugin-page.js npm/src/options.js "$package/"
cp build-wasm/src/wasm/veilpost-engine.cjs build-wasm/src/wasm/veilpost-engine.wasm "$package/"
cp build-wasm/src/cli/veilpost-cli.cjs build-wasm/src/cli/veilpost-cli.wasm "$package/"
(cd build-npm && npm pack ./package --silent >/dev/null)

# The platform package of the native program, from the native build when there is one.
native=${VEILPOST_NATIVE_BUILD:-build}
platform=build-npm/package-linux-x64
rm -rf "$platform"
if [ "$(uname -s)-$(uname -m)" = Linux-x86_64 ] && [ -f "$native/CMakeCache.txt" ]; then
  cmake --build "$native" --target veilpost-cli-portable
  mkdir -p "$platform"
  cp build-wasm/npm/linux-x64/package.json npm/linux-x64/README.md "$platform/"
  cp "$native/src/cli/veilpost-cli-portable" "$platform/veilpost-cli"
  (cd build-npm && npm pack ./package-linux-x64 --silent >/dev/null)
else
  echo "no native build in $native: the package for linux-x64 is not made" >&2
fi
ls build-npm/veilpost-*.tgz
