#!/usr/bin/env bash
# Runs the benchmarks and prints each stage's ratio to its floor, in CPU and wall time, with the
# memory the formulas hold, the growth of the formula road, the opening of a factory, the
# production road and the start (the targets are in the README).
#   scripts/bench.sh            the full scale: 1,000 formulas of 100 lines and 300 nutrients
#   scripts/bench.sh 20         a smaller number of formulas (the tests run it that way)
set -euo pipefail
racine="$(cd "$(dirname "$0")/.." && pwd)"
build="${PIRANDEL_BUILD_DIR:-$racine/build}"
# A runtime folder of the benchmarks' own when the session has none (Qt asks for one).
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
  XDG_RUNTIME_DIR="$(mktemp -d)"
  chmod 700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
programme="$build/bench/banc_formules"
if [[ ! -x "$programme" ]]; then
  cmake -S "$racine" -B "$build" -DCMAKE_BUILD_TYPE="${PIRANDEL_BUILD_TYPE:-Release}" >/dev/null
  cmake --build "$build" -j4 --target banc_formules
fi
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
"$programme" --formules "${1:-1000}"
# Growth: the read road, the read-back and one driver (FAB) at N, 2N and 5N formulas (1,000, 2,000
# and 5,000 at the full scale), each size run twice, the sizes going up then down, five trials a
# run; the least CPU time of each size (a spell of the shared machine only ever adds to a trial, and
# each run is a process of its own, which such a spell can meet whole) and each step's growth
# against a linear one (target: at most 1.2x linear at each step), the floor's beside it.
n="${1:-1000}"
declare -A uc plancher
moindre() { awk -v a="${1:-}" -v b="${2:-}" 'BEGIN { if (a == "" || (b != "" && b + 0 < a + 0)) print b; else print a }'; }
for echelle in "$n" "$(( n * 2 ))" "$(( n * 5 ))" "$(( n * 5 ))" "$(( n * 2 ))" "$n"; do
  sortie="$("$programme" --formules "$echelle" --essais 5 --minimums)"
  for etape in "Lecture + contrôle + écriture RJE" "Relecture du fichier RJE" "FAB"; do
    ligne="$(printf '%s\n' "$sortie" | grep -m1 "^Au mieux, $etape :" || true)"
    u="$(printf '%s\n' "$ligne" | sed -n 's/.* : UC \([0-9.]*\) ms,.*/\1/p')"
    p="$(printf '%s\n' "$ligne" | sed -n 's/.*plancher UC \([0-9.]*\) ms.*/\1/p')"
    uc["$etape/$echelle"]="$(moindre "${uc[$etape/$echelle]:-}" "$u")"
    plancher["$etape/$echelle"]="$(moindre "${plancher[$etape/$echelle]:-}" "$p")"
  done
done
for etape in "Lecture + contrôle + écriture RJE" "Relecture du fichier RJE" "FAB"; do
  a="${uc[$etape/$n]}"; b="${uc[$etape/$(( n * 2 ))]}"; c="${uc[$etape/$(( n * 5 ))]}"
  pa="${plancher[$etape/$n]}"; pb="${plancher[$etape/$(( n * 2 ))]}"; pc="${plancher[$etape/$(( n * 5 ))]}"
  awk -v e="$etape" -v n="$n" -v a="$a" -v b="$b" -v c="$c" -v pa="$pa" -v pb="$pb" -v pc="$pc" 'BEGIN {
    a += 0; b += 0; c += 0; pa += 0; pb += 0; pc += 0
    if (a <= 0 || b <= 0) { printf "Croissance, %s : mesure impossible\n", e; exit }
    printf "Croissance, %s : %d -> %d -> %d formules, UC %.1f -> %.1f -> %.1f ms, x%.2f puis x%.2f, rapport au linéaire : %.2f puis %.2f",
      e, n, 2 * n, 5 * n, a, b, c, b / a, c / b, (b / a) / 2, (c / b) / 2.5
    if (pa > 0 && pb > 0) printf " (plancher : %.2f puis %.2f)", (pb / pa) / 2, (pc / pb) / 2.5
    printf "\n" }'
done
# The transfer window's opening on twenty formula versions per formula above (20,000 at the full
# scale), against its list statements on plain sqlite3 handles (target: at most 1.5).
programme_transfert="$build/bench/banc_transfert"
if [[ ! -x "$programme_transfert" ]]; then
  cmake --build "$build" -j4 --target banc_transfert
fi
"$programme_transfert" --versions "$(( ${1:-1000} * 20 ))"
# The production road: the retrieval and posting of fifty batches per formula above (50,000 at the
# full scale), against the same rows read and written with plain sqlite3 statements, one transaction
# per base (target: at most 3).
programme_production="$build/bench/banc_production"
if [[ ! -x "$programme_production" ]]; then
  cmake --build "$build" -j4 --target banc_production
fi
"$programme_production" --lots "$(( ${1:-1000} * 50 ))"
# A text factory's drop folder that keeps its files: a year of daily files of 200 lines at the full
# scale (and a quarter, to see the growth), all posted; a retrieval that finds nothing new against
# the folder read and hashed (target: under 500 ms for a year, and the same ratio for a quarter),
# and what a new day's file adds, per line (the same for both: linear in what is new).
programme_fichiers="$build/bench/banc_fichiers_usine"
if [[ ! -x "$programme_fichiers" ]]; then
  cmake --build "$build" -j4 --target banc_fichiers_usine
fi
annee=$(( ${1:-1000} * 365 / 1000 ))
"$programme_fichiers" --jours "$(( annee > 0 ? annee : 1 ))"
if [[ "${1:-1000}" -ge 1000 ]]; then "$programme_fichiers" --jours 90; fi
# The start of the program on the demo's folder up to the first frame of its main window, against
# an empty Qt main window timed to the same point (target: at most 1.5). Under a real X server:
# Xvfb when it is installed (the set-up installs it), else the offscreen platform. The program gets
# a runtime folder of its own, so that a copy of it already running as the same user (whose
# single-instance lock is there) cannot stop it on an "already active" box; the benchmark stops a
# program that hangs, and `timeout` stops the benchmark itself, loudly.
programme_demarrage="$build/bench/banc_demarrage"
if [[ ! -x "$programme_demarrage" ]]; then
  cmake --build "$build" -j4 --target banc_demarrage
fi
essais=()
if [[ -n "${1:-}" && "${1}" -lt 100 ]]; then essais=(--essais 3); fi
execution="$(mktemp -d)"
chmod 700 "$execution"
demarrage=(env XDG_RUNTIME_DIR="$execution" timeout --kill-after=10 900 "$programme_demarrage" "${essais[@]}")
statut=0
if command -v xvfb-run >/dev/null && command -v Xvfb >/dev/null; then
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1366x768x24" "${demarrage[@]}" || statut=$?
else
  "${demarrage[@]}" || statut=$?
fi
rm -rf "$execution"
if [[ $statut -ne 0 ]]; then
  if [[ $statut -eq 124 || $statut -eq 137 ]]; then
    echo "Le banc de démarrage ne s'est pas terminé dans le délai : arrêté." >&2
  else
    echo "Le banc de démarrage a échoué (statut $statut)." >&2
  fi
  exit "$statut"
fi
