#!/usr/bin/env bash
# Installs the build into a fresh prefix, builds a tiny host against the
# installed package twice (CMake package, pkg-config file) and runs both.
# Then runs the installed quarrin, which must register the installed module,
# and the build's, which must register its own in its place.
#   PackageTest.sh <build-dir> <host-source-dir> <work-dir> <compiler> <flags> <scenario> <docs>
set -euo pipefail
build=$1 host_source=$2 work=$3 compiler=$4 flags=$5 scenario=$6 docs=$7

rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log"

cmake -S "$host_source" -B "$work/cmake-host" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_CXX_FLAGS="$flags" >"$work/configure.log"
cmake --build "$work/cmake-host" >"$work/build.log"

pkgconfig_dir=$(dirname "$(find "$prefix" -name movrel.pc | head -n 1)")
export PKG_CONFIG_PATH=$pkgconfig_dir
# shellcheck disable=SC2046,SC2086
"$compiler" -std=c++17 $flags "$host_source/main.cpp" -o "$work/pkgconfig-host" \
  $(pkg-config --cflags --libs movrel)
module=$(pkg-config --variable=module movrel)

# Plain paths: no "..", and the library directory is the prefix's.
libs=$(pkg-config --libs movrel)
case "$libs" in
  *..*|*"//"*) echo "pkg-config --libs movrel gives paths that are not normalised: $libs" >&2; exit 1 ;;
esac
case "$libs" in
  "-L$(realpath -m "$prefix")/lib "*) ;;
  *) echo "pkg-config --libs movrel does not start with -L$prefix/lib: $libs" >&2; exit 1 ;;
esac

# What is installed is what docs/module-and-package.md lists, file for file.
# The exported targets' file is named after the build type, the Python
# module's folder and file after the Python version and platform.
(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||; s|MovrelTargets-[a-z]*\.cmake|MovrelTargets-<config>.cmake|;
  s|/python3\.[0-9]*/|/python3.<minor>/|; s|_movrel\.cpython-[^/]*\.so$|_movrel.<python-tag>.so|' |
  sort) >"$work/installed.txt"
sed -n '/^<!-- installed files -->$/,/^<!-- end -->$/p' "$docs" | grep -E '^    [a-z]' |
  sed 's/^    //; s/ .*//' | sort >"$work/documented.txt"
if ! diff -u "$work/documented.txt" "$work/installed.txt" >&2; then
  echo "the installed files differ from the list in $docs (- documented, + installed)" >&2
  exit 1
fi

export MOVREL_REGISTRY=$work/registry.json
expected='{Country} = "USA"'
for run in "$work/cmake-host/package_host" "$work/pkgconfig-host $module"; do
  # shellcheck disable=SC2086
  output=$($run)
  if [ "$output" != "$expected" ]; then
    echo "$run printed: $output (expected $expected)" >&2
    exit 1
  fi
done
echo "both hosts built against the installed package print: $expected"

export MOVREL_REGISTRY=$work/quarrin-registry.json
"$prefix/bin/quarrin" --no-dialog "$scenario" >"$work/quarrin.json" 2>"$work/quarrin.err"
grep -q "registered $(realpath "$module")" "$work/quarrin.err" || {
  echo "the installed quarrin did not register the installed module:" >&2
  cat "$work/quarrin.err" >&2
  exit 1
}
grep -q '"formula": "{Country} IN' "$work/quarrin.json" || {
  echo "the installed quarrin printed:" >&2
  cat "$work/quarrin.json" >&2
  exit 1
}
echo "the installed quarrin registers the installed module and runs the example"

# The installed resource modules are found beside the installed libmovrel: a
# German user gets the German module and its operator strings.
env -u LC_ALL -u LC_MESSAGES LANG=de_DE.UTF-8 TMPDIR="$work" \
  "$prefix/bin/quarrin" --show-language >"$work/language.json" 2>"$work/language.err"
german="$(dirname "$(realpath "$module")")/Movrel_res_DEU.ocx"
grep -q "\"resourceModule\": \"$german\"" "$work/language.json" &&
  grep -q '"operators": \["ist beliebig", "ist gleich"' "$work/language.json" || {
  echo "the installed quarrin did not load $german; it printed:" >&2
  cat "$work/language.json" "$work/language.err" >&2
  exit 1
}
echo "the installed quarrin finds the German module beside the installed library"

# The installed Python module finds the installed host library, which
# registers the installed libmovrel beside it. (A sanitized build's module
# needs the sanitizer runtime preloaded; the Python tests cover it there.)
extension=$(find "$prefix" -name '_movrel.*.so' | head -n 1)
# (grep without -q reads all of ldd's output: with pipefail, grep -q leaving
# early can make ldd die of SIGPIPE and the test take a sanitized build for a plain one.)
if ! ldd "$extension" | grep libasan >/dev/null; then
  export MOVREL_REGISTRY=$work/python-registry.json
  output=$(PYTHONPATH=$(dirname "$(dirname "$extension")") /usr/bin/python3 -c '
import movrel
s = movrel.Selection()
s.fields = [movrel.Field("Country", movrel.FieldType.String, 20)]
s.conditions = [movrel.Condition("Country", movrel.Operation.Equal, ["USA"])]
print(s.formula())')
  if [ "$output" != "$expected" ]; then
    echo "the installed Python module printed: $output (expected $expected)" >&2
    exit 1
  fi
  grep -q "$(realpath "$module")" "$MOVREL_REGISTRY" || {
    echo "the installed Python module did not register the installed module" >&2
    exit 1
  }
  echo "the installed Python module prints: $expected"
fi

# The build's quarrin and the installed one share a registry: each runs the
# module beside it, replacing the other's registration and saying so.
built_module=$(realpath "$build/lib/libmovrel.so")
installed_module=$(realpath "$module")
for step in "$build/host/quarrin $built_module $installed_module" \
            "$prefix/bin/quarrin $installed_module $built_module"; do
  read -r program own other <<<"$step"
  "$program" --show-language >"$work/switch.json" 2>"$work/switch.err"
  grep -q "registered $own in .*, replacing $other\$" "$work/switch.err" &&
    grep -q "\"componentModule\": \"$own\"" "$work/switch.json" || {
    echo "$program did not switch to its own module $own; it printed:" >&2
    cat "$work/switch.json" "$work/switch.err" >&2
    exit 1
  }
done
# A host that is not ours runs what was registered last.
"$prefix/bin/quarrin" --register >/dev/null
[ "$("$work/cmake-host/package_host")" = "$expected" ] || {
  echo "the package host fails after quarrin --register" >&2
  exit 1
}
echo "each quarrin runs the module beside it; other hosts the one registered last"
