#!/usr/bin/env bash
# The test command: installs what is missing, then builds and runs the whole
# suite twice, once optimised and once under AddressSanitizer and
# UndefinedBehaviorSanitizer. Run scripts/test.sh --help for what it checks.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  cat <<'USAGE'
Usage: scripts/test.sh [--help]

Installs the Debian packages that are missing (scripts/install-deps.sh),
checks the formatting of the sources (scripts/check-format.sh), then builds
and runs every test twice: in build/release (optimised, a compiler warning
fails the build) and in build/asan (AddressSanitizer and
UndefinedBehaviorSanitizer).

It fails (exit status 1) when a build fails, a test fails, a test is skipped
or does not run (unless testing/allowed-skips.txt lists it with its reason),
or a test run leaves a runtime directory behind in the build's test-tmp.

A passing run prints a summary per build; a failing one the output of each
failing test in full. Every test's lines are in build/<flavour>/tests.log.
Tests keep their temporary files, registry and runtime directories in
build/<flavour>/test-tmp, so two clones or builds never share them.
Single tests: ctest --test-dir build/release -R REGEX --output-on-failure
USAGE
}

case "${1:-}" in
  -h | --help) usage; exit 0 ;;
  "") ;;
  *) echo "scripts/test.sh: unknown argument $1 (see scripts/test.sh --help)" >&2; exit 2 ;;
esac

scripts/install-deps.sh
scripts/check-format.sh
for flavour in release asan; do
  echo "== $flavour build"
  # A warning fails the optimised build: its optimiser finds the most of them.
  if [ "$flavour" = release ]; then
    MOVREL_WARNINGS_AS_ERRORS=ON scripts/build.sh "$flavour"
  else
    scripts/build.sh "$flavour"
  fi
  echo "== $flavour tests"
  log=build/$flavour/tests.log
  scratch=build/$flavour/test-tmp
  rm -rf "$scratch" && mkdir -p "$scratch"
  if ctest --test-dir "build/$flavour" --output-on-failure -j "$(nproc)" --timeout 600 >"$log" 2>&1; then
    grep -E '^[0-9]+% tests passed|^Total Test time' "$log"
  else
    # Everything but the lines of passing tests: the failures with their
    # output, and the summary that lists them.
    grep -v -E '^ *([0-9]+/[0-9]+ Test +#[0-9]+: .*Passed|Start +[0-9]+: )' "$log"
    exit 1
  fi
  testing/check-skips.sh "$log"
  leftovers=$(find "$scratch" -maxdepth 1 -name 'runtime-*' | sort)
  if [ -n "$leftovers" ]; then
    echo "Runtime directories the tests left behind:"
    printf '  %s\n' "$leftovers"
    exit 1
  fi
done
