#!/usr/bin/env bash
# Installs what is missing, builds Pixtoma and starts it. The default templates are put
# beside the program only where none are there yet.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" run
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DPIXTOMA_BUILD_TESTS=OFF -DPIXTOMA_BUILD_BENCH=OFF
cmake --build "$root/build" --target pixtoma -j"$(nproc)"
exec "$root/build/bin/pixtoma" "$@"
