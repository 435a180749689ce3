#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/ (or $PIRANDEL_FUZZ_BUILD_DIR), then runs each one for
# a bounded time from its seed inputs (tests/fuzz/corpus/<target>/). Exits non-zero when a target
# crashes or breaks one of its checks; the input that did it is left in <build>/artefacts/<target>/.
#
#   bash scripts/fuzz.sh                   every target, 60 s each
#   bash scripts/fuzz.sh oracle format     those targets only
#   PIRANDEL_FUZZ_SECONDES=600 bash scripts/fuzz.sh
#   PIRANDEL_FUZZ_TACHES=3 bash scripts/fuzz.sh     build with 3 jobs (every core by default)
#   PIRANDEL_FUZZ_EXECUTIONS=1000000 PIRANDEL_FUZZ_SECONDES=3600 bash scripts/fuzz.sh
#                                          each target stops at a million inputs (or the time)
#
# The compiler is not part of the ordinary build: the first run installs clang 16 and its
# libFuzzer runtime (Debian's clang 14 does not compile the program) next to the packages of
# scripts/install-deps.sh. The inputs found along the way go to <build>/corpus/<target>/, kept
# across runs; the seed folders in the repository are only read.
set -euo pipefail
racine="$(cd "$(dirname "$0")/.." && pwd)"
build="${PIRANDEL_FUZZ_BUILD_DIR:-$racine/build-fuzz}"
secondes="${PIRANDEL_FUZZ_SECONDES:-60}"
executions="${PIRANDEL_FUZZ_EXECUTIONS:--1}"
cibles_connues=(oracle format ini_profile site_config command_line ftp_request ftp_listing textfile formula_export rje correspondence rtf_model llb_file label_line dmp_import production frmm_file lim_file wup_file synthese_file line_matching label_answer label_formats sequence_file label_sheet)
cibles=("$@")
if [ ${#cibles[@]} -eq 0 ]; then cibles=("${cibles_connues[@]}"); fi
for c in "${cibles[@]}"; do
  if [[ ! " ${cibles_connues[*]} " =~ " $c " ]]; then
    echo "Cible inconnue : $c (cibles : ${cibles_connues[*]})" >&2
    exit 2
  fi
done

# Optional install step, for fuzzing only.
bash "$racine/scripts/install-deps.sh"
paquets_fuzz=(clang-16 libclang-rt-16-dev)
manquants=()
for p in "${paquets_fuzz[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then manquants+=("$p"); fi
done
if [ ${#manquants[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installation des paquets du fuzzing : ${manquants[*]}"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${manquants[@]}"
fi

cmake -S "$racine" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-16 \
  -DPIRANDEL_FUZZ=ON -DPIRANDEL_TESTS=OFF >/dev/null
cmake --build "$build" -j"${PIRANDEL_FUZZ_TACHES:-$(nproc)}" --target $(printf 'fuzz_%s ' "${cibles[@]}")

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
# Qt keeps a few caches for the whole process: they are not leaks of an input.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
echecs=()
for c in "${cibles[@]}"; do
  corpus="$build/corpus/$c"
  artefacts="$build/artefacts/$c"
  mkdir -p "$corpus" "$artefacts"
  echo "=== $c : $secondes s"
  if ! "$build/tests/fuzz/fuzz_$c" -max_total_time="$secondes" -runs="$executions" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
    -print_final_stats=1 -artifact_prefix="$artefacts/" "$corpus" "$racine/tests/fuzz/corpus/$c" \
    >"$build/fuzz_$c.log" 2>&1; then
    echecs+=("$c")
    tail -n 40 "$build/fuzz_$c.log"
  else
    grep -E "^stat::number_of_executed_units|^stat::new_units_added" "$build/fuzz_$c.log" || true
  fi
done
if [ ${#echecs[@]} -gt 0 ]; then
  echo "Cibles en échec : ${echecs[*]} (entrées dans $build/artefacts/)" >&2
  exit 1
fi
echo "Aucune erreur trouvée."
