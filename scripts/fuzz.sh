#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang and runs each for SECONDS (default 5) from its seed corpus.
# ./scripts/fuzz.sh [SECONDS] [BUILD_DIR]. New inputs go to a scratch copy of the corpus, crashes to
# BUILD_DIR/fuzz-crashes/; the exit status is non-zero when any harness crashed. Long runs: SECONDS=3600.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-5}
build=${2:-build-fuzz}
cxx=$(command -v clang++ || command -v clang++-14 || true)
cc=$(command -v clang || command -v clang-14 || true)
if [ -z "$cxx" ] || [ -z "$cc" ]; then
  echo "fuzz: no clang here; skipping the fuzz harnesses"
  exit 0
fi
cmake -S . -B "$build" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS="-O1 -g0" -DTETHER_TESTS=OFF -DTETHER_BENCH=OFF -DTETHER_FUZZ=ON >/dev/null
cmake --build "$build" --target tether_fuzzers -j "$(nproc 2>/dev/null || echo 2)" >/dev/null

scratch=$(mktemp -d)
# The store harness opens a file per input; on a tmpfs its syncs cost nothing.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then TETHER_FUZZ_TMP=$(mktemp -d -p /dev/shm); else TETHER_FUZZ_TMP=$scratch; fi
export TETHER_FUZZ_TMP
trap 'rm -rf "$scratch" "$TETHER_FUZZ_TMP"' EXIT
crashes="$build/fuzz-crashes"
mkdir -p "$crashes"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run_one() {
  local name=$1 corpus="$scratch/$1"
  cp -r "fuzz/corpus/$name" "$corpus"
  if "$build/fuzz/fuzz_$name" "$corpus" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$crashes/$name-" -print_final_stats=1 >"$scratch/$name.log" 2>&1; then
    echo "fuzz $name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$scratch/$name.log" | grep -o '[0-9]*$') runs in ${seconds}s, no crash"
  else
    echo "fuzz $name: CRASH (input in $crashes/)"
    tail -40 "$scratch/$name.log"
    return 1
  fi
}
export -f run_one
export scratch build crashes seconds

ls fuzz/corpus | xargs -P "$(nproc 2>/dev/null || echo 2)" -I{} bash -c 'run_one {}'
