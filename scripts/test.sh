#!/usr/bin/env bash
# The test command: installs what is missing, then builds and runs the whole
# suite twice, once optimised and once under AddressSanitizer and
# UndefinedBehaviorSanitizer. Fails when either run has a failing test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/check-format.sh
for flavour in release asan; do
  echo "== $flavour build"
  scripts/build.sh "$flavour"
  echo "== $flavour tests"
  ctest --test-dir "build/$flavour" --output-on-failure -j "$(nproc)" --timeout 600
done
