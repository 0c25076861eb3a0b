#!/usr/bin/env bash
# Installs the build into a scratch prefix and starts the installed game headless: it must find its own data.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/tether share/tether/Stage/stage_1.txt share/tether/Stage/stage_900.txt \
  share/tether/Localization/terms.json share/tether/Sprites/point.png share/tether/Themes/theme_20.webp \
  share/tether/Sounds/SFX/Click.ogg share/tether/Sounds/Music/Theme.ogg \
  share/applications/tether.desktop share/icons/hicolor/256x256/apps/tether.png; do
  [ -f "$prefix/$f" ] || { echo "not installed: $f" >&2; exit 1; }
done
grep -q '^Exec=tether$' "$prefix/share/applications/tether.desktop"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$prefix/share/applications/tether.desktop"; fi

printf 'frames 30\nshot installed\n' >"$prefix/run.txt"
mkdir "$prefix/data"
log=$("$prefix/bin/tether" --headless --data-dir "$prefix/data" --script "$prefix/run.txt" --out "$prefix/shots" 2>&1) ||
  { echo "$log" >&2; exit 1; }
first_root=$(echo "$log" | grep -m1 '^\[info\] assets: ' | sed 's/^\[info\] assets: //')
[ "$first_root" = "$prefix/share/tether" ] || { echo "first asset folder is '$first_root'" >&2; echo "$log" >&2; exit 1; }
# The boot and the ad manager write their progress at error level by design; anything else is a fault.
progress='^\[error\] (Could not resolve all platform services dependencies: |(Indicator|MusicManager|SFXManager|NotificationManager|ConfigManager) Load|ConfigManager Load Begin|On[A-Za-z]+Event|LoadBanner$|Banner Loaded => Hide$|Advertising ID : |Screen ScreenDensity : )'
if echo "$log" | grep '^\[error\]' | grep -Eqv "$progress"; then echo "$log" >&2; exit 1; fi
[ -s "$prefix/shots/installed.png" ]
echo "installed and started from $prefix"
