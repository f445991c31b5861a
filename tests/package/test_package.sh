#!/usr/bin/env bash
# Builds the Debian package from a build folder, checks it with lintian, unpacks it with
# dpkg-deb -x and checks that the program, its templates, the desktop entry, the icons and
# the documentation are where desktops, Debian and the program look for them, that the
# dependencies were computed, and that the unpacked program, run by an ordinary user (nobody
# when the test runs as root, for whom no folder is read-only), writes a page with --page and
# no display, and saves the layout ("Zapisz") into that user's own folder.
#
#   test_package.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
xvfb=""
window=""
cleanup() {
    [ -z "$window" ] || kill "$window" 2>/dev/null || true
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    chmod -R u+w "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    fail "cpack did not build the package"
fi
debs=("$work"/out/pixtoma_*.deb)
[ -f "${debs[0]}" ] || fail "no pixtoma_*.deb in $(ls "$work/out")"
deb=${debs[0]}
echo "package: $(basename "$deb")"

# Debian's own check: no error, no warning. (lintian reads the package; nothing of it runs.)
if ! lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1; then
    cat "$work/lintian.log" >&2
    fail "lintian reports errors or warnings"
fi
echo "lintian: clean"

# Everything lies under /usr.
outside=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '^\./$' | grep -v '^\./usr/' || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"

root="$work/root"
dpkg-deb -x "$deb" "$root"
for file in usr/bin/pixtoma usr/share/pixtoma/pixtoma3p.dat usr/share/pixtoma/pixtoma3k.dat \
    usr/share/applications/pixtoma.desktop \
    usr/share/icons/hicolor/48x48/apps/pixtoma.png \
    usr/share/icons/hicolor/256x256/apps/pixtoma.png \
    usr/share/icons/hicolor/scalable/apps/pixtoma.svg \
    usr/share/man/man1/pixtoma.1.gz usr/share/doc/pixtoma/copyright \
    usr/share/doc/pixtoma/changelog.gz; do
    [ -f "$root/$file" ] || fail "missing /$file"
done
[ -x "$root/usr/bin/pixtoma" ] || fail "/usr/bin/pixtoma is not executable"
for name in pixtoma3p.dat pixtoma3k.dat; do
    [ ! -e "$root/usr/bin/$name" ] || fail "/usr/bin/$name: templates belong in /usr/share/pixtoma"
    cmp -s "$root/usr/share/pixtoma/$name" "$build/templates/default/$name" ||
        fail "/usr/share/pixtoma/$name is not the default template"
done
file "$root/usr/bin/pixtoma" | grep -q ', stripped' || fail "/usr/bin/pixtoma is not stripped"
man_page=$(zcat "$root/usr/share/man/man1/pixtoma.1.gz")
for word in '--page' '--title' '--icon' '--no-zoom' '--no-titles' '--thumbnails' '--layout' \
    '--size' 'Zapisz' '.config/pixtoma' '/usr/share/pixtoma'; do
    grep -qF -- "$(sed 's/-/\\-/g' <<<"$word")" <<<"$man_page" || fail "the manual page lacks $word"
done
grep -qx 'Exec=pixtoma %f' "$root/usr/share/applications/pixtoma.desktop" ||
    fail "the desktop entry does not pass a path"
grep -q '^MimeType=.*inode/directory;' "$root/usr/share/applications/pixtoma.desktop" ||
    fail "the desktop entry does not offer itself for folders"

# Control data: dependencies from the linked libraries and the run-time plugins and
# translations; no configuration files in /usr.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libqt6core6 libqt6gui6 libqt6widgets6 libicu libc6 libstdc++6 \
    qt6-image-formats-plugins qt6-translations-l10n \
    libheif1 liblcms2-2 libjpeg62-turbo libtiff6 libavformat libavcodec libswscale libwebp7; do
    grep -q "$library" <<<"$depends" || fail "Depends lacks $library"
done
[ "$(dpkg-deb -f "$deb" Package)" = pixtoma ] || fail "the package is not named pixtoma"
dpkg-deb -e "$deb" "$work/control"
[ ! -s "$work/control/conffiles" ] || fail "configuration files in /usr: $(cat "$work/control/conffiles")"

# The unpacked program is run as an ordinary user who owns none of it, as after an install.
home="$work/home"
mkdir -p "$home/runtime" "$work/pictures"
chmod 0700 "$home/runtime"
printf x >"$work/pictures/IMG_2.jpg"
printf x >"$work/pictures/IMG_10.jpg"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chmod 0755 "$work"
    chown -R nobody:"$(id -gn nobody)" "$home" "$work/pictures"
    as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
else
    # Without root, the package's files are the tester's own: made read-only, as root's are.
    chmod -R a-w "$root/usr"
fi
user_env=(env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$home/runtime" LANG=C.UTF-8)

# --page, without any display, from the packed templates.
run=("${as_user[@]}" "${user_env[@]}" "$root/usr/bin/pixtoma")
version=$("${run[@]}" --version)
[ "$version" = "pixtoma $(dpkg-deb -f "$deb" Version)" ] || fail "--version says '$version'"
"${run[@]}" --page "$work/pictures" || fail "--page ended with status $?"
page="$work/pictures/pixtoma.html"
[ -f "$page" ] || fail "no page written"
grep -q 'src="IMG_2.jpg"' "$page" || fail "the page lacks IMG_2.jpg"
head -c 200 "$root/usr/share/pixtoma/pixtoma3p.dat" | cmp -s - <(head -c 200 "$page") ||
    fail "the page does not begin with the packed header template"
echo "--page as $("${as_user[@]}" id -un): ok"

# "Zapisz" in the window, on a virtual display: the header cannot be written where it was
# read (/usr/share/pixtoma), so the layout goes into the user's own folder, whole.
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp -ac 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
display=":$(head -n1 "$work/display")"
"${as_user[@]}" "${user_env[@]}" DISPLAY="$display" QT_QPA_PLATFORM=xcb "$root/usr/bin/pixtoma" \
    "$work/pictures" 2>"$work/window.log" &
window=$!
id=$(DISPLAY="$display" timeout 30 xdotool search --sync --onlyvisible --pid "$window" | head -n1) ||
    fail "the window did not show: $(cat "$work/window.log")"
# "Zapisz" (Button4) lies at 8,463 and is 75 by 25 pixels.
DISPLAY="$display" xdotool mousemove --window "$id" 45 475 click 1
saved="$home/.config/pixtoma/pixtoma3p.dat"
for _ in $(seq 100); do
    [ -s "$saved" ] && break
    sleep 0.1
done
[ -s "$saved" ] || fail "\"Zapisz\" saved no header into ~/.config/pixtoma: $(cat "$work/window.log")"
box_lines='^(display:|width:|//width:|height:|//height:)'
diff <(grep -avE "$box_lines" "$saved") <(grep -avE "$box_lines" "$build/templates/default/pixtoma3p.dat") >&2 ||
    fail "the saved header is not the packed one with its layout lines rewritten"
grep -aqE '^display:' "$saved" || fail "the saved header has no layout lines"
cmp -s "$root/usr/share/pixtoma/pixtoma3p.dat" "$build/templates/default/pixtoma3p.dat" ||
    fail "the packed header was changed"
echo "\"Zapisz\" as $("${as_user[@]}" id -un): saved into its own folder: ok"
echo "package layout, lintian, --page and \"Zapisz\": ok"
