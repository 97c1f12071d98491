#!/usr/bin/env bash
# One smoke run of a fuzz target: a fresh corpus from its seeds, then libFuzzer with the given
# limit (-runs=N or -max_total_time=S). A crash or a broken property fails; its input is kept in
# ARTIFACTS, and the end of the fuzzer's log is shown.
#
#   smoke.sh BINARY TARGET ARTIFACTS LIMIT
#
# The corpus and the targets' scratch files go to memory (/dev/shm) where there is one: what is
# checked does not depend on the disk, and file_list and xml_store run three times as fast.
set -euo pipefail
binary=$1 target=$2 artifacts=$3 limit=$4
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$(dirname "$0")/seed.sh" "$target" "$work/corpus"
mkdir -p "$artifacts"
if "$binary" "$limit" -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$work/corpus" 2>"$work/log"; then
  grep -E '^stat::number_of_executed_units|^Done' "$work/log" || true
else
  tail -n 60 "$work/log"
  echo "fuzz_$target failed; the input is in $artifacts/"
  exit 1
fi
