# Sourced by the screenshot scripts: their two arguments and a scratch folder.
#   $1  the tether binary (default build/src/app/tether)
#   $2  where the pictures go (default docs/screenshots)
# Sets $tether, $out (made if missing) and $work (removed at exit); runs from the repository root.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
tether=${1:-build/src/app/tether}
out=${2:-docs/screenshots}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
