#!/usr/bin/env bash
# Installs the Debian packages Playhouse builds with, when any is missing (with
# PLAYHOUSE_FUZZ=1 also those of the fuzz build).
set -euo pipefail
packages=(build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev fonts-dejavu-core
  libbox2d-dev nlohmann-json3-dev libcli11-dev libvorbis-dev libdeflate-dev
  libgtest-dev libgmock-dev libbenchmark-dev)
# The fuzz build (scripts/fuzz-build.sh) also needs clang and its libFuzzer runtime.
if [ "${PLAYHOUSE_FUZZ:-0}" = 1 ]; then packages+=(clang libclang-rt-14-dev); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
fi
