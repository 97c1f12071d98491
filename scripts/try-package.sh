#!/usr/bin/env bash
# Tries the Debian package on this machine as a user would: installs it with apt, runs
# veilpost-cli on a copy of the sample site, starts veilpost from its desktop entry on a virtual
# screen (Xvfb with openbox) and saves a screenshot, then purges the package and checks that none
# of its files is left. Changes the system's packages (runs apt with sudo when not root); the
# programs run with a throwaway home folder.
#
#   scripts/try-package.sh [SHOTS_DIR]     (default: a new temporary folder)
set -euo pipefail
cd "$(dirname "$0")/.."
shots=${1:-$(mktemp -d)}
mkdir -p "$shots"
shots=$(cd "$shots" && pwd)
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

debs=(build/package/veilpost_*.deb)
if [ ! -f "${debs[0]}" ]; then
    (cd build && cpack -G DEB >/dev/null)
    debs=(build/package/veilpost_*.deb)
fi
deb=$(pwd)/${debs[-1]}
if dpkg-query -W -f='${Status}' veilpost 2>/dev/null | grep -q 'install ok installed'; then
    echo "veilpost is installed already; remove it first (sudo apt purge veilpost)" >&2
    exit 1
fi

echo "== Installing $deb"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" \
    >"$shots/apt-install.log"
dpkg -L veilpost >"$shots/installed-files.txt"
echo "$(grep -c . "$shots/installed-files.txt") paths installed (list in $shots/installed-files.txt)"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

home=$(mktemp -d)
xvfb=""
wm=""
program=""
cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null || true
    [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$home"
}
trap cleanup EXIT
echo "== veilpost-cli, as installed"
command -v veilpost-cli
HOME=$home veilpost-cli --version
site=$home/site
cp -r examples "$site"
if HOME=$home veilpost-cli scramble --seed 1 --quiet "$site"; then
    echo "scramble: exit 0"
else
    fail "scramble of the sample site"
fi
if HOME=$home veilpost-cli check --quiet "$site"; then
    echo "check after scramble: exit 0"
else
    fail "check found addresses after a scramble"
fi
man -w veilpost veilpost-cli || fail "man does not find the pages"
bash -c 'source /usr/share/bash-completion/bash_completion
         _completion_loader veilpost-cli; complete -p veilpost-cli' ||
    fail "bash-completion does not load the completion"

echo "== veilpost, started from its desktop entry on a virtual screen"
display=""
for number in $(seq 90 130); do
    if [ ! -e "/tmp/.X11-unix/X$number" ] && [ ! -e "/tmp/.X$number-lock" ]; then
        display=:$number
        break
    fi
done
[ -n "$display" ] || { echo "no free display number" >&2; exit 1; }
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >"$shots/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 50); do
    DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done
DISPLAY=$display HOME=$home openbox >"$shots/openbox.log" 2>&1 &
wm=$!
sleep 1
DISPLAY=$display HOME=$home LANGUAGE=en dex /usr/share/applications/veilpost.desktop \
    >"$shots/veilpost.log" 2>&1 || fail "dex could not start the desktop entry"
if window=$(DISPLAY=$display timeout 20 xdotool search --sync --onlyvisible --name 'Veilpost'); then
    window=$(head -1 <<<"$window")
    program=$(DISPLAY=$display xdotool getwindowpid "$window")
    echo "window $window of process $program: $(tr '\0' ' ' </proc/"$program"/cmdline)"
    sleep 2
    DISPLAY=$display import -window root "$shots/installed-veilpost.png"
    echo "screenshot: $shots/installed-veilpost.png"
    kill "$program"
    program=""
else
    fail "no veilpost window within 20 seconds"
fi
echo "left in the throwaway home folder by the programs (the user's, not the package's):"
(cd "$home" && find . -path ./site -prune -o -type f -print | sort | sed 's/^/  /')

echo "== Purging"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq veilpost >"$shots/apt-purge.log"
dpkg-query -W -f='${Status}' veilpost 2>/dev/null | grep -q 'installed' &&
    fail "dpkg still lists veilpost"
left=0
while read -r path; do
    if [ -f "$path" ] || [ -L "$path" ]; then
        fail "left behind: $path"
        left=$((left + 1))
    fi
done <"$shots/installed-files.txt"
for folder in /usr/share/veilpost /usr/share/doc/veilpost; do
    [ -e "$folder" ] && fail "left behind: $folder"
done
echo "files of the package left: $left"
ls /usr/share/mime/application/x-veilpost-file-list.xml 2>/dev/null &&
    fail "the MIME database still knows the file-list type"

[ $failures -eq 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "package tried: installed, both programs ran, purged without leftovers"
