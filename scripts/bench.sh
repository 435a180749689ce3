#!/usr/bin/env bash
# Runs the formula road's benchmark and prints each stage's ratio to its floor, in CPU and wall time,
# with the memory the formulas hold (target: at most 2x each floor).
#   scripts/bench.sh            the full scale: 1,000 formulas of 100 lines and 300 nutrients
#   scripts/bench.sh 20         a smaller number of formulas (the tests run it that way)
set -euo pipefail
racine="$(cd "$(dirname "$0")/.." && pwd)"
build="${PIRANDEL_BUILD_DIR:-$racine/build}"
programme="$build/bench/banc_formules"
if [[ ! -x "$programme" ]]; then
  cmake -S "$racine" -B "$build" -DCMAKE_BUILD_TYPE="${PIRANDEL_BUILD_TYPE:-Release}" >/dev/null
  cmake --build "$build" -j4 --target banc_formules
fi
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
"$programme" --formules "${1:-1000}"
# The transfer window's opening on twenty formula versions per formula above (20,000 at the full
# scale), against its list statements on plain sqlite3 handles (target: at most 1.5).
programme_transfert="$build/bench/banc_transfert"
if [[ ! -x "$programme_transfert" ]]; then
  cmake --build "$build" -j4 --target banc_transfert
fi
"$programme_transfert" --versions "$(( ${1:-1000} * 20 ))"
# The production road: the retrieval and posting of fifty batches per formula above (50,000 at the
# full scale), against the same rows read and written with plain statements (target: at most 3).
programme_production="$build/bench/banc_production"
if [[ ! -x "$programme_production" ]]; then
  cmake --build "$build" -j4 --target banc_production
fi
"$programme_production" --lots "$(( ${1:-1000} * 50 ))"
# The start of the program on the demo's folder up to its main window and out through "Quitter",
# against an empty Qt main window started and left the same way (target: at most 1.5).
programme_demarrage="$build/bench/banc_demarrage"
if [[ ! -x "$programme_demarrage" ]]; then
  cmake --build "$build" -j4 --target banc_demarrage
fi
if [[ -n "${1:-}" && "${1}" -lt 100 ]]; then
  "$programme_demarrage" --essais 3
else
  "$programme_demarrage"
fi
