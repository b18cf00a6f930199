#!/usr/bin/env bash
# Real-DAW check: plays notes through a VST 3 bundle in a headless Ardour
# session with the project's rig (tools/daw/render.sh), which prints "RESULT: PASS" when Ardour
# found the module, instantiated it, instantiated it again from the saved
# session and rendered sound (exit code 0; tools/daw/README-rig.md gives the others).
# The saved project is then exported 8 times more, each time in a fresh
# Ardour that opens it, with no retry: one that aborts, crashes or hangs fails
# the check (about 5 s each, also on 2 cores: 40 s in all); a render in which
# Ardour's audio engine halted (tools/daw/engine-halt.sh) is made once more,
# saying so, as it failed on the machine's side. Then a held A4
# with the host's pitch bend full up must play at 659 Hz, and a preset or a
# parameter the instrument does not have must end the rig with its code for
# it, 14 or 15, and leave the file already at the output path as it was (a
# few seconds each). Last the bundle is installed in a HOME of its own, in
# ~/.vst3 as a user installs it: the rig must list it and find it by its name
# and by its UID there, and end 13 for a name nobody has.
#
#   bash tools/daw_check.sh BUNDLE.vst3 [render.sh options...]
#
# Installs Ardour and sox when missing (tools/setup.sh --daw). TOLV_ARDOUR_RIG
# can point at another copy of render.sh. The WAV goes to build/daw-check.wav.
# Ctrl-C (SIGINT) or SIGTERM stops it at any step, from its first line (one
# in bash's first milliseconds, before any trap, ends it with no line),
# whatever the programs it waits for do with the signal, with 130 or 143 and
# one line on standard error (daw_check: interrupted (SIGINT)): the rig then
# running ends what it started and keeps the file at its output path, the
# setup lets apt-get finish an installation it began (and says so), and the
# files the check made for its cases go. What bash and the programs it runs
# print on standard error is shown as it ends (tools/lib/signaux.sh), and
# dropped when it is stopped.
set -euo pipefail
arguments_outil=daw_check arguments_usage="usage: bash tools/daw_check.sh BUNDLE.vst3 [render.sh options...]"
# The libraries first, found through the links that lead to this file
# (tools/lib/arguments.sh): the check goes on as a child of this bash, which
# only waits for it.
ici=${BASH_SOURCE[0]}
if [ -L "$ici" ]; then ici=$(readlink -f -- "$ici") || ici=${BASH_SOURCE[0]}; fi
case $ici in */*) outils=${ici%/*} ;; *) outils=. ;; esac
for bibli in "$outils/lib/arguments.sh" "$outils/lib/signaux.sh" "$outils/daw/engine-halt.sh"; do
  [ -f "$bibli" ] && [ -r "$bibli" ] || { printf '%s: cannot read its library %s\n' "$arguments_outil" "$bibli" >&2; exit 1; }
  . "$bibli"
done
signaux_surveille "$@"

# Each program runs in the background and is waited for, so that a signal is
# acted on at once, not once the program ended. It gets SIGINT as a terminal
# sends it (bash starts a background program with it ignored: env gives it
# back). When this script is stopped, the program is given the same signal
# and waited for: the rig ends the processes it started, setup.sh lets
# apt-get end; then what it left of its own (a program of setup.sh's it did
# not wait for: its descendants when the signal came, and those that carry
# the step's mark, SIGNAUX_ETAPE, in their environment: it names this run
# alone, tools/lib/signaux.sh) is ended too, and the check ends once nothing
# of it is left.
# It keeps this script's standard input (a terminal lets setup.sh ask for
# sudo's password).
enfant='' provisoires=() capture=''
lance() {
  env --default-signal=INT "SIGNAUX_ETAPE=$signaux_jeton" "$@" <&0 &
  enfant=$!
  local rc=0
  wait "$enfant" || rc=$?
  enfant=''
  return "$rc"
}
interrompu() { # INT|TERM; never returns
  signaux_ignore
  if [ -n "$enfant" ]; then
    local restes=''
    # The program as it is now (not yet waited for: its id is given anew
    # only once it was).
    if signaux_pris "$enfant" $$; then
      local moi=$signaux_id
      restes=$(signaux_descendants "$enfant")
      # it may have died of the group's signal already
      kill -s "$1" "$enfant" 2>/dev/null || true
      # A wait run from this handler may come back before the program ended
      # (bash interrupted the one it ran from): what it left is ended only once
      # it is gone (setup.sh lets apt-get end).
      wait "$enfant" 2>/dev/null || true
      while signaux_vivant "$moi"; do sleep 0.1; done
    fi
    restes="$restes $(signaux_marques "SIGNAUX_ETAPE=$signaux_jeton")"
    # shellcheck disable=SC2086 # one id a word
    signaux_finis $restes
  fi
  rm -rf -- ${provisoires[@]+"${provisoires[@]}"} ${capture:+"$capture"}
  signaux_jette
  signaux_dit "daw_check: interrupted (SIG$1)"
  trap - INT TERM EXIT
  kill -s "$1" $$
  exit $((128 + $(kill -l "$1")))
}
signaux_pieges interrompu
signaux_erreurs daw-check-stderr
trap 'rm -f -- ${capture:+"$capture"}; signaux_fin' EXIT
case "${1:-}" in
  -h|--help) arguments_aide "$1";;
  -[a-zA-Z-]*) arguments_inconnue "$1";;
esac
(($# >= 1)) || arguments_manque "BUNDLE.vst3"
bundle=$(realpath -m -- "$1")
[ -f "$bundle/Contents/x86_64-linux/$(basename "$bundle" .vst3).so" ] ||
  arguments_refuse "bundle" "$1" "a built VST 3 bundle, X.vst3 holding Contents/x86_64-linux/X.so"
shift
cd -P "$outils/.."
capture=$(mktemp -t daw-check.XXXXXX)
# The rig is handed the bundle relative to the clone, as its user would type
# it: it makes the path absolute itself (so CI's run tries a relative path).
bundle=$(realpath -m --relative-to=. -- "$bundle")
rig=${TOLV_ARDOUR_RIG:-$PWD/tools/daw/render.sh}
exports=(--repeat-exports 8)
# The rig's options are checked before anything is installed.
lance env RIG_ARGS_ONLY=1 "$PWD/tools/daw/render.sh" --vst3 "$bundle" "${exports[@]}" "$@"
lance bash tools/setup.sh --daw
mkdir -p build
# A render in which Ardour's audio engine halted is made once more, its first
# try kept in build/daw-check-render-1/ and its cause named
# (tools/daw/engine-halt.sh); what the rig prints shows once it ended.
for essai in 1 2; do
  code=0
  moteur_essai "$essai" "$capture" "$PWD/build/daw-check-render-1" "the render" \
    lance "$rig" --vst3 "$bundle" -o "$PWD/build/daw-check.wav" "${exports[@]}" "$@" || code=$?
  [ "$code" = 75 ] || break
done
[ "$code" = 0 ] || exit "$code"

# The rig sets the bend and Ardour saves the session before any block has run:
# the value Ardour hands the controller then is in the state it saves, so the
# session reloaded to render plays the bend.
echo "daw_check: A4 held with the host's pitch bend full up"
lance "$rig" --vst3 "$bundle" -o "$PWD/build/daw-check-bend.wav" --notes "0:4:A4" --param 34=1 "$@" >"$capture" || {
  cat "$capture"
  exit 1
}
sortie=$(cat "$capture")
echo "$sortie"
# The envelope's dominant frequency from 0.5 s to 1.5 s (the bend glides in within
# 10 ms; the rig's spectral lines are about 12 Hz apart).
hz=$(echo "$sortie" | awk '/^envelope/{e=1; next} e && NF==3 && $1>=0.5 && $1<1.5 && $3 != "-" {s+=$3; n++} END{if (n) printf "%.0f", s/n}')
if [ -z "$hz" ] || ! awk -v f="$hz" 'BEGIN{exit !(f > 640 && f < 680)}'; then
  echo "RESULT: FAIL -- the pitch bend did not move A4 to 659 Hz (heard: ${hz:-nothing} Hz)"
  exit 1
fi
echo "RESULT: PASS -- pitch bend full up plays A4 at $hz Hz (659 Hz expected)"

# A preset the instrument does not have, a parameter it does not have: the
# run stops before it saves or renders anything, each with the rig's own code,
# where it once rendered the instrument's sound and passed (a few seconds
# each: no export runs), and the file already at the output path stays as it
# was. Each case: option|value|code|what the rig says.
refus=(
  "--preset|No Such Preset|14|RESULT: FAIL (status 14: preset not found: 'No Such Preset')"
  "--param|9999=0.5|15|RESULT: FAIL (status 15: parameter 9999 not set to 0.5: "
)
for cas in "${refus[@]}"; do
  IFS='|' read -r option valeur attendu_code attendu <<<"$cas"
  echo "daw_check: $option $valeur, which the instrument does not have"
  travail=$PWD/build/daw-check${option#-}
  rm -rf "$travail" "$travail.wav"
  provisoires=("$travail" "$travail.wav")
  ancien="earlier output of daw_check $option"
  printf '%s' "$ancien" >"$travail.wav"
  code=0
  lance "$rig" --vst3 "$bundle" --workdir "$travail" -o "$travail.wav" "$@" "$option" "$valeur" >"$capture" || code=$?
  sortie=$(cat "$capture")
  echo "$sortie"
  if [ "$code" != "$attendu_code" ] || [[ $sortie != *"$attendu"* ]] || ! cmp -s <(printf '%s' "$ancien") "$travail.wav" ||
    [ -n "$(find "$travail" -name '*.wav')" ]; then
    echo "RESULT: FAIL -- $option $valeur ended with $code, not $attendu_code with \"$attendu\", the file at the output path as it was and no WAV file rendered"
    exit 1
  fi
  rm -f "$travail.wav"
  provisoires=()
  echo "RESULT: PASS -- $option $valeur ends the rig with $attendu_code, renders nothing and keeps the earlier output"
done

# The instrument installed as a user installs it, in ~/.vst3, the folder Linux
# hosts search: the rig lists it, finds it by its name and by its UID, and a
# name nobody has ends with its own code (13). Each run stops before anything
# is rendered (an unknown preset, 14; an unknown parameter, 15). A HOME of its
# own keeps the user's plug-ins out of it.
echo "daw_check: the instrument installed in ~/.vst3, found by name and by UID"
maison=$PWD/build/daw-check-home
rm -rf "$maison"
provisoires=("$maison")
mkdir -p "$maison/.vst3"
cp -R "$bundle" "$maison/.vst3/"
nom=$(basename "$bundle" .vst3)
dans_maison() {
  rm -rf "$maison/travail"
  lance env -i HOME="$maison" PATH="$PATH" TMPDIR="${TMPDIR:-/tmp}" "$rig" "$@" --workdir "$maison/travail" \
    </dev/null >"$capture" 2>&1
}
dans_maison --list VST3 || true
sortie=$(cat "$capture")
uid=$(echo "$sortie" | awk -F' [|] ' -v n="$nom" '/list=VST3 [|]/ && $2 == n {print $3; exit}')
if [ -z "$uid" ]; then
  echo "$sortie"
  echo "RESULT: FAIL -- render.sh --list VST3 does not list $nom installed in \$HOME/.vst3"
  exit 1
fi
recherches=(
  "$nom|--preset|No Such Preset|14"
  "$uid|--param|9999=0.5|15"
  "NoSuchSynth|--preset|No Such Preset|13"
)
for cas in "${recherches[@]}"; do
  IFS='|' read -r qui option valeur attendu_code <<<"$cas"
  code=0
  dans_maison --vst3 "$qui" "$option" "$valeur" || code=$?
  sortie=$(cat "$capture")
  if [ "$code" != "$attendu_code" ]; then
    echo "$sortie"
    echo "RESULT: FAIL -- render.sh --vst3 $qui with \$HOME/.vst3 holding $nom ended with $code, not $attendu_code"
    exit 1
  fi
done
rm -rf "$maison"
provisoires=()
echo "RESULT: PASS -- $nom installed in \$HOME/.vst3 is listed, found by its name and its UID ($uid), and an unknown name ends 13"
