#!/usr/bin/env bash
# Usage: testing/check-skips.sh CTEST_LOG [ALLOWED_SKIPS]
# Fails (exit status 1, naming them) when the summary of ctest's output in
# CTEST_LOG lists tests that did not run (skipped, disabled, not run) other
# than those ALLOWED_SKIPS lists (default: testing/allowed-skips.txt beside
# this script; one test name a line, then its reason; # starts a comment).
set -euo pipefail
log=${1:?usage: testing/check-skips.sh CTEST_LOG [ALLOWED_SKIPS]}
allowed_file=${2:-$(dirname "$0")/allowed-skips.txt}

allowed=$(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$allowed_file" | awk '{print $1}')
unexpected=$(
  sed -n '/^The following tests did not run:/,/^$/p' "$log" |
    sed -n 's/^[[:space:]]*[0-9]\+ - \(.*\) (\([^()]*\))$/\1 (\2)/p' |
    while read -r name reason; do
      grep -qxF -- "$name" <<<"$allowed" || echo "$name $reason"
    done
)
if [ -n "$unexpected" ]; then
  echo "Tests that did not run (a skip fails the suite unless $allowed_file lists it with its reason):"
  printf '%s\n' "$unexpected" | sed 's/^/  /'
  exit 1
fi
