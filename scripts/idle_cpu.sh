#!/usr/bin/env bash
# CPU the game's window uses while the player does nothing, as percent of one core (user +
# system time from /proc/PID/stat over SECONDS), on the title, the stage map and stage 900, under
# a private Xvfb (Mesa's software OpenGL, no vsync). Needs xdotool for the taps that get there.
#   ./scripts/idle_cpu.sh [TETHER] [SECONDS]      (default build/src/app/tether, 10 s)
# Prints one line per screen: "title 4.1 %" and so on. With IDLE_CPU_SHOTS=DIR (and xwd, netpbm)
# each screen is also saved as DIR/NAME.png at the end of its measurement, to see what was measured.
set -euo pipefail
cd "$(dirname "$0")/.."
tether=${1:-build/src/app/tether}
seconds=${2:-10}
command -v Xvfb >/dev/null || { echo "error: needs Xvfb" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "error: needs xdotool (apt-get install xdotool)" >&2; exit 1; }
[ -x "$tether" ] || { echo "error: no game at $tether" >&2; exit 1; }

work=$(mktemp -d)
display=""
xvfb=""
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A free display number; the screen is big enough that the 540 x 960 window is not shrunk.
for n in $(seq 90 130); do
  [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1600x1200x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
  xvfb=$!
  sleep 1
  if kill -0 "$xvfb" 2>/dev/null; then display=":$n"; break; fi
  xvfb=""
done
[ -n "$display" ] || { echo "error: could not start Xvfb" >&2; exit 1; }
export DISPLAY=$display

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Taps at canvas coordinates (1080 x 1920 reference, the window is half that).
tap() {
  local win
  win=$(xdotool search --sync --onlyvisible --name '^Tether$' | head -1)
  xdotool mousemove --window "$win" $(($1 / 2)) $(($2 / 2)) click 1
}

measure() {  # measure NAME SETTLE_SECONDS TAPS... -- ARGS...
  local name=$1 settle=$2
  shift 2
  local taps=()
  while [ "$1" != "--" ]; do taps+=("$1"); shift; done
  shift
  "$tether" --data-dir "$work/data-$name" --size 540x960 "$@" > "$work/$name.log" 2>&1 &
  game=$!
  sleep 3
  local t
  for t in "${taps[@]}"; do
    tap ${t%,*} ${t#*,}
    sleep 1.5
  done
  sleep "$settle"
  local a b
  a=$(cpu_ticks "$game")
  sleep "$seconds"
  b=$(cpu_ticks "$game")
  if [ -n "${IDLE_CPU_SHOTS:-}" ]; then
    mkdir -p "$IDLE_CPU_SHOTS"
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > "$IDLE_CPU_SHOTS/$name.png" || true
  fi
  kill "$game" 2>/dev/null || true
  [ -n "${IDLE_CPU_LOGS:-}" ] && mkdir -p "$IDLE_CPU_LOGS" && cp "$work/$name.log" "$IDLE_CPU_LOGS/" || true
  wait "$game" 2>/dev/null || true
  game=""
  awk -v n="$name" -v d=$((b - a)) -v hz="$ticks" -v s="$seconds" 'BEGIN { printf "%-10s %5.1f %%\n", n, 100 * d / hz / s }'
}

measure title 2 --
# Play on the title, then the day's bonus popup of a fresh install is closed.
measure map 2 540,1380 540,1320 --
# The start popup's Play; the board shows after the fade (the 5 s idle highlight comes and stays).
measure stage900 8 540,1220 -- --stage 900
