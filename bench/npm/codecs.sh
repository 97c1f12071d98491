#!/usr/bin/env bash
# veilpost-cli encode and decode, whole process, against the in-process JavaScript encoders
# people use: he.encode (every character, decimal, no named references) on 10,000,000
# characters of "user.name<n>@example.org " (n = position mod 977), and entities.decodeHTML
# on 10 MB of "&#109;&#x61;&#105;&#108;". he and entities are installed into a temporary
# folder from npm; the outputs are checked to be the same.
# Usage: bench/npm/codecs.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
cli=$PWD/$build/src/cli/veilpost-cli
cmake --build "$build" --target veilpost-cli >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm init -y >/dev/null && npm install --silent --no-audit --no-fund he entities)
node -e '
  const fs = require("fs");
  let s = "";
  for (let i = 0; s.length < 1e7; ++i) s += `user.name${i % 977}@example.org `;
  fs.writeFileSync(process.argv[1] + "/encode.txt", s.slice(0, 1e7));
  const u = "&#109;&#x61;&#105;&#108;";
  fs.writeFileSync(process.argv[1] + "/decode.txt", u.repeat(Math.ceil(1e7 / u.length)).slice(0, 1e7));
' "$work"

# The median of 21 runs of "$@" < INPUT, in milliseconds.
median_ms() {
  local input=$1
  shift
  for _ in $(seq 21); do
    local start=$EPOCHREALTIME
    "$@" <"$input" >/dev/null
    awk "BEGIN { print ($EPOCHREALTIME - $start) * 1000 }"
  done | sort -g | sed -n 11p
}
encode=$(median_ms "$work/encode.txt" "$cli" encode --method decimal)
decode=$(median_ms "$work/decode.txt" "$cli" decode)

read -r he entities < <(cd "$work" && node -e '
  const fs = require("fs");
  const he = require("he");
  const { decodeHTML } = require("entities");
  const enc = fs.readFileSync("encode.txt", "utf8"), dec = fs.readFileSync("decode.txt", "utf8");
  const median = (f) => { const t = []; for (let i = 0; i < 5; ++i) { const s = performance.now(); f(); t.push(performance.now() - s); } return t.sort((a, b) => a - b)[2]; };
  let e, d;
  const te = median(() => { e = he.encode(enc, { encodeEverything: true, useNamedReferences: false, decimal: true }); });
  const td = median(() => { d = decodeHTML(dec); });
  fs.writeFileSync("he.out", e);
  fs.writeFileSync("entities.out", d);
  console.log(te, td);
')
"$cli" encode --method decimal <"$work/encode.txt" | head -c -1 | cmp - "$work/he.out"
"$cli" decode <"$work/decode.txt" | head -c -1 | cmp - "$work/entities.out"

printf 'encode --method decimal, 10,000,000 characters: veilpost-cli %7.1f ms, he.encode %7.1f ms: %5.1fx\n' \
  "$encode" "$he" "$(awk "BEGIN { print $he / $encode }")"
printf 'decode, 10 MB of references:                    veilpost-cli %7.1f ms, entities  %7.1f ms: %5.1fx\n' \
  "$decode" "$entities" "$(awk "BEGIN { print $entities / $decode }")"
