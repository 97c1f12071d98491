#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, skipping what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-translations-l10n libpugixml-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  # The WebAssembly module and the npm package (scripts/build-npm.sh), tested under node.
  emscripten nodejs
  # The web app's tests (web/test) drive Debian's Chromium, headless.
  chromium
  xvfb xauth
  # The Debian package and its checks: dpkg-shlibdeps, icons from the SVG, AppStream and
  # desktop-entry validation, man pages, completion.
  dpkg-dev librsvg2-bin appstream desktop-file-utils man-db groff-base bash-completion
  # Trying the installed package on a virtual desktop (scripts/try-package.sh).
  openbox dex xdotool x11-utils imagemagick
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# npm comes with nodesource's nodejs, and as a package of its own with Debian's.
command -v npm >/dev/null || missing+=(npm)
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
