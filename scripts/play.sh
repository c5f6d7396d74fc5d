#!/usr/bin/env bash
# Installs what is missing (asking for sudo only for that), builds the game
# and starts it as the current user. Any arguments are handed to the game
# (for example --seed 1234).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
vantorellis_install_deps

build="$root/build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVANTORELLIS_TESTS=OFF -DVANTORELLIS_BENCH=OFF
cmake --build "$build" -j "$(vantorellis_jobs)" --target vantorellis

game="$build/app/vantorellis"
if [ ! -x "$game" ]; then
  echo "The build did not produce $game." >&2
  exit 1
fi
exec "$game" "$@"
