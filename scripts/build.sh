#!/usr/bin/env bash
# Configures and builds one flavour of the tree.
#   scripts/build.sh release   optimised with debug info, in build/release
#   scripts/build.sh asan      AddressSanitizer + UndefinedBehaviorSanitizer, in build/asan
#   scripts/build.sh release --target quarrin movrel
#                              only the given targets (and what they need)
# Only warnings, errors and the commands that failed are printed. With
# MOVREL_WARNINGS_AS_ERRORS=ON in the environment a warning fails the build.
set -euo pipefail
cd "$(dirname "$0")/.."

flavour=${1:-release}
case "$flavour" in
  release) args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan)    args=(-DCMAKE_BUILD_TYPE=Debug -DMOVREL_SANITIZE=ON -DMOVREL_BUILD_BENCHMARKS=OFF) ;;
  *) echo "unknown flavour: $flavour (release or asan)" >&2; exit 2 ;;
esac
args+=(-DMOVREL_WARNINGS_AS_ERRORS="${MOVREL_WARNINGS_AS_ERRORS:-OFF}")
shift $(($# > 0 ? 1 : 0))
targets=()
if [ $# -gt 0 ]; then
  if [ "$1" != "--target" ] || [ $# -lt 2 ]; then
    echo "usage: scripts/build.sh release|asan [--target TARGET...]" >&2
    exit 2
  fi
  shift
  targets=(--target "$@")
fi

cmake -S . -B "build/$flavour" -G Ninja "${args[@]}" >/dev/null
# Ninja's "no work to do" says nothing anyone needs; pipefail keeps a failing build's status.
cmake --build "build/$flavour" -j "$(nproc)" "${targets[@]}" -- --quiet 2>&1 |
  { grep -v '^ninja: no work to do\.$' || true; }
