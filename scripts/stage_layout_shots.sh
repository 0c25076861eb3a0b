#!/usr/bin/env bash
# Pictures of the stage screen at phone, tablet, desktop and very tall window sizes for
# docs/screenshots/ (stage 1 mid-play, once with hints left and once with none), and zoomed crops
# of a road corner and a straight run, from a built tether (default build/src/app/tether):
#   ./scripts/stage_layout_shots.sh [TETHER] [OUT_DIR]
. "$(dirname "$0")/shots_common.sh"

# The first lines of stage_mode.script: the start popup's Play, two rows linked, the third drawn.
sed -n '/^wait 1.2/,/^shot stage_mid_play/p' scripts/stage_mode.script | grep -v '^shot' > "$work/script"
printf 'shot mid\nquit\n' >> "$work/script"

sizes="540x960 720x1280 1080x1920 768x1024 1280x720 1920x1080 400x1000 1920x500"
for size in $sizes; do
  "$tether" --headless --stage 1 --size "$size" --data-dir "$work/hints-$size" --script "$work/script" \
    --out "$work/hints-$size" > /dev/null 2>&1 &
done
wait
for size in $sizes; do cp "$work/hints-$size/mid.png" "$out/stage_layout_$size.png"; done

# No hints left: the button shows its "free" label instead of the count.
for size in 540x960 1280x720 400x1000; do
  "$tether" --headless --stage 1 --size "$size" --data-dir "$work/none-$size" --script <(echo quit) \
    --out "$work/none-$size" > /dev/null 2>&1 || true
  python3 - "$work/none-$size/prefs.sqlite" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("INSERT OR REPLACE INTO prefs (key, type, value) VALUES ('hint', 0, 0)")
db.commit()
PY
  "$tether" --headless --stage 1 --size "$size" --data-dir "$work/none-$size" --script "$work/script" \
    --out "$work/none-$size" > /dev/null 2>&1
  cp "$work/none-$size/mid.png" "$out/stage_layout_no_hints_$size.png"
done

# Crops at 540 x 960, enlarged by whole pixels: the green flow's upper right turn, the blue run.
python3 scripts/zoom_crop.py "$out/stage_layout_540x960.png" "$out/zoom_stage_corner.png" 420 410 90 90 6
python3 scripts/zoom_crop.py "$out/stage_layout_540x960.png" "$out/zoom_stage_straight.png" 170 325 150 65 4
ls "$out"/stage_layout_*.png "$out"/zoom_stage_*.png
