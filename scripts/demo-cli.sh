#!/usr/bin/env bash
# Shows the command-line tool on a copy of the sample site: a dry run with its report, a real
# scramble, and the check that passes afterwards. Run scripts/run.sh (or a build) first.
set -euo pipefail
cd "$(dirname "$0")/.."
cli=build/src/cli/veilpost-cli
[ -x "$cli" ] || cmake --build build --target veilpost-cli >/dev/null
site=$(mktemp -d)/site
cp -r examples "$site"

echo "== Sample site copied to $site"
echo "== Dry run (nothing is written), every finding as TSV:"
"$cli" scramble --dry-run --report tsv "$site" | cut -c1-150
echo
echo "== Real scramble of the copy:"
"$cli" scramble --seed 1 "$site"
echo
echo "== Check (exit code 0 means no readable address is left):"
"$cli" check "$site" && echo "check passed"
echo
echo "== A scrambled link in $site/index.html:"
grep -o 'href="&#[^"]*"' "$site/index.html" | head -1 | cut -c1-150
