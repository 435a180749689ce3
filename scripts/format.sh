#!/usr/bin/env bash
# Formats every C++ file of the tree in place with .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
find src tests tools bench -type f \( -name '*.cpp' -o -name '*.h' \) -not -path 'tests/layout/fixtures/*' \
  2>/dev/null | xargs clang-format -i --style=file
