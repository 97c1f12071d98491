#!/usr/bin/env bash
# Race probe: nothing lost, even against another writer. Generates a site, then TRIES times
#  - runs two scrambles with different seeds on a fresh copy at once: no page may be written by
#    both, every page must be written by one of them, and a page one run failed must be one the
#    other wrote;
#  - runs a scramble while a writer appends numbered comments to pages drawn at random, for as
#    long as the run lasts: every comment must be in its page at the end.
# Prints the counts of each try and the totals.
# Usage: bench/race/run.sh [BUILD_DIR] [PAGES] [TRIES]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
pages=${2:-3000}
tries=${3:-10}
cmake --build "$build" --target veilpost-cli veilpost_make_site >/dev/null
cli="$build/src/cli/veilpost-cli"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/veilpost_make_site" "$work/template" "$pages"

# The "written" and "failed" paths of a JSON report, one per line, prefixed by the list's name.
lists() {
    python3 -c '
import json, sys
report = json.load(open(sys.argv[1]))
for path in report["written"]: print("written", path)
for failed in report["failed"]: print("failed", failed["path"], failed["error"])' "$1"
}

both_total=0 unwritten_total=0 unexplained_total=0 lost_total=0 kept_total=0 changed_total=0
appends_total=0
for try in $(seq 1 "$tries"); do
    rm -rf "$work/site" && cp -r "$work/template" "$work/site"
    "$cli" scramble --targets both --seed 1 --report json "$work/site" >"$work/a.json" 2>/dev/null &
    a=$!
    "$cli" scramble --targets both --seed 2 --report json "$work/site" >"$work/b.json" 2>/dev/null &
    b=$!
    wait $a || true
    wait $b || true
    lists "$work/a.json" >"$work/a.txt"
    lists "$work/b.json" >"$work/b.txt"
    awk '$1 == "written" { print $2 }' "$work/a.txt" | sort >"$work/a.written"
    awk '$1 == "written" { print $2 }' "$work/b.txt" | sort >"$work/b.written"
    awk '$1 == "failed" { print $2 }' "$work/a.txt" | sort >"$work/a.failed"
    awk '$1 == "failed" { print $2 }' "$work/b.txt" | sort >"$work/b.failed"
    both=$(comm -12 "$work/a.written" "$work/b.written" | wc -l)
    written=$(sort -u "$work/a.written" "$work/b.written" | wc -l)
    unwritten=$((pages - written))
    # A page may only fail because the other run wrote it.
    unexplained=$(( $(comm -23 "$work/a.failed" "$work/b.written" | wc -l) + \
                    $(comm -23 "$work/b.failed" "$work/a.written" | wc -l) ))
    changed=$(( $(wc -l <"$work/a.failed") + $(wc -l <"$work/b.failed") ))

    rm -rf "$work/site" && cp -r "$work/template" "$work/site"
    "$cli" scramble --targets both --report json "$work/site" >"$work/w.json" 2>/dev/null &
    run=$!
    # Appends "<!--wN-->", N counting up, to a page drawn at random every few hundred
    # microseconds while the run lasts; then checks that every page holds every comment
    # appended to it, and prints how many are missing and how many were appended.
    read -r lost appends < <(python3 - "$work/site" "$run" <<'PY'
import os, random, re, sys, time
folder, run = sys.argv[1], int(sys.argv[2])
pages = sorted(os.path.join(folder, name) for name in os.listdir(folder) if name.endswith(".html"))
def running():
    try:
        return open(f"/proc/{run}/stat").read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False
appended = {page: set() for page in pages}
count = 0
while running():
    count += 1
    page = random.choice(pages)
    fd = os.open(page, os.O_WRONLY | os.O_APPEND)
    os.write(fd, f"<!--w{count}-->".encode())
    os.close(fd)
    appended[page].add(str(count).encode())
    time.sleep(0.0002)
lost = sum(len(marks - set(re.findall(rb"<!--w([0-9]+)-->", open(page, "rb").read())))
           for page, marks in appended.items())
print(lost, count)
PY
)
    wait $run || true
    kept=$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["failed"]))' "$work/w.json")

    printf 'try %3d: two runs: %4d written by both, %4d by neither, %4d failed (changed by the other run), %d failed otherwise; run and writer: %5d appends, %d lost, %4d pages failed as changed\n' \
        "$try" "$both" "$unwritten" "$changed" "$unexplained" "$appends" "$lost" "$kept"
    both_total=$((both_total + both)) unwritten_total=$((unwritten_total + unwritten))
    unexplained_total=$((unexplained_total + unexplained)) changed_total=$((changed_total + changed))
    lost_total=$((lost_total + lost)) kept_total=$((kept_total + kept))
    appends_total=$((appends_total + appends))
done
printf 'total over %d tries of %d pages: two runs: %d written by both, %d by neither, %d failed as changed by the other, %d failed otherwise; run and writer: %d appends, %d lost, %d pages failed as changed\n' \
    "$tries" "$pages" "$both_total" "$unwritten_total" "$changed_total" "$unexplained_total" \
    "$appends_total" "$lost_total" "$kept_total"
