#!/usr/bin/env bash
# The main job: installs what is missing, builds the release flavour, then
# runs the quarrin host on a scenario and prints its JSON result.
#   scripts/run.sh                      quarrin --no-dialog examples/orders.json
#   scripts/run.sh ARGUMENTS...         quarrin ARGUMENTS... (for example --late-bound FILE)
# The component is registered in build/release/registry.json unless
# MOVREL_REGISTRY is set (set it empty to use your own registry).
set -euo pipefail
cd "$(dirname "$0")/.."

# Only the result goes to standard output.
scripts/install-deps.sh >&2
scripts/build.sh release >&2

if [ -z "${MOVREL_REGISTRY+set}" ]; then
  export MOVREL_REGISTRY=$PWD/build/release/registry.json
fi
if [ $# -eq 0 ]; then
  set -- --no-dialog examples/orders.json
fi
exec build/release/host/quarrin "$@"
