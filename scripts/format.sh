#!/usr/bin/env bash
# Formats the project's C++ sources with .clang-format (clang-format 14, from scripts/setup.sh).
#   scripts/format.sh            rewrite every file in place
#   scripts/format.sh --check    change nothing; list unformatted files and exit 1 if there are any
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format)
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" != --check ]; then
  "$format" -i "${files[@]}"
  exit 0
fi
report=$("$format" --dry-run "${files[@]}" 2>&1 || true)
unformatted=$(grep -o '^[^:]*:[0-9]*:[0-9]*: warning: code should be clang-formatted' <<<"$report" | cut -d: -f1 | sort -u || true)
if [ -n "$unformatted" ]; then
  echo "Not formatted as .clang-format says (run bash scripts/format.sh):"
  echo "$unformatted"
  exit 1
fi
