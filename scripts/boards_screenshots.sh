#!/usr/bin/env bash
# Pictures of boards beyond the pack for docs/screenshots/: the scripted run of scripts/boards_run.script
# (today's board, its clear, the streak; the editor building, saving and sharing a board), the code
# popup, and the map's bottom bar on a wide window. ./scripts/boards_screenshots.sh [TETHER] [OUT_DIR]
. "$(dirname "$0")/shots_common.sh"
export TETHER_TODAY=2027-01-04  # a Monday: the same boards on every machine
"$tether" --headless --size 540x960 --data-dir "$work/run" --script scripts/boards_run.script --out "$out" > /dev/null 2>&1

run() {  # run NAME SIZE SCRIPT_TEXT
  printf '%s\n' "$3" > "$work/$1.script"
  "$tether" --headless --size "$2" --data-dir "$work/$1" --script "$work/$1.script" --out "$out" > /dev/null 2>&1
}
into_map="wait 1.5
down 540 1380
up 540 1380
wait 2
down 540 1320
up 540 1320
wait 1"
run code 540x960 "$into_map
down 755 1690
up 755 1690
wait 1
type 15E4H-CE9GZ-7JWW9-AMMB9-YKMD9-SPNQY-7
wait 3
shot boards_code_popup
down 540 1460
up 540 1460
wait 3
shot boards_code_board"
run typo 540x960 "$into_map
down 755 1690
up 755 1690
wait 1
type 15E4H-CE9GZ-7JWW9-AMMB9-YKMD9-SPNQY-8
wait 1
shot boards_code_typo"
run wide 1920x1080 "$into_map
shot boards_map_wide"

# A board with several solutions, straight from the command line: the note under its title.
printf 'wait 3\ndown 540 1460\nup 540 1460\nwait 3\nshot boards_code_several\n' > "$work/several.script"
"$tether" --headless --size 540x960 --play-code 10009-9ENKC --data-dir "$work/several" --script "$work/several.script" \
  --out "$out" > /dev/null 2>&1
