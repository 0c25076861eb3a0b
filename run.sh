#!/usr/bin/env bash
# Installs any missing Debian packages, builds Tether (Release, in build/) and starts it.
# Arguments go to the game, e.g. ./run.sh --stage 12, or ./run.sh --headless --script FILE.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")"

packages=(build-essential cmake pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
  libbox2d-dev libglm-dev nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev libssl-dev libfontconfig-dev
  libharfbuzz-dev libpng-dev zlib1g-dev fonts-quicksand fonts-noto-core fonts-noto-cjk libgtest-dev libgmock-dev
  libbenchmark-dev xvfb xauth)

if command -v dpkg-query >/dev/null 2>&1; then
  missing=()
  for p in "${packages[@]}"; do
    if [[ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)" != "install ok installed" ]]; then
      missing+=("$p")
    fi
  done
  if ((${#missing[@]})); then
    echo "run.sh: installing ${missing[*]}" >&2
    if [[ "$(id -u)" -eq 0 ]]; then
      as_root=()
    elif command -v sudo >/dev/null 2>&1; then
      as_root=(sudo)
    else
      echo "run.sh: these packages are missing and there is no sudo to install them: ${missing[*]}" >&2
      exit 1
    fi
    "${as_root[@]}" apt-get update
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  fi
else
  echo "run.sh: no dpkg-query here; install the equivalents of: ${packages[*]}" >&2
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build --target tether -j "$(nproc)"
exec build/src/app/tether "$@"
