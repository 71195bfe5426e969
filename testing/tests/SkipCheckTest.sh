#!/usr/bin/env bash
# testing/check-skips.sh on small ctest logs: a listed skip passes, any
# other test that did not run fails and is named.
set -euo pipefail
check=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cat >"$scratch/allowed.txt" <<'ALLOWED'
# comment
Suite.MayNeedRoot   needs root
ALLOWED

summary() {
  printf '%s\n' "100% tests passed, 0 tests failed out of 3" "" "Total Test time (real) =   1.00 sec" ""
  if [ $# -gt 0 ]; then
    echo "The following tests did not run:"
    printf '%s\n' "$@"
    echo ""
  fi
}

fail() { echo "FAIL: $*" >&2; exit 1; }

summary >"$scratch/clean.log"
"$check" "$scratch/clean.log" "$scratch/allowed.txt" || fail "a run without skips fails"

summary $'\t  7 - Suite.MayNeedRoot (Skipped)' >"$scratch/allowed.log"
"$check" "$scratch/allowed.log" "$scratch/allowed.txt" || fail "a listed skip fails"

for line in $'\t 12 - Quarrin.RealXServer (Skipped)' $'\t 13 - Suite.DISABLED_Later (Disabled)' \
            $'\t 14 - Suite.Gone (Not Run)'; do
  summary $'\t  7 - Suite.MayNeedRoot (Skipped)' "$line" >"$scratch/skip.log"
  if out=$("$check" "$scratch/skip.log" "$scratch/allowed.txt"); then
    fail "an unlisted test that did not run passes: $line"
  fi
  name=$(sed 's/.* - \(.*\) (.*/\1/' <<<"$line")
  grep -qF "$name" <<<"$out" || fail "the message does not name $name: $out"
  ! grep -qF "MayNeedRoot" <<<"$out" || fail "the message names the allowed skip: $out"
done
echo "ok"
