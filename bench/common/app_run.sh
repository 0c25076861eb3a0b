# Sourced by the bench scripts that run the game: from the checkout's top, the game of the build
# named by the script's first argument (default build) in $app, and a scratch folder removed at exit.
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
build=${1:-build}
app="$build/src/app/tether"
[ -x "$app" ] || { echo "no $app: build first" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
