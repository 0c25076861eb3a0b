#!/usr/bin/env bash
# Long run of the store's kill loop: ./scripts/kill_loop.sh [ROUNDS] [BUILD_DIR] (default 2000, build-test).
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-2000}
build=${2:-build-test}
cmake --build "$build" --target prefs_tests -j "$(nproc)"
TETHER_KILL_ROUNDS=$rounds "$build/tests/engine_prefs/prefs_tests" --gtest_filter='*StoreMatchesTheReplayedModelAfterEveryKill*'
