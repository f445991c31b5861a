#!/usr/bin/env bash
# Installs what is missing, builds Pixtoma with every test (warnings are errors) and runs them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-test"
"$root/scripts/install-deps.sh" test
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPIXTOMA_WERROR=ON \
      -DPIXTOMA_REQUIRE_BROWSER_TEST=ON
cmake --build "$build" -j"$(nproc)"
cd "$build"
ctest --output-on-failure --no-tests=error -j"$(nproc)"
