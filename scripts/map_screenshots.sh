#!/usr/bin/env bash
# Pictures of the title, the stage map, the road map and the menus for docs/screenshots/, from a
# built tether (default build/src/app/tether): ./scripts/map_screenshots.sh [TETHER] [OUT_DIR]
. "$(dirname "$0")/shots_common.sh"
run() {  # run DATA_DIR SIZE SCRIPT_TEXT
  printf '%s\n' "$3" > "$work/script"
  "$tether" --headless --size "$2" --data-dir "$1" --script "$work/script" --out "$work/shots" > /dev/null 2>&1
}
mkdir -p "$work/shots" "$out"

# A fresh install: the title, the day's bonus over the map, the map, the settings in three languages.
run "$work/fresh" 540x960 "wait 1.5
shot map_title
down 540 1380
up 540 1380
wait 2
shot map_daily_bonus
down 540 1320
up 540 1320
wait 1
shot map_fresh
down 978 120
up 978 120
wait 1
shot map_settings_en
down 540 1160
up 540 1160
wait 1
down 300 560
up 300 560
wait 1
shot map_settings_ja
down 540 1160
up 540 1160
wait 1
drag 300 1050 300 450 12
wait 1
down 400 1060
up 400 1060
wait 1
shot map_settings_ar"

# Some progress: 48 stages cleared with 1 to 3 stars, across the boundary of themes 1 and 2.
run "$work/progress" 540x960 "quit"
python3 - "$work/progress/prefs.sqlite" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
rows = [("global_build", 0, 1), ("fix_heart_time", 0, 1), ("last_cleared_stage", 0, 48), ("did_show_rate", 0, 1),
        ("daily_bonus_time", 2, "999999999999999999"), ("language", 2, "English")]
rows += [("stage_star_%d" % n, 0, 3 if n % 4 == 0 else 1 if n % 3 == 0 else 2) for n in range(1, 49)]
db.executemany("INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?, ?, ?)", rows)
db.commit()
PY
run "$work/progress" 540x960 "wait 1
down 540 1380
up 540 1380
wait 2
shot map_progress
down 130 1748
up 130 1748
wait 1
shot map_road_map"
run "$work/progress" 1280x720 "wait 1
down 540 1380
up 540 1380
wait 2
shot map_wide"

cp "$work"/shots/map_*.png "$out/"
ls "$out"/map_*.png
