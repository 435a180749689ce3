#!/usr/bin/env bash
# Installs what is missing, builds the program and its companions (not the tests), and starts the
# program on the demo data. The demo's folder (its PIRANDEL.INI, its own database, its work
# folder) is laid out afresh under build/demo by pirandel-demo the first time, and kept across
# runs after that. The program has windows: it needs a graphical session.
set -euo pipefail
racine="$(cd "$(dirname "$0")/.." && pwd)"
bash "$racine/scripts/install-deps.sh"
bash "$racine/scripts/build.sh" pirandel pirandel-demo ftp_transfert
build="${PIRANDEL_BUILD_DIR:-$racine/build}"
demo="$build/demo"
if [ ! -f "$demo/PIRANDEL.INI" ]; then
  mkdir -p "$demo"
  "$build/src/app/pirandel-demo" "$demo/"
fi
# The demo's label platform answers the label requests dropped into TEMP/tavlin/in/ for as long as
# the program runs.
"$build/src/app/pirandel-demo" --plateforme "$demo/" &
plateforme=$!
trap 'kill "$plateforme" 2>/dev/null || true' EXIT
# Its settings and its document models are both in the demo folder.
"$build/src/app/pirandel" "-R$demo/" "-M$demo/" "$@"
