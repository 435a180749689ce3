#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Idempotent: installs only what is missing. Run as root (or through sudo).
set -euo pipefail

packages=(
  cmake g++ make pkg-config libgtest-dev libgmock-dev
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-odbc libsqlite3-dev
  unixodbc unixodbc-dev odbcinst libsqliteodbc
  mariadb-server odbc-mariadb
  libcurl4-openssl-dev python3-aiosmtpd python3-pyftpdlib python3-openssl
  poppler-utils fonts-dejavu-core fonts-liberation2  # Liberation Mono stands in for Courier New
  unrtf  # the tests read the RTF formula documents back as a user's reader would
  libzint-dev  # barcodes drawn as bars (no barcode fonts on Linux)
  libzxing-dev  # the tests scan the drawn barcodes back
  libfreexl-dev python3-xlwt  # label sheets (.xls): read by the program, test sheets made by a script
  python3 clang-format  # the layout guards: layering and format checks
  xvfb xauth  # the start-up benchmark times the first frame under a real X server
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
echo "Installation des paquets manquants : ${missing[*]}"
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
