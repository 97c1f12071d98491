#!/usr/bin/env bash
# Builds the Debian package from a finished build folder, unpacks it with dpkg -x and checks it
# the way a Debian desktop reads it: every file in its freedesktop or Debian place and nothing
# else, shlibdeps at work, the desktop entry, AppStream data, manual pages and completion valid,
# and one version everywhere.
#
#   check-package.sh BUILD_DIR SOURCE_DIR SCRATCH_DIR PROJECT_VERSION VERSION_TEXT APPSTREAM_ID
set -euo pipefail
build=$1 source=$2 scratch=$3 version=$4 version_text=$5 appstream_id=$6

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

rm -rf "$scratch"
mkdir -p "$scratch"
cpack -G DEB -B "$scratch/deb" --config "$build/CPackConfig.cmake" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; exit 1; }
debs=("$scratch"/deb/veilpost_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: no single package in $scratch/deb" >&2; exit 1; }
deb=${debs[0]}
echo "package: $deb"

# Control fields: name, version, and runtime libraries found by dpkg-shlibdeps next to the two
# packages that are loaded without being linked.
[ "$(dpkg-deb -f "$deb" Package)" = veilpost ] || fail "package name"
[[ "$(dpkg-deb -f "$deb" Version)" == "$version"-* ]] || fail "version $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
for dependency in 'libc6 (>=' 'libstdc++6 (>=' 'libqt6widgets6 (>=' 'libpugixml1v5 (>=' \
    qt6-qpa-plugins qt6-translations-l10n; do
    [[ ", $depends," == *", $dependency"* ]] || fail "Depends lacks '$dependency': $depends"
done

# Owner and permissions as dpkg installs them.
while read -r mode owner _ _ _ path; do
    [ "$owner" = root/root ] || fail "$path belongs to $owner"
    case "$mode:$path" in
    d*:*) [ "$mode" = drwxr-xr-x ] || fail "$path has $mode" ;;
    *:./usr/bin/*) [ "$mode" = -rwxr-xr-x ] || fail "$path has $mode" ;;
    *) [ "$mode" = -rw-r--r-- ] || fail "$path has $mode" ;;
    esac
done < <(dpkg-deb -c "$deb")

root=$scratch/root
dpkg -x "$deb" "$root"
share=$root/usr/share

# Every file where the conventions put it, and no file anywhere else.
expected=(
    usr/bin/veilpost
    usr/bin/veilpost-cli
    usr/share/applications/veilpost.desktop
    "usr/share/metainfo/$appstream_id.metainfo.xml"
    usr/share/mime/packages/veilpost.xml
    usr/share/man/man1/veilpost.1.gz
    usr/share/man/man1/veilpost-cli.1.gz
    usr/share/bash-completion/completions/veilpost-cli
    usr/share/icons/hicolor/scalable/apps/veilpost.svg
    usr/share/doc/veilpost/copyright
    usr/share/doc/veilpost/README.md
    usr/share/veilpost/Manual.html
    usr/share/veilpost/Manual.de.html
    usr/share/veilpost/Manual.mht
    usr/share/veilpost/Manual.de.mht
)
for size in 16 22 24 32 48 64 128 256 512; do
    expected+=("usr/share/icons/hicolor/${size}x$size/apps/veilpost.png")
done
declare -A is_expected
for file in "${expected[@]}"; do
    is_expected[$file]=1
    [ -f "$root/$file" ] || fail "missing $file"
done
while read -r file; do
    [ -n "${is_expected[$file]:-}" ] || fail "unexpected file $file"
done < <(cd "$root" && find . -type f -printf '%P\n')

# Each PNG icon is as large as its folder says: width and height from the PNG header.
for size in 16 22 24 32 48 64 128 256 512; do
    png=$share/icons/hicolor/${size}x$size/apps/veilpost.png
    [ -f "$png" ] || continue
    read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
        awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
    [ "$width x $height" = "$size x $size" ] || fail "icon ${size}x$size is $width x $height"
done

# The desktop entry: valid, its program and its icon in the package.
desktop=$share/applications/veilpost.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate"
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$root/usr/bin/$exec_program" ] || fail "Exec=$exec_program is not in usr/bin"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$share/icons/hicolor/48x48/apps/$icon.png" ] || fail "Icon=$icon has no 48x48 PNG"

# AppStream: valid (without looking things up on the network), launching the packaged entry,
# with the release of this version and a screenshot that exists in the sources at the stated
# size.
metainfo=$share/metainfo/$appstream_id.metainfo.xml
if appstreamcli validate --no-net "$metainfo" >"$scratch/appstream.log" 2>&1; then
    grep -E '^ *[EW]:' "$scratch/appstream.log" && fail "appstreamcli validate warns"
else
    cat "$scratch/appstream.log" >&2
    fail "appstreamcli validate"
fi
grep -q '<launchable type="desktop-id">veilpost.desktop</launchable>' "$metainfo" ||
    fail "metainfo does not launch veilpost.desktop"
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo lacks release $version"
screenshot_line=$(grep '<image' "$metainfo")
screenshot=$source/resources/desktop/screenshots/$(sed 's|.*/\([^/<]*\)</image>.*|\1|' <<<"$screenshot_line")
if [ -f "$screenshot" ]; then
    read -r width height < <(od -An -tu1 -j16 -N8 "$screenshot" |
        awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
    [[ $screenshot_line == *"width=\"$width\" height=\"$height\""* ]] ||
        fail "screenshot is $width x $height, metainfo says: $screenshot_line"
else
    fail "screenshot $screenshot is missing"
fi

# Manual pages: groff renders them without a warning, each names this version.
for page in veilpost veilpost-cli; do
    file=$share/man/man1/$page.1.gz
    [ -f "$file" ] || continue
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
        man --warnings -E UTF-8 -l -Tutf8 -Z "$file" 2>&1 >/dev/null) || fail "man -l $page"
    [ -z "$warnings" ] || fail "man -l $page: $warnings"
    grep -q "^\.TH .*\"Veilpost $version_text\"" <(zcat "$file") || fail "$page(1) is not $version_text"
