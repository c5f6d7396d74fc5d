#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build and the tests need and
# is not yet on this machine. Sourced by play.sh and test.sh.
set -euo pipefail

VANTORELLIS_PACKAGES=(
  g++ make cmake pkg-config
  libsdl2-dev libsdl2-mixer-dev libstb-dev libmp3lame-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
)

vantorellis_install_deps() {
  local missing=()
  local p
  for p in "${VANTORELLIS_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

# True when clang++ can build a libFuzzer program here (the save loader's
# fuzzing harness needs it; every other build uses g++).
vantorellis_have_libfuzzer() {
  command -v clang++ >/dev/null 2>&1 || return 1
  local probe
  probe="$(mktemp -d)"
  printf '%s\n' 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
    > "$probe/probe.cpp"
  local ok=1
  clang++ -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1 && ok=0
  rm -rf "$probe"
  return $ok
}

vantorellis_jobs() {
  nproc 2>/dev/null || echo 2
}
