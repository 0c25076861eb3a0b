#!/usr/bin/env bash
# Two builds side by side, in turns, on the same machine at the same time: the 15 x 15 mid-play
# window frame with a hint running and the bare window's floor (bench_window_frame), the same
# board offscreen, read back (bench_board_frame), a hand-made busy list offscreen
# (platform_sdl_bench), and with IDLE=1 the idle CPU of title, map and stage (scripts/idle_cpu.sh). Wall and main-thread times in ms a frame, cpu: the whole process's.
# Prints min / median / max of each figure per build.
#   bench/board_frame/compare_frames.sh BEFORE_BUILD AFTER_BUILD [ROUNDS]
# Needs xvfb-run; the idle figures need xdotool.
set -euo pipefail
cd "$(dirname "$0")/../.."
before=${1:?before build dir}
after=${2:?after build dir}
rounds=${3:-5}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# name value: one sample of a figure for a build.
sample() { echo "$2" >> "$out/$1"; }

for round in $(seq "$rounds"); do
  for side in before after; do
    dir=$before
    [ "$side" = after ] && dir=$after
    xvfb-run -a -s "-screen 0 1280x1200x24" "$dir/bench/board_frame/bench_window_frame" --benchmark_min_time=1 \
      2> /dev/null | grep -E '^BM_' > "$out/window.txt" || true
    while read -r name wall _ cpu _ rest; do
      key=floor
      [[ $name == BM_WindowBoardFrame15* ]] && key=board
      sample "$side.$key.wall" "$wall"
      proc=$(grep -o 'cpu_ms=[0-9.]*' <<< "$rest" | cut -d= -f2)
      sample "$side.$key.cpu" "$proc"
      sample "$side.$key.main" "$cpu"
    done < "$out/window.txt"
    # Offscreen: the same board drawn and read back; a hand-made busy list whose texts change
    # (no marks: compared item by item).
    xvfb-run -a -s "-screen 0 1280x1200x24" "$dir/bench/board_frame/bench_board_frame" \
      --benchmark_filter='BM_BoardFrame15ReadBack$' --benchmark_min_time=1 2> /dev/null |
      awk '/^BM_/ { print $2, $4 }' | while read -r wall cpu; do
      sample "$side.offscreen.wall" "$wall"
      sample "$side.offscreen.main" "$cpu"
    done
    xvfb-run -a -s "-screen 0 1280x1200x24" "$dir/bench/platform_sdl/platform_sdl_bench" \
      --benchmark_filter='BM_OffscreenBusyFrameChangingText$' --benchmark_min_time=1 2> /dev/null |
      awk '/^BM_/ { print $2 }' | while read -r wall; do sample "$side.offscreen_list.wall" "$wall"; done
    if [ "${IDLE:-0}" = 1 ]; then
      scripts/idle_cpu.sh "$dir/src/app/tether" 10 2> /dev/null | while read -r screen pct _; do
        sample "$side.idle_$screen" "$pct"
      done
    fi
  done
done

stats() {  # min median max of the numbers in a file
  sort -g "$1" | awk '{ v[NR] = $1 } END { if (NR) printf "%s / %s / %s", v[1], v[int((NR + 1) / 2)], v[NR] }'
}
printf '%-22s %-28s %-28s\n' figure before after
for f in "$out"/before.*; do
  key=${f##*/before.}
  printf '%-22s %-28s %-28s\n' "$key" "$(stats "$f")" "$( [ -f "$out/after.$key" ] && stats "$out/after.$key")"
done
