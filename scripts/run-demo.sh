#!/usr/bin/env bash
# Installs what is missing, builds the program and its companions (not the tests), and starts the
# program on the demo data. The demo's folder (its PIRANDEL.INI, its own database, its work
# folder) is laid out afresh under build/demo by pirandel-demo the first time, and kept across
# runs after that. The program has windows: it needs a graphical session.
#
# For as long as the program runs, the demo's mail and FTP servers listen on 127.0.0.1 (the ports
# of the demo's PIRANDEL.INI): mails land as .eml files in build/demo/courriels/, FTP uploads under
# build/demo/serveur_ftp/. The demo's ODBC data sources are those of build/demo/odbc.ini (ODBCINI).
# Nothing system-wide is set up. Outside the build folder the program writes only into the user's
# own folders, as it does on any workstation: what it prints on its PDF printer, as PDF files in
# the user's documents folder (~/Documents, made when missing), the requests of its FTP program in
# ~/.local/share/Ftp/, and, when the session names no runtime folder, its lock in
# runtime-pirandel-<uid> of the temporary folder.
set -euo pipefail
racine="$(cd "$(dirname "$0")/.." && pwd)"
bash "$racine/scripts/install-deps.sh"
bash "$racine/scripts/build.sh" pirandel pirandel-demo ftp_transfert lecteur_tableur
build="${PIRANDEL_BUILD_DIR:-$racine/build}"
demo="$build/demo"
if [ ! -f "$demo/PIRANDEL.INI" ]; then
  mkdir -p "$demo"
  "$build/src/app/pirandel-demo" "$demo/"
fi

export ODBCINI="$demo/odbc.ini"

# The servers stop when the program ends, however the script ends.
etat_serveurs="$(mktemp)"
/usr/bin/python3 "$racine/scripts/demo_servers.py" "$demo" >"$etat_serveurs" &
serveurs=$!
# The demo's label platform answers the label requests dropped into TEMP/tavlin/in/ for as long as
# the program runs.
"$build/src/app/pirandel-demo" --plateforme "$demo/" &
plateforme=$!
arrete_serveurs() {
  kill "$plateforme" 2>/dev/null || true
  kill "$serveurs" 2>/dev/null || true
  wait "$serveurs" 2>/dev/null || true
  rm -f "$etat_serveurs"
}
trap arrete_serveurs EXIT
for _ in $(seq 300); do
  grep -q '^PRET$' "$etat_serveurs" && break
  kill -0 "$serveurs" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q '^PRET$' "$etat_serveurs"; then
  echo "Les serveurs de courriel et FTP de la démonstration n'ont pas démarré : les envois par courriel" \
       "et par FTP échoueront. (Un dossier de démonstration d'une version précédente ? Supprimez $demo" \
       "pour le refaire.)" >&2
fi

# Its settings and its document models are both in the demo folder.
"$build/src/app/pirandel" "-R$demo/" "-M$demo/" "$@"
