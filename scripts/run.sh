#!/usr/bin/env bash
# The main job: installs what is missing, builds what the viewer needs (the
# quarrin program, libmovrel with its runtime libraries and language modules,
# the sample database; no tests, no benchmarks), then:
#   scripts/run.sh               opens the report viewer over the sample database
#                                of orders; without a display prints a plain
#                                summary of what quarrin view --json --no-dialog
#                                gives for examples/orders-view.json (the whole
#                                answer goes to build/release/orders-view-answer.json)
#   scripts/run.sh ARGUMENTS...  quarrin ARGUMENTS... (for example view --help,
#                                or --no-dialog examples/orders.json)
# The component is registered in build/release/registry.json unless
# MOVREL_REGISTRY is set (set it empty to use your own registry).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
  cat <<'USAGE'
Usage: scripts/run.sh [ARGUMENTS...]
       scripts/run.sh --help

Installs the Debian packages that are missing, builds what the report viewer
needs in build/release (quarrin, libmovrel and its language modules, the
sample database; no tests), then:

  scripts/run.sh                    opens the report viewer (quarrin view) over
                                    the sample database of orders; without a
                                    display prints the viewer's answer for
                                    examples/orders-view.json instead
  scripts/run.sh view DB [TABLE]    the viewer over a SQLite file or a
                                    postgresql:// URL
  scripts/run.sh ARGUMENTS...       build/release/host/quarrin ARGUMENTS...

The component is registered in build/release/registry.json, not in your
home, unless MOVREL_REGISTRY is set (set it empty for your own registry).
The options of quarrin and of its viewer: build/release/host/quarrin --help
and build/release/host/quarrin view --help.
Exit status: that of quarrin (0 done, 1 the component failed, 2 bad usage,
3 no display).
USAGE
  exit 0
fi

# Only the result goes to standard output.
scripts/install-deps.sh >&2
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Ninja's "no work to do" says nothing a user needs; errors and warnings still show.
# (pipefail keeps a failing build's status.)
cmake --build build/release -j "$(nproc)" --target quarrin movrel_language_modules -- --quiet 2>&1 |
  { grep -v '^ninja: no work to do\.$' || true; } >&2

if [ -z "${MOVREL_REGISTRY+set}" ]; then
  export MOVREL_REGISTRY=$PWD/build/release/registry.json
fi
quarrin=build/release/host/quarrin
if [ $# -gt 0 ]; then
  exec "$quarrin" "$@"
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  status=0
  "$quarrin" view || status=$?
  # 3: the display named does not answer; anything else is the viewer's own answer.
  [ "$status" -eq 3 ] || exit "$status"
fi

echo "No display to open the viewer's window on: the viewer's answer for examples/orders-view.json follows." >&2
answer=build/release/orders-view-answer.json
"$quarrin" view --json --no-dialog --scenario examples/orders-view.json >"$answer"
python3 - "$answer" <<'SUMMARY'
import json, sys
report = json.load(open(sys.argv[1], encoding="utf-8"))
plain = lambda value: value if isinstance(value, str) else json.dumps(value, ensure_ascii=False)
print("Selection text:", report["formula"])
print("SQL WHERE:     ", report["where"])
print("Parameters:    ", ", ".join(plain(p) for p in report["parameters"]) or "(none)")
print("Matches:       ", report["matches"], "of", report["total"], "orders")
print()
print("The whole answer (columns, browse values, the matching rows) is in", sys.argv[1] + ";")
print("quarrin view --json prints it: build/release/host/quarrin view --json --no-dialog \\")
print("  --scenario examples/orders-view.json")
print()
print("On a machine with a display, scripts/run.sh opens the viewer's window over the")
print("sample database (Ctrl+R: Select Records...); scripts/run.sh view DATABASE [TABLE]")
print("opens another SQLite file or a postgresql:// URL.")
SUMMARY
