#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, in three builds:
#   build/       Release with gcc, as shipped: every test, the package test, the benchmarks built;
#   build-wasm/  the WebAssembly module (emscripten), packed as the npm package in build-npm/ and
#                tested with node's test runner, against build/'s veilpost-cli for same bytes,
#                and its site-builder plugins on posthtml, Eleventy and Vite from npm (test-only
#                dev dependencies in npm/test/plugins/, installed there by npm ci);
#   build-web/   the web app on that module, tested in headless Chromium (ctest label web);
#   build-asan/  clang with AddressSanitizer and UndefinedBehaviorSanitizer: every test again,
#                the desktop program's included (on the offscreen platform), and a smoke run of
#                every fuzz target, whose coverage the core of this build carries.
# At the end it prints how long each stage took.
#
#   scripts/test.sh            all of the above, from scratch or incrementally
#   scripts/test.sh --quick    only the Release build, incrementally, and its tests
#
# One slice of the tests runs alone by its ctest label (core, cli, gui, corpus, package, web,
# fuzz; web after scripts/build-web.sh):
#   ctest --test-dir build -L cli      ctest --test-dir build-asan -L fuzz
# and the npm package's by node:   scripts/build-npm.sh && node --test npm/test/*.test.mjs
# (its plugins': npm ci --prefix npm/test/plugins && node --test npm/test/plugins/*.test.mjs)
set -euo pipefail
cd "$(dirname "$0")/.."

quick=false
case "${1:-}" in
  --quick) quick=true ;;
  "") ;;
  *) sed -n '2,16p' "$0" >&2; exit 2 ;;
esac

jobs=$(nproc)
stages=()
started=$SECONDS
# Runs a stage and notes how long it took.
stage() {
  local name=$1 begin=$SECONDS
  shift
  echo "== $name" >&2
  "$@"
  stages+=("$(printf '%-32s %4d s' "$name" $((SECONDS - begin)))")
}
report() {
  local status=$?
  echo >&2
  printf '%s\n' "${stages[@]}" >&2
  printf '%-32s %4d s%s\n' "total" $((SECONDS - started)) \
    "$([ $status -eq 0 ] || echo "  (failed)")" >&2
}
trap report EXIT

stage "dependencies" scripts/install-deps.sh

stage "release: configure" cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
stage "release: build" cmake --build build
if $quick; then
  stage "release: tests" ctest --test-dir build --output-on-failure -j "$jobs" -LE web
  exit 0
fi

stage "wasm: module and npm package" scripts/build-npm.sh
stage "web: app" scripts/build-web.sh
# The browser tests (label web) run beside the others: most of their time is the browser's.
stage "release and web: tests" ctest --test-dir build --output-on-failure -j "$jobs"
stage "wasm: npm tests" env VEILPOST_CLI=build/src/cli/veilpost-cli \
  VEILPOST_PACKAGE=build-npm/package node --test --test-concurrency=2 npm/test/*.test.mjs

# The site builders the plugins are tested on, from the committed lock (npm's cache first);
# installed again only when the lock changed since the last install.
plugin_tests() {
  local dir=npm/test/plugins stamp=npm/test/plugins/node_modules/.veilpost-lock.json
  if ! cmp -s "$dir/package-lock.json" "$stamp"; then
    npm ci --prefix "$dir" --prefer-offline --no-audit --no-fund --loglevel=error
    cp "$dir/package-lock.json" "$stamp"
  fi
  env VEILPOST_PACKAGE=build-npm/package node --test --test-concurrency=2 "$dir"/*.test.mjs
}
stage "wasm: plugin tests" plugin_tests

stage "sanitizers: configure" env CC=clang CXX=clang++ \
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVEILPOST_BUILD_FUZZERS=ON \
  -DVEILPOST_BUILD_BENCH=OFF
stage "sanitizers: build" cmake --build build-asan
stage "sanitizers: tests and fuzzing" env ASAN_OPTIONS=detect_leaks=1 \
  UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-asan --output-on-failure -j "$jobs"
