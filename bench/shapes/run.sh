#!/usr/bin/env bash
# Times `veilpost-cli scramble --targets both` on one page of every shape of bench/PageShapes.h
# (median of ROUNDS runs, each on a fresh copy) and reports its peak memory; then encode and
# decode of 10 MB and 100 MB. Usage: bench/shapes/run.sh [BUILD_DIR] [ROUNDS]
# (VEILPOST_CLI=path times another build of the tool on the same pages.) Where node and the
# Debian packages node-he and node-entities are installed, he.encode and entities.decodeHTML
# are timed on the same 10 MB for comparison.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
rounds=${2:-5}
cmake --build "$build" --target veilpost-cli veilpost_make_shapes >/dev/null
cli=${VEILPOST_CLI:-$build/src/cli/veilpost-cli}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/veilpost_make_shapes" "$work/shapes"

# Runs "$@" and prints "seconds peak-kilobytes": the seconds of a run on its own (to the
# millisecond, process start included, no fork of a timer), the peak of a second run under
# /usr/bin/time. Standard input is read from file $INPUT (default: none).
measure() {
    local start end
    start=$EPOCHREALTIME
    "$@" <"${INPUT:-/dev/null}" >/dev/null 2>"$work/err" || {
        cat "$work/err" >&2
        return 1
    }
    end=$EPOCHREALTIME
    [ -n "${RESTORE:-}" ] && cp "$RESTORE" "$work/page.html"
    /usr/bin/time -f '%M' -o "$work/time" "$@" <"${INPUT:-/dev/null}" >/dev/null 2>&1
    echo "$(awk "BEGIN { printf \"%.3f\", $end - $start }") $(cat "$work/time")"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '%-22s %9s %10s %9s\n' page size seconds 'peak MB'
for page in "$work"/shapes/*.html; do
    name=$(basename "$page")
    times=()
    peak=0
    for ((r = 0; r < rounds; r++)); do
        cp "$page" "$work/page.html"
        read -r seconds kb < <(RESTORE=$page measure "$cli" scramble --quiet --targets both --seed 1 "$work/page.html")
        times+=("$seconds")
        ((kb > peak)) && peak=$kb
    done
    printf '%-22s %8.2fM %10s %9.1f\n' "$name" "$(awk "BEGIN { print $(stat -c %s "$page") / 1e6 }")" \
        "$(printf '%s\n' "${times[@]}" | median)" "$(awk "BEGIN { print $peak / 1024 }")"
done

# The codec on long input: 10 MB and 100 MB of text, and the references of 10 MB.
head -c 10000000 "$work/shapes/density-10m.html" >"$work/text10"
for ((i = 0; i < 10; i++)); do cat "$work/text10"; done >"$work/text100"
"$cli" encode --method mixed --seed 1 <"$work/text10" >"$work/refs10"
for input in text10 text100; do
    read -r seconds kb < <(INPUT=$work/$input measure "$cli" encode --method mixed --seed 1)
    printf '%-22s %8.2fM %10s %9.1f\n' "encode $input" "$(awk "BEGIN { print $(stat -c %s "$work/$input") / 1e6 }")" \
        "$seconds" "$(awk "BEGIN { print $kb / 1024 }")"
done
"$cli" encode --method mixed --seed 1 <"$work/text100" >"$work/refs100"
for input in refs10 refs100; do
    read -r seconds kb < <(INPUT=$work/$input measure "$cli" decode)
    printf '%-22s %8.2fM %10s %9.1f\n' "decode $input" "$(awk "BEGIN { print $(stat -c %s "$work/$input") / 1e6 }")" \
        "$seconds" "$(awk "BEGIN { print $kb / 1024 }")"
done

# The JavaScript codecs on the same input, where they are installed.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
if command -v node >/dev/null && node -e 'require("he"); require("entities")' 2>/dev/null; then
    js=bench/shapes/js-codecs.js
    printf '%-22s %8.2fM %10s\n' "he.encode text10" "$(awk "BEGIN { print $(stat -c %s "$work/text10") / 1e6 }")" \
        "$(node "$js" encode "$work/text10")"
    printf '%-22s %8.2fM %10s\n' "entities.decode refs10" "$(awk "BEGIN { print $(stat -c %s "$work/refs10") / 1e6 }")" \
        "$(node "$js" decode "$work/refs10")"
else
    echo "(node with he and entities not found: apt install node-he node-entities to compare)"
fi
