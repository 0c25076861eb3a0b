#!/usr/bin/env bash
# Stage 900 zoomed at 540 x 960 for docs/screenshots/: seven pairs drawn on the whole board, then
# Ctrl + wheel over row 3, column 4 and the keyboard cursor shown (the view pans to keep it in sight).
# ./scripts/zoom_screenshots.sh [TETHER] [OUT_DIR]
. "$(dirname "$0")/shots_common.sh"
python3 - assets/Stage/stage_900.txt > "$work/script" <<'PY'
import sys
text = open(sys.argv[1]).read().strip()
n = 14
lines = [[int(x) for x in l.split(",")] for l in text.split("::")[1].split(";")]
def at(cell):  # canvas units of a cell's centre: the grid spans 54..1026 x 424..1396 at this size
    r, c = divmod(cell, n)
    return 54 + 69.43 * (c + 0.5), 424 + 69.43 * (r + 0.5)
out = ["wait 2", "down 540 1220", "up 540 1220", "wait 2.5"]
for k in [0, 1, 2, 3, 4, 6, 7]:
    cells = lines[k]
    out.append("down %.0f %.0f" % at(cells[0]))
    out += ["move %.0f %.0f" % at(c) for c in cells[1:]]
    out.append("up %.0f %.0f" % at(cells[-1]))
out += ["wait 1", "hover %.0f %.0f" % at(3 * n + 4), "wheel 4 ctrl", "wait 0.5", "key right", "wait 0.3",
        "shot board_900_zoomed"]
print("\n".join(out))
PY
"$tether" --headless --size 540x960 --stage 900 --data-dir "$work/data" --script "$work/script" --out "$work/shots" > /dev/null 2>&1
mkdir -p "$out"
cp "$work/shots/board_900_zoomed.png" "$out/"
ls "$out/board_900_zoomed.png"
