#!/bin/sh
# Renders the committed PNGs from their SVG sources; run it after changing a
# drawing, then run make_ico.py. Needs rsvg-convert (Debian: librsvg2-bin).
set -eu
cd "$(dirname "$0")"

# 16, 24 and 32 px have their own pixel-aligned drawings: scaling the large
# one down blurs the page edges and photo cells into mush.
for n in 16 24 32; do
    rsvg-convert -w "$n" -h "$n" -o "icons/pixtoma-$n.png" "src/pixtoma-$n.svg"
done
for n in 48 64 72 96 128 256 512 768; do
    rsvg-convert -w "$n" -h "$n" -o "icons/pixtoma-$n.png" pixtoma.svg
done
rsvg-convert -w 256 -h 256 -o placeholder.png src/placeholder.svg
