#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need,
# asking apt only when one of them is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-qpa-plugins libgl-dev
  libqt6sql6-sqlite libqt6sql6-psql sqlite3 libsqlite3-dev postgresql
  libgtest-dev libgmock-dev libbenchmark-dev
  fontconfig fonts-dejavu-core
  clang-format git
  libxcb1-dev
  # A screen reader's world for the accessibility tests: an X server, a
  # private session bus, the accessibility bus and a reader over AT-SPI.
  xvfb xauth dbus dbus-daemon dbus-bin at-spi2-core
  python3 python3-gi gir1.2-atspi-2.0 python3-pyatspi
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
