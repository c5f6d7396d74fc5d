#!/usr/bin/env bash
# Runs the whole suite (scripts/test.sh: every build and every test) while
# three busy processes per processor compete for the machine, to show that
# no test hangs on the machine's speed. Nothing else calls this script.
#   bash scripts/test_under_load.sh [runs [command...]]
# runs the suite (or the command given instead, such as
# `ctest --test-dir build -j 2` over a build made already) that many times,
# 1 by default. The processors counted are those this script may run on, so
#   taskset -c 0,1 bash scripts/test_under_load.sh
# loads two processors with six busy processes and runs the suite on them.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs="${1:-1}"
shift || true
command=("$@")
if [ ${#command[@]} -eq 0 ]; then command=(bash "$root/scripts/test.sh"); fi
cores="$(nproc 2>/dev/null || echo 2)"

busy=()
stop_load() {
  local pid
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${busy[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop_load EXIT
for _ in $(seq $((3 * cores))); do
  bash -c 'while :; do :; done' &
  busy+=("$!")
done
echo "load: ${#busy[@]} busy processes on $cores processors"

failed=0
for run in $(seq "$runs"); do
  start=$(date +%s)
  if "${command[@]}"; then result=passed; else result=FAILED; failed=$((failed + 1)); fi
  echo "run $run of $runs: $result in $(( $(date +%s) - start )) s (load average: $(cut -d' ' -f1-3 /proc/loadavg))"
done
echo "$((runs - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
