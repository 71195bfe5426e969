#!/usr/bin/env bash
# Runs the translation recipe of docs/languages-and-translations.md as it
# stands, from a tree of its own: an Italian translation made before the
# strings added later, compiled and tried with quarrin. The recipe's
# build/release is this build, whichever flavour it is.
# Usage: TranslationRecipeTest.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
doc=$source_dir/docs/languages-and-translations.md

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

recipe=$(awk '/<!-- translation-recipe/ {found = 1; next}
              found && /^```sh$/ {inside = 1; next}
              inside && /^```$/ {exit}
              inside {print}' "$doc")
[ -n "$recipe" ] || fail "no translation recipe in $doc"

# The top of a tree as the recipe sees it.
tree=$scratch/tree
mkdir -p "$tree/resources/translations" "$tree/build"
ln -s "$source_dir/resources/ENU.mres" "$tree/resources/ENU.mres"
ln -s "$source_dir/resources/bitmaps" "$tree/resources/bitmaps"
ln -s "$build_dir" "$tree/build/release"

# The translation: Italian, one label translated, and without the strings
# that came after the first set (10326 on).
sed -e 's/^language 0x0409$/language 0x0410/' \
    -e 's/^string 10241 "is equal to"$/string 10241 "è uguale a"/' \
    -e '/^string 1032[6-9] /d' -e '/^string 1033[0-9] /d' \
    "$source_dir/resources/ENU.mres" >"$tree/resources/translations/ITA.mres"
grep -q '^language 0x0410$' "$tree/resources/translations/ITA.mres" || fail "ENU.mres has no language line"
grep -q 'è uguale a' "$tree/resources/translations/ITA.mres" || fail "ENU.mres has no string 10241"

export TMPDIR=$scratch/tmp
export MOVREL_REGISTRY=$scratch/registry.json
mkdir -p "$TMPDIR"
output=$(cd "$tree" && bash -euo pipefail -c "$recipe" 2>"$scratch/stderr") ||
  fail "the recipe failed: $(cat "$scratch/stderr")"

expect() { grep -qF -- "$1" <<<"$output" || fail "the output lacks $1: $output"; }
expect "\"resourceLanguage\": 1040"
expect "\"resourceModule\": \"$TMPDIR/RIRivura12/Movrel_res_ITA.ocx\""
expect "\"refusal\": null"
expect "è uguale a"
expect "\"missingStrings\": [10326, 10327"
expect "\"componentModule\": \"$(readlink -f "$build_dir")/lib/"
grep -qF "warning: resources/translations/ITA.mres lacks string 10326" "$scratch/stderr" ||
  fail "no warning about the missing strings: $(cat "$scratch/stderr")"
echo "ok"
