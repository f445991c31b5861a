#!/usr/bin/env bash
# Installs what building, running and testing Pixtoma needs on Debian 12, and only what is
# missing. Usage: scripts/install-deps.sh [run|test|bench|windows]
set -euo pipefail

mode=${1:-run}
packages=(build-essential cmake qt6-base-dev qt6-base-dev-tools libgl-dev fonts-dejavu-core
          qt6-gtk-platformtheme)
# Thumbnails are WebP files, read and written through Qt's image format plugins; Qt's own
# dialogs and buttons speak Polish through its translations.
packages+=(qt6-image-formats-plugins qt6-translations-l10n)
# The file order's Polish collation (ICU); building and checking the Debian package.
packages+=(libicu-dev dpkg-dev file)
# HEIC, HEIF and AVIF (libheif), colour profiles and CMYK (lcms2, with libjpeg and libtiff
# for reading CMYK JPEGs and TIFFs), clips (FFmpeg's libraries), found through pkg-config.
# Thumbnails and copies are encoded through libwebp itself.
packages+=(pkg-config libheif-dev liblcms2-dev libjpeg62-turbo-dev libtiff-dev libavformat-dev
           libavcodec-dev libavutil-dev libswscale-dev libswresample-dev libwebp-dev)
# The photos' EXIF for the page's information panel (optional to the build).
packages+=(libexif-dev)
if [ "$mode" = test ]; then
    # The package test checks the Debian package with lintian and drives the unpacked
    # program's window on a virtual display.
    packages+=(chromium firefox-esr lintian xvfb xdotool)
    command -v node >/dev/null 2>&1 || packages+=(nodejs)
    command -v npm >/dev/null 2>&1 || packages+=(npm)
fi
if [ "$mode" = test ]; then
    # The fuzz targets: clang with its libFuzzer and sanitizer runtimes. (The sanitizer build
    # of the tests uses GCC's own, which build-essential brings.)
    packages+=(clang libclang-rt-dev)
fi
if [ "$mode" = test ]; then
    # The decoder, thumbnail and clip tests make their GIF, HEIC, AVIF and clip fixtures with
    # these.
    packages+=(imagemagick libheif-examples ffmpeg)
fi
# The Windows build (scripts/windows.sh): Debian's MinGW-w64 cross compiler (with windres and
# objdump), Wine to run the tests with Wine's own Tahoma (fonts-wine), NSIS for the installer
# and xz for the SDK archive; the package test makes its pictures with ImageMagick and drives
# the installed window on a virtual display. The native Qt above gives the cross build its
# host tools (moc, rcc, uic).
if [ "$mode" = windows ]; then
    packages+=(g++-mingw-w64-x86-64-posix wine wine64 fonts-wine nsis xz-utils imagemagick xvfb
               xdotool)
fi
# The page bench (bench/page_load.sh): Chromium, node, and ImageMagick to make its photos.
if [ "$mode" = bench ]; then
    packages+=(chromium imagemagick)
    command -v node >/dev/null 2>&1 || packages+=(nodejs)
    command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

if [ "$mode" = test ]; then
    # The browser test drives Debian's Chromium through playwright-core and checks the page with
    # axe-core, both pinned in the lock file.
    root=$(cd "$(dirname "$0")/.." && pwd)
    if [ ! -d "$root/tests/browser/node_modules/playwright-core" ] ||
       [ ! -d "$root/tests/browser/node_modules/axe-core" ] ||
       [ ! -d "$root/tests/browser/node_modules/puppeteer-core" ]; then
        # puppeteer-core drives the Debian browsers and downloads none.
        (cd "$root/tests/browser" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund)
    fi
    # ESLint over the default page's scripts, pinned in its own lock file.
    if [ ! -f "$root/templates/default/node_modules/eslint/bin/eslint.js" ] ||
       [ ! -d "$root/templates/default/node_modules/globals" ]; then
        (cd "$root/templates/default" && npm ci --no-audit --no-fund)
    fi
fi

# The page bench's Lighthouse and playwright-core, pinned in its own lock file.
if [ "$mode" = bench ]; then
    root=$(cd "$(dirname "$0")/.." && pwd)
    if [ ! -d "$root/bench/page/node_modules/lighthouse" ] ||
       [ ! -d "$root/bench/page/node_modules/playwright-core" ]; then
        (cd "$root/bench/page" && npm ci --no-audit --no-fund)
    fi
fi
