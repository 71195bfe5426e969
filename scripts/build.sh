#!/usr/bin/env bash
# Configures and builds one flavour of the tree.
#   scripts/build.sh release   optimised with debug info, in build/release
#   scripts/build.sh asan      AddressSanitizer + UndefinedBehaviorSanitizer, in build/asan
set -euo pipefail
cd "$(dirname "$0")/.."

flavour=${1:-release}
case "$flavour" in
  release) args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan)    args=(-DCMAKE_BUILD_TYPE=Debug -DMOVREL_SANITIZE=ON -DMOVREL_BUILD_BENCHMARKS=OFF) ;;
  *) echo "unknown flavour: $flavour (release or asan)" >&2; exit 2 ;;
esac

cmake -S . -B "build/$flavour" -G Ninja "${args[@]}" >/dev/null
cmake --build "build/$flavour" -j "$(nproc)"
