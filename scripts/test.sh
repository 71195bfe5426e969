#!/usr/bin/env bash
# The test command: installs what is missing, then builds and runs the whole
# suite twice, once optimised and once under AddressSanitizer and
# UndefinedBehaviorSanitizer. Fails when either run has a failing test.
# A passing run prints a summary per build; a failing one the output of each
# failing test in full (every test's lines are in build/<flavour>/tests.log).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/check-format.sh
for flavour in release asan; do
  echo "== $flavour build"
  scripts/build.sh "$flavour"
  echo "== $flavour tests"
  log=build/$flavour/tests.log
  if ctest --test-dir "build/$flavour" --output-on-failure -j "$(nproc)" --timeout 600 >"$log" 2>&1; then
    grep -E '^[0-9]+% tests passed|^Total Test time' "$log"
  else
    # Everything but the lines of passing tests: the failures with their
    # output, and the summary that lists them.
    grep -v -E '^ *([0-9]+/[0-9]+ Test +#[0-9]+: .*Passed|Start +[0-9]+: )' "$log"
    exit 1
  fi
done
