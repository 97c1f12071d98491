#!/usr/bin/env bash
# Times the scramble of two veilpost-cli programs side by side on one generated site (see
# run.sh): each round copies the site afresh for each program, in alternating order, so that
# both see the same machine load. Prints the median, fastest and slowest of the rounds for
# cp -r + sync (the floor for a durable write) and for each program.
# Usage: bench/site/compare.sh BASE_CLI [BUILD_DIR] [PAGES] [ROUNDS]
#   BASE_CLI: the veilpost-cli to compare with (say, one built from another commit)
set -euo pipefail
cd "$(dirname "$0")/../.."
base=$(realpath "$1")
build=${2:-build}
pages=${3:-2000}
rounds=${4:-7}
cmake --build "$build" --target veilpost-cli veilpost_make_site >/dev/null
cli="$build/src/cli/veilpost-cli"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/veilpost_make_site" "$work/site" "$pages"

seconds() { local start=$EPOCHREALTIME; "$@" >/dev/null; local end=$EPOCHREALTIME; awk "BEGIN { print $end - $start }"; }
scramble() { rm -rf "$work/copy" && cp -r "$work/site" "$work/copy" && sync && seconds "$1" scramble --quiet --targets both --seed 1 "$work/copy"; }

: >"$work/durable" && : >"$work/base" && : >"$work/this"
for round in $(seq 1 "$rounds"); do
    rm -rf "$work/copy" && sync
    seconds sh -c 'cp -r "$1" "$2" && sync' _ "$work/site" "$work/copy" >>"$work/durable"
    if ((round % 2)); then
        scramble "$base" >>"$work/base"
        scramble "$cli" >>"$work/this"
    else
        scramble "$cli" >>"$work/this"
        scramble "$base" >>"$work/base"
    fi
done

stats() { sort -n "$1" | awk '{ t[NR] = $1 } END { printf "median %6.3f s  (fastest %6.3f, slowest %6.3f)\n", (NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2), t[1], t[NR] }'; }
printf 'site: %d pages, %d rounds\n' "$pages" "$rounds"
printf 'cp -r + sync:  %s\n' "$(stats "$work/durable")"
printf 'base:          %s   %s\n' "$(stats "$work/base")" "$base"
printf 'this build:    %s   %s\n' "$(stats "$work/this")" "$(realpath "$cli")"
