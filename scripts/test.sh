#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Exits non-zero when any test fails.
set -euo pipefail
racine="$(cd "$(dirname "$0")/.." && pwd)"
bash "$racine/scripts/install-deps.sh"
bash "$racine/scripts/build.sh"
build="${PIRANDEL_BUILD_DIR:-$racine/build}"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
# The formula road's benchmark at a tiny scale, so that it keeps running (a few seconds).
bash "$racine/scripts/bench.sh" 5
cd "$build"
# Twice as many test processes as processors: most tests spend their time waiting on a server, a
# subprocess or a timer.
ctest --output-on-failure -j"$(( $(nproc) * 2 ))"
