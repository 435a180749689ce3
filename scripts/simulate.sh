#!/usr/bin/env bash
# Plays the simulated month of a road for many seeds, spread over the processors.
#   bash scripts/simulate.sh <route> [first-last] [processes]
# route: formules (the formula send), bases (the formula send into the factories' outside bases),
# etiquettes (the label send), production (the production
# retrieval), supplementations (the supplemented formulas' switches and the order lines), fenetres (a
# user's week through the transfer window), or toutes. Seeds 1-500 by default; one process per
# processor by default. Builds the test program first. Every seed is played (a failing one does not stop the others); each
# failing seed is printed with its events and the command that plays it again, and the script
# ends with the list of failing seeds and a non-zero status.
set -euo pipefail
racine="$(cd "$(dirname "$0")/.." && pwd)"
build="${PIRANDEL_BUILD_DIR:-$racine/build}"
route="${1:-toutes}"
intervalle="${2:-1-500}"
processus="${3:-$(nproc)}"

declare -A programmes=([formules]=transfer [bases]=transfer [etiquettes]=label_delivery [production]=production
                       [supplementations]=supplementation [fenetres]=app)
declare -A filtres=([formules]=MoisFormules.Graines [bases]=MoisFormulesBases.Graines [etiquettes]=MoisEtiquettes.Graines
                    [production]=MoisProduction.Graines [supplementations]=MoisSupplementations.Graines
                    [fenetres]=SemaineFenetres.Graines)
if [ "$route" = toutes ]; then
  routes=(formules bases etiquettes production supplementations fenetres)
else
  routes=("$route")
fi
for r in "${routes[@]}"; do
  if [ -z "${programmes[$r]:-}" ]; then
    echo "Route inconnue : $r (formules, bases, etiquettes, production, supplementations, fenetres ou toutes)" >&2
    exit 2
  fi
done
premiere="${intervalle%-*}"
derniere="${intervalle#*-}"
if ! [[ "$premiere" =~ ^[0-9]+$ && "$derniere" =~ ^[0-9]+$ ]] || [ "$derniere" -lt "$premiere" ]; then
  echo "Intervalle de graines invalide : $intervalle (par exemple 1-500)" >&2
  exit 2
fi

cibles=()
for r in "${routes[@]}"; do cibles+=("test_${programmes[$r]}"); done
bash "$racine/scripts/build.sh" "${cibles[@]}" >/dev/null

export QT_QPA_PLATFORM=offscreen PIRANDEL_GRAINES_TOUTES=1
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
journaux="$(mktemp -d)"
statut=0
for r in "${routes[@]}"; do
  programme="$build/tests/${programmes[$r]}/test_${programmes[$r]}"
  debut=$(date +%s)
  # Seeds dealt round-robin: the months of a road do not all cost the same.
  pids=()
  for ((p = 0; p < processus; p++)); do
    graines=""
    for ((g = premiere + p; g <= derniere; g += processus)); do graines+="${graines:+,}$g"; done
    [ -z "$graines" ] && continue
    PIRANDEL_GRAINES="$graines" "$programme" --gtest_filter="${filtres[$r]}" >"$journaux/$r.$p" 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || true; done
  fin=$(date +%s)
  # No seed failing is no error: grep finding nothing must not end the script (set -e).
  echecs=$( (grep -h "^Graines en échec" "$journaux/$r".* || true) | sed 's/^Graines en échec : //' | tr '\n' ',' |
    sed 's/,$//')
  jouees=$( (grep -h "graine(s) jouée(s)" "$journaux/$r".* || true) | awk '{s += $4} END {print s + 0}')
  arrets=$( (grep -h "arrêt(s) de poste" "$journaux/$r".* || true) |
    awk '{f += $4; t += $(NF - 1)} END {print f + 0 " arrêt(s) de poste fait(s) sur " t + 0 " tenté(s)"}')
  echo "Mois $r : $jouees graine(s) jouée(s) ($intervalle) en $((fin - debut)) s sur $processus processus, $arrets"
  if [ -n "$echecs" ]; then
    statut=1
    for f in "$journaux/$r".*; do grep -q "^Graines en échec" "$f" && grep -v "^\[" "$f"; done || true
    echo "Mois $r : graines en échec : $echecs"
  elif [ "$jouees" -lt $((derniere - premiere + 1)) ]; then
    statut=1
    cat "$journaux/$r".*
    echo "Mois $r : toutes les graines n'ont pas été jouées"
  fi
done
rm -rf "$journaux"
exit $statut
