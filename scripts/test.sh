#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test four ways:
#   1. an optimised build with warnings as errors (also builds the benchmarks),
#   2. the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer,
#   3. the threaded tests under ThreadSanitizer,
#   4. a short run of the save loader's fuzzing harness (clang++ and libFuzzer).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
vantorellis_install_deps

jobs="$(vantorellis_jobs)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# Each step's wall time and the processor time of everything it ran, for the
# summary at the end (CI's time on a machine of two processors is watched).
timings=()
clock_start() { step_wall=$SECONDS; step_cpu="$(children_cpu)"; }
clock_stop() {
  timings+=("$(printf '%-34s %6d s  (processor time %6d s)' "$1" $((SECONDS - step_wall)) \
    $(( ($(children_cpu) - step_cpu) / $(getconf CLK_TCK) )))")
}
# User and system time of the finished children of this shell, in ticks.
children_cpu() {
  local stat
  read -r -a stat < /proc/$$/stat
  echo $(( stat[15] + stat[16] ))
}

run_suite() {
  local dir="$1"; shift
  local regex="${CTEST_REGEX:-}"
  local targets=()
  if [ -n "${BUILD_TARGETS:-}" ]; then
    for t in $BUILD_TARGETS; do targets+=(--target "$t"); done
  fi
  clock_start
  cmake -S "$root" -B "$dir" -DVANTORELLIS_WERROR=ON "$@"
  cmake --build "$dir" -j "$jobs" "${targets[@]}"
  clock_stop "$(basename "$dir"): build"
  clock_start
  if [ -n "$regex" ]; then
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" -R "$regex"
  else
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
  fi
  clock_stop "$(basename "$dir"): tests"
}

echo "== optimised build with warnings as errors"
# Each test program runs once as a whole here and in the sanitizer build: a
# process per test would pay the start-up and the shared fixtures each time.
run_suite "$root/build-test" -DCMAKE_BUILD_TYPE=Release -DVANTORELLIS_WHOLE_TEST_PROGRAMS=ON

echo "== AddressSanitizer and UndefinedBehaviorSanitizer"
# The sanitizer builds are compiled at -O1 without debug tables: quicker to
# build, and the sanitizers still name the source line of a fault.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite "$root/build-asan" -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS=-O1 -DVANTORELLIS_BENCH=OFF \
  "-DVANTORELLIS_SANITIZE=address;undefined" -DVANTORELLIS_WHOLE_TEST_PROGRAMS=ON

echo "== ThreadSanitizer (threaded tests)"
# Only the test sources that hold threaded tests are built here
# (tests/CMakeLists.txt lists them). This build
# also has the one portable copy of the functions built twice (the others
# pick the AVX2 copy at load time; see text/wide_build.h), so the tests that
# compare them with plain code run here too. It goes without precompiled
# headers: with them g++ 12 reports a false -Warray-bounds under this
# sanitizer.
TSAN_OPTIONS=halt_on_error=1 \
  CTEST_REGEX="Concurren|Thread|Worker|WorkPool|GraphMatchesThePlainScan|ExactlyAsMarketsWithShortLists|TheDemandWave|TheWaveHolds|ItsOwnElapsedTime|StayWithinOneOf|ShellRun\.|Program\.threadedshell" \
  BUILD_TARGETS="test_text test_world test_game test_local test_app vantorellis" \
  run_suite "$root/build-tsan" -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS=-O1 -DVANTORELLIS_BENCH=OFF \
  -DVANTORELLIS_SANITIZE=thread -DVANTORELLIS_PCH=OFF -DVANTORELLIS_THREADED_TESTS_ONLY=ON

clock_start
echo "== the save loader under libFuzzer"
# A build of its own with clang++ (fuzz/), at -O1 without debug tables: the
# simulation's libraries, the harness and its seed corpus; then a short run
# from the corpus with a fixed seed, so that the harness cannot rot. A
# finding is written into the build folder and fails the script.
if vantorellis_have_libfuzzer; then
  fuzz_dir="$root/build-fuzz"
  cmake -S "$root" -B "$fuzz_dir" -DCMAKE_CXX_COMPILER=clang++ -DVANTORELLIS_FUZZ=ON -DVANTORELLIS_WERROR=ON \
    -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS=-O1
  cmake --build "$fuzz_dir" -j "$jobs" --target load_fuzz
  fuzz_work="$(mktemp -d)"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$fuzz_dir/fuzz/load_fuzz" -seed=1 -runs=400 -max_total_time=120 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$fuzz_dir/" "$fuzz_work" "$fuzz_dir/fuzz/corpus"
  rm -rf "$fuzz_work"
else
  echo "skipped: clang++ cannot build a libFuzzer program here"
fi
clock_stop "build-fuzz: build and run"

echo "== times"
printf '%s\n' "${timings[@]}"
echo "all test builds passed"
