#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need,
# asking apt only when one of them is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-qpa-plugins libgl-dev
  # lupdate and lrelease for the viewer's translations
  qt6-l10n-tools qt6-tools-dev qt6-tools-dev-tools
  libqt6sql6-sqlite libqt6sql6-psql sqlite3 libsqlite3-dev postgresql libpq-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fontconfig fonts-dejavu-core
  clang-format git python3
  libxcb1-dev
  adwaita-qt6
  locales
  python3-dev python3-pybind11 pybind11-dev python3-pytest python3-pyqt6 python3-psycopg
  # A screen reader's world for the accessibility tests: an X server, a
  # private session bus, the accessibility bus and a reader over AT-SPI.
  xvfb xauth dbus dbus-daemon dbus-bin at-spi2-core
  python3-gi gir1.2-atspi-2.0 python3-pyatspi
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

# The viewer's tests run in en_US, de_DE and fr_FR with the C library's own
# locales (setlocale), so those must exist on the machine.
wanted_locales=(en_US.UTF-8 de_DE.UTF-8 fr_FR.UTF-8)
missing_locales=()
for l in "${wanted_locales[@]}"; do
  locale -a 2>/dev/null | grep -qix "${l/UTF-8/utf8}" || missing_locales+=("$l")
done
if ((${#missing_locales[@]})); then
  echo "Generating locales: ${missing_locales[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  for l in "${missing_locales[@]}"; do
    grep -qx "$l UTF-8" /etc/locale.gen 2>/dev/null || echo "$l UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
  done
  $sudo locale-gen >/dev/null
fi
