# Installs the Debian packages Tether needs, only those missing. Sourced by run.sh and test.sh.
TETHER_PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
  libbox2d-dev libglm-dev nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev
  libfontconfig-dev libharfbuzz-dev libfreetype-dev libthai-dev libpng-dev zlib1g-dev
  fonts-quicksand fonts-noto-core fonts-noto-cjk
  libnotify-dev libcpp-httplib-dev
  libvorbis-dev libogg-dev libwebp-dev libzstd-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
)

# The browser build (./run.sh --web): emscripten (with its libc++ and WebGL bindings) and stb_image;
# Node.js and npm come with emscripten or the machine. Chromium for its end-to-end test.
TETHER_WEB_PACKAGES=(emscripten node-acorn libstb-dev)
TETHER_BROWSER_PACKAGES=(chromium)

# The packages of the given list (default: the desktop's) that are not installed.
tether_missing_packages() {
  local missing=() p
  local list=("$@")
  [ $# -eq 0 ] && list=("${TETHER_PACKAGES[@]}")
  for p in "${list[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  echo "${missing[@]}"
}

tether_install_deps() {
  local missing
  missing=$(tether_missing_packages "$@")
  [ -z "$missing" ] && return 0
  echo "Installing missing packages: $missing"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo="sudo"
    else
      echo "error: need root or sudo to install: $missing" >&2
      return 1
    fi
  fi
  $sudo apt-get update -q || { echo "error: apt-get update failed" >&2; return 1; }
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends $missing ||
    { echo "error: could not install: $missing" >&2; return 1; }
}

tether_install_web_deps() { tether_install_deps "${TETHER_WEB_PACKAGES[@]}"; }
tether_install_browser_deps() { tether_install_deps "${TETHER_BROWSER_PACKAGES[@]}"; }

# web/node_modules from web/package-lock.json (the SQLite amalgamation, the browser driver), again
# only when the lockfile changed. No install scripts: nothing native is built from them.
tether_install_web_npm() {
  local web
  web="$(cd "$(dirname "${BASH_SOURCE[0]}")/../web" && pwd)"
  cmp -s "$web/package-lock.json" "$web/node_modules/.tether-lock" 2>/dev/null && return 0
  command -v npm >/dev/null 2>&1 || { echo "error: the browser build needs Node.js and npm" >&2; return 1; }
  (cd "$web" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error) ||
    { echo "error: npm ci in web/ failed" >&2; return 1; }
  cp "$web/package-lock.json" "$web/node_modules/.tether-lock"
}
