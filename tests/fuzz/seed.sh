#!/usr/bin/env bash
# Fills FOLDER with the seeds of fuzz target TARGET: its own seeds from tests/fuzz/seeds/TARGET/,
# and the sample site's pages for the targets that read pages.
#
#   seed.sh TARGET FOLDER
set -euo pipefail
target=$1 folder=$2
root="$(cd "$(dirname "$0")/../.." && pwd)"
mkdir -p "$folder"
if [ -d "$root/tests/fuzz/seeds/$target" ]; then cp "$root/tests/fuzz/seeds/$target"/* "$folder"/; fi
case "$target" in
  xml_store|file_list) ;;
  *) (cd "$root" && find examples -type f \( -name '*.htm' -o -name '*.html' \) \
        -exec sh -c 'cp "$1" "$2/$(echo "$1" | tr / _)"' _ {} "$folder" \;) ;;
esac
