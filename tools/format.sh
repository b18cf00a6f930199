#!/usr/bin/env bash
# Formats every C++ file of the repository with .clang-format (Debian's
# clang-format 14), or with --check lists the files that are off and fails.
set -euo pipefail
arguments_outil=format arguments_usage="usage: bash tools/format.sh [--check]"
# Its folder, through the links that lead to this file, and its libraries
# (tools/lib/arguments.sh).
ici=${BASH_SOURCE[0]}
if [ -L "$ici" ]; then ici=$(readlink -f -- "$ici") || ici=${BASH_SOURCE[0]}; fi
case $ici in */*) outils=${ici%/*} ;; *) outils=. ;; esac
for bibli in "$outils/lib/arguments.sh"; do
  [ -f "$bibli" ] && [ -r "$bibli" ] || { printf '%s: cannot read its library %s\n' "$arguments_outil" "$bibli" >&2; exit 1; }
  . "$bibli"
done
arguments_aide "$@"
case "${1:-}" in
  ""|--check) ;;
  -[a-zA-Z-]*) arguments_inconnue "$1";;
  *) arguments_en_trop "$1";;
esac
(($# <= 1)) || arguments_en_trop "$2"
cd -P "$outils/.."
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
