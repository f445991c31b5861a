#!/usr/bin/env bash
# Builds the Debian package from a build folder, unpacks it with dpkg-deb -x and checks that
# the program, its templates, the desktop entry and the icons are where desktops and the
# program look for them, that the dependencies were computed, and that the unpacked program
# writes a page with --page and no display.
#
#   test_package.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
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

# Everything lies under /usr.
outside=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '^\./$' | grep -v '^\./usr/' || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"

root="$work/root"
dpkg-deb -x "$deb" "$root"
for file in usr/bin/pixtoma usr/bin/pixtoma3p.dat usr/bin/pixtoma3k.dat \
    usr/share/applications/pixtoma.desktop \
    usr/share/icons/hicolor/48x48/apps/pixtoma.png \
    usr/share/icons/hicolor/256x256/apps/pixtoma.png \
    usr/share/icons/hicolor/scalable/apps/pixtoma.svg; do
    [ -f "$root/$file" ] || fail "missing /$file"
done
[ -x "$root/usr/bin/pixtoma" ] || fail "/usr/bin/pixtoma is not executable"
for name in pixtoma3p.dat pixtoma3k.dat; do
    cmp -s "$root/usr/bin/$name" "$source/templates/default/$name" ||
        fail "/usr/bin/$name is not the default template"
done
grep -qx 'Exec=pixtoma %f' "$root/usr/share/applications/pixtoma.desktop" ||
    fail "the desktop entry does not pass a path"
grep -q '^MimeType=.*inode/directory;' "$root/usr/share/applications/pixtoma.desktop" ||
    fail "the desktop entry does not offer itself for folders"

# Control data: dependencies from the linked libraries, templates kept as the user's.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libqt6core6 libqt6gui6 libqt6widgets6 libicu libc6 libstdc++6 \
    qt6-image-formats-plugins; do
    grep -q "$library" <<<"$depends" || fail "Depends lacks $library"
done
[ "$(dpkg-deb -f "$deb" Package)" = pixtoma ] || fail "the package is not named pixtoma"
dpkg-deb -e "$deb" "$work/control"
grep -qx '/usr/bin/pixtoma3p.dat' "$work/control/conffiles" || fail "templates are no conffiles"

# The unpacked program, without any display, writes a page from the packed templates.
mkdir "$work/pictures"
printf x >"$work/pictures/IMG_2.jpg"
printf x >"$work/pictures/IMG_10.jpg"
run=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/pixtoma")
version=$("${run[@]}" --version)
[ "$version" = "pixtoma $(dpkg-deb -f "$deb" Version)" ] || fail "--version says '$version'"
"${run[@]}" --page "$work/pictures" || fail "--page ended with status $?"
page="$work/pictures/pixtoma.html"
[ -f "$page" ] || fail "no page written"
grep -q 'src="IMG_2.jpg"' "$page" || fail "the page lacks IMG_2.jpg"
head -c 200 "$root/usr/bin/pixtoma3p.dat" | cmp -s - <(head -c 200 "$page") ||
    fail "the page does not begin with the packed header template"
echo "package layout and --page run: ok"
