#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build and the tests need and
# is not yet on this machine. Sourced by play.sh and test.sh.
set -euo pipefail

VANTORELLIS_PACKAGES=(
  g++ make cmake pkg-config
  libsdl2-dev libsdl2-mixer-dev libstb-dev libmp3lame-dev
  libgtest-dev libgmock-dev libbenchmark-dev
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

vantorellis_jobs() {
  nproc 2>/dev/null || echo 2
}
