#!/usr/bin/env bash
# Peak resident memory of the title in a window against the bare SDL window (bench/platform_sdl/
# bare_window.cpp), plain and drawing one picture, run in turns on one X server (Xvfb when there is
# no display): ./bench/memory/title_peak.sh [BUILD_DIR] [ROUNDS]. The game shows the title for 120
# frames (2 s) and quits. Prints min / median / max MiB of each and the ratios of the medians.
# TETHER_APP=path measures another build of the game (a before and after on one machine).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
rounds=${2:-7}
app=${TETHER_APP:-$build/src/app/tether}
bare="$build/bench/platform_sdl/bare_window"
[ -x "$app" ] && [ -x "$bare" ] || { echo "no $app or $bare: build first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (GNU time)" >&2; exit 1; }
if [ -z "${DISPLAY:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "no display and no xvfb-run" >&2; exit 1; }
  exec xvfb-run -a -s '-screen 0 1280x1024x24' "$0" "$@"
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf 'frames 120\nquit\n' >"$scratch/title.script"
peak() {  # name, command...
  local name=$1
  shift
  /usr/bin/time -f '%M' -a -o "$scratch/$name" "$@" >/dev/null 2>"$scratch/$name.log" || {
    tail -3 "$scratch/$name.log" >&2
    exit 1
  }
}
for _ in $(seq "$rounds"); do
  peak game "$app" --script "$scratch/title.script" --out "$scratch/out" --data-dir "$scratch/data"
  peak bare "$bare"
  peak picture "$bare" --picture
done
summary() {
  sort -n "$scratch/$1" | awk -v name="$2" '{ v[NR] = $1 / 1024 } END {
    printf "%-28s %6.1f %6.1f %6.1f MiB\n", name, v[1], v[int((NR + 1) / 2)], v[NR] }'
}
median() { sort -n "$scratch/$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "peak resident, $rounds runs each:        min median    max"
summary game "title (120 frames)"
summary bare "bare window"
summary picture "bare window with a picture"
awk -v g="$(median game)" -v b="$(median bare)" -v p="$(median picture)" \
  'BEGIN { printf "title / bare: %.2f, title / bare with a picture: %.2f\n", g / b, g / p }'
