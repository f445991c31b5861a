#!/usr/bin/env bash
# The gallery page's first load over http and its Lighthouse phone score (bench/page/page_load.mjs).
# Usage: bench/page_load.sh [page_load.mjs options...]
# It writes its pages with make_gallery from the test build and the default templates.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" bench
make_gallery="$root/build-test/bin/make_gallery"
if [ ! -x "$make_gallery" ]; then
    cmake -S "$root" -B "$root/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$root/build-test" -j"$(nproc)" --target make_gallery
fi
export CHROME_PATH=/usr/bin/chromium
exec node "$root/bench/page/page_load.mjs" --make-gallery "$make_gallery" \
     --templates "$root/templates/default" "$@"
