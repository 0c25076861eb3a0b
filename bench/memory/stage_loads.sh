#!/usr/bin/env bash
# Resident memory across fifty stage loads through the real play scene, headless (offscreen OpenGL):
# ./bench/memory/stage_loads.sh [BUILD_DIR]. Prints the resident size after 1, 5, 10, 15, ... 50
# loads and the run's peak; the aim is 50 within 10 MiB of 5.
set -euo pipefail
. "$(dirname "$0")/../common/app_run.sh"
/usr/bin/time -f '%M' -o "$scratch/peak" "$app" --headless --stage 1 --data-dir "$scratch/data" \
  --script bench/memory/fifty_stages.script --out "$scratch/out" >/dev/null 2>"$scratch/log" || {
  tail -5 "$scratch/log" >&2
  exit 1
}
grep -o 'resident [0-9]* KiB in stage [0-9]*' "$scratch/log" |
  awk '{ printf "after stage %3d: %6.1f MiB resident\n", $6, $2 / 1024 }'
awk '{ printf "peak: %.1f MiB\n", $1 / 1024 }' "$scratch/peak"
