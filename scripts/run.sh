#!/usr/bin/env bash
# Builds Orvane in Release and starts its main window, passing the arguments on (see README).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DORVANE_BUILD_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"
exec build/orvane "$@"
