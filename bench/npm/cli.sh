#!/usr/bin/env bash
# npx veilpost against the native veilpost-cli on the whole-site benchmark's site: each scrambles
# a fresh copy of the same 2,000 pages (--targets both, the same seed; the pages come out the
# same, which the script checks), five times, alternating; the medians and their ratio.
# Usage: bench/npm/cli.sh [BUILD_DIR] [PACKAGE_DIR] [PAGES] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
package=${2:-build-npm/package}
pages=${3:-2000}
runs=${4:-5}
cmake --build "$build" --target veilpost-cli veilpost_make_site >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/veilpost_make_site" "$work/site" "$pages" >/dev/null

calc() { awk "BEGIN { print $* }"; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# Seconds a scramble of a fresh copy takes with the command "$@".
scramble() {
  rm -rf "$work/copy"
  cp -r "$work/site" "$work/copy"
  sync
  local start=$EPOCHREALTIME
  "$@" scramble --quiet --targets both --seed 1 "$work/copy"
  local end=$EPOCHREALTIME
  calc "$end - $start"
}

native=() npx=() dry_native=() dry_npx=()
for ((i = 0; i < runs; ++i)); do
  native+=("$(scramble "$build/src/cli/veilpost-cli")")
  mv "$work/copy" "$work/native"
  npx+=("$(scramble node "$package/cli.js")")
  diff -rq "$work/native" "$work/copy" >/dev/null || { echo "the pages differ" >&2; exit 1; }
  rm -rf "$work/native"
  start=$EPOCHREALTIME
  "$build/src/cli/veilpost-cli" scramble --quiet --dry-run --targets both "$work/site"
  dry_native+=("$(calc "$EPOCHREALTIME - $start")")
  start=$EPOCHREALTIME
  node "$package/cli.js" scramble --quiet --dry-run --targets both "$work/site"
  dry_npx+=("$(calc "$EPOCHREALTIME - $start")")
done
start=$EPOCHREALTIME
node "$package/cli.js" --help >/dev/null
help=$(calc "$EPOCHREALTIME - $start")

n=$(median "${native[@]}") x=$(median "${npx[@]}")
dn=$(median "${dry_native[@]}") dx=$(median "${dry_npx[@]}")
printf 'site: %d pages, %.1f MB; medians of %d runs\n' "$pages" \
  "$(calc "$(du -sb "$work/site" | cut -f1) / 1000000")" "$runs"
printf 'scramble            native %6.3f s   npx veilpost %6.3f s   %4.2fx\n' "$n" "$x" "$(calc "$x / $n")"
printf 'scramble --dry-run  native %6.3f s   npx veilpost %6.3f s   %4.2fx\n' "$dn" "$dx" "$(calc "$dx / $dn")"
printf 'npx veilpost --help %6.3f s (node start, module load)\n' "$help"
