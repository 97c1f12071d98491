#!/usr/bin/env bash
# Veilpost beside posthtml-obfuscate on the generated site of bench/site/run.sh (2,000 pages of
# about 40 KB, 30 links and 5 plain-text addresses each): the time each takes to rewrite a fresh
# copy of the site (the median, fastest and slowest of ROUNDS rounds, the order of the tools
# turning each round), and what each leaves readable in the page source:
#   posthtml-cli + posthtml-obfuscate   the competitor as its README runs it (includeMailto on)
#   posthtml API + posthtml-obfuscate   the same in one node process, as a build script runs it
#   posthtml API + veilpost/posthtml    this package's posthtml plugin in that same script
#   veilpost-cli scramble               the native tool, --targets both, default --jobs
#   npm scramblePage                    node: read each page, scramblePage, write it
# With VEILPOST_INSTALLED=DIR, a folder where the packages are installed (npm install
# veilpost-*.tgz), each tool is also started the two ways a build starts it:
#   npx posthtml ... / npx veilpost ... npx --offline from the folder (npm's start counts)
#   .bin/posthtml ... / .bin/veilpost   node_modules/.bin, as an npm script runs it
# Veilpost runs with --targets both and seed 1. The competitor's packages are installed by npm
# into a temporary folder, removed at the end; nothing of it is kept.
# Usage: bench/npm/posthtml-compare.sh [BUILD_DIR] [PAGES] [ROUNDS]
# Needs build/'s veilpost-cli and the package (scripts/build-npm.sh; VEILPOST_PACKAGE to choose).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
pages=${2:-2000}
rounds=${3:-3}
package=$(realpath "${VEILPOST_PACKAGE:-build-npm/package}")
[ -f "$package/posthtml.js" ] || { echo "no package in $package: run scripts/build-npm.sh" >&2; exit 2; }
cmake --build "$build" --target veilpost-cli veilpost_make_site >/dev/null
cli=$(realpath "$build/src/cli/veilpost-cli")
bench=$(realpath bench/npm)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/veilpost_make_site" "$work/site" "$pages"

echo "installing posthtml-cli and posthtml-obfuscate into $work/competitor" >&2
mkdir "$work/competitor"
echo '{"private": true}' >"$work/competitor/package.json"
npm install --prefix "$work/competitor" --prefer-offline --no-audit --no-fund --loglevel=error \
  posthtml-cli@0.10.0 posthtml-obfuscate@0.1.5 posthtml@0.16.7 >/dev/null
modules="$work/competitor/node_modules"

names=(posthtml-cli api-obfuscate api-veilpost veilpost-cli npm-api)
labels=("posthtml-cli + posthtml-obfuscate" "posthtml API + posthtml-obfuscate"
        "posthtml API + veilpost/posthtml" "veilpost-cli scramble" "npm scramblePage (node)")
installed=""
if [ -n "${VEILPOST_INSTALLED:-}" ]; then
  installed=$(realpath "$VEILPOST_INSTALLED")
  names+=(npx-posthtml npx bin)
  labels+=("npx posthtml + posthtml-obfuscate" "npx veilpost scramble" ".bin/veilpost scramble")
fi
obfuscate='{"includeMailto": true}'
veilpost='{"targets": "both", "seed": 1}'

