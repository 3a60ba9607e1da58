#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the install check need, when any
# is missing; further packages may be named as arguments (scripts/fuzz.sh adds clang's).
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config libudev-dev googletest libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core fonts-dejavu-extra qt6-base-dev
          nlohmann-json3-dev dbus-daemon desktop-file-utils appstream dpkg-dev)
packages+=("$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
fi
