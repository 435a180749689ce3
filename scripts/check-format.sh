#!/usr/bin/env bash
# Checks that C++ files follow .clang-format. With no argument: every source, header and test of the
# tree. Prints the files that drift; exits 1 when there is one. `bash scripts/format.sh` mends them.
set -euo pipefail
racine="$(cd "$(dirname "$0")/.." && pwd)"
cd "$racine"
if [ $# -gt 0 ]; then
  fichiers=("$@")
else
  mapfile -t fichiers < <(find src tests tools bench -type f \( -name '*.cpp' -o -name '*.h' \) \
                            -not -path 'tests/layout/fixtures/*' 2>/dev/null | sort)
fi
# clang-format names each file that drifts in its diagnostics ("<file>:<line>:<col>: error: ...");
# the files are checked in batches, side by side.
diagnostics="$(mktemp)"
trap 'rm -f "$diagnostics"' EXIT
printf '%s\0' "${fichiers[@]}" |
  xargs -0 -n 40 -P "$(nproc)" clang-format --style=file:"$racine/.clang-format" --dry-run --Werror \
    >/dev/null 2>"$diagnostics" || true
mapfile -t derives < <(sed -nE 's/^(.*):[0-9]+:[0-9]+: error: .*/\1/p' "$diagnostics" | sort -u)
for f in "${derives[@]}"; do
  echo "mal formaté : $f"
done
if [ ${#derives[@]} -gt 0 ]; then
  exit 1
fi
if [ -s "$diagnostics" ]; then
  # clang-format failed without naming a drift (a file it could not read...): show it, do not pass.
  cat "$diagnostics"
  exit 1
fi
echo "${#fichiers[@]} fichiers bien formatés"
