#!/usr/bin/env bash
# Whole-site benchmark: generates a site of 2,000 pages of about 40 KB (30 links and 5
# plain-text addresses each), then times copying it with cp -r, with cp -r followed by sync
# (the floor for a durable write), and scrambling the copy with veilpost-cli.
# Usage: bench/site/run.sh [BUILD_DIR] [PAGES] [JOBS] [ROUNDS] (JOBS: --jobs of the runs, by
# default the tool's own default, the number of cores; ROUNDS: 5 by default)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
pages=${2:-2000}
rounds=${4:-5}
jobs=()
[ -n "${3:-}" ] && jobs=(--jobs "$3")
cmake --build "$build" --target veilpost-cli veilpost_make_site >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/veilpost_make_site" "$work/site" "$pages"
bytes=$(du -sb "$work/site" | cut -f1)

calc() { awk "BEGIN { print $* }"; }
# The seconds "$@" takes (EPOCHREALTIME: no fork of a timer in the measurement).
seconds() { local start=$EPOCHREALTIME; "$@" >/dev/null; local end=$EPOCHREALTIME; calc "$end - $start"; }

sync
copy=$(seconds cp -r "$work/site" "$work/copy0")
rm -rf "$work/copy0"
durable=$(seconds sh -c 'cp -r "$1" "$2" && sync' _ "$work/site" "$work/durable")
rm -rf "$work/durable"
# The floor of any durable in-place rewrite (read, write a temporary, sync once per 256 files,
# rename), where its source lies beside the project; then the floor and the scramble on fresh
# copies, side by side, ROUNDS times: their medians.
have_floor=false
floor_source=../shared/bench/durable-rewrite.c
[ -f "$floor_source" ] && cc -O2 -o "$work/durable-rewrite" "$floor_source" 2>/dev/null && have_floor=true
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
floors=() scrambles=()
for ((round = 0; round < rounds; ++round)); do
  if $have_floor; then
    rm -rf "$work/floor"
    cp -r "$work/site" "$work/floor"
    sync
    floors+=("$(seconds "$work/durable-rewrite" "$work/floor")")
  fi
  rm -rf "$work/copy"
  cp -r "$work/site" "$work/copy"
  sync
  scrambles+=("$(seconds "$build/src/cli/veilpost-cli" scramble --quiet --targets both --seed 1 "${jobs[@]}" "$work/copy")")
done
scramble=$(median "${scrambles[@]}")
floor=""
$have_floor && floor=$(median "${floors[@]}")
dry=$(seconds "$build/src/cli/veilpost-cli" scramble --quiet --dry-run --targets both "${jobs[@]}" "$work/site")

mb=$(calc "$bytes / 1000000")
printf 'site: %d pages, %.1f MB, jobs: %s\n' "$pages" "$mb" "${3:-default ($(nproc) cores)}"
printf 'cp -r:                %6.3f s\n' "$copy"
printf 'cp -r + sync:         %6.3f s\n' "$durable"
printf 'scramble (writes):    %6.3f s  %7.0f pages/s  %6.1f MB/s  %4.1fx the copy  %4.1fx copy + sync\n' \
  "$scramble" "$(calc "$pages / $scramble")" "$(calc "$mb / $scramble")" "$(calc "$scramble / $copy")" \
  "$(calc "$scramble / $durable")"
[ -n "$floor" ] &&
  printf 'durable-rewrite floor: %6.3f s  scramble is %4.2fx the floor (medians of %d rounds)\n' \
    "$floor" "$(calc "$scramble / $floor")" "$rounds"
printf 'scramble --dry-run:   %6.3f s  %7.0f pages/s  %6.1f MB/s  %4.1fx copy + sync\n' \
  "$dry" "$(calc "$pages / $dry")" "$(calc "$mb / $dry")" "$(calc "$dry / $durable")"
