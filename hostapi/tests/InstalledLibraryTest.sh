#!/usr/bin/env bash
# Installs the build into a fresh prefix and builds the host library's
# example against it twice (CMake package, pkg-config file), then runs both:
# each must register the installed libmovrel and print the selection text.
#   InstalledLibraryTest.sh <build-dir> <host-source-dir> <example> <work-dir> <compiler> <flags>
set -euo pipefail
build=$1 host_source=$2 example=$3 work=$4 compiler=$5 flags=$6

rm -rf "$work"
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log"

cmake -S "$host_source" -B "$work/cmake-host" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" -DEXAMPLE="$example" \
  -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_CXX_FLAGS="$flags" >"$work/configure.log"
cmake --build "$work/cmake-host" >"$work/build.log"

export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
# shellcheck disable=SC2046,SC2086
"$compiler" -std=c++17 -fPIC $flags "$example" -o "$work/pkgconfig-host" \
  $(pkg-config --cflags --libs movrel-hostapi Qt6Widgets)

expected='{Country} IN  [ "USA","CAN" ]  AND {Amount} > 100.000000
read back
WHERE (vq_fold("Country") IN (SELECT value FROM json_each(?))) AND ("Amount" > ?)
  ["usa","can"]
  100'
module=$(realpath "$prefix/lib/libmovrel.so")
for run in "$work/cmake-host/installed_host" "$work/pkgconfig-host"; do
  registry=$work/$(basename "$run").json
  output=$(MOVREL_REGISTRY=$registry TMPDIR=$work XDG_RUNTIME_DIR=$work/runtime "$run")
  if [ "$output" != "$expected" ]; then
    echo "$run printed: $output (expected $expected)" >&2
    exit 1
  fi
  grep -q "$module" "$registry" || {
    echo "$run did not register the installed $module" >&2
    exit 1
  }
done
echo "both hosts built against the installed host library print the selection and read it back"
