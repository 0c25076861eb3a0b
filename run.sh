#!/usr/bin/env bash
# Installs any missing Debian packages, builds Tether (Release, in build/) and starts it.
# Arguments go to the game, e.g. ./run.sh --stage 12, or ./run.sh --headless --script FILE.
# ./run.sh --web [--build-only] [--port N] builds the browser build and serves it (scripts/web.sh).
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")"
if [ "${1:-}" = "--web" ]; then
  shift
  exec scripts/web.sh "$@"
fi

# One package list for running and testing.
. scripts/deps.sh
tether_install_deps

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build --target tether -j "$(nproc)"
exec build/src/app/tether "$@"
