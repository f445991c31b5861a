#!/usr/bin/env bash
# The gallery page's first load over http, its Lighthouse phone score, and the page of 2,000 to
# 100,000 photos against a floor page of as many lazy <img> tags (bench/page/page_load.mjs).
# Usage: bench/page_load.sh [page_load.mjs options...]
# It writes its pages with make_gallery from the test build and the default templates, and the
# thumbnails with that build's pixtoma, as the switch "Miniatury" makes them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" bench
bin="$root/build-test/bin"
if [ ! -x "$bin/make_gallery" ] || [ ! -x "$bin/pixtoma" ]; then
    cmake -S "$root" -B "$root/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$root/build-test" -j"$(nproc)" --target make_gallery pixtoma
else
    # The templates as their sources stand now.
    cmake --build "$root/build-test" --target pixtoma_default_templates
fi
export CHROME_PATH=/usr/bin/chromium
exec node "$root/bench/page/page_load.mjs" --make-gallery "$bin/make_gallery" \
     --pixtoma "$bin/pixtoma" --templates "$root/build-test/templates/default" "$@"
