#!/usr/bin/env bash
# Formats every C++ file of the repository with .clang-format (Debian's
# clang-format 14), or with --check lists the files that are off and fails.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
  echo "format: clang-format is missing (apt-get install clang-format)" >&2
  exit 2
fi
mapfile -t fichiers < <(git ls-files -- '*.cpp' '*.h')
case "${1:-}" in
  --check)
    hors=()
    for f in "${fichiers[@]}"; do
      clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || hors+=("$f")
    done
    if ((${#hors[@]})); then
      printf 'format: not formatted: %s\n' "${hors[@]}" >&2
      echo "format: run 'bash tools/format.sh' to format them" >&2
      exit 1
    fi
    echo "format: ${#fichiers[@]} files formatted";;
  "") clang-format -i "${fichiers[@]}";;
  -h|--help) echo "usage: bash tools/format.sh [--check]";;
  *) echo "format: unknown option '$1' (usage: bash tools/format.sh [--check])" >&2; exit 2;;
esac
