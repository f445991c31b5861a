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

# ---- Robustness: the fuzz targets and the sanitizer build ----
# Each fuzz target (libFuzzer, so clang) runs a fixed number of inputs from its checked-in
# corpus under AddressSanitizer and UndefinedBehaviorSanitizer; a failed property or any
# report fails the run.
fuzz="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DPIXTOMA_FUZZ=ON -DPIXTOMA_BUILD_TESTS=OFF -DPIXTOMA_BUILD_BENCH=OFF
cmake --build "$fuzz" -j"$(nproc)" --target fuzz_all
(cd "$fuzz" && ctest --output-on-failure --no-tests=error -j"$(nproc)")

# Every test again under AddressSanitizer and UndefinedBehaviorSanitizer (GCC); any report ends
# the test program and so fails it. Left out there: the browser test, whose time goes into
# Chromium and node, which are not instrumented (make_gallery's core runs under the sanitizers
# in the core tests), and the benchmarks, whose figures mean nothing under instrumentation.
asan="$root/build-asan"
cmake -S "$root" -B "$asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPIXTOMA_SANITIZE=ON \
      -DPIXTOMA_BUILD_BENCH=OFF
cmake --build "$asan" -j"$(nproc)"
(cd "$asan" &&
     ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1 \
     UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
     ctest --output-on-failure --no-tests=error -j"$(nproc)" -E '^browser_(gallery|engines)$')

# ---- Windows: the cross build of the program and every test program, run under Wine ----
"$root/scripts/windows.sh"
