#!/usr/bin/env bash
# Configures and builds in build/ (or $PIRANDEL_BUILD_DIR): everything (the program, its tools and
# its tests), or only the targets named as arguments (e.g. `build.sh pirandel`).
set -euo pipefail
racine="$(cd "$(dirname "$0")/.." && pwd)"
build="${PIRANDEL_BUILD_DIR:-$racine/build}"
cmake -S "$racine" -B "$build" -DCMAKE_BUILD_TYPE="${PIRANDEL_BUILD_TYPE:-Release}" >/dev/null
cibles=()
for cible in "$@"; do cibles+=(--target "$cible"); done
cmake --build "$build" -j"$(nproc)" "${cibles[@]}"
