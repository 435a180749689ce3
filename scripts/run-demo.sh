#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the demo data.
# The demo's folder (its PIRANDEL.INI, its own database, its work folder) is made afresh under
# build/demo from the files in demo/ the first time, and kept across runs after that.
set -euo pipefail
racine="$(cd "$(dirname "$0")/.." && pwd)"
bash "$racine/scripts/install-deps.sh"
bash "$racine/scripts/build.sh"
build="${PIRANDEL_BUILD_DIR:-$racine/build}"
demo="$build/demo"
if [ ! -f "$demo/PIRANDEL.INI" ]; then
  mkdir -p "$demo"
  "$build/src/app/pirandel-demo" "$demo/"
fi
exec "$build/src/app/pirandel" "-R$demo/" "$@"
