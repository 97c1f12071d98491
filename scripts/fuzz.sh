#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs them on seed corpora from examples/ and tests/fuzz/seeds/.
#
#   scripts/fuzz.sh smoke                    every target for its smoke run (a fixed number of
#                                            executions), as many at once as there are cores
#   scripts/fuzz.sh run TARGET [SECONDS]     one target (name without "fuzz_") for SECONDS
#                                            (default: until stopped); its corpus grows in
#                                            BUILD/corpus/TARGET and is kept between runs
#   scripts/fuzz.sh list                     the targets
#
# BUILD is build-fuzz, or the folder VEILPOST_FUZZ_BUILD names; a folder configured with
# -DVEILPOST_BUILD_FUZZERS=ON already (scripts/test.sh's build-asan) is built as it is.
# A crash or a broken property stops the target; its input is written to
# BUILD/tests/fuzz/artifacts/TARGET/ and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${VEILPOST_FUZZ_BUILD:-build-fuzz}

targets=(reference_decoders anchor_scanner link_rewrite address_pass fragment_finder
         page_load_save xml_store file_list scramble_round_trip page_audit)

build() {
  if ! grep -qs '^VEILPOST_BUILD_FUZZERS:BOOL=ON' "$build_dir/CMakeCache.txt"; then
    CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVEILPOST_BUILD_FUZZERS=ON -DVEILPOST_BUILD_GUI=OFF -DVEILPOST_BUILD_CLI=OFF \
      -DVEILPOST_BUILD_TESTS=OFF -DVEILPOST_BUILD_BENCH=OFF >/dev/null
  fi
  cmake --build "$build_dir" --target "${targets[@]/#/fuzz_}"
}

case "${1:-smoke}" in
  list)
    printf '%s\n' "${targets[@]}"
    ;;
  smoke)
    build
    ctest --test-dir "$build_dir" -L '^fuzz$' -j "$(nproc)" --output-on-failure
    ;;
  run)
    target=${2:?which target? scripts/fuzz.sh list}
    build
    corpus="$build_dir/corpus/$target"
    [ -d "$corpus" ] || tests/fuzz/seed.sh "$target" "$corpus"
    artifacts="$build_dir/tests/fuzz/artifacts/$target"
    mkdir -p "$artifacts"
    echo "== fuzz_$target (${3:-0}s)" >&2
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "$build_dir/tests/fuzz/fuzz_$target" -max_total_time="${3:-0}" -timeout=10 \
      -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 -artifact_prefix="$artifacts/" \
      "$corpus"
    ;;
  *)
    sed -n '2,17p' "$0" >&2
    exit 2
    ;;
esac
