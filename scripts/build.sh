#!/usr/bin/env bash
# Configures and builds the program, its tools and its tests in build/ (or $PIRANDEL_BUILD_DIR).
set -euo pipefail
racine="$(cd "$(dirname "$0")/.." && pwd)"
build="${PIRANDEL_BUILD_DIR:-$racine/build}"
cmake -S "$racine" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
