#!/usr/bin/env bash
# Runs the built program the way CI and a player do, in a fresh working
# folder with a fresh preference folder, and checks what it prints.
#   program_runs.sh <path to vantorellis> <case>
set -uo pipefail
game="$1"
case="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/cwd" "$work/data"
cd "$work/cwd"
export XDG_DATA_HOME="$work/data"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
unset VANTORELLIS_SMOKE

fail() { echo "FAIL ($case): $*" >&2; exit 1; }

# run <expected exit> <stdout file> <stderr file> args...
run() {
  local want="$1" out="$2" err="$3"; shift 3
  "$@" >"$out" 2>"$err"
  local rc=$?
  [ "$rc" -eq "$want" ] || { cat "$err" >&2; fail "exit $rc, expected $want: $*"; }
}

# Standard error holds nothing when the portrait lies beside the program, and
# at most the portrait line when it does not.
only_portrait_line() {
  if [ -f "$(dirname "$game")/aurelind.png" ]; then
    [ ! -s "$1" ] || { cat "$1" >&2; fail "unexpected standard error"; }
  elif grep -qv '^Failed to load aurelind\.png: ' "$1"; then
    cat "$1" >&2; fail "unexpected standard error"
  fi
}

seed_line() {
  [ "$(cat "$1")" = "world seed: $2" ] || fail "standard output was '$(cat "$1")', expected 'world seed: $2'"
}

case "$case" in
econreport)
  run 0 "$work/r1" "$work/e1" "$game" --econreport
  pin=()
  if command -v taskset >/dev/null 2>&1; then pin=(taskset -c 0); fi
  run 0 "$work/r2" "$work/e2" "${pin[@]}" "$game" --smoke --econreport --seed 5
  cmp -s "$work/r1" "$work/r2" || fail "two runs differ"
  [ ! -s "$work/e1" ] && [ ! -s "$work/e2" ] || fail "standard error: $(cat "$work/e1" "$work/e2")"
  [ -z "$(ls -A "$work/cwd")" ] || fail "files created in the working folder: $(ls -A "$work/cwd")"
  [ -z "$(ls -A "$work/data")" ] || fail "files created in the preference folder"
  deal='^[A-Z][a-z ]   [A-Z][A-Z][A-Z] +[0-9]+\.[0-9] +[0-9]+\.[0-9] +[0-9]+\.[0-9]X +[0-9]+\.[0-9] +[0-9]+  .+$'
  awk -v deal="$deal" '
    NR == 1 { ok = ($0 ~ /^СТАРТ: .+  роль [a-z]+  нас [0-9]+  инд [0-9]+\.[0-9][0-9]  strain [0-9]+%$/) }
    NR == 2 { ok = ($0 ~ /^КРЕДИТЫ -?[0-9]+  ТРЮМ [0-9]+$/) }
    NR == 3 || NR == 5 { ok = ($0 == "") }
    NR == 4 { ok = ($0 ~ /^СОСЕДЕЙ В 25 СВ\.ЛЕТ: ([0-9]|1[0-2])$/) }
    NR == 6 { ok = ($0 == "SYM  FUN  КУПИТЬ ПРОДАТЬ СПРЕД СВ.ЛЕТ ПРИБЫЛЬ  КУДА") }
    NR > 6 && $0 == "" { blank = NR; ok = 1 }
    NR > 6 && $0 != "" && !blank { ok = ($0 ~ deal); deals++ }
    NR > 6 && $0 != "" && blank { ok = (NR == blank + 1 && $0 ~ /^STRAIN ПО СКОПЛЕНИЮ: средний [0-9]+%, максимум [0-9]+%$/); last = NR }
    !ok { print "bad line " NR ": " $0; bad = 1 }
    END { if (!last || last != NR || deals > 15) { print "bad layout"; bad = 1 } exit bad }
  ' "$work/r1" >&2 || fail "report format"
  # Standard output that cannot be written: one line and exit 1.
  "$game" --econreport >/dev/full 2>"$work/e3"
  rc=$?
  [ "$rc" -eq 1 ] && [ "$(wc -l <"$work/e3")" -eq 1 ] || fail "unwritable output: exit $rc, $(cat "$work/e3")"
  # Standard output to a file past the file size limit: the write fails and
  # the program says so; the limit's signal does not end it. (Standard error
  # goes through a pipe, which the limit does not touch.)
  ( ulimit -f 0; exec "$game" --econreport >"$work/limited" ) 2>&1 | cat >"$work/e4"
  rc=${PIPESTATUS[0]}
  [ "$rc" -eq 1 ] && [ "$(wc -l <"$work/e4")" -eq 1 ] && [ ! -s "$work/limited" ] \
    || fail "output past the file size limit: exit $rc, $(cat "$work/e4")"
  ;;
