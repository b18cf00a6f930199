#!/usr/bin/env bash
# The fuzz harnesses (fuzz/): builds them with clang in build/fuzz and writes
# their seeds, then
#   tools/fuzz.sh            runs each harness once over its seeds and the
#                            inputs that once failed (fuzz/entrees/), as CI does;
#   tools/fuzz.sh SECONDS    fuzzes each for SECONDS, two at a time with nice,
#                            growing build/fuzz/corpus/<name>/; what fails is
#                            written to build/fuzz/trouvailles/ (add it to
#                            fuzz/entrees/<name>/ once fixed).
set -euo pipefail
arguments_outil=fuzz arguments_usage="usage: bash tools/fuzz.sh [SECONDS]"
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
case "${1:-}" in -[a-zA-Z-]*) arguments_inconnue "$1";; esac
(($# <= 1)) || arguments_en_trop "$2"
if [ -n "${1:-}" ] && ! arguments_entier "$1" 1 604800; then  # checked before the long build
  arguments_refuse "number of seconds" "$1" "a whole number of seconds, 1 to 604800 (a week)"
fi
cd -P "$outils/.."
duree="${1:-}"
bash tools/setup.sh --test  # clang and its fuzzer runtime
cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DTOLV_FUZZ=ON \
  -DTOLV_TESTS=OFF -DTOLV_BENCH=OFF -DTOLV_WERROR="${TOLV_WERROR:-OFF}" >/dev/null
cmake --build build/fuzz -j"$(nproc)" --target fuzz
harnais=()
for h in build/fuzz/fuzz/fuzz_*; do
  [ -x "$h" ] && harnais+=("$(basename "$h" | sed 's/^fuzz_//')")
done

entrees() {  # the inputs of a harness: its seeds and the inputs that once failed
  find "build/fuzz/fuzz/graines/$1" "fuzz/entrees/$1" -type f 2>/dev/null | sort
}

if [ -z "$duree" ]; then
  for h in "${harnais[@]}"; do
    mapfile -t fichiers < <(entrees "$h")
    if ((${#fichiers[@]} == 0)); then
      echo "fuzz: $h has no seed"
      exit 1
    fi
    echo "fuzz: $h over ${#fichiers[@]} inputs"
    "build/fuzz/fuzz/fuzz_$h" "${fichiers[@]}" >"build/fuzz/$h.log" 2>&1 || {
      tail -n 60 "build/fuzz/$h.log"
      echo "fuzz: $h failed (build/fuzz/$h.log)"
      exit 1
    }
  done
  exit 0
fi

mkdir -p build/fuzz/trouvailles
echec=0
lance() {
  local h="$1" corpus="build/fuzz/corpus/$1"
  mkdir -p "$corpus"
  find "build/fuzz/fuzz/graines/$h" "fuzz/entrees/$h" -type f -exec cp -n {} "$corpus/" \; 2>/dev/null || true
  if nice "build/fuzz/fuzz/fuzz_$h" -max_total_time="$duree" -print_final_stats=1 -detect_leaks=0 \
    -artifact_prefix="build/fuzz/trouvailles/$h-" "$corpus" >"build/fuzz/$h.log" 2>&1; then
    echo "fuzz: $h ran ${duree} s: $(grep -E 'stat::number_of_executed_units' "build/fuzz/$h.log" | awk '{print $2}') runs, no finding"
  else
    echo "fuzz: $h FAILED (build/fuzz/$h.log)"
    return 1
  fi
}
for h in "${harnais[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge 2 ]; do wait -n || echec=1; done
  lance "$h" &
done
while [ "$(jobs -rp | wc -l)" -gt 0 ]; do wait -n || echec=1; done
exit "$echec"
