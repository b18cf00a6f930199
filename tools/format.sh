#!/usr/bin/env bash
# Formats every C++ file of the repository with .clang-format (Debian's
# clang-format 14), or with --check lists the files that are off and fails.
set -euo pipefail
arguments_outil=format arguments_usage="usage: bash tools/format.sh [--check]"
. "$(dirname "$0")/lib/arguments.sh"
arguments_aide "$@"
case "${1:-}" in
  ""|--check) ;;
  -[a-zA-Z-]*) arguments_inconnue "$1";;
  *) arguments_en_trop "$1";;
esac
(($# <= 1)) || arguments_en_trop "$2"
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
  echo "format: clang-format is missing (apt-get install clang-format)" >&2
  exit 2
fi
mapfile -t fichiers < <(git ls-files -- '*.cpp' '*.h')
case "${1:-}" in
  --check)
    # Many files a call, on every core: clang-format names each file that is off.
    hors=$(printf '%s\0' "${fichiers[@]}" |
      xargs -0 -n 40 -P "$(nproc)" clang-format --dry-run -Werror 2>&1 |
      sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u || true)
    if [ -n "$hors" ]; then
      printf 'format: not formatted: %s\n' $hors >&2
      echo "format: run 'bash tools/format.sh' to format them" >&2
      exit 1
    fi
    echo "format: ${#fichiers[@]} files formatted";;
  "") clang-format -i "${fichiers[@]}";;
esac
