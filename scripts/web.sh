#!/usr/bin/env bash
# The browser build: ./run.sh --web [--build-only] [--port N]. Builds the site into build-web/site/
# (module, packaged assets, page, service worker) and serves it on http://127.0.0.1:PORT/.
#   --gen-dir DIR   the generated pictures and sounds of a desktop build (default: build/, made here)
#   TETHER_WEB_BUILD_DIR  another build folder than build-web
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
. scripts/deps.sh

build_only=0
port=8080
gen=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) build_only=1 ;;
    --port) port=${2:?--port needs a number}; shift ;;
    --port=*) port=${1#*=} ;;
    --gen-dir) gen=${2:?--gen-dir needs a folder}; shift ;;
    *) echo "usage: ./run.sh --web [--build-only] [--port N] [--gen-dir DIR]" >&2; exit 2 ;;
  esac
  shift
done
case "$port" in '' | *[!0-9]*) echo "error: --port wants a number, not '$port'" >&2; exit 2 ;; esac

tether_install_deps
tether_install_web_deps
tether_install_web_npm
jobs=$(nproc 2>/dev/null || echo 2)

# The pictures and sounds are made by the desktop's tools, so a desktop build comes first.
if [ -z "$gen" ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build --target tether_art tether_sounds -j "$jobs"
  gen=build/assets
fi
gen=$(readlink -f "$gen")

# Debian's emcc runs its JavaScript optimiser on Node with Debian's own modules (acorn).
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
web_build=${TETHER_WEB_BUILD_DIR:-build-web}
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
emcmake cmake -S . -B "$web_build" -DCMAKE_BUILD_TYPE=MinSizeRel -DTETHER_UNITY=ON -DTETHER_GEN_DIR="$gen" \
  "${launcher[@]}" >/dev/null
cmake --build "$web_build" -j "$jobs"
echo "web: site built in $web_build/site"
[ "$build_only" = 1 ] && exit 0
exec node scripts/serve_web.cjs "$web_build/site" "$port"
