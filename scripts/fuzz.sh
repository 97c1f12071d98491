#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz and runs them on seed corpora from examples/ and
# tests/fuzz/seeds/.
#
#   scripts/fuzz.sh smoke [SECONDS]          every target for SECONDS (default 20), fresh corpus
#   scripts/fuzz.sh run TARGET [SECONDS]     one target (name without "fuzz_") for SECONDS
#                                            (default: until stopped); its corpus grows in
#                                            build-fuzz/corpus/TARGET and is kept between runs
#   scripts/fuzz.sh list                     the targets
#
# A crash or a broken property stops the target; its input is written to
# build-fuzz/artifacts/TARGET/ and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(reference_decoders anchor_scanner link_rewrite address_pass fragment_finder
         page_load_save xml_store file_list scramble_round_trip)

build() {
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVEILPOST_BUILD_FUZZERS=ON -DVEILPOST_BUILD_GUI=OFF -DVEILPOST_BUILD_CLI=OFF \
    -DVEILPOST_BUILD_TESTS=OFF -DVEILPOST_BUILD_BENCH=OFF >/dev/null
  cmake --build build-fuzz
}

# Fills folder $2 with the seeds of target $1: its own seeds, and the sample site's pages for
# the targets that read pages.
seed() {
  local target=$1 folder=$2
  mkdir -p "$folder"
  if [ -d "tests/fuzz/seeds/$target" ]; then cp tests/fuzz/seeds/"$target"/* "$folder"/; fi
  case "$target" in
    xml_store|file_list) ;;
    *) find examples -type f \( -name '*.htm' -o -name '*.html' \) \
         -exec sh -c 'cp "$1" "$2/$(echo "$1" | tr / _)"' _ {} "$folder" \; ;;
  esac
}

# Runs target $1 for $2 seconds (0: without end) on corpus folder $3.
fuzz() {
  local target=$1 seconds=$2 corpus=$3
  local artifacts="build-fuzz/artifacts/$target"
  mkdir -p "$artifacts"
  echo "== fuzz_$target (${seconds}s)" >&2
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "build-fuzz/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$corpus" 2> "build-fuzz/fuzz_$target.log" || {
    tail -n 60 "build-fuzz/fuzz_$target.log" >&2
    echo "fuzz_$target failed; the input is in $artifacts/" >&2
    return 1
  }
  grep -E '^stat::number_of_executed_units|^Done' "build-fuzz/fuzz_$target.log" >&2 || true
}

case "${1:-smoke}" in
  list)
    printf '%s\n' "${targets[@]}"
    ;;
  smoke)
    seconds=${2:-20}
    # Findings that are reported and being mended elsewhere do not fail the smoke run
    # (tests/fuzz/README.md); a long run still stops on them.
    export VEILPOST_FUZZ_KNOWN=tolerate
    build
    failed=0
    for target in "${targets[@]}"; do
      corpus=$(mktemp -d)
      seed "$target" "$corpus"
      fuzz "$target" "$seconds" "$corpus" || failed=1
      rm -rf "$corpus"
    done
    exit $failed
    ;;
  run)
    target=${2:?which target? scripts/fuzz.sh list}
    build
    corpus="build-fuzz/corpus/$target"
    [ -d "$corpus" ] || seed "$target" "$corpus"
    fuzz "$target" "${3:-0}" "$corpus"
    ;;
  *)
    sed -n '2,14p' "$0" >&2
    exit 2
    ;;
esac
