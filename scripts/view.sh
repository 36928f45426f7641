#!/usr/bin/env bash
# Installs what is missing, builds Pictavo and opens the drawings given on the
# command line in the viewer: scripts/view.sh DRAWING...
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --parallel --target pictavo
exec "$root/build/app/pictavo" "$@"
