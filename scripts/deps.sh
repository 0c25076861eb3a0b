# Installs the Debian packages Tether needs, only those missing. Sourced by run.sh and test.sh.
TETHER_PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
  libbox2d-dev libglm-dev nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev libssl-dev
  libfontconfig-dev libharfbuzz-dev libthai-dev libpng-dev zlib1g-dev
  fonts-quicksand fonts-noto-core fonts-noto-cjk
  libnotify-dev libcpp-httplib-dev
  libvorbis-dev libogg-dev libwebp-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
)

tether_missing_packages() {
  local missing=() p
  for p in "${TETHER_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  echo "${missing[@]}"
}

tether_install_deps() {
  local missing
  missing=$(tether_missing_packages)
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
