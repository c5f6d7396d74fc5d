#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
# Any arguments are handed to the game (for example --seed 1234).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
vantorellis_install_deps

build="$root/build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVANTORELLIS_TESTS=OFF
cmake --build "$build" -j "$(vantorellis_jobs)"

if [ -x "$build/app/vantorellis" ]; then
  exec "$build/app/vantorellis" "$@"
else
  echo "Built every library and benchmark in $build; the game program itself is not written yet."
fi
