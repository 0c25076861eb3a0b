#!/usr/bin/env bash
# Peak memory of one scripted run, headless (offscreen OpenGL) and in a window (under Xvfb when there
# is no display): ./bench/memory/peak_memory.sh [BUILD_DIR] [SCRIPT]. Defaults: build, the 40-clear
# script beside this file (about 2.5 minutes headless on llvmpipe, 7 in the window, which runs in real time).
set -euo pipefail
. "$(dirname "$0")/../common/app_run.sh"
script=${2:-bench/memory/forty_clears.script}
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (GNU time)" >&2; exit 1; }

# Prints the peak and the time of one run; the words before "--" start it (xvfb-run), the rest are the
# app's own options. GNU time wraps the app alone, so the X server is not counted.
measure() {
  local name=$1
  shift
  local wrap=()
  while [ "$1" != "--" ]; do wrap+=("$1"); shift; done
  shift
  "${wrap[@]}" /usr/bin/time -f '%M %e' -o "$scratch/$name.time" "$app" "$@" --stage 1 \
    --data-dir "$scratch/$name-data" --script "$script" --out "$scratch/$name-out" >/dev/null 2>"$scratch/$name.log"
  awk '{ printf "%.0f MB peak, %s s\n", $1 / 1024, $2 }' "$scratch/$name.time"
}

echo "script: $script"
echo "headless: $(measure headless env -- --headless)"
if [ -n "${DISPLAY:-}" ]; then
  echo "window:   $(measure window env --)"
elif command -v xvfb-run >/dev/null; then
  echo "window:   $(measure window xvfb-run -a -s '-screen 0 1280x1024x24' --)"
else
  echo "window:   skipped (no display and no xvfb-run)"
fi
