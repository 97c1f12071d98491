#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once as released,
# once more with AddressSanitizer and UndefinedBehaviorSanitizer, the desktop program's tests
# included (on the offscreen platform), then a short run of every fuzz target (20 s each, clang).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
ctest --test-dir build --output-on-failure

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVEILPOST_SANITIZE=ON \
      -DVEILPOST_BUILD_BENCH=OFF
cmake --build build-sanitize
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure

scripts/fuzz.sh smoke 20
