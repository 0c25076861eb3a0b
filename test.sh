#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer, runs every test, fuzzes briefly,
# then builds the browser build and plays it end to end in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
tether_install_deps

jobs=$(nproc 2>/dev/null || echo 2)
build=${TETHER_TEST_BUILD_DIR:-build-test}
# A check build, cheap to compile: -Og (the sanitisers' instrumentation costs far less to
# optimise than at -O1, and the tests run as fast) and line tables only (sanitiser reports keep
# file:line), every target as unity files, no benchmarks (the normal build compiles those). The
# engine and the game are compiled once more without exceptions, syntax only (cmake/no_exceptions.cmake).
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTETHER_SANITIZE=ON -DTETHER_BENCH=OFF \
  -DTETHER_UNITY=ON -DTETHER_NOEXCEPT_CHECK=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-Og -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-Og -g1 -DNDEBUG"
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Tests never touch the player's saved data.
export TETHER_DATA_DIR=$(mktemp -d)
trap 'rm -rf "$TETHER_DATA_DIR"' EXIT
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"

# Each fuzz harness for a few seconds from its seed corpus (clang only; scripts/fuzz.sh runs them longer).
scripts/fuzz.sh "${TETHER_FUZZ_SECONDS:-3}" "${build}-fuzz"

# The browser build (from the check build's generated assets) and its end-to-end test in headless
# Chromium: it skips, saying so, only where no Chromium is installed. TETHER_WEB=0 leaves it out.
if [ "${TETHER_WEB:-1}" != 0 ]; then
  tether_install_browser_deps || echo "warning: could not install Chromium; the browser test will say whether it runs"
  TETHER_WEB_BUILD_DIR="${build}-web" scripts/web.sh --build-only --gen-dir "$build/assets"
  node tests/web/e2e.cjs "${build}-web/site"
fi
