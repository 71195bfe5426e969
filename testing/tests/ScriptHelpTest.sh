#!/usr/bin/env bash
# scripts/test.sh --help and scripts/run.sh --help describe the scripts
# without building or running anything; an unknown argument to test.sh is
# bad usage.
set -euo pipefail
scripts=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

out=$("$scripts/test.sh" --help) || fail "test.sh --help failed"
for text in "Usage: scripts/test.sh" "build/asan" "testing/allowed-skips.txt" "skipped"; do
  grep -qF -- "$text" <<<"$out" || fail "test.sh --help does not mention $text"
done
status=0
"$scripts/test.sh" --frobnicate 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "test.sh --frobnicate exits with $status, not 2"

out=$("$scripts/run.sh" --help) || fail "run.sh --help failed"
for text in "Usage: scripts/run.sh" "build/release/registry.json" "MOVREL_REGISTRY" "view DB [TABLE]"; do
  grep -qF -- "$text" <<<"$out" || fail "run.sh --help does not mention $text"
done
echo "ok"