done

# veilpost-cli(1) names every command, option and exit code the installed tool knows.
cli=$root/usr/bin/veilpost-cli
[ "$("$cli" --version)" = "veilpost-cli $version_text" ] || fail "veilpost-cli --version: $("$cli" --version)"
manual=$(MANWIDTH=200 man -l "$share/man/man1/veilpost-cli.1.gz" 2>/dev/null | col -b)
section() { # the first words of the entries of one section of a help text
    awk -v section="$2:" '$0 == section { on = 1; next } /^[^ ]/ || /^$/ { on = 0 }
                          on && /^  [^ ]/ { print $1 }' <<<"$1"
}
# The text of one section ("OPTIONS") or command ("   list save") of the rendered page.
part_of_manual() {
    awk -v head="$1" '$0 == head { on = 1; next } on && (/^[A-Z]/ || /^   [^ ]/) { exit } on' \
        <<<"$manual"
}
check_command() {
    local help subs flag sub part
    help=$("$cli" "$@" --help)
    subs=$(section "$help" Subcommands)
    if [ $# -eq 0 ]; then
        part=$(part_of_manual OPTIONS)
    elif [ -z "$subs" ]; then
        part=$(part_of_manual "   $*")
        [ -n "$part" ] || fail "veilpost-cli(1) lacks the command $*"
    fi
    if [ $# -eq 0 ] || [ -z "$subs" ]; then
        for flag in $(section "$help" Options | sed 's/{[^}]*}//g; s/,/ /g'); do
            grep -qF -- "$flag" <<<"$part" || fail "veilpost-cli(1) lacks ${*:-the option} $flag"
        done
    fi
    for sub in $subs; do check_command "$@" "$sub"; done
}
check_command
codes=$("$cli" --help | sed -n 's/^Exit codes: //p' | grep -oE '(^|, )[0-9]+' | tr -dc '0-9\n')
[ -n "$codes" ] || fail "veilpost-cli --help names no exit codes"
status=$(sed -n '/^EXIT STATUS/,/^[A-Z]/p' <<<"$manual")
for code in $codes; do
    grep -qE "^ +$code +" <<<"$status" || fail "veilpost-cli(1) lacks exit code $code"
done

# Completion from the packaged file, against the packaged tool.
completion=$(PATH="$root/usr/bin:$PATH" bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"
    complete_line() {
        COMP_LINE=$1 COMP_POINT=${#1}
        read -ra COMP_WORDS <<<"$1"
        [[ $1 == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMPREPLY=()
        _veilpost_cli
        echo "$1|${COMPREPLY[*]}"
    }
    complete_line "veilpost-cli sc"
    complete_line "veilpost-cli scramble --method "
    complete_line "veilpost-cli list "
    complete_line "veilpost-cli check --tar"
    complete_line "veilpost-cli descramble --jo"
    complete_line "veilpost-cli scramble --jobs 1"
' bash "$share/bash-completion/completions/veilpost-cli" 2>&1)
expected_completion='veilpost-cli sc|scramble
veilpost-cli scramble --method |decimal hexadecimal mixed
veilpost-cli list |save show
veilpost-cli check --tar|--targets
veilpost-cli descramble --jo|--jobs
veilpost-cli scramble --jobs 1|'"$(seq 1 "$(nproc)" | grep -x '1[0-9]*' | paste -sd ' ')"
[ "$completion" = "$expected_completion" ] || fail "completion gave:
$completion"

if [ $failures -gt 0 ]; then
    echo "$failures check(s) failed; the unpacked package is in $root" >&2
    exit 1
fi
echo "package checks passed"
