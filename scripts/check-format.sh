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
derive=0
for f in "${fichiers[@]}"; do
  if ! clang-format --style=file:"$racine/.clang-format" --dry-run --Werror "$f" >/dev/null 2>&1; then
    echo "mal formaté : $f"
    derive=1
  fi
done
if [ $derive -eq 0 ]; then echo "${#fichiers[@]} fichiers bien formatés"; fi
exit $derive
