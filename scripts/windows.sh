#!/usr/bin/env bash
# Cross-builds Pixtoma and every test program for x86_64 Windows (warnings are errors) into
# build-windows/ (or PIXTOMA_WINDOWS_BUILD) and runs the tests under Wine; arguments go to
# ctest (-R NAME, ...). The Windows SDK (Qt and ICU built for Windows) is taken from
# ../shared/windows beside the checkout, or from PIXTOMA_WINDOWS_SDK_DIR, checked against its
# SHA-256 and unpacked into the build folder. The benchmarks are left out of this build. A
# whole run (no arguments) then makes and tests the two Windows packages
# (scripts/windows-packages.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${PIXTOMA_WINDOWS_BUILD:-$root/build-windows}"
sdk_dir="${PIXTOMA_WINDOWS_SDK_DIR:-$root/../shared/windows}"
jobs="${PIXTOMA_JOBS:-$(nproc)}"
[ "$jobs" -le 4 ] || jobs=4

"$root/scripts/install-deps.sh" windows

archive="$sdk_dir/pixtoma-windows-sdk.tar.xz"
[ -f "$archive" ] || { echo "windows.sh: no SDK at $archive (set PIXTOMA_WINDOWS_SDK_DIR)" >&2; exit 1; }
sum=$(cut -d' ' -f1 "$archive.sha256")
echo "$sum  $archive" | sha256sum --check --quiet -
# Unpacked again only when the archive is another one.
sdk="$build/sdk/pixtoma-windows-sdk"
if [ "$(cat "$build/sdk/.sha256" 2>/dev/null || true)" != "$sum" ]; then
    rm -rf "$build/sdk"
    mkdir -p "$build/sdk"
    tar -xJf "$archive" -C "$build/sdk"
    echo "$sum" >"$build/sdk/.sha256"
fi

# Optional libraries the SDK does not hold stay off.
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$sdk/mingw-w64-x86_64.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DPIXTOMA_WERROR=ON -DPIXTOMA_BUILD_BENCH=OFF \
      -DPIXTOMA_HEIF=OFF -DPIXTOMA_LCMS=OFF -DPIXTOMA_FFMPEG=OFF \
      -DCMAKE_CROSSCOMPILING_EMULATOR="$root/tests/support/run_under_wine.sh"
cmake --build "$build" -j"$jobs"

# Every test program under Wine, in a fresh prefix of the build folder.
windows_path() { local path=$1; echo "Z:${path//\//\\}"; }
export PIXTOMA_WINE_PREFIX="$build/wine"
rm -rf "$PIXTOMA_WINE_PREFIX"
dlls=("$sdk/qt6/bin" "$sdk/icu/bin" /usr/lib/gcc/x86_64-w64-mingw32/12-posix /usr/x86_64-w64-mingw32/lib)
PIXTOMA_WINE_DLLS=""
for folder in "${dlls[@]}"; do
    PIXTOMA_WINE_DLLS+="${PIXTOMA_WINE_DLLS:+;}$(windows_path "$folder")"
done
export PIXTOMA_WINE_DLLS
export PIXTOMA_WINE_PLUGINS
PIXTOMA_WINE_PLUGINS=$(windows_path "$sdk/qt6/plugins")
# Qt's offscreen platform on Windows reads its fonts from one folder, not from the system: the
# window tests measure their texts in Wine's Tahoma from there.
export QT_QPA_FONTDIR
QT_QPA_FONTDIR=$(windows_path /usr/share/wine/fonts)
# The prefix is made once, before the tests start side by side in it.
WINEPREFIX="$PIXTOMA_WINE_PREFIX" WINEDEBUG=-all wineboot --init >/dev/null 2>&1
# Wine's own Tahoma (fonts-wine), the window's face, installed as Windows installs a font.
cp /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf \
   "$PIXTOMA_WINE_PREFIX/drive_c/windows/Fonts/"
WINEPREFIX="$PIXTOMA_WINE_PREFIX" wineserver --wait
cd "$build"
status=0
ctest --output-on-failure --no-tests=error -j"$jobs" "$@" || status=$?
WINEPREFIX="$PIXTOMA_WINE_PREFIX" wineserver --kill 2>/dev/null || true
[ "$status" -eq 0 ] || exit "$status"

# The portable zip and the installer of this build, each tested in a Wine prefix of its own;
# on a whole run only (a run of chosen tests is about those tests).
if [ $# -eq 0 ]; then
    "$root/scripts/windows-packages.sh" "$build"
fi