smoke)
  # With the build folder and cmake given, the smoke run is made by an
  # installed copy, from another folder: it finds its run-time files beside
  # itself and says nothing on standard error.
  if [ -n "${VANTORELLIS_BUILD_DIR:-}" ] && [ -n "${VANTORELLIS_CMAKE:-}" ]; then
    "$VANTORELLIS_CMAKE" --install "$VANTORELLIS_BUILD_DIR" --prefix "$work/prefix" >/dev/null \
      || fail "cmake --install failed"
    game="$work/prefix/lib/vantorellis/vantorellis"
    dir="$(dirname "$game")"
    for f in aurelind.png comic/slide1.png comic/slide2.png comic/slide3.png comic/slide4.png comic/slide5.png; do
      [ -s "$dir/$f" ] || fail "not installed: $f"
    done
    [ "$(find "$dir/music/processed" -name '*.mp3' | wc -l)" -ge 3 ] || fail "fewer than three tracks installed"
  fi
  run 0 "$work/o" "$work/e" "$game" --seed 7 --smoke --nonsense
  seed_line "$work/o" 42; only_portrait_line "$work/e"
  ;;
localsmoke)
  run 0 "$work/o" "$work/e" "$game" --localsmoke
  seed_line "$work/o" 42; only_portrait_line "$work/e"
  ;;
envsmoke)
  VANTORELLIS_SMOKE=1 run 0 "$work/o" "$work/e" "$game" --seed 7
  seed_line "$work/o" 7; only_portrait_line "$work/e"
  ;;
shellsmoke)
  run 0 "$work/o" "$work/e" "$game" --shellsmoke
  [ ! -s "$work/o" ] || fail "the shell run printed: $(cat "$work/o")"
  only_portrait_line "$work/e"
  run 0 "$work/o" "$work/e" "$game" --shellsmoke --smoke
  seed_line "$work/o" 42
  ;;
threadedshell)
  # The scripted shell alone, as the ThreadSanitizer build runs it: a race
  # report would end it with an error and fill standard error.
  run 0 "$work/o" "$work/e" "$game" --shellsmoke
  [ ! -s "$work/o" ] || fail "the shell run printed: $(cat "$work/o")"
  only_portrait_line "$work/e"
  ;;
novideo)
  SDL_VIDEODRIVER=no-such-driver run 1 "$work/o" "$work/e" "$game" --smoke
  [ ! -s "$work/o" ] || fail "standard output: $(cat "$work/o")"
  [ "$(wc -l <"$work/e")" -eq 1 ] && grep -q '^SDL_Init failed: ' "$work/e" || fail "standard error: $(cat "$work/e")"
  ;;
noaudio)
  SDL_AUDIODRIVER=no-such-driver run 0 "$work/o" "$work/e" "$game" --smoke
  seed_line "$work/o" 42
  [ "$(grep -c '^SDL_mixer could not initialize! Error: ' "$work/e")" -eq 1 ] || fail "standard error: $(cat "$work/e")"
  grep -v '^SDL_mixer could not initialize! Error: ' "$work/e" > "$work/rest"
  only_portrait_line "$work/rest"
  ;;
*)
  fail "unknown case"
  ;;
esac
exit 0
