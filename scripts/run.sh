#!/usr/bin/env bash
# Builds Orvane in Release and starts its main window, passing the arguments on (see README).
# The program runs in the caller's folder: config.cfg, relative -c/-d/-b paths and the files it
# writes to its working directory ("flat.dat", "dark.dat", "qinfo.dat") resolve there.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
"$repo/scripts/install-deps.sh"
cmake -S "$repo" -B "$repo/build" -DCMAKE_BUILD_TYPE=Release -DORVANE_BUILD_TESTS=OFF >/dev/null
cmake --build "$repo/build" -j"$(nproc)"
exec "$repo/build/orvane" "$@"
