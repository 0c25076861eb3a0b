#!/usr/bin/env bash
# Text costs on the title, the map and a long drag in stage 1, headless (offscreen OpenGL):
# ./bench/text/text_costs.sh [BUILD_DIR]. Prints the frame times of each screen and, after each,
# the FreeType renders and textures made so far and what the text caches hold.
set -euo pipefail
. "$(dirname "$0")/../common/app_run.sh"
"$app" --headless --data-dir "$scratch/data" --script bench/text/screens.script --out "$scratch/out" \
  >/dev/null 2>"$scratch/log" || {
  tail -5 "$scratch/log" >&2
  exit 1
}
grep -o 'frames: .*\|text: .*' "$scratch/log"
