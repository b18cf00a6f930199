#!/usr/bin/env bash
# Main job: set up the machine, build the instrument (the VST 3 module
# Varnolt.vst3 with its bitmaps and factory bank, and the test host that plays
# the demo), install the module where hosts look for it (~/.vst3/) and render a
# short demo phrase through the installed module into build/release/demo.wav.
# The tests, the other tools and the benchmarks are built by tools/test.sh.
#
# Each step prints the time it took; the compiler's output goes to
# build/release/build.log. The demo keeps its user folder (settings, MIDI map,
# libraries) in build/release/demo-data/, away from the musician's own.
set -euo pipefail
arguments_outil=build arguments_usage="usage: bash tools/build.sh

Installs the Debian packages the instrument needs (tools/setup.sh: as root, or
through sudo; any other user gets the apt-get line to run as root, exit 2),
builds Varnolt.vst3 in build/release/, installs it into ~/.vst3/ and renders a
demo phrase through it into build/release/demo.wav (its user folder:
build/release/demo-data/).

Environment:
  TOLV_VST3_INSTALLATION=FOLDER  install Varnolt.vst3 into FOLDER instead of ~/.vst3
  TOLV_WERROR=ON                 fail on any compiler warning"
# Its folder, through the links that lead to this file, and its libraries
# (tools/lib/arguments.sh).
ici=${BASH_SOURCE[0]}
if [ -L "$ici" ]; then ici=$(readlink -f -- "$ici") || ici=${BASH_SOURCE[0]}; fi
case $ici in */*) outils=${ici%/*} ;; *) outils=. ;; esac
for bibli in "$outils/lib/arguments.sh" "$outils/lib/etapes.sh"; do
  [ -f "$bibli" ] && [ -r "$bibli" ] || { printf '%s: cannot read its library %s\n' "$arguments_outil" "$bibli" >&2; exit 1; }
  . "$bibli"
done
arguments_aide "$@"
case "${1:-}" in
  "") ;;
  -[a-zA-Z-]*) arguments_inconnue "$1";;
  *) arguments_en_trop "$1";;
esac
(($# <= 1)) || arguments_en_trop "$2"
# Without a home there is no ~/.vst3: the folder must be given.
if [ -z "${TOLV_VST3_INSTALLATION:-}" ] && [ -z "${HOME:-}" ]; then
  arguments_dit "HOME is not set, so there is no ~/.vst3 to install Varnolt.vst3 into: name the folder with TOLV_VST3_INSTALLATION=FOLDER"
  exit 2
fi
installation=$(realpath -m "${TOLV_VST3_INSTALLATION:-$HOME/.vst3}")
cd -P "$outils/.."
dossier=build/release
journal=$dossier/build.log

etapes_journal=$journal
echec() {  # a failed step (its output from byte $2 of the log): its error lines
  etapes_erreurs "$1" "${2:-0}"
  exit 1
}

# The installation folder is made, and must take files, before anything is
# installed or built: a folder that cannot be is named with the reason.
if ! essai=$(mkdir -p -- "$installation" 2>&1 && mktemp -p "$installation" .build-XXXXXX 2>&1); then
  echo "build: cannot install into $installation: ${essai##*: }" >&2
  exit 1
fi
rm -f -- "$essai"  # the file that tried it

debut=$(etapes_maintenant)
t=$(etapes_maintenant)
bash tools/setup.sh
mkdir -p "$dossier"
# A fresh folder builds without the tests and benchmarks (their libraries are
# not installed); one that tools/test.sh configured keeps them.
options=()
[ -f "$dossier/CMakeCache.txt" ] || options=(-DTOLV_TESTS=OFF -DTOLV_BENCH=OFF)
cmake -S . -B "$dossier" -DCMAKE_BUILD_TYPE=Release -DTOLV_WERROR="${TOLV_WERROR:-OFF}" \
  -DTOLV_VST3_INSTALLATION="$installation" "${options[@]}" >"$journal" 2>&1 || echec "configure"
echo "build: [1/4] configure: $(etapes_duree "$t")"

# One target gathers the module, its bitmaps and factory bank and the test host.
t=$(etapes_maintenant)
jobs=$(nproc)
debut_compilation=$dossier/.debut-compilation
touch "$debut_compilation"
# Make's own progress ("[ 42%] Building CXX object ...") becomes one line a step
# of 10 % (or a line that updates itself on a terminal).
depuis=$(etapes_taille)
cmake --build "$dossier" -j"$jobs" --target tolv_instrument 2>&1 | tee -a "$journal" |
  etapes_compilation "build: [2/4] build" || echec "build" "$depuis"
# The objects written by this build, counted on disk.
compiles=$(find "$dossier" -name '*.o' -newer "$debut_compilation" | wc -l)
rm -f "$debut_compilation"
echo "build: [2/4] build: $(etapes_fichiers "$compiles") compiled in $(etapes_duree "$t") ($jobs jobs)"

t=$(etapes_maintenant)
depuis=$(etapes_taille)
cmake --build "$dossier" --target install_Varnolt >>"$journal" 2>&1 || echec "install" "$depuis"
module="$installation/Varnolt.vst3"
echo "build: [3/4] install: $module ($(etapes_duree "$t"))"

# The demo's instance writes its settings and files its programs as a host's
# would: into a user folder of its own, emptied first.
t=$(etapes_maintenant)
rm -rf "$dossier/demo-data"
mkdir -p "$dossier/demo-data"
rendu=$(XDG_DATA_HOME="$PWD/$dossier/demo-data" "$dossier/tools/tolv_hote" render "$module" \
  -o "$dossier/demo.wav" 2>&1) || {
  echo "$rendu" >&2
  echo "build: demo failed" >&2
  exit 1
}
echo "build: [4/4] demo: $rendu ($(etapes_duree "$t"))"
echo "build: done in $(etapes_duree "$debut"): Varnolt.vst3 is installed in ${module%/Varnolt.vst3}/;" \
  "let your host rescan its plug-ins"