# Rewrites the copy in $work/$1 (posthtml-cli writes to $work/$1-out, then moved in its place;
# it takes a relative pattern only, and an output name with a dot for a file).
run_tool() {
  local dir="$work/$1"
  case $1 in
    posthtml-cli)
      (cd "$work" && "$modules/.bin/posthtml" "$1/*.html" -o "$1-out" -u posthtml-obfuscate \
        --posthtml-obfuscate.includeMailto true) ;;
    api-obfuscate) node "$bench/posthtml-with-plugin.mjs" "$modules" posthtml-obfuscate "$dir" "$obfuscate" ;;
    api-veilpost) node "$bench/posthtml-with-plugin.mjs" "$modules" "$package/posthtml.js" "$dir" "$veilpost" ;;
    veilpost-cli) "$cli" scramble --quiet --targets both --seed 1 "$dir" ;;
    npm-api) node "$bench/scramble-folder.mjs" "$package" "$dir" "$veilpost" ;;
    npx-posthtml)
      (cd "$work" && npx --offline --prefix "$work/competitor" posthtml "$1/*.html" -o "$1-out" \
        -u posthtml-obfuscate --posthtml-obfuscate.includeMailto true) ;;
    npx) (cd "$installed" && npx --offline veilpost scramble --quiet --targets both --seed 1 "$dir") ;;
    bin) "$installed/node_modules/.bin/veilpost" scramble --quiet --targets both --seed 1 "$dir" ;;
  esac
}
seconds() { local start=$EPOCHREALTIME; "$@" >/dev/null; local end=$EPOCHREALTIME; awk "BEGIN { print $end - $start }"; }

for name in "${names[@]}"; do : >"$work/$name.times"; done
count=${#names[@]}
for round in $(seq 1 "$rounds"); do
  for i in $(seq 0 $((count - 1))); do
    name=${names[$(((i + round) % count))]}
    rm -rf "$work/$name" "$work/$name-out"
    cp -r "$work/site" "$work/$name" && sync
    seconds run_tool "$name" >>"$work/$name.times"
    if [ -d "$work/$name-out" ]; then rm -rf "$work/$name" && mv "$work/$name-out" "$work/$name"; fi
  done
  echo "round $round of $rounds done" >&2
done

stats() { sort -n "$1" | awk '{ t[NR] = $1 } END { printf "%7.3f s  (%6.3f .. %6.3f)", (NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2), t[1], t[NR] }'; }
# What a harvester reading the source finds in the last round's pages: veilpost-cli audit's
# findings (e-mail addresses and "mailto:"), then by simple patterns: e-mail addresses,
# "mailto:", and link targets starting http:// and https:// in readable form (--targets both
# takes http:// links; https:// ones only with --https).
readable() {
  local dir=$1 audit
  audit=$("$cli" audit --report json --quiet "$dir" |
    node -e 'let t = ""; process.stdin.on("data", (d) => t += d).on("end", () => console.log(JSON.parse(t).findings.length))' || true)
  printf '%7d %8d %8d %8d %8d' "$audit" \
    "$(cat "$dir"/*.html | grep -oE '[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,}' | wc -l)" \
    "$(cat "$dir"/*.html | grep -o 'mailto:' | wc -l)" \
    "$(cat "$dir"/*.html | grep -o 'href="http://' | wc -l)" \
    "$(cat "$dir"/*.html | grep -o 'href="https://' | wc -l)"
}

bytes=$(du -sb "$work/site" | cut -f1)
printf 'site: %d pages, %.1f MB; %d rounds (median, fastest .. slowest); %d cores\n' \
  "$pages" "$(awk "BEGIN { print $bytes / 1e6 }")" "$rounds" "$(nproc)"
printf '%-36s %-28s %7s %8s %8s %8s %8s\n' "" "time" "audit" "e-mail" "mailto:" "http://" "https://"
printf '%-36s %-28s %s\n' "the site as generated" "" "$(readable "$work/site")"
for i in $(seq 0 $((count - 1))); do
  printf '%-36s %-28s %s\n' "${labels[$i]}" "$(stats "$work/${names[$i]}.times")" "$(readable "$work/${names[$i]}")"
done
# The same options and seed give the same pages.
for name in npm-api npx bin; do
  [ -d "$work/$name" ] || continue
  same=no
  diff -rq "$work/veilpost-cli" "$work/$name" >/dev/null && same=yes
  printf '%s pages equal veilpost-cli'"'"'s: %s\n' "$name" "$same"
done
