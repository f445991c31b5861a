#!/usr/bin/env bash
# Makes the two Windows packages from a Windows build folder and tests each in a Wine prefix of
# its own, made for it:
#   - the portable zip, pixtoma-3.2-windows-x64.zip: what it holds (every DLL that a program
#     or plugin of it loads, the templates beside pixtoma.exe, the resources of pixtoma.exe),
#     and pixtoma.exe unpacked and run from it with nothing else on Wine's path: --help, a page
#     byte for byte the Debian program's for the same folder, thumbnails (Qt's JPEG and WebP
#     plugins from the zip);
#   - the installer, pixtoma-3.2-windows-x64-setup.exe: installed silently, the same files as
#     the zip in Program Files, the Start menu entry and the "Open with" registration, the
#     installed program's page, "Zapisz" in its window (on a virtual display) saving into
#     %APPDATA%\pixtoma because the installed template cannot be replaced, and a silent
#     uninstall that takes the program away and leaves %APPDATA%\pixtoma.
#
#   scripts/windows-packages.sh BUILD_WINDOWS [DEBIAN_PIXTOMA]
#
# BUILD_WINDOWS is a configured and built cross build (the toolchain file of the Windows SDK).
# DEBIAN_PIXTOMA is the Debian program that writes the reference page; without it, the one of
# build-test/ (scripts/test.sh) is taken, or the program is built into BUILD_WINDOWS/native.
set -euo pipefail
[ $# -ge 1 ] || {
    echo "usage: $0 BUILD_WINDOWS [DEBIAN_PIXTOMA]" >&2
    exit 2
}
build=$(realpath "$1")
source=$(cd "$(dirname "$0")/.." && pwd)
debian=${2:-}
version=$(sed -n 's/^project(pixtoma VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
name="pixtoma-$version-windows-x64"
work=$(mktemp -d)
xvfb=""
cleanup() {
    for prefix in "$work"/*-prefix; do
        if [ -d "$prefix" ]; then WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true; fi
    done
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Wine without its own path into the build or the SDK: the packed program finds what it needs
# in its package or not at all. No Mono or Gecko: nothing of the program uses them.
unset WINEPATH
unset QT_QPA_PLATFORM
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
new_prefix() {
    export WINEPREFIX="$work/$1-prefix"
    wineboot -i >"$work/$1-wineboot.log" 2>&1 || fail "wineboot: $(cat "$work/$1-wineboot.log")"
    wineserver -w
}
# The Windows path of a Debian path, through Wine's Z: drive.
windows_path() {
    printf 'Z:%s' "${1//\//\\}"
}

# --- The packages, from the one install set of the build.
if ! cpack --config "$build/CPackConfig.cmake" -B "$build" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    fail "cpack did not make the packages"
fi
zip="$build/$name.zip"
setup="$build/$name-setup.exe"
[ -f "$zip" ] || fail "no $name.zip"
[ -f "$setup" ] || fail "no $name-setup.exe"
file "$setup" | grep -q 'PE32+ executable.*x86-64' || fail "the installer is not a 64-bit program: $(file "$setup")"
echo "packages: $(basename "$zip") $(du -h "$zip" | cut -f1), $(basename "$setup") $(du -h "$setup" | cut -f1)"

# --- The reference: the Debian program, with the default templates beside it.
if [ -z "$debian" ] && [ -x "$source/build-test/bin/pixtoma" ]; then
    debian="$source/build-test/bin/pixtoma"
fi
if [ -z "$debian" ]; then
    if ! { cmake -S "$source" -B "$build/native" -DCMAKE_BUILD_TYPE=Release \
        -DPIXTOMA_BUILD_TESTS=OFF -DPIXTOMA_BUILD_BENCH=OFF &&
        cmake --build "$build/native" --target pixtoma -j4; } >"$work/native.log" 2>&1; then
        fail "the Debian program did not build: $(tail -n 20 "$work/native.log")"
    fi
    debian="$build/native/bin/pixtoma"
fi
mkdir -p "$work/debian" "$work/config"
cp "$debian" "$work/debian/pixtoma"
cp "$build/templates/default/pixtoma3p.dat" "$build/templates/default/pixtoma3k.dat" "$work/debian/"

# A small folder: names in Polish, in natural order, of each kind a page shows, and one that
# is no picture.
make_pictures() {
    mkdir -p "$1"
    convert -size 64x48 xc:'#3366cc' "$1/Zdjęcie 10.jpg"
    convert -size 48x64 xc:'#cc6633' "$1/Zdjęcie 2.jpg"
    convert -size 40x40 xc:'#33cc66' "$1/żółw & ćma.png"
    convert -size 32x24 xc:'#cccc33' "BMP3:$1/Łąka.bmp"
    convert -size 30x30 xc:'#6633cc' "$1/IMG_0001.JPEG"
    printf 'not a picture' >"$1/opis.txt"
}
make_pictures "$work/reference"
env -i PATH=/usr/bin:/bin HOME="$work" XDG_CONFIG_HOME="$work/config" LANG=C.UTF-8 \
    "$work/debian/pixtoma" --page "$work/reference" >"$work/reference.log" 2>&1 ||
    fail "the Debian program wrote no page: $(cat "$work/reference.log")"
reference="$work/reference/pixtoma.html"
grep -q 'Zdjęcie 2.jpg' "$reference" || fail "the reference page lacks its pictures"

# The page of a Windows run of `exe` in a copy of the folder is the reference, byte for byte.
check_page() {
    local exe=$1 label=$2
    make_pictures "$work/$label-pictures"
    wine "$exe" --page "$(windows_path "$work/$label-pictures")" >"$work/$label-page.log" 2>&1 ||
        fail "$label: --page ended with status $?: $(cat "$work/$label-page.log")"
    cmp "$work/$label-pictures/pixtoma.html" "$reference" ||
        fail "$label: the page differs from the Debian program's"
    echo "$label: --page byte-identical to the Debian page ($(wc -c <"$reference") bytes)"
}

# --- The portable zip, unpacked into a fresh prefix.
new_prefix zip
cmake -E chdir "$WINEPREFIX/drive_c" cmake -E tar xf "$zip"
portable="$WINEPREFIX/drive_c/$name"
[ -f "$portable/pixtoma.exe" ] || fail "the zip has no $name/pixtoma.exe"
for template in pixtoma3p.dat pixtoma3k.dat; do
    cmp -s "$portable/$template" "$build/templates/default/$template" ||
        fail "the zip's $template (beside pixtoma.exe) is not the default template"
done
for plugin in platforms/qwindows.dll imageformats/qjpeg.dll imageformats/qwebp.dll \
    styles/qwindowsvistastyle.dll translations/qtbase_pl.qm qt.conf; do
    [ -f "$portable/$plugin" ] || fail "the zip lacks $plugin"
done
# Every DLL a program or plugin of the package loads is a system one or in the package.
while IFS= read -r -d '' binary; do
    for dll in $(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p'); do
        case "${dll,,}" in
        qt6* | icu* | lib*) [ -f "$portable/$dll" ] ||
            fail "${binary#"$portable"/} loads $dll, which the zip lacks" ;;
        esac
    done
done < <(find "$portable" \( -name '*.exe' -o -name '*.dll' \) -print0)
# The resources of pixtoma.exe: icon, version, and the manifest's settings.
resources=$(x86_64-w64-mingw32-windres -i "$portable/pixtoma.exe" -O rc)
grep -q 'RT_GROUP_ICON' <<<"$resources" || fail "pixtoma.exe has no icon"
grep -q "FILEVERSION ${version//./, }, 0, 0" <<<"$resources" || fail "pixtoma.exe has no version $version"
grep -q "VALUE \"ProductVersion\", \"$version\"" <<<"$resources" || fail "pixtoma.exe names no product version"
for setting in PerMonitorV2 '<longPathAware[^>]*>true<' 'Microsoft.Windows.Common-Controls' \
    'level=""asInvoker""'; do
    grep -q -- "$setting" <<<"$resources" || fail "the manifest of pixtoma.exe lacks $setting"
done
exe='C:\'"$name"'\pixtoma.exe'
wine "$exe" --help >"$work/help.txt" 2>&1 || fail "--help ended with status $?"
grep -qF '%APPDATA%\pixtoma' "$work/help.txt" || fail "--help does not name %APPDATA%\\pixtoma"
! grep -qF '.config' "$work/help.txt" || fail "--help names the Debian folder"
check_page "$exe" zip
# Thumbnails of a JPEG and a PNG: Qt's JPEG and WebP plugins load from the package.
make_pictures "$work/zip-thumbnails"
wine "$exe" --page --thumbnails "$(windows_path "$work/zip-thumbnails")" >"$work/thumbnails.log" 2>&1 ||
    fail "--thumbnails ended with status $?: $(cat "$work/thumbnails.log")"
for picture in 'Zdjęcie 2.jpg' 'żółw & ćma.png'; do
    for made in "miniatury/$picture.webp" "miniatury/ekran/$picture.webp"; do
        head -c 12 "$work/zip-thumbnails/$made" 2>/dev/null | grep -qa 'WEBP' ||
            fail "no WebP $made: $(cat "$work/thumbnails.log")"
    done
done
echo "zip: files, DLLs, resources, --help, thumbnails: ok"
wineserver -k

# --- The installer, run silently in a fresh prefix. The prefix's first program starts Wine's
# desktop, which stays on the display it found: the virtual one, for the window below.
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp -ac 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY
new_prefix setup
wine "$setup" /S || fail "the installer ended with status $?"
wineserver -w
installed="$WINEPREFIX/drive_c/Program Files/Pixtoma"
[ -f "$installed/pixtoma.exe" ] || fail "nothing installed in Program Files\\Pixtoma"
diff <(cd "$portable" && find . -type f | sort) \
    <(cd "$installed" && find . -type f ! -name Uninstall.exe | sort) >&2 ||
    fail "the installer and the zip hold different files"
menu=$(find "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs" -name 'Pixtoma.lnk')
[ -n "$menu" ] || fail "no Start menu entry"
registry() {
    wine reg query "$1" 2>/dev/null | tr -d '\r'
}
open_command='"C:\Program Files\Pixtoma\pixtoma.exe" "%1"'
registry 'HKLM\Software\Classes\Applications\pixtoma.exe\shell\open\command' |
    grep -qF "$open_command" || fail "pixtoma.exe is not registered to open a path"
registry 'HKLM\Software\Classes\Directory\shell\pixtoma\command' | grep -qF "$open_command" ||
    fail "folders do not offer Pixtoma"
for extension in bmp jpg jpeg png; do
    registry "HKLM\\Software\\Classes\\.$extension\\OpenWithList\\pixtoma.exe" | grep -q 'pixtoma.exe' ||
        fail ".$extension does not offer Pixtoma in \"Open with\""
done
exe='C:\Program Files\Pixtoma\pixtoma.exe'
check_page "$exe" setup

# "Zapisz": the installed header cannot be replaced (marked read-only; under Wine, run by the
# owner of the prefix, Program Files' own access list keeps no one out), so the layout goes
# into the user's own folder, %APPDATA%\pixtoma, whole, and the installed one stays.
wine attrib +r 'C:\Program Files\Pixtoma\pixtoma3p.dat' >/dev/null 2>&1 || true
[ -z "$(find "$installed/pixtoma3p.dat" -perm /222)" ] ||
    fail "the installed header could not be marked read-only"
appdata=$(winepath -u "$(wine cmd /c echo %APPDATA% | tr -d '\r')")
[ -d "$appdata" ] || fail "%APPDATA% is no folder: $appdata"
wine "$exe" "$(windows_path "$work/setup-pictures")" >"$work/window.log" 2>&1 &
id=$(timeout 60 xdotool search --sync --onlyvisible --name '^Pixtoma' | head -n1) ||
    fail "the window did not show: $(cat "$work/window.log")"
# "Zapisz" (Button4) lies at 8,463 and is 75 by 25 pixels. A window shown a moment ago may
# not take a click yet: one more click saves the same header again.
saved="$appdata/pixtoma/pixtoma3p.dat"
for _ in 1 2 3 4 5; do
    xdotool mousemove --window "$id" 45 475 click 1
    for _ in $(seq 40); do
        [ -s "$saved" ] && break 2
        sleep 0.1
    done
done
[ -s "$saved" ] || fail "\"Zapisz\" saved no header into %APPDATA%\\pixtoma: $(cat "$work/window.log")"
box_lines='^(display:|width:|//width:|height:|//height:)'
diff <(grep -avE "$box_lines" "$saved") <(grep -avE "$box_lines" "$build/templates/default/pixtoma3p.dat") >&2 ||
    fail "the saved header is not the installed one with its layout lines rewritten"
grep -aqE '^display:' "$saved" || fail "the saved header has no layout lines"
cmp -s "$installed/pixtoma3p.dat" "$build/templates/default/pixtoma3p.dat" ||
    fail "the installed header was changed"
cp "$saved" "$work/saved-header"
echo "setup: \"Zapisz\" saved into %APPDATA%\\pixtoma: ok"
wineserver -k
kill "$xvfb" 2>/dev/null || true
xvfb=""

# The uninstaller takes the program, its menu entry and its registration away, and leaves
# the user's own templates. (The mark this test made is taken off first.)
wine attrib -r 'C:\Program Files\Pixtoma\pixtoma3p.dat' >/dev/null 2>&1 || true
wine 'C:\Program Files\Pixtoma\Uninstall.exe' /S || fail "the uninstaller ended with status $?"
wineserver -w
left=$(find "$installed" -type f 2>/dev/null || true)
[ -z "$left" ] || fail "the uninstaller left: $left"
[ -z "$(find "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs" -name 'Pixtoma.lnk')" ] ||
    fail "the Start menu entry is still there"
for key in 'Applications\pixtoma.exe' 'Directory\shell\pixtoma' '.jpg\OpenWithList\pixtoma.exe'; do
    ! wine reg query "HKLM\Software\Classes\$key" >/dev/null 2>&1 ||
        fail "the registry key $key is still there"
done
cmp -s "$saved" "$work/saved-header" || fail "the uninstaller touched %APPDATA%\\pixtoma"
echo "setup: silent install, files, menu, \"Open with\", --page, \"Zapisz\", silent uninstall: ok"
