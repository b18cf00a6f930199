#!/usr/bin/env bash
# The editor in Ardour's real GUI: with the project's tools/daw/open-editor.sh
# (headless Ardour on a virtual X server), checks that the instrument's editor opens at
# its default size (the 75 % size), that a drag up on the filter cutoff knob
# raises the cutoff that Ardour saves in its session, that a key of the
# editor's keyboard lights while held and goes dark at its release, that a
# layer picked through FIND and a preset picked in a menu each leave Ardour's
# saved values equal to the controller's, that a MIDI controller learnt and
# moved leaves Ardour's saved cutoff equal to the processor's, that a program
# saved under a new name is saved so in Ardour's session, that a save after a
# drag brings back no value bubble, that a controller learnt on the resonance
# saves the learning message's value and moves the resonance again once the
# session is reopened, that Save on a factory program picked after A/B
# switches writes nothing and shows its panel, that after the preset arrows and
# after a delete tried on a factory group (not offered) the values Ardour saves
# are the processor's, that the MIDI panel opened from two knobs in turn shows
# each one's own controllers, that after a split drag the values Ardour saves
# are the processor's, that the pattern menu's face names the pattern after a
# delete or a Save as given up, that a program saved in one instance is listed
# seconds later in the preset menu of an instance in another Ardour on the same
# user folder, that a program deleted in one of them is gone seconds later
# from the other's program menus, that a favourite starred in each of them is
# in the favourites file and shows in both browsers, that a browse-mode Save
# in one of them on a program the other has deleted leaves the other's new
# program, which took its number, as it was and says so, that a toolbar
# Delete in one of them of such a program is refused, and that its toolbar
# then names what it plays, not the other's new program, whose files its
# next Delete leaves as they were, that a learn on the MIDI
# panel's second row leaves the first row's controller as it was, that the
# program faces are as they were after "User Preset Only" is switched on and
# off, that with B active the copy button reads B>A after a size change and a
# reopened window, that keys typed into the browser's import dialog (capitals
# and punctuation, Return, Escape) leave Ardour's CPU as it was within seconds,
# that a key typed after Return on a missing file still reaches the dialog's
# path field and Escape closes the dialog, that a bank name typed in the
# browser's name entry and left by Escape or by CLOSE is not saved with the
# project name entered next, that the browser's name field clicked again after
# Ardour's main window took the keyboard takes it back (the name typed then
# is saved), and under a window manager (openbox) that a click in the
# browser's name field or the MIDI panel's controller field takes the keyboard
# from Ardour and every key arrives, that a bank added in browse mode for one
# user program is not written into the current program by the save mode's
# Save, that Export Preset of a program another instance deleted writes no
# file and says the preset is no longer there, that a Bank pick after a bank
# deleted in the browser saves the value shown, that an A/B switch never takes
# the other instance's new program of the same name for its own, and that
# Ardour quits cleanly. A start that fails on the
# machine's side (the session rig's crash, an Ardour that never shows its main
# window) is made once more, with its cause named, and so is a check in which
# the JACK server dropped Ardour (tools/daw/engine-halt.sh). A reopened session whose
# user program the user folder lacks files it once.
# Screenshots, saved values and logs go to build/daw-gui-check/; a check that
# fails keeps the work folders of its Ardour runs (session, user folder,
# Ardour's settings and log) and names them.
#
#   bash tools/daw_gui_check.sh [BUNDLE.vst3]     (default build/release/vst3/Varnolt.vst3)
#
# Installs what the tool needs when missing (tools/setup.sh --daw);
# TOLV_ARDOUR_GUI can point at another copy of open-editor.sh. The knob's place and the
# window's size come from the editor's own layout (tolv_snapshot's listing).
set -euo pipefail
arguments_outil=daw_gui_check arguments_usage="usage: bash tools/daw_gui_check.sh [BUNDLE.vst3]"
# Its folder, through the links that lead to this file, and its libraries
# (tools/lib/arguments.sh).
ici=${BASH_SOURCE[0]}
if [ -L "$ici" ]; then ici=$(readlink -f -- "$ici") || ici=${BASH_SOURCE[0]}; fi
case $ici in */*) outils=${ici%/*} ;; *) outils=. ;; esac
for bibli in "$outils/lib/arguments.sh" "$outils/daw/engine-halt.sh"; do
  [ -f "$bibli" ] && [ -r "$bibli" ] || { printf '%s: cannot read its library %s\n' "$arguments_outil" "$bibli" >&2; exit 1; }
  . "$bibli"
done
arguments_aide "$@"
case "${1:-}" in -[a-zA-Z-]*) arguments_inconnue "$1";; esac
(($# <= 1)) || arguments_en_trop "$2"
bundle=$(realpath -m -- "${1:-$outils/../build/release/vst3/Varnolt.vst3}")
[ -f "$bundle/Contents/x86_64-linux/$(basename "$bundle" .vst3).so" ] ||
  arguments_refuse "bundle" "${1:-$bundle}" "a built VST 3 bundle, X.vst3 holding Contents/x86_64-linux/X.so"
cd -P "$outils/.."
outil=${TOLV_ARDOUR_GUI:-$PWD/tools/daw/open-editor.sh}
bash tools/setup.sh --daw

snapshot=build/release/tools/tolv_snapshot
[ -x "$snapshot" ] || cmake --build build/release --target tolv_snapshot >/dev/null
sortie=$PWD/build/daw-gui-check
moteur_dossier=$sortie
rm -rf "$sortie"
mkdir -p "$sortie/layout"
# The default size is index 2 (75 %); the listing's first line is "# 75% window W x H",
# then "tag kind descriptor place left top width height" per widget.
"$snapshot" "$bundle/Contents/Resources/bitmaps" "$sortie/layout" 2 >"$sortie/layout/widgets.txt"
read -r largeur hauteur < <(awk 'NR==1 {print $4, $6}' "$sortie/layout/widgets.txt")
read -r x y < <(awk '$1==6 && $2=="knob" && $4=="main" {print int($5+$7/2), int($6+$8/2); exit}' "$sortie/layout/widgets.txt")
[ -n "${largeur:-}" ] && [ -n "${x:-}" ] || { echo "daw_gui_check: no cutoff knob in the layout" >&2; exit 1; }
echo "daw_gui_check: editor ${largeur}x${hauteur}, cutoff knob at $x,$y"

ouvre_editeur() {
  "$outil" --vst3 "$bundle" --out "$sortie" --screen "$((largeur + 200))x$((hauteur + 200))" \
    --drag "$x,$y,-40" --param "Filter Freq." | tee "$sortie/run.txt"
  statut=${PIPESTATUS[0]}
}
# Three failures of a run are the machine's, not the instrument's, and a run
# is made once more after them: the session rig's Ardour may die before the
# editor is opened (as it did when its AVX-512 mixing damaged its heap, which
# the rig now keeps it off: the rig's README, pitfall 9); now and then
# Ardour never gets past "Connect to engine" (its JACK server breaks the
# connection as it starts), so that its main window does not appear; and the
# JACK server may drop Ardour later on (its log beside the report says "JACK
# HALTED": tools/daw/engine-halt.sh). Prints the report's failure line, or
# Ardour's, when it is one of those, nothing otherwise.
echec_de_demarrage() {  # REPORT
  local c
  c=$(sed -n -E 's/^FAIL - ((the rig could not build a session|Ardour.s main window did not appear within) .*)$/\1/p' \
    "$1" | head -1)
  [ -n "$c" ] || c=$(moteur_arrete @0 "$(dirname "$1")/ardour.log")
  echo "$c"
}
# After such a failure: the report goes aside as run-1.txt beside it, the work
# folder the failed run kept ($TMPDIR/open-editor.XXXXXX) is removed (not a
# folder given to --reuse, which the next run opens again), and the output
# says what failed.
reprend_demarrage() {  # REPORT, failure line, the folder given to --reuse if any
  local premier=${1%.txt}-1.txt garde
  mv "$1" "$premier"
  garde=$(sed -n 's/^# work directory kept: //p' "$premier" | tail -1)
  if [ -n "$garde" ] && [ "$garde" != "${3:-}" ] && [ -d "$garde" ] && [[ $(basename "$garde") == open-editor.* ]]; then
    rm -rf "$garde"
  fi
  echo "daw_gui_check: the run failed on the machine's side: $2 (report in $premier); once more"
}
set +e
ouvre_editeur
cause=$(echec_de_demarrage "$sortie/run.txt")
if [ -n "$cause" ] && [ "$statut" != 0 ]; then
  reprend_demarrage "$sortie/run.txt" "$cause"
  ouvre_editeur
fi
set -e

echecs=0
# message, pattern expected in a report of the tool (default the main run's),
# message on failure (default the same message); fails when the pattern is missing.
verifie() {
  if grep -Eq "$2" "${3:-$sortie/run.txt}"; then
    echo "ok - $1"
  else
    echo "FAIL - ${4:-$1}"
    return 1
  fi
}
# ok when the Ardour run whose output is RUN_TXT quit cleanly at Ctrl+Q.
quitte_proprement() {  # RUN_TXT, after what, which Ardour (default "Ardour")
  local qui=${3:-Ardour}
  verifie "$qui quit cleanly after $2" "^ok - Ctrl\+Q: Ardour quit .* exit status 0" "$1" \
    "$qui did not quit cleanly after $2 (see $1)"
}
# Prints the steps a drive run wrote in `rapport`; false when one failed or
# when fewer than `n` wrote ok or FAIL (a step that did not run).
etapes_dites() {
  local rapport=$1 n=$2 nom=$3 r=0
  grep -E '^(ok|FAIL) - ' "$rapport"
  grep -q '^FAIL - ' "$rapport" && r=1
  [ "$(grep -cE '^(ok|FAIL) - ' "$rapport")" -eq "$n" ] ||
    { echo "FAIL - a step of $nom did not run (see $rapport)"; r=1; }
  return "$r"
}
# The state the instrument (processor PID) saved in the Ardour session file
# SESSION, written to FILE; fails when there is none.
etat_sauve() {  # PID, SESSION, FILE
  awk -v pid="$1" 'index($0, "<Processor id=\"" pid "\"") {p = 1} p && /<chunk>/ {c = 1; sub(/.*<chunk>/, "")}
    c { if (sub(/<\/chunk>.*/, "")) { printf "%s", $0; exit } printf "%s", $0 }' "$2" 2>/dev/null |
    tr -d ' \t\n' | base64 -d >"$3" 2>/dev/null
}
verifie "the editor opened at the default size ${largeur}x${hauteur}" \
  "^ok - editor window .*: ${largeur}x${hauteur} at " || echecs=$((echecs + 1))
verifie "the drag raised the cutoff Ardour saved" "^ok - saved Filter Freq\. changed with the input" ||
  echecs=$((echecs + 1))
verifie "Ardour quit cleanly" "^ok - Ctrl\+Q: Ardour quit .* exit status 0" || echecs=$((echecs + 1))
avant_apres=$(sed -n 's/^ok - saved Filter Freq\. changed with the input: \(.*\) -> \(.*\)$/\1 \2/p' "$sortie/run.txt")
if [ -n "$avant_apres" ] && awk -v a="${avant_apres% *}" -v b="${avant_apres#* }" 'BEGIN{exit !(b > a)}'; then
  echo "ok - the cutoff went up: ${avant_apres/ / -> }"
else
  echo "FAIL - the cutoff did not go up (${avant_apres:-no value})"
  echecs=$((echecs + 1))
fi
# Starts Ardour in live mode (tools/daw/drive.sh drives it) with its report in
# DIR/run.txt, and waits until the editor is open (DIR/state.env): 0 then, with
# Ardour's run in $pid, to be ended by touching DIR/QUIT and waited for. A
# start that failed as above is run once more, the first report kept as
# DIR/run-1.txt. Further arguments go to open-editor.sh (--reuse WORK). The
# run keeps its work folder (session, user folder, Ardour's settings and log),
# which goes into `travaux` for etape to remove or keep.
ouvre_live() {  # DIR, screen size WxH, open-editor.sh's own options
  local dir=$1 essai cause reutilise= t
  [ "${3:-}" = --reuse ] && reutilise=${4:-}
  for essai in 1 2; do
    rm -f "$dir/state.env"
    "$outil" --vst3 "$bundle" --out "$dir" --live --keep --screen "$2" "${@:3}" >"$dir/run.txt" 2>&1 &
    pid=$!
    while [ ! -f "$dir/state.env" ] && kill -0 "$pid" 2>/dev/null; do sleep 1; done
    if [ -f "$dir/state.env" ]; then
      t=$(. "$dir/state.env"; echo "$W")
      [[ " ${travaux[*]} " == *" $t "* ]] || travaux+=("$t")
      return 0
    fi
    wait "$pid" || true
    cause=$(echec_de_demarrage "$dir/run.txt")
    [ "$essai" = 1 ] && [ -n "$cause" ] || return 1
    reprend_demarrage "$dir/run.txt" "$cause" "$reutilise"
  done
}

# A live run of a check's own in DIR (emptied first), at the default size
# with room around it; fails, saying so, when the editor does not open for
# WHAT. Further arguments go to open-editor.sh.
ouvre_pour() {  # DIR, WHAT, open-editor.sh's own options
  rm -rf "$1"
  mkdir -p "$1"
  ouvre_live "$1" "$((largeur + 200))x$((hauteur + 200))" "${@:3}" && return 0
  echo "FAIL - the editor did not open for $2 (see $1/run.txt)"
  return 1
}
# Runs one check (a function and its arguments), counted in `echecs` when it
# fails. The work folders its live runs kept go when it passed; when it
# failed they stay, named under its FAIL lines, with what they hold then.
# What it prints shows once it ended. A check in which the JACK server
# dropped Ardour (an Ardour log it wrote says "JACK HALTED") is run once more,
# its first try's lines and logs kept in build/daw-gui-check/NAME-1/ and the
# cause named (tools/daw/engine-halt.sh); its first try's work folders go.
travaux=()
etape() {
  local r t essai nom="$*"
  nom=${nom#toutes }
  nom=${nom// /+}
  for essai in 1 2; do
    r=0
    travaux=()
    moteur_essai "$essai" "$sortie/etape.txt" "$sortie/$nom-1" "the check" "$@" || r=$?
    [ "$r" = 75 ] || break
    for t in ${travaux[@]+"${travaux[@]}"}; do rm -rf "$t"; done
  done
  for t in ${travaux[@]+"${travaux[@]}"}; do
    [ -d "$t" ] || continue
    if [ "$r" = 0 ]; then rm -rf "$t"; else echo "  work folder kept for the failure above: $t"; fi
  done
  [ "$r" = 0 ] || echecs=$((echecs + 1))
}
# Runs each of the functions named; fails when one of them failed.
toutes() {
  local r=0 f
  for f in "$@"; do "$f" || r=1; done
  return "$r"
}
# In the subshell that drives a live run in DIR: tools/daw/drive.sh loaded for
# it, its screenshots in DIR/shots, a failed step never ending the subshell.
pilote() {  # DIR
  set +eu
  SHOTS=$1/shots
  . "$(dirname "$outil")/drive.sh" "$1" >/dev/null
}
# In a driving subshell: waits SECONDS while the pointer moves over the
# editor's logo now and then, as a musician's hand does. Ardour in the rig
# stops running a plug-in window's timers once its display has had no input
# for a while (some 25 s), and with them the editor's idle, on which the
# processor's reports to its controller ride (another instance's change among them).
patiente() {  # SECONDS
  local k
  for ((k = 0; k < $1; k++)); do
    xdo mousemove $((EX + 600 + k % 2 * 40)) $((EY + 620))
    sleep 1
  done
}
# ok when the pictures A and B are the same; FAIL with the count of pixels
# that differ and the picture to look at otherwise.
memes_images() {  # A, B, what is the same, what differs, the picture to look at
  local ecart
  ecart=$(compare -metric AE "$1" "$2" null: 2>&1 || true)
  if [ "$ecart" = 0 ]; then
    echo "ok - $3"
    return 0
  fi
  echo "FAIL - $4 (${ecart:-no comparison} pixels; $5)"
  return 1
}
# ok when the state STATE plays the program NAME; FAIL otherwise, naming the
# program it plays.
joue() {  # STATE, NAME, what ok says, what FAIL says before the name played, what FAIL adds
  local nom
  nom=$("$hote" program "$1" 2>/dev/null | awk -F'\t' '$1=="name" {print $2}')
  if [ "$nom" = "$2" ]; then
    echo "ok - $3"
    return 0
  fi
  echo "FAIL - $4 '${nom:-nothing}', not '$2'${5:-}"
  return 1
}
# The centre of the widget of tag TAG on the editor's panel PANEL, from the layout.
# The browser's lists are drawn by the browser itself (CViewPreset): from its
# panel's corner (the BROWSE switch stands at 14, 47 of it), at the size's
# factor f (1 at 50 %), a column k is 20 + k * (85 + 3) from the left, 85
# wide (133 for the preset column, 6), and row i is 120 + 13 i from the top,
# 13 high; each lengthened by f and cut to a whole pixel (g). Sets f, lx, ly.
coin_navigateur() {
  f=$(awk -v l="$largeur" 'BEGIN {print l / 1024}')
  read -r lx ly < <(awk '$1==400 && $4=="browser" {print $5, $6; exit}' "$sortie/layout/widgets.txt")
  lx=$((lx - $(g 14)))
  ly=$((ly - $(g 47)))
}
g() { awk -v v="$1" -v f="$f" 'BEGIN {print int(v * f)}'; }
# The panel shown over the editor in AFTER, told by its picture: of the panel
# artworks with a close button there (08004 FOLDER ERROR, 08052, 08053 NOT
# FOUND), scaled to the editor's size (f / 2 of the 100 % bitmaps), and the
# same area in BEFORE ("avant"), the one nearest to it; the crops are kept
# beside the shots as *-panel.png. Needs f and largeur, the editor's scale and
# width.
panneau_proche() {  # BUNDLE, AFTER.png, BEFORE.png
  local bw bh b ecart_p proche='' meilleur='' i
  bw=$(identify -format %w "$1/Contents/Resources/bitmaps/bmp08053.png")
  bh=$(identify -format %h "$1/Contents/Resources/bitmaps/bmp08053.png")
  bw=$(g "$((bw / 2))") bh=$(g "$((bh / 2))")
  for i in "$2" "$3"; do
    convert "$i" -crop "${bw}x${bh}+$(((largeur - bw) / 2))+70" +repage "png:${i%.png}-panel.png"
  done
  for b in 08004 08052 08053 avant; do
    if [ "$b" = avant ]; then
      ecart_p=$(compare -metric RMSE "${2%.png}-panel.png" "${3%.png}-panel.png" null: 2>&1)
    else
      ecart_p=$(convert "$1/Contents/Resources/bitmaps/bmp$b.png" -resize "${bw}x${bh}!" png:- |
        compare -metric RMSE "${2%.png}-panel.png" png:- null: 2>&1)
    fi
    ecart_p=${ecart_p%% *}
    if [[ $ecart_p =~ ^[0-9.]+$ ]] && { [ -z "$meilleur" ] || awk -v a="$ecart_p" -v m="$meilleur" 'BEGIN {exit !(a < m)}'; }; then
      proche=$b meilleur=$ecart_p
    fi
  done
  echo "$proche"
}
place() {  # TAG, PANEL
  awk -v t="$1" -v p="$2" '$1==t && $4==p {print int($5+$7/2), int($6+$8/2); exit}' "$sortie/layout/widgets.txt"
}

# ---- A factory program is never written over or copied, whatever A/B
# switches came first. Runs inside the keyboard check's Ardour session (no run
# of its own): B, A, B clicked on the toolbar, Warm Pad picked in the group
# menu (Pad, All, Warm Pad), the toolbar's Save clicked: the factory panel
# shows (its BACK button is drawn where the editor was) and BACK closes it;
# then A clicked, Breathing Pad picked in the preset menu and Save clicked
# again, with the same panel. The user folder's program items are byte for
# byte what they were, and the state Ardour saves plays Breathing Pad of the
# Factory bank. Report and screenshots in build/daw-gui-check/factory-save/.
usine_ab_etapes() {  # run in a live session, drive.sh loaded; the report on standard output
  local su=$sortie/factory-save ax ay bx by gx gy px py sx sy kx ky kw kh zone utilisateur hote_usine
  mkdir -p "$su/shots"
  SHOTS=$su/shots
  read -r ax ay < <(place 480 main)
  read -r bx by < <(place 481 main)
  read -r gx gy < <(place 383 main)
  read -r px py < <(place 385 main)
  read -r sx sy < <(place 396 main)
  read -r kx ky kw kh < <(awk '$1==471 && $4=="factory-save" {print $5, $6, $7, $8; exit}' "$sortie/layout/widgets.txt")
  if [ -z "${ay:-}" ] || [ -z "${by:-}" ] || [ -z "${gy:-}" ] || [ -z "${py:-}" ] || [ -z "${sy:-}" ] ||
    [ -z "${kh:-}" ]; then
    echo "FAIL - no A/B switches, preset menus, Save button or factory panel in the layout"
    return 1
  fi
  zone="${kw}x${kh}+${kx}+${ky}"
  utilisateur=$W/rig/data/VORN-lab/Varnolt/User
  dossier_usine() { find "$utilisateur" -maxdepth 1 -type f -exec md5sum {} + | sort -k 2; }
  v() { if [ "$1" = 1 ]; then echo "ok - $2"; else echo "FAIL - $2"; fi; }
  meme() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ] && echo 1; }
  bouton() { convert "$SHOTS/$1.png" -crop "$zone" +repage "png:$SHOTS/$1-back.png"; }
  # Save on the program just picked; NAME of the shots, what was done before.
  sauve_usine() {
    park
    shot "$1-picked" >/dev/null
    clk "$sx" "$sy"
    sleep 1
    park
    shot "$1-saved" >/dev/null
    bouton "$1-picked"
    bouton "$1-saved"
    v "$([ -z "$(meme "$SHOTS/$1-picked-back.png" "$SHOTS/$1-saved-back.png")" ] && echo 1)" \
      "$2: Save shows the factory panel ($1-saved.png)"
    clk $((kx + kw / 2)) $((ky + kh / 2))
    park
    shot "$1-back" >/dev/null
    v "$(meme "$SHOTS/$1-picked.png" "$SHOTS/$1-back.png")" "$2: the panel's BACK closes it ($1-back.png)"
  }
  dossier_usine >"$su/user-before.txt"
  clk "$bx" "$by"
  clk "$ax" "$ay"
  clk "$bx" "$by"
  clk "$gx" "$gy"
  ky Down Down Down Down Down Down Down Down Right Down Right Down Down Down Down Down Return
  sleep 1
  sauve_usine b-warm "B, A, B, then Warm Pad"
  clk "$ax" "$ay"
  clk "$px" "$py"
  ky Down Return
  sleep 1
  sauve_usine a-breathing "A, then Breathing Pad"
  dossier_usine >"$su/user-after.txt"
  v "$(cmp -s "$su/user-before.txt" "$su/user-after.txt" && echo 1)" \
    "the user folder's programs are unchanged (user-before.txt, user-after.txt)"
  save usine >/dev/null
  hote_usine=$PWD/build/release/tools/tolv_hote
  [ -x "$hote_usine" ] || cmake --build build/release --target tolv_hote >/dev/null
  etat_sauve "$PID_" "$LOUT/session-usine.ardour" "$su/state.vstpreset"
  "$hote_usine" program "$su/state.vstpreset" >"$su/program.txt" 2>&1
  v "$(awk -F'\t' '$1=="name" && $2=="Breathing Pad" {n = 1} $1=="bank" && $2=="Factory" {b = 1} END {if (n && b) print 1}' \
    "$su/program.txt")" "the state Ardour saved plays Breathing Pad of the Factory bank (program.txt)"
}
usine_ab_bilan() {  # the report's lines; fails on a FAIL line or a missing step
  local rapport=$sortie/factory-save/report.txt
  [ -f "$rapport" ] || { echo "FAIL - the factory save check did not run (see $sortie/keyboard/drive.txt)"; return 1; }
  grep -E '^(ok|FAIL) - ' "$rapport"
  [ "$(grep -c '^ok - ' "$rapport")" -eq 6 ] && ! grep -q '^FAIL - ' "$rapport"
}

# ---- The on-screen keyboard (tag 483): a key held with the mouse lights and
# goes dark at its release. Its own Ardour run in live mode (tools/daw/drive.sh):
# the keyboard's area is compared before, while the key is held and after.
# Reports and screenshots in build/daw-gui-check/keyboard/.
verifie_clavier() {
  local sc=$sortie/keyboard kx ky kw kh px py ecart image pid
  read -r kx ky kw kh < <(awk '$1==483 {print $5, $6, $7, $8; exit}' "$sortie/layout/widgets.txt")
  [ -n "${kh:-}" ] || { echo "FAIL - no keyboard (483) in the layout"; return 1; }
  # The white keys alone reach the keyboard's bottom edge: a point just above it
  # in the middle is on a white key, away from the black ones.
  px=$((kx + kw / 2)) py=$((ky + kh - 8))
  echo "daw_gui_check: keyboard ${kw}x${kh} at $kx,$ky, key pressed at $px,$py"
  ouvre_pour "$sc" "the keyboard check" || return 1
  (
    pilote "$sc"
    shot avant
    drg "$px" "$py" 0 tenue
    shot apres
    usine_ab_etapes >"$sortie/factory-save/report.txt" 2>&1  # the factory save check's steps
  ) >"$sc/drive.txt" 2>&1
  touch "$sc/QUIT"
  wait "$pid"
  local zone="${kw}x${kh}+${kx}+${ky}" r=0
  for image in avant tenue apres; do
    convert "$sc/shots/$image.png" -crop "$zone" +repage "png:$sc/keyboard-$image.png" 2>/dev/null || r=1
  done
  [ "$r" -eq 0 ] || { echo "FAIL - no screenshots of the keyboard (see $sc/drive.txt)"; return 1; }
  ecart=$(compare -metric AE "$sc/keyboard-avant.png" "$sc/keyboard-tenue.png" null: 2>&1 || true)
  if [ "${ecart%%.*}" -gt 0 ] 2>/dev/null; then
    echo "ok - the held key lit: $ecart pixels of the keyboard changed (keyboard-tenue.png)"
  else
    echo "FAIL - the held key did not light (${ecart:-no comparison}; keyboard-avant.png, keyboard-tenue.png)"
    r=1
  fi
  ecart=$(compare -metric AE "$sc/keyboard-avant.png" "$sc/keyboard-apres.png" null: 2>&1 || true)
  if [ "$ecart" = 0 ]; then
    echo "ok - the released key went dark: the keyboard is as before"
  else
    echo "FAIL - the keyboard did not come back after the release (${ecart:-no comparison} pixels; keyboard-apres.png)"
    r=1
  fi
  quitte_proprement "$sc/run.txt" "the keyboard check" || r=1
  return "$r"
}
mkdir -p "$sortie/factory-save"
# The factory save check runs in the keyboard check's session: one step for both.
etape toutes verifie_clavier usine_ab_bilan

# ---- GUI size: picked in the option menu (Display > GUI size), Ardour's window
# takes it at once (the background bitmap at the size's divisor, truncated, plus
# the 30-pixel strip), the editor answers a drag on the cutoff right after each
# change (the value Ardour saves moves), and the plug-in window closed and opened
# again from the mixer strip has the last size. Its own Ardour run in live mode;
# reports and screenshots in build/daw-gui-check/gui-size/.
verifie_taille() {
  local st=$sortie/gui-size t ox oy pid
  rm -rf "$st"; mkdir -p "$st/layout"
  for t in 4 0; do "$snapshot" "$bundle/Contents/Resources/bitmaps" "$st/layout" "$t" >"$st/layout/$t.txt"; done
  read -r ox oy < <(awk '$1==464 && $4=="main" {print int($5+$7/2), int($6+$8/2); exit}' "$sortie/layout/widgets.txt")
  [ -n "${oy:-}" ] || { echo "FAIL - no option menu (464) in the layout"; return 1; }
  if ! ouvre_live "$st" 2300x1600; then
    echo "FAIL - the editor did not open for the GUI size check (see $st/run.txt)"
    return 1
  fi
  (
    pilote "$st"
    v() { if [ "$1" = 1 ]; then echo "ok - $2"; else echo "FAIL - $2"; fi; }
    fenetre() { awk 'NR==1 {print $4, $6}' "$st/layout/$1.txt"; }
    coupure() { awk '$1==6 && $2=="knob" && $4=="main" {print int($5+$7/2), int($6+$8/2); exit}' "$st/layout/$1.txt"; }
    valeur() { awk -F'\t' '$1=="Filter Freq." {print $2}' "$st/params-$1.txt"; }
    read -r ew eh pw ph < <(winsize)
    barre=$((ph - eh))  # Ardour's own strip above the editor
    save debut >/dev/null
    avant=debut dy=-40
    for t in 4 0; do
      read -r l h < <(fenetre "$t")
      # Display (entry 0) > GUI size (9: seven steps, the separators are passed
      # over) > the size (100 % is the first entry, 50 % the fifth).
      clk "$ox" "$oy"
      ky Down Right Down Down Down Down Down Down Down Right $(printf 'Down %.0s' $(seq 1 $((t + 1)))) Return
      sleep 1.5
      read -r ew eh pw ph < <(winsize)
      v "$([ "$ew $eh" = "$l $h" ] && echo 1)" "size $t: the editor's window is ${ew}x${eh} (expected ${l}x${h})"
      v "$([ "$pw $ph" = "$l $((h + barre))" ] && echo 1)" "size $t: Ardour's plug-in window is ${pw}x${ph} (expected ${l}x$((h + barre)))"
      read -r cx cy < <(coupure "$t")
      drg "$cx" "$cy" "$dy"
      shot "size-$t" >/dev/null
      save "size-$t" >/dev/null
      a=$(valeur "$avant") b=$(valeur "size-$t")
      v "$([ -n "$b" ] && [ "$a" != "$b" ] && echo 1)" "size $t: a drag right after the change moved the saved cutoff ($a -> $b)"
      avant=size-$t dy=$((-dy))
    done
    closewin && r=1 || r=0
    v "$r" "the plug-in window closed"
    reopenwin && r=1 || r=0
    v "$r" "the plug-in window opened again from the mixer strip"
    read -r ew eh pw ph < <(winsize)
    read -r l h < <(fenetre 0)
    v "$([ "$ew $eh" = "$l $h" ] && echo 1)" "reopened: the editor has the last size, ${ew}x${eh} (expected ${l}x${h})"
    shot reopened >/dev/null
  ) >"$st/drive.txt" 2>&1
  touch "$st/QUIT"
  wait "$pid"
  grep -E '^(ok|FAIL) - ' "$st/drive.txt"
  local r=0
  grep -q '^ok - reopened' "$st/drive.txt" || r=1
  grep -q '^FAIL - ' "$st/drive.txt" && r=1
  quitte_proprement "$st/run.txt" "the GUI size check" || r=1
  return "$r"
}
etape verifie_taille

# ---- The host hears of what it did not do: a layer picked through FIND
# (Bass, All, Round Bass, Lower) and a preset picked in the toolbar's group
# menu (Bass, All, Round Bass), both by keys in the opened menu, each in a
# session of its own. The values Ardour saves must move, and must be the
# values the host reads once the state saved beside them is loaded again
# (tolv_hote params); output in build/daw-gui-check/annonce-NAME/.
hote=build/release/tools/tolv_hote
[ -x "$hote" ] || cmake --build build/release --target tolv_hote >/dev/null
# Ardour's saved values of the instrument (processor PID) in SESSION by
# parameter id (DIR/ardour-values.txt), and the values the host reads once the
# state saved beside them is loaded again (DIR/controller-values.txt): prints
# "compared differing" and at most five "id:saved/state"; fails when the
# session holds no state of the instrument.
valeurs_sauvees() {  # PID, SESSION, DIR
  awk -v pid="$1" 'index($0, "<Processor id=\"" pid "\"") {p = 1; next} p && /<\/Processor>/ {exit}
    p && /<Controllable / && match($0, / parameter="[0-9]+"/) {
      id = substr($0, RSTART + 12, RLENGTH - 13); match($0, / value="[^"]*"/)
      print id "\t" substr($0, RSTART + 8, RLENGTH - 9) }' "$2" >"$3/ardour-values.txt"
  etat_sauve "$1" "$2" "$3/state.vstpreset" || true
  "$hote" params "$bundle" "$3/state.vstpreset" >"$3/controller-values.txt" || return 1
  awk -F'\t' 'NR == FNR {c[$1] = $2; next}
    {n++; d = $2 - c[$1]; if (d < 0) d = -d; if (!($1 in c) || d > 1e-6) {k++; if (k <= 5) l = l " " $1 ":" $2 "/" c[$1]}}
    END {printf "%d %d%s", n, k, l}' "$3/controller-values.txt" "$3/ardour-values.txt"
}
# Tells whether all the values Ardour saved of the instrument (processor PID)
# in SESSION are the processor's, WHEN they were saved (DIR takes the files,
# LOG is where a missing save is explained).
valeurs_du_processeur() {  # WHEN, PID, SESSION, DIR, LOG
  local bilan
  mkdir -p "$4"
  if [ -z "$2" ] || [ ! -f "$3" ] || ! bilan=$(valeurs_sauvees "$2" "$3" "$4"); then
    echo "FAIL - $1: no session or no state of the instrument saved (see $5)"
    return 1
  elif [ "${bilan%% *}" -ge 128 ] && [ "$(echo "$bilan" | cut -d' ' -f2)" = 0 ]; then
    echo "ok - $1: all ${bilan%% *} values Ardour saved are the processor's ($4)"
  else
    echo "FAIL - $1: Ardour's saved values are not the processor's (compared, differing, id:saved/processor): $bilan"
    return 1
  fi
}
annonce() {  # short name, what the musician does, menu tag, keys typed in the opened menu
  local nom=$2 tag=$3 touches=$4 out="$sortie/annonce-$1" mx my pid rc
  read -r mx my < <(awk -v t="$tag" '$1==t && $2=="menu" && $4=="main" {print int($5+$7/2), int($6+$8/2); exit}' \
    "$sortie/layout/widgets.txt")
  if [ -z "${mx:-}" ]; then
    echo "FAIL - $nom: no menu $tag in the layout"
    echecs=$((echecs + 1))
    return
  fi
  set +e
  "$outil" --vst3 "$bundle" --out "$out" --screen "$((largeur + 200))x$((hauteur + 200))" \
    --click "$mx,$my" --key "$touches" >"$out.txt" 2>&1
  rc=$?
  set -e
  pid=$(sed -n 's/.*, processor \([0-9]*\);.*/\1/p' "$out.txt" | head -1)
  if [ -z "$pid" ] || [ ! -f "$out/session-final.ardour" ]; then
    echo "FAIL - $nom: the session did not run through (report in $out.txt)"
    echecs=$((echecs + 1))
    return
  fi
  local bilan
  if ! bilan=$(valeurs_sauvees "$pid" "$out/session-final.ardour" "$out"); then
    echo "FAIL - $nom: no state of the instrument in the saved session ($out)"
    echecs=$((echecs + 1))
    return
  fi
  if ! grep -q "^ok - the input changed" "$out.txt"; then
    echo "FAIL - $nom: Ardour's saved values did not move (report in $out.txt; compared, differing: $bilan)"
    echecs=$((echecs + 1))
  elif [ "$rc" -ne 0 ]; then
    echo "FAIL - $nom: a step of the session failed (report in $out.txt)"
    echecs=$((echecs + 1))
  elif [ "${bilan%% *}" -ge 128 ] && [ "$(echo "$bilan" | cut -d' ' -f2)" = 0 ]; then
    echo "ok - $nom: $(sed -n 's/^ok - the input changed \(.*\) saved value(s)/\1/p' "$out.txt") saved values moved, and all ${bilan%% *} are the controller's"
  else
    echo "FAIL - $nom: Ardour's saved values are not the controller's (compared, differing, id:saved/controller): $bilan"
    echecs=$((echecs + 1))
  fi
}
# ---- A name typed in the browser's name entry goes only where it was typed.
# Runs inside the program name check's Ardour session (no run of its own),
# right after its Save as: the browser is open to save and the user program
# just saved is current, so the browser offers Save (406, descriptor 26).
# Twice, the BANK menu's (431) last entry, " New Bank ..", opens the name
# entry (423), a bank name is typed there and the entry is left without
# Return: by Escape, then by the browser's CLOSE (409) and the toolbar's save
# button (398) opening the browser again. The PROJECT menu's (436) last entry,
# " New Project ..", a project name typed into the entry's field with Return,
# then Save: the program's tag file differs from what it was before in its
# project line alone, which holds the project typed (the dates aside); the
# bank typed is nowhere. Report, tag files and screenshots in
# build/daw-gui-check/name-entry/.
saisie_nom_etapes() {  # NAME of the current user program; run in a live session, drive.sh loaded; the report on standard output
  local sn=$sortie/name-entry SHOTS=$sortie/name-entry/shots bx by ex ey vx vy cx cy inf k
  mkdir -p "$SHOTS"
  read -r bx by < <(place 398 main)
  read -r ex ey < <(place 423 name-entry)
  read -r vx vy < <(awk '$1==406 && $3==26 && $4=="browser" {print int($5+$7/2), int($6+$8/2); exit}' \
    "$sortie/layout/widgets.txt")
  read -r cx cy < <(place 409 browser)
  if [ -z "${by:-}" ] || [ -z "$(place 431 browser)" ] || [ -z "$(place 436 browser)" ] || [ -z "${ey:-}" ] ||
    [ -z "${vy:-}" ] || [ -z "${cy:-}" ]; then
    echo "FAIL - no save button, BANK or PROJECT menu, name entry field, Save or CLOSE in the layout"
    return 1
  fi
  for k in 1 2 3 4 5; do
    inf=$(grep -lx "!NOM_PRESET#$1#" "$W"/rig/data/VORN-lab/Varnolt/User/preset*.inf 2>/dev/null | head -1)
    [ -n "$inf" ] && break
    sleep 1
  done
  [ -n "$inf" ] || { echo "FAIL - the user folder holds no tag file of the program '$1'"; return 1; }
  # Clicks the last entry of the browser's tag menu TAG, the way a hand picks
  # it: the browser holds the keyboard once the toolbar opened it, so an open
  # tag menu's arrows move the list behind it. The menu's box opens under its
  # face, 18 pixels an entry and 4 of edges high; its height is where the
  # screen under the face's left end changed when the menu opened.
  derniere_entree() {  # TAG, NAME of the shots
    local gx gy gw gh n
    read -r gx gy gw gh < <(awk -v t="$1" '$1==t && $4=="browser" {print $5, $6, $7, $8; exit}' \
      "$sortie/layout/widgets.txt")
    shotnow "$2-closed" >/dev/null  # the browser is still: one grab is enough
    clk $((gx + gw / 2)) $((gy + gh / 2))
    park
    shot "$2-open" >/dev/null
    colonne() { convert "$SHOTS/$1.png" -crop "1x$((EH - gy - gh))+$((gx + 2))+$((gy + gh))" +repage txt:- | awk 'NR > 1 {print $3}'; }
    n=$(paste <(colonne "$2-closed") <(colonne "$2-open") | awk '$1 != $2 {d = NR} END {print int((d - 4 + 9) / 18)}')
    [ "${n:-0}" -ge 1 ] || return 1
    clk $((gx + 30)) $((gy + gh + 2 + 18 * (n - 1) + 9))
  }
  # The entry left by LEAVE (Escape or CLOSE) after BANK was typed, then
  # PROJECT typed for the project and the program saved; the tag files
  # before and after as LEAVE-before.inf and LEAVE-after.inf.
  entree() {  # LEAVE, BANK, PROJECT
    local avant=$sn/$1-before.inf apres=$sn/$1-after.inf attendu=$sn/$1-expected.txt pourquoi=
    cp "$inf" "$avant"
    derniere_entree 431 "$1-bank" || { echo "FAIL - left by $1: the BANK menu did not open ($1-bank-open.png)"; return 1; }
    typ "$2"
    shotnow "$1-typed" >/dev/null
    if [ "$1" = escape ]; then
      ky Escape
    else
      clk "$cx" "$cy"
      sleep 1
      clk "$bx" "$by"
      sleep 1
    fi
    derniere_entree 436 "$1-project" ||
      { echo "FAIL - left by $1: the PROJECT menu did not open ($1-project-open.png)"; return 1; }
    clk "$ex" "$ey"  # where a musician's hand goes to type
    typ "$3"
    ky Return
    clk "$vx" "$vy"
    sleep 1
    park
    shot "$1-saved" >/dev/null
    cp "$inf" "$apres"
    grep -v '^!DATE' "$avant" | sed "s/^!NOM_PROJET#.*#\$/!NOM_PROJET#$3#/" >"$attendu"
    if grep -v '^!DATE' "$apres" | cmp -s "$attendu" -; then
      echo "ok - left by $1, the bank typed stayed out: Save changed the project line alone, to '$3' ($1-after.inf)"
      return 0
    fi
    [ "$(grep '^!NOM_BANQUE#' "$avant")" = "$(grep '^!NOM_BANQUE#' "$apres")" ] || pourquoi="$pourquoi, the bank changed"
    grep -qF "$2" "$apres" && pourquoi="$pourquoi, '$2' was written"
    grep -vx "!NOM_PROJET#$3#" "$apres" | grep -qF "$3" && pourquoi="$pourquoi, '$3' went to another line"
    grep -qx "!NOM_PROJET#$3#" "$apres" || pourquoi="$pourquoi, the project is not '$3'"
    echo "FAIL - left by $1, the entry's bank name did not stay out of the save${pourquoi:-, a line changed} ($1-typed.png, $1-saved.png)"
    diff --unchanged-line-format= --old-line-format="  $1, before: %L" --new-line-format="  $1, after:  %L" \
      <(grep -v '^!DATE' "$avant") <(grep -v '^!DATE' "$apres")
    return 1
  }
  entree escape "Esc Bank" "Proj Three"
  entree close "Close Bank" "Proj Four"
}
saisie_nom_bilan() {  # the report's lines; fails on a FAIL line or a missing step
  local rapport=$sortie/name-entry/report.txt
  [ -f "$rapport" ] || { echo "FAIL - the name entry check did not run (see $sortie/program-name/drive.txt)"; return 1; }
  etapes_dites "$rapport" 2 "the name entry check" || { grep '^  ' "$rapport"; return 1; }
}

# ---- A program's name survives the session (and a save brings back no value
# bubble). The browser opened to save (toolbar 398), the name "Ro Test" typed
# in its name field (430) and Save as (407): the state Ardour saves with its
# session names the new program, which is what a reopened session loads and
# shows in the toolbar (tolv_hote program reads it). The field is clicked,
# Ardour's main window then takes the keyboard (as a click in it does) and the
# field is clicked again: that click takes the keyboard back, so the name,
# typed with keys sent to whatever holds the keyboard (never to the editor's
# window by its id), is in the program's tag file. Then the resonance knob
# (7) dragged and let go with the pointer at rest on it, and the session saved
# with Ctrl+S: the editor is as it is once the pointer has left it (no bubble),
# while the drag itself showed one. Its own Ardour run in live mode, in which
# the name entry check's steps run after the Save as; output in
# build/daw-gui-check/program-name/.
verifie_nom_programme() {
  local sn=$sortie/program-name pid r=0 bx by fx fy sx sy cx cy kx ky inf
  read -r bx by < <(awk '$1==398 && $4=="main" {print int($5+$7/2), int($6+$8/2); exit}' "$sortie/layout/widgets.txt")
  read -r fx fy < <(awk '$1==430 && $4=="browser" {print int($5+$7/2), int($6+$8/2); exit}' "$sortie/layout/widgets.txt")
  read -r sx sy < <(awk '$1==407 && $4=="browser" {print $5+18, $6+10; exit}' "$sortie/layout/widgets.txt")
  read -r cx cy < <(awk '$1==409 && $4=="browser" {print int($5+$7/2), int($6+$8/2); exit}' "$sortie/layout/widgets.txt")
  read -r kx ky < <(awk '$1==7 && $2=="knob" && $4=="main" {print int($5+$7/2), int($6+$8/2); exit}' "$sortie/layout/widgets.txt")
  [ -n "${by:-}" ] && [ -n "${fy:-}" ] && [ -n "${sy:-}" ] && [ -n "${cy:-}" ] && [ -n "${ky:-}" ] ||
    { echo "FAIL - no save button, browser field or button, or resonance knob in the layout"; return 1; }
  ouvre_pour "$sn" "the program name check" || return 1
  (
    pilote "$sn"
    clk "$bx" "$by"
    sleep 1
    clk "$fx" "$fy"
    xdo windowfocus "$MAIN"
    sleep 0.3
    clk "$fx" "$fy"
    echo "FOCUS_=$(xdo getwindowfocus -f) VIEW_=$((VIEW)) MAIN_=$((MAIN))"
    xdo key --delay 80 End $(printf 'BackSpace %.0s' $(seq 1 64))  # the field holds the current name
    typ "Ro Test"
    xdo key Return
    clk "$sx" "$sy"
    sleep 1
    shot saved-as
    for _ in 1 2 3 4 5; do
      inf=$(grep -lx '!NOM_PRESET#Ro Test#' "$W"/rig/data/VORN-lab/Varnolt/User/preset*.inf 2>/dev/null | head -1)
      [ -n "$inf" ] && cp "$inf" "$sn/ro-test.inf" && break
      sleep 1
    done
    saisie_nom_etapes "Ro Test" >"$sortie/name-entry/report.txt" 2>&1  # the name entry check's steps
    clk "$cx" "$cy"  # the browser's Close
    drg "$kx" "$ky" -8 tenue
    sleep 1
    save nom
    sleep 1
    shot apres-save
    park
    sleep 1
    shot sans-pointeur
    echo "PID_=$PID_"
  ) >"$sn/drive.txt" 2>&1
  touch "$sn/QUIT"
  wait "$pid"
  pid=$(sed -n 's/^PID_=//p' "$sn/drive.txt")
  if [ -z "$pid" ] || [ ! -f "$sn/session-nom.ardour" ]; then
    echo "FAIL - the program name check did not save its session (see $sn/drive.txt)"
    return 1
  fi
  etat_sauve "$pid" "$sn/session-nom.ardour" "$sn/state.vstpreset" || true
  if [ -f "$sn/ro-test.inf" ]; then
    echo "ok - the name field clicked again after Ardour's main window took the keyboard took it back: 'Ro Test', typed to the keyboard's holder, is in the program's tag file (ro-test.inf)"
  else
    echo "FAIL - the name field clicked again after Ardour's main window took the keyboard: no tag file holds 'Ro Test' ($(sed -n -E 's/^FOCUS_=([0-9]*) VIEW_=([0-9]*) MAIN_=([0-9]*)$/window \1 held the keyboard after the click; the editor is \2, Ardour'"'"'s main window \3/p' "$sn/drive.txt"); see $sn)"
    r=1
  fi
  joue "$sn/state.vstpreset" "Ro Test" \
    "the state Ardour saved names the program saved as 'Ro Test': a reopened session shows it" \
    "the state Ardour saved names the program" " (see $sn)" || r=1
  memes_images "$sn/shots/apres-save.png" "$sn/shots/sans-pointeur.png" \
    "no value bubble after the drag's release and Ctrl+S (apres-save.png)" \
    "the editor after Ctrl+S differs from the editor without the pointer" apres-save.png || r=1
  local ecart
  ecart=$(compare -metric AE "$sn/shots/tenue.png" "$sn/shots/sans-pointeur.png" null: 2>&1 || true)
  if [ "${ecart%%.*}" -gt 0 ] 2>/dev/null; then
    echo "ok - the drag itself showed its bubble ($ecart pixels; tenue.png)"
  else
    echo "FAIL - the held drag showed nothing (${ecart:-no comparison}; tenue.png)"
    r=1
  fi
  quitte_proprement "$sn/run.txt" "the program name check" || r=1
  return "$r"
}

# ---- The host holds what the processor holds after the preset arrows and
# after a group delete offered on a factory group. Its own Ardour run in live
# mode: the preset up and down arrows (126, 127) clicked, the session saved;
# then Warm Pad (factory) picked in the group menu (Pad, All, Warm Pad), the
# group menu opened again and its "Delete : Pad" entry clicked: it takes no
# click (the group holds no user program), and Escape closes the menu, which
# leaves the editor as it was; the session saved again. At each save the 128
# values Ardour saves must be those the state saved beside them gives back
# (tolv_hote params), and after the delete the state still plays Warm Pad.
# Output in build/daw-gui-check/arrows-delete/.
verifie_fleches_effacement() {
  local sf=$sortie/arrows-delete hx hy bx by gx gy dx dy groupes pid r=0 sauve quand
  read -r hx hy < <(place 126 main)
  read -r bx by < <(place 127 main)
  read -r gx gy dx dy < <(awk '$1==383 && $4=="main" {print int($5+$7/2), int($6+$8/2), $5+40, $6+$8; exit}' \
    "$sortie/layout/widgets.txt")
  [ -n "${hy:-}" ] && [ -n "${by:-}" ] && [ -n "${dy:-}" ] ||
    { echo "FAIL - no preset arrows (126, 127) or group menu (383) in the layout"; return 1; }
  # The group menu lists the factory programs' types (its grouping as the
  # instrument starts), then "-", "Rename ..." and "Delete : GROUP"; each entry
  # is 18 pixels high below a 2-pixel edge, under the menu's face.
  groupes=$(sed -n 's/^!NOM_TYPE#\(.*\)#$/\1/p' "$bundle/Contents/Resources/Factory/"*.inf | sort -u | wc -l)
  dy=$((dy + 2 + 18 * (groupes + 2) + 9))
  ouvre_pour "$sf" "the arrows and delete check" || return 1
  (
    pilote "$sf"
    clk "$hx" "$hy"
    sleep 2
    clk "$bx" "$by"
    sleep 2
    save fleches
    clk "$gx" "$gy"
    ky Down Down Down Down Down Down Down Down Right Down Right Down Down Down Down Down Return
    sleep 2
    park
    shot avant-effacement
    clk "$gx" "$gy"
    clk "$dx" "$dy"
    sleep 1
    ky Escape
    sleep 1
    park
    shot apres-effacement
    save effacement
    echo "PID_=$PID_"
  ) >"$sf/drive.txt" 2>&1
  touch "$sf/QUIT"
  wait "$pid"
  pid=$(sed -n 's/^PID_=//p' "$sf/drive.txt")
  memes_images "$sf/shots/avant-effacement.png" "$sf/shots/apres-effacement.png" \
    "the group menu's Delete on a factory group took no click: the editor is as before (apres-effacement.png)" \
    "the group menu's Delete on a factory group changed the editor" apres-effacement.png || r=1
  for sauve in fleches effacement; do
    quand="after the preset arrows"
    [ "$sauve" = effacement ] && quand="after the delete on a factory group"
    valeurs_du_processeur "$quand" "$pid" "$sf/session-$sauve.ardour" "$sf/$sauve" "$sf/drive.txt" || r=1
  done
  joue "$sf/effacement/state.vstpreset" "Warm Pad" "after the delete on its factory group the state still plays Warm Pad" \
    "after the delete on its factory group the state plays" || r=1
  quitte_proprement "$sf/run.txt" "the arrows and delete check" || r=1
  return "$r"
}

annonce find "a layer picked through FIND" 390 "Down Down Right Down Right Down Down Down Down Right Down Return"
annonce preset "a preset picked in the toolbar's group menu" 383 "Down Down Right Down Right Down Down Down Down Return"
mkdir -p "$sortie/name-entry"
# The name entry check runs in the program name check's session: one step for both.
etape toutes verifie_nom_programme saisie_nom_bilan
etape verifie_fleches_effacement

# ---- A bank added by a browse-mode save stays with the program it was typed
# for. Two user programs saved from the browser (toolbar 398; name field 430,
# Save as): "Keep One", then "Keep Two", which is then current; both in the
# bank "User". Then BROWSE (400), the BANK column's "User", the preset column's
# "Keep One", the BANK menu's (431) last entry " New Bank ..", "Br Bank" typed
# with Return, and Save (406): Keep One's tag file says "Br Bank". Then SAVE
# (399) and its Save: Keep Two's tags are as they were, its bank "User". The
# bank column's rows come from the browser's own drawing, as in the
# two-instance check. Its own Ardour run in live mode; output in
# build/daw-gui-check/browse-bank/.
verifie_banque_navigateur() {
  local sb=$sortie/browse-bank pid r=0 bx by fx fy sx sy ex ey mx my vx vy ux uy px py lx ly f rang
  local usine="$bundle/Contents/Resources/Factory"
  read -r bx by < <(place 398 main)
  read -r fx fy < <(place 430 browser)
  read -r sx sy < <(awk '$1==407 && $4=="browser" {print $5+18, $6+10; exit}' "$sortie/layout/widgets.txt")
  # Save: the same place in both modes (descriptor 11 in browse mode, 26 in save mode).
  read -r ex ey < <(awk '$1==406 && ($3==11 || $3==26) && $4=="browser" {print int($5+$7/2), int($6+$8/2); exit}' \
    "$sortie/layout/widgets.txt")
  read -r mx my < <(place 399 browser)
  read -r vx vy < <(place 400 browser)
  [ -n "${by:-}" ] && [ -n "${fy:-}" ] && [ -n "${sy:-}" ] && [ -n "${ey:-}" ] && [ -n "${my:-}" ] &&
    [ -n "${vy:-}" ] && [ -n "$(place 431 browser)" ] ||
    { echo "FAIL - no save button, browser name field, Save as, Save, SAVE, BROWSE or BANK menu in the layout"; return 1; }
  # The browser's lists (coin_navigateur): the BANK column's row 0 is All,
  # then the banks in byte order: the factory bank's and "User".
  coin_navigateur
  rang=$({ sed -n 's/^!NOM_BANQUE#\(.*\)#$/\1/p' "$usine"/*.inf; echo User; } | LC_ALL=C sort -u | grep -nx User | cut -d: -f1)
  ux=$((lx + $(g 20) + $(g 85) / 2))
  uy=$((ly + $(g 120) + rang * $(g 13) + $(g 13) / 2))
  px=$((lx + $(g 20) + 6 * ($(g 85) + $(g 3)) + $(g 133) / 2))
  py=$((ly + $(g 120) + $(g 13) / 2))  # Keep One sorts first in the bank User
  ouvre_pour "$sb" "the browse-mode bank check" || return 1
  (
    pilote "$sb"
    U=$W/rig/data/VORN-lab/Varnolt/User
    tag() { grep -lx "!NOM_PRESET#$1#" "$U"/preset*.inf 2>/dev/null | head -1; }
    clk "$bx" "$by"
    sleep 1
    for nom in "Keep One" "Keep Two"; do
      clk "$fx" "$fy"
      ky End $(printf 'BackSpace %.0s' $(seq 1 64))
      typ "$nom"
      ky Return
      clk "$sx" "$sy"
      sleep 1
    done
    un=$(tag "Keep One")
    deux=$(tag "Keep Two")
    if [ -z "$un" ] || [ -z "$deux" ] || ! grep -qx '!NOM_BANQUE#User#' "$un" ||
      ! grep -qx '!NOM_BANQUE#User#' "$deux"; then
      echo "FAIL - Keep One and Keep Two were not saved in the bank User (${un:-no Keep One}, ${deux:-no Keep Two})"
      exit 0
    fi
    cp "$deux" "$sb/keep-two-before.inf"
    clk "$vx" "$vy"  # BROWSE
    clk "$ux" "$uy"
    clk "$px" "$py"
    shot browse >/dev/null
    # The BANK menu's last entry: the menu's box opens under its face, 18
    # pixels an entry and 4 of edges high; its height is where the screen
    # under the face's left end changed when the menu opened.
    read -r gx gy gw gh < <(awk '$1==431 && $4=="browser" {print $5, $6, $7, $8; exit}' "$sortie/layout/widgets.txt")
    shotnow bank-closed >/dev/null
    clk $((gx + gw / 2)) $((gy + gh / 2))
    park
    shot bank-open >/dev/null
    colonne() { convert "$SHOTS/$1.png" -crop "1x$((EH - gy - gh))+$((gx + 2))+$((gy + gh))" +repage txt:- | awk 'NR > 1 {print $3}'; }
    n=$(paste <(colonne bank-closed) <(colonne bank-open) | awk '$1 != $2 {d = NR} END {print int((d - 4 + 9) / 18)}')
    [ "${n:-0}" -ge 1 ] || { echo "FAIL - the BANK menu did not open (bank-open.png)"; exit 0; }
    clk $((gx + 30)) $((gy + gh + 2 + 18 * (n - 1) + 9))
    typ "Br Bank"
    ky Return
    clk "$ex" "$ey"  # Save, in browse mode
    sleep 1
    park
    shot browse-saved >/dev/null
    cp "$un" "$sb/keep-one.inf"
    if grep -qx '!NOM_BANQUE#Br Bank#' "$un"; then
      echo "ok - the browse-mode Save gave Keep One the bank typed, Br Bank"
    else
      echo "FAIL - the browse-mode Save did not give Keep One the bank Br Bank: $(grep '^!NOM_BANQUE#' "$un") (browse.png, browse-saved.png)"
    fi
    clk "$mx" "$my"  # SAVE
    sleep 1
    park
    shot save-mode >/dev/null
    clk "$ex" "$ey"  # Save, in save mode: the current program Keep Two
    sleep 1
    park
    shot save-mode-saved >/dev/null
    cp "$deux" "$sb/keep-two-after.inf"
    if grep '^!NOM_' "$sb/keep-two-before.inf" | cmp -s - <(grep '^!NOM_' "$deux"); then
      echo "ok - SAVE mode's Save left the current program Keep Two's tags as they were, in the bank User"
    else
      echo "FAIL - SAVE mode's Save changed the tags of the current program Keep Two, which nobody retagged: its tag file went from $(grep '^!NOM_BANQUE#' "$sb/keep-two-before.inf") to $(grep '^!NOM_BANQUE#' "$deux") (save-mode.png, keep-two-before.inf, keep-two-after.inf)"
      diff --unchanged-line-format= --old-line-format="  before: %L" --new-line-format="  after:  %L" \
        <(grep '^!NOM_' "$sb/keep-two-before.inf") <(grep '^!NOM_' "$deux")
    fi
  ) >"$sb/drive.txt" 2>&1
  touch "$sb/QUIT"
  wait "$pid"
  etapes_dites "$sb/drive.txt" 2 "the browse-mode bank check" || { grep '^  ' "$sb/drive.txt"; r=1; }
  quitte_proprement "$sb/run.txt" "the browse-mode bank check" || r=1
  return "$r"
}
etape verifie_banque_navigateur

# ---- The browser's tag menus follow a delete made in the browser. "Zz Gone"
# is saved from the browser (toolbar 398; name field 430, Save as), the only
# program of the bank "User"; then BROWSE (400), a right click on the BANK
# column's "User", Delete, Yes: the program goes. Then SAVE (399), the name
# "Bank Pick" typed in the name field, the BANK menu's (431) last value (the
# entry before " New Bank ..": the last factory bank in byte order, once the
# menu no longer lists "User") and Save as: the new program's tag file holds
# that bank; no name entry opened for a new bank. The confirmation box and
# the browser's in-view menu are placed from the browser's own drawing
# (coin_navigateur; the box's Yes 66 to the left of the panel's middle, 225
# down; the menu's Delete two thirds into the column, on the row's top
# edge). Its own Ardour run in live mode; output in
# build/daw-gui-check/tag-menus/.
verifie_menus_apres_effacement() {
  local st=$sortie/tag-menus pid r=0 bx by fx fy sx sy mx my vx vy lx ly f rang ux uy dx dy ox oy derniere
  local usine="$bundle/Contents/Resources/Factory"
  read -r bx by < <(place 398 main)
  read -r fx fy < <(place 430 browser)
  read -r sx sy < <(awk '$1==407 && $4=="browser" {print $5+18, $6+10; exit}' "$sortie/layout/widgets.txt")
  read -r mx my < <(place 399 browser)
  read -r vx vy < <(place 400 browser)
  [ -n "${by:-}" ] && [ -n "${fy:-}" ] && [ -n "${sy:-}" ] && [ -n "${my:-}" ] && [ -n "${vy:-}" ] &&
    [ -n "$(place 431 browser)" ] ||
    { echo "FAIL - no save button, browser name field, Save as, SAVE, BROWSE or BANK menu in the layout"; return 1; }
  coin_navigateur
  rang=$({ sed -n 's/^!NOM_BANQUE#\(.*\)#$/\1/p' "$usine"/*.inf; echo User; } | LC_ALL=C sort -u | grep -nx User | cut -d: -f1)
  derniere=$(sed -n 's/^!NOM_BANQUE#\(.*\)#$/\1/p' "$usine"/*.inf | LC_ALL=C sort -u | tail -1)
  [ -n "$rang" ] && [ -n "$derniere" ] && [ "$derniere" != Factory ] ||
    { echo "FAIL - the factory banks leave no bank to pick last (${derniere:-none})"; return 1; }
  ux=$((lx + $(g 20) + $(g 85) / 2))
  uy=$((ly + $(g 120) + rang * $(g 13) + $(g 13) / 2))
  dx=$((lx + $(g 20) + 2 * $(g 85) / 3 + $(g 85) / 2))
  dy=$((ly + $(g 120) + rang * $(g 13) + 1))
  ox=$((lx + $(g 750) / 2 - $(g 66)))
  oy=$((ly + $(g 225)))
  ouvre_pour "$st" "the tag menu check" || return 1
  (
    pilote "$st"
    U=$W/rig/data/VORN-lab/Varnolt/User
    tag() { grep -lx "!NOM_PRESET#$1#" "$U"/preset*.inf 2>/dev/null | head -1; }
    clk "$bx" "$by"
    sleep 1
    clk "$fx" "$fy"
    ky End $(printf 'BackSpace %.0s' $(seq 1 64))
    typ "Zz Gone"
    ky Return
    clk "$sx" "$sy"
    sleep 1
    parti=$(tag "Zz Gone")
    if [ -z "$parti" ] || ! grep -qx '!NOM_BANQUE#User#' "$parti"; then
      echo "FAIL - Zz Gone was not saved in the bank User (${parti:-not saved})"
      exit 0
    fi
    clk "$vx" "$vy"  # BROWSE
    clk "$ux" "$uy" 3
    shot menu-vue >/dev/null
    clk "$dx" "$dy"
    shot confirmation >/dev/null
    clk "$ox" "$oy"
    sleep 1
    park
    shot efface >/dev/null
    if [ "$(cat "$parti")" = '!removed#' ]; then
      echo "ok - the browser's delete of the bank User deleted Zz Gone"
    else
      echo "FAIL - the browser's delete of the bank User left Zz Gone (menu-vue.png, confirmation.png, efface.png)"
      exit 0
    fi
    clk "$mx" "$my"  # SAVE
    sleep 1
    clk "$fx" "$fy"
    ky End $(printf 'BackSpace %.0s' $(seq 1 64))
    typ "Bank Pick"
    ky Return
    read -r gx gy gw gh < <(awk '$1==431 && $4=="browser" {print $5, $6, $7, $8; exit}' "$sortie/layout/widgets.txt")
    park
    shotnow bank-closed >/dev/null
    clk $((gx + gw / 2)) $((gy + gh / 2))
    park
    shot bank-open >/dev/null
    colonne() { convert "$SHOTS/$1.png" -crop "1x$((EH - gy - gh))+$((gx + 2))+$((gy + gh))" +repage txt:- | awk 'NR > 1 {print $3}'; }
    n=$(paste <(colonne bank-closed) <(colonne bank-open) | awk '$1 != $2 {d = NR} END {print int((d - 4 + 9) / 18)}')
    [ "${n:-0}" -ge 2 ] || { echo "FAIL - the BANK menu did not open (bank-open.png)"; exit 0; }
    clk $((gx + 30)) $((gy + gh + 2 + 18 * (n - 2) + 9))  # the last value, before " New Bank .."
    sleep 1
    park
    shot bank-picked >/dev/null
    clk "$sx" "$sy"  # Save as
    sleep 1
    park
    shot saved >/dev/null
    pris=$(tag "Bank Pick")
    [ -n "$pris" ] && cp "$pris" "$st/bank-pick.inf"
    if [ -n "$pris" ] && grep -qx "!NOM_BANQUE#$derniere#" "$pris"; then
      echo "ok - the BANK menu's last value after the delete wrote the bank it shows, $derniere (bank-open.png, bank-pick.inf)"
    else
      echo "FAIL - the BANK menu's last value after the delete did not write the last bank, $derniere: $(if [ -n "$pris" ]; then grep '^!NOM_BANQUE#' "$pris"; else echo "no program 'Bank Pick' saved"; fi) (bank-open.png, bank-picked.png, saved.png)"
    fi
  ) >"$st/drive.txt" 2>&1
  touch "$st/QUIT"
  wait "$pid"
  etapes_dites "$st/drive.txt" 2 "the tag menu check" || { grep '^  ' "$st/drive.txt"; r=1; }
  quitte_proprement "$st/run.txt" "the tag menu check" || r=1
  return "$r"
}
etape verifie_menus_apres_effacement

# After a live run in DIR saved its session as SAVE (drive.sh's save): the value
# of parameter NAME (id ID) Ardour saved must be the processor's, in the state
# saved beside it, and both must be VALUE/127 (the controller's value learnt or
# played); WHAT names what was done.
valeur_apprise() {  # DIR, SAVE, NAME, ID, VALUE, WHAT
  local dir=$1 ardour processeur pid
  pid=$(. "$dir/state.env"; echo "$PID_")
  ardour=$(awk -F'\t' -v n="$3" '$1==n {print $2}' "$dir/params-$2.txt" 2>/dev/null)
  etat_sauve "$pid" "$dir/session-$2.ardour" "$dir/state-$2.vstpreset" || true
  processeur=$("$hote" params "$bundle" "$dir/state-$2.vstpreset" 2>/dev/null | awk -F'\t' -v i="$4" '$1==i {print $2}')
  if [ -n "$ardour" ] && [ -n "$processeur" ] && awk -v a="$ardour" -v p="$processeur" -v v="$5" \
    'BEGIN{d = a - p; if (d < 0) d = -d; e = a - v / 127; if (e < 0) e = -e; exit !(d < 1e-6 && e < 1e-6)}'; then
    echo "ok - $6: Ardour saved $3 $ardour, the processor's is $processeur ($5/127)"
  else
    echo "FAIL - $6: Ardour saved $3 ${ardour:-nothing}, the processor's is ${processeur:-unknown} (expected $5/127; see $dir)"
    return 1
  fi
}

# In a live run, drive.sh loaded: the MIDI panel of the knob at X,Y opened
# from it (Ctrl+Super click) and its LEARN switch at LX,LY switched on, then
# the shot learn-on.
apprend() {  # X, Y, LX, LY
  refresh
  xdo mousemove $((EX + $1)) $((EY + $2)); sleep 0.3
  xdo keydown ctrl super; sleep 0.2; xdo click 1; sleep 0.2; xdo keyup ctrl super; sleep 1
  clk "$3" "$4"
  shot learn-on
}

# The JACK client that plays controllers live into the track's MIDI input
# (tools/daw/sendmidi.c), built once for the checks that use it.
envoi=$sortie/sendmidi
construit_envoi() {
  [ -x "$envoi" ] || gcc -O1 tools/daw/sendmidi.c -o "$envoi" -l:libjack.so.0 ||
    { echo "FAIL - sendmidi did not build"; return 1; }
}

# ---- A learnt MIDI controller: the cutoff's MIDI panel opened from its knob
# (Ctrl+Super click), LEARN switched on, then controller 1 played live into the
# track's MIDI input (tools/daw/sendmidi.c, a JACK client) at 64, 32 and 16:
# the first value is learnt, the others move the cutoff. The "Filter Freq."
# Ardour saves must then be the processor's, 16/127, as the state saved beside
# it holds it. Its own Ardour run in live mode; output in build/daw-gui-check/learn/.
verifie_controleur_appris() {
  local sa=$sortie/learn lx ly pid r=0
  read -r lx ly < <(awk '$1==505 && $2=="switch" && $4=="midi" {print int($5+$7/2), int($6+$8/2); exit}' \
    "$sortie/layout/widgets.txt")
  [ -n "${ly:-}" ] || { echo "FAIL - no LEARN switch (505) in the layout"; return 1; }
  rm -rf "$sa"; mkdir -p "$sa"
  construit_envoi || return 1
  if ! ouvre_live "$sa" "$((largeur + 200))x$((hauteur + 200))"; then
    echo "FAIL - the editor did not open for the learn check (see $sa/run.txt)"
    return 1
  fi
  (
    pilote "$sa"
    apprend "$x" "$y" "$lx" "$ly"
    save avant
    JACK_DEFAULT_SERVER=$JNAME "$envoi" "ardour:Instrument/midi_in 1" b0,01,40 w300 b0,01,20 w300 b0,01,10 w800 ||
      echo "FAIL - controller 1 could not be played into the track"
    sleep 1
    shot learnt
    save apres
  ) >"$sa/drive.txt" 2>&1
  touch "$sa/QUIT"
  wait "$pid"
  grep -q '^FAIL - ' "$sa/drive.txt" && { grep '^FAIL - ' "$sa/drive.txt"; r=1; }
  valeur_apprise "$sa" apres "Filter Freq." 6 16 "a learnt controller 1 moved the cutoff" || r=1
  quitte_proprement "$sa/run.txt" "the learn check" || r=1
  return "$r"
}
etape verifie_controleur_appris

# ---- A learnt controller after the session is reopened: the resonance's MIDI
# panel opened from its knob (Ctrl+Super click), LEARN switched on, then
# controller 74 played live at 90. That learning message is heard, so the
# "Filter Res." Ardour saves must be 90/127, as the processor's state saved
# beside it holds it, and the map file (ControlMIDI2 in the run's user folder)
# must name the controller before Ardour quits. Then the same session is opened
# again (open-editor.sh --reuse of the kept work folder: the same user folder)
# and controller 74 played at 30: Ardour's saved value and the processor's must
# follow, 30/127. Two Ardour runs in live mode; output in
# build/daw-gui-check/reopen/ and build/daw-gui-check/reopen/again/.
verifie_apprentissage_reouvert() {
  local so=$sortie/reopen rx ry lx ly pid r=0 travail carte
  read -r rx ry < <(awk '$1==7 && $2=="knob" && $4=="main" {print int($5+$7/2), int($6+$8/2); exit}' "$sortie/layout/widgets.txt")
  read -r lx ly < <(awk '$1==505 && $2=="switch" && $4=="midi" {print int($5+$7/2), int($6+$8/2); exit}' \
    "$sortie/layout/widgets.txt")
  [ -n "${ry:-}" ] && [ -n "${ly:-}" ] || { echo "FAIL - no resonance knob (7) or LEARN switch (505) in the layout"; return 1; }
  rm -rf "$so"; mkdir -p "$so/again"
  construit_envoi || return 1
  if ! ouvre_live "$so" "$((largeur + 200))x$((hauteur + 200))"; then
    echo "FAIL - the editor did not open for the reopened-learn check (see $so/run.txt)"
    return 1
  fi
  travail=$(. "$so/state.env"; echo "$W")
  carte=$travail/rig/data/VORN-lab/Varnolt/User/ControlMIDI2
  (
    pilote "$so"
    apprend "$rx" "$ry" "$lx" "$ly"
    JACK_DEFAULT_SERVER=$JNAME "$envoi" "ardour:Instrument/midi_in 1" b0,4a,5a w800 ||
      echo "FAIL - controller 74 could not be played into the track"
    sleep 1
    shot learnt
    save appris
    if grep -q '^PARAM7#74#' "$carte" 2>/dev/null; then
      echo "ok - the map file names controller 74 for Filter Res. before Ardour quits"
    else
      echo "FAIL - the map file ($carte) does not name controller 74 for Filter Res. after the learn"
    fi
  ) >"$so/drive.txt" 2>&1
  touch "$so/QUIT"
  wait "$pid"
  grep -E '^(ok|FAIL) - ' "$so/drive.txt"
  grep -q '^FAIL - ' "$so/drive.txt" && r=1
  valeur_apprise "$so" appris "Filter Res." 7 90 "the learning message (controller 74 at 90) moved the resonance" || r=1
  quitte_proprement "$so/run.txt" "the learn of controller 74" || r=1
  [ -d "$travail/rig/session" ] || { echo "FAIL - the session of the learn run was not kept ($travail)"; return 1; }

  if ! ouvre_live "$so/again" "$((largeur + 200))x$((hauteur + 200))" --reuse "$travail"; then
    echo "FAIL - the editor did not open in the reopened session (see $so/again/run.txt; work folder kept: $travail)"
    return 1
  fi
  (
    pilote "$so/again"
    save rouvert
    JACK_DEFAULT_SERVER=$JNAME "$envoi" "ardour:Instrument/midi_in 1" b0,4a,1e w800 ||
      echo "FAIL - controller 74 could not be played into the reopened session's track"
    sleep 1
    shot moved
    save bouge
  ) >"$so/again/drive.txt" 2>&1
  touch "$so/again/QUIT"
  wait "$pid"
  grep -q '^FAIL - ' "$so/again/drive.txt" && { grep '^FAIL - ' "$so/again/drive.txt"; r=1; }
  valeur_apprise "$so/again" rouvert "Filter Res." 7 90 "the reopened session came back with the learnt value" || r=1
  valeur_apprise "$so/again" bouge "Filter Res." 7 30 "controller 74 moved the resonance after the session was reopened" || r=1
  quitte_proprement "$so/again/run.txt" "the reopened session" || r=1
  return "$r"
}
etape verifie_apprentissage_reouvert

# ---- What the editor shows is what is there: the MIDI panel, the split
# fader and the pattern menu. Its own Ardour run in live mode; output in
# build/daw-gui-check/panel-split-pattern/.
# 1. The MIDI panel opened from the resonance knob (7) by a Control+Super
#    click: its second controller field (508) reads None, and 71 typed in it
#    reads 71. Opened then from the cutoff knob (6), the field reads None, and
#    from the resonance again 71: each knob's own rows, not the last ones shown.
# 2. SPLIT (118) switched on and the split fader (120) dragged across: the
#    split point Ardour saves moves, and all 128 values it saves are the
#    processor's (the state saved beside them, read by tolv_hote params).
# 3. The pattern saved as "Pat Three" with the pattern menu's "Save as ..."
#    (the browser's name field, then its Save as), then the menu's
#    "Delete : Pat Three" given up with BACK, and "Save as ..." given up by
#    closing the browser: after each the menu's face is as before, naming the
#    pattern.
verifie_panneau_partage_motif() {
  local sp=$sortie/panel-split-pattern pid r=0 rx ry cx cy fx fy fw fh mx my kx ky sx sy
  local px py pw ph gx gy mw mh nx ny ex ey bx by ox oy
  read -r rx ry < <(place 7 main)
  read -r cx cy < <(place 6 main)
  read -r fx fy fw fh < <(awk '$1==508 && $4=="midi" {print $5, $6, $7, $8; exit}' "$sortie/layout/widgets.txt")
  read -r kx ky < <(place 468 midi)
  read -r sx sy < <(place 118 prog)
  read -r px py pw ph < <(awk '$1==120 && $4=="split-fader" {print $5, $6, $7, $8; exit}' "$sortie/layout/widgets.txt")
  read -r gx gy mw mh < <(awk '$1==386 && $4=="main" {print $5, $6, $7, $8; exit}' "$sortie/layout/widgets.txt")
  read -r nx ny < <(place 430 browser)
  read -r ex ey < <(awk '$1==407 && $4=="browser" {print $5+18, $6+10; exit}' "$sortie/layout/widgets.txt")
  read -r bx by < <(place 409 browser)
  read -r ox oy < <(place 471 delete-preset)
  if [ -z "${ry:-}" ] || [ -z "${cy:-}" ] || [ -z "${fh:-}" ] || [ -z "${ky:-}" ] || [ -z "${sy:-}" ] ||
    [ -z "${ph:-}" ] || [ -z "${mh:-}" ] || [ -z "${ny:-}" ] || [ -z "${ey:-}" ] || [ -z "${by:-}" ] ||
    [ -z "${oy:-}" ]; then
    echo "FAIL - no knobs 6 and 7, MIDI panel field or close, SPLIT switch, split fader, pattern menu, browser or BACK in the layout"
    return 1
  fi
  mx=$((gx + mw / 2)) my=$((gy + mh / 2))
  ouvre_pour "$sp" "the MIDI panel, split and pattern check" || return 1
  (
    pilote "$sp"
    v() { if [ "$1" = 1 ]; then echo "ok - $2"; else echo "FAIL - $2"; fi; }
    meme() { [ "$(compare -metric AE "$SHOTS/$1.png" "$SHOTS/$2.png" null: 2>&1)" = 0 ] && echo 1; }
    autre() { [ -z "$(meme "$1" "$2")" ] && echo 1; }
    # The shot NAME, and the area WxH+X+Y of it as NAME-PART.
    zone() {  # NAME, PART, W, H, X, Y
      convert "$SHOTS/$1.png" -crop "${3}x${4}+${5}+${6}" +repage "png:$SHOTS/$1-$2.png"
    }
    midi() {  # X, Y, NAME: the MIDI panel opened from the knob at X,Y; its second controller field as NAME-cc2
      refresh
      xdo mousemove $((EX + $1)) $((EY + $2)); sleep 0.3
      xdo keydown ctrl super; sleep 0.2; xdo click 1; sleep 0.2; xdo keyup ctrl super; sleep 1
      park
      shot "$3" >/dev/null
      zone "$3" cc2 "$fw" "$fh" "$fx" "$fy"
    }
    face() {  # NAME: the pattern menu's face as NAME-face
      park
      shot "$1" >/dev/null
      zone "$1" face "$mw" "$mh" "$gx" "$gy"
    }
    midi "$rx" "$ry" res-1
    clk $((fx + fw / 2)) $((fy + fh / 2))
    ky End $(printf 'BackSpace %.0s' $(seq 1 8))
    typ 71
    ky Return
    sleep 0.5
    park
    shot res-typed >/dev/null
    zone res-typed cc2 "$fw" "$fh" "$fx" "$fy"
    v "$(autre res-1-cc2 res-typed-cc2)" "the resonance's second controller field took 71 (res-typed.png)"
    clk "$kx" "$ky"
    midi "$cx" "$cy" cutoff
    v "$(meme res-1-cc2 cutoff-cc2)" \
      "opened from the cutoff knob, the MIDI panel's second controller reads the cutoff's None, not 71 (cutoff.png)"
    clk "$kx" "$ky"
    midi "$rx" "$ry" res-2
    v "$(meme res-typed-cc2 res-2-cc2)" \
      "opened from the resonance knob again, the second controller reads its 71 (res-2.png)"
    clk "$kx" "$ky"

    clk "$sx" "$sy"
    sleep 1
    save avant-partage
    refresh
    xdo mousemove $((EX + px + pw / 4)) $((EY + py + ph / 2)); sleep 0.3
    xdo mousedown 1; sleep 0.2
    for d in $(seq 8 8 $((pw / 2))); do xdo mousemove $((EX + px + pw / 4 + d)) $((EY + py + ph / 2)); sleep 0.03; done
    sleep 0.3
    xdo mouseup 1; sleep 1
    park
    shot partage >/dev/null
    save partage
    a=$(awk -F'\t' '$1=="SplitPoint" {print $2}' "$LOUT/params-avant-partage.txt")
    b=$(awk -F'\t' '$1=="SplitPoint" {print $2}' "$LOUT/params-partage.txt")
    v "$([ -n "$b" ] && [ "$a" != "$b" ] && echo 1)" "the split drag moved the split point Ardour saved ($a -> $b; partage.png)"

    # The menu ends with "Save : NAME", "Save as ...", "Delete : NAME", "Import
    # Sequence", " View Preset" and "Sort by :", separators passed over; the
    # pattern the instrument starts with, "- Init -", is a user one, so Save
    # and Delete are offered: Up five times from the end is Save as, four
    # times Delete.
    clk "$mx" "$my"
    shot menu-motifs >/dev/null
    ky Up Up Up Up Up Return
    sleep 1
    clk "$nx" "$ny"
    ky End $(printf 'BackSpace %.0s' $(seq 1 64))
    typ "Pat Three"
    ky Return
    clk "$ex" "$ey"
    sleep 1
    clk "$bx" "$by"
    sleep 1
    face sauve
    clk "$mx" "$my"
    ky Up Up Up Up Return
    sleep 1
    park
    shot effacement >/dev/null
    clk "$ox" "$oy"
    sleep 0.5
    face retour
    v "$(meme sauve-face retour-face)" \
      "after Delete : Pat Three given up with BACK, the pattern menu's face is as before (sauve.png, retour.png)"
    clk "$mx" "$my"
    ky Up Up Up Up Up Return
    sleep 1
    park
    shot sauver-sous >/dev/null
    clk "$bx" "$by"
    sleep 1
    face ferme
    v "$(meme sauve-face ferme-face)" \
      "after Save as ... given up by closing the browser, the pattern menu's face is as before (ferme.png)"
    echo "PID_=$PID_"
  ) >"$sp/drive.txt" 2>&1
  touch "$sp/QUIT"
  wait "$pid"
  etapes_dites "$sp/drive.txt" 6 "the MIDI panel, split and pattern check" || r=1
  pid=$(sed -n 's/^PID_=//p' "$sp/drive.txt")
  valeurs_du_processeur "after the split drag" "$pid" "$sp/session-partage.ardour" "$sp/partage" "$sp/drive.txt" || r=1
  quitte_proprement "$sp/run.txt" "the MIDI panel, split and pattern check" || r=1
  return "$r"
}
etape verifie_panneau_partage_motif

# The number of the current program in the state file STATE, the processor's
# state or a VST 3 preset file holding it in its "Comp" chunk (the chunk list's
# offset at byte 40; "List", a count, then 20 bytes per chunk: id, offset,
# size). In the state: programs A and B from byte 4, 22,940 bytes each, the
# selector at 45,884, the program's tag record at its slot 3427 and the
# record's number at byte 740 of it.
numero_etat() {  # STATE
  local debut=0 liste n k sel programme
  if [ "$(head -c 4 "$1" 2>/dev/null)" = VST3 ]; then
    liste=$(od -An -td8 -j40 -N8 "$1" | tr -d ' ')
    n=$(od -An -td4 -j$((liste + 4)) -N4 "$1" | tr -d ' ')
    debut=
    for ((k = 0; k < n; k++)); do
      if [ "$(tail -c +$((liste + 8 + 20 * k + 1)) "$1" | head -c 4)" = Comp ]; then
        debut=$(od -An -td8 -j$((liste + 12 + 20 * k)) -N8 "$1" | tr -d ' ')
      fi
    done
    [ -n "$debut" ] || return 1
  fi
  sel=$(od -An -tf4 -j$((debut + 45884)) -N4 "$1" 2>/dev/null | tr -d ' ')
  [ -n "$sel" ] || return 1
  programme=$(awk -v s="$sel" 'BEGIN{print (s < 0.5) ? 0 : 1}')
  od -An -td4 -j$((debut + 4 + programme * 22940 + 3427 * 4 + 740)) -N4 "$1" | tr -d ' '
}

# ---- A reopened project whose user program the user folder lacks files it
# once: a program saved as "Dup Test" in the browser (as in the program name
# check) and the session saved; Ardour quits, and the user folder's program
# items are removed (a project brought to another computer, a folder
# cleared). The session reopened (open-editor.sh --reuse of the kept work
# folder) and saved: the user folder holds one program named "Dup Test" (one
# tag file and its parameter file), and the state Ardour saves plays it under
# that item's number. Two Ardour runs in live mode; output in
# build/daw-gui-check/missing-program/ and build/daw-gui-check/missing-program/again/.
verifie_programme_absent() {
  local sm=$sortie/missing-program pid r=0 travail utilisateur session bx by fx fy sx sy cx cy infs numero etat inf
  read -r bx by < <(place 398 main)
  read -r fx fy < <(place 430 browser)
  read -r sx sy < <(awk '$1==407 && $4=="browser" {print $5+18, $6+10; exit}' "$sortie/layout/widgets.txt")
  read -r cx cy < <(place 409 browser)
  [ -n "${by:-}" ] && [ -n "${fy:-}" ] && [ -n "${sy:-}" ] && [ -n "${cy:-}" ] ||
    { echo "FAIL - no save button, browser field or buttons in the layout"; return 1; }
  rm -rf "$sm"; mkdir -p "$sm/again"
  if ! ouvre_live "$sm" "$((largeur + 200))x$((hauteur + 200))"; then
    echo "FAIL - the editor did not open for the missing program check (see $sm/run.txt)"
    return 1
  fi
  travail=$(. "$sm/state.env"; echo "$W")
  utilisateur=$travail/rig/data/VORN-lab/Varnolt/User
  (
    pilote "$sm"
    clk "$bx" "$by"
    sleep 1
    clk "$fx" "$fy"
    ky End $(printf 'BackSpace %.0s' $(seq 1 64))
    typ "Dup Test"
    ky Return
    clk "$sx" "$sy"
    sleep 1
    clk "$cx" "$cy"
    sleep 1
    save sauve
  ) >"$sm/drive.txt" 2>&1
  touch "$sm/QUIT"
  wait "$pid"
  # The program items "Dup Test" in the user folder ("file" per line).
  items_dup() { grep -lx '!NOM_PRESET#Dup Test#' "$utilisateur"/preset*.inf 2>/dev/null; }
  session=$(. "$sm/state.env"; echo "$S")
  if [ ! -d "$travail/rig/session" ] || [ "$(items_dup | wc -l)" != 1 ]; then
    # What there was, to tell a save that did not happen from one that came
    # late or twice: the user folder's programs by name, the session's files.
    for inf in "$utilisateur"/preset*.inf; do
      [ -f "$inf" ] && printf '%s\t%s\n' "$(basename "$inf")" "$(sed -n 's/^!NOM_PRESET#\(.*\)#$/\1/p; /^!removed#/p' "$inf")"
    done >"$sm/user-programs.txt"
    ls -l "$utilisateur" "$travail/rig/session" >"$sm/user-folder.txt" 2>&1
    echo "FAIL - the missing program check saved no program 'Dup Test' or kept no session: $(items_dup | wc -l) of the user folder's $(wc -l <"$sm/user-programs.txt") tag files name 'Dup Test' (1 expected), the session folder $([ -d "$travail/rig/session" ] && echo is there || echo is missing), its session file $([ -f "$session" ] && echo is there || echo is missing), the drive's Ctrl+S $(grep -q '^saved params-sauve' "$sm/drive.txt" && echo saved it || echo failed) (see $sm/drive.txt, user-programs.txt, user-folder.txt; work folder kept: $travail)"
    return 1
  fi
  rm -f "$utilisateur"/preset*.inf "$utilisateur"/preset*.prt
  if ! ouvre_live "$sm/again" "$((largeur + 200))x$((hauteur + 200))" --reuse "$travail"; then
    echo "FAIL - the editor did not open in the reopened session (see $sm/again/run.txt; work folder kept: $travail)"
    return 1
  fi
  (
    pilote "$sm/again"
    sleep 2
    shot rouvert
    save rouvert
    echo "PID_=$PID_"
    # The user folder as this run leaves it.
    ls -l "$utilisateur" >"$sm/again/user-folder.txt" 2>&1
    for inf in $(items_dup); do
      [ -f "${inf%.inf}.prt" ] && basename "$inf"
    done >"$sm/again/dup-items.txt"
  ) >"$sm/again/drive.txt" 2>&1
  touch "$sm/again/QUIT"
  wait "$pid"
  pid=$(sed -n 's/^PID_=//p' "$sm/again/drive.txt")
  infs=$(cat "$sm/again/dup-items.txt" 2>/dev/null)
  if [ "$(echo "$infs" | sed '/^$/d' | wc -l)" = 1 ]; then
    echo "ok - the reopened session filed its missing program once: $infs and its parameter file (user-folder.txt)"
  else
    echo "FAIL - the reopened session filed its missing program $(echo "$infs" | sed '/^$/d' | wc -l) times, not once (see $sm/again/user-folder.txt)"
    r=1
  fi
  etat=$sm/again/state.vstpreset
  if [ -z "$pid" ] || [ ! -f "$sm/again/session-rouvert.ardour" ] || ! etat_sauve "$pid" "$sm/again/session-rouvert.ardour" "$etat"; then
    echo "FAIL - the reopened session saved no state of the instrument (see $sm/again/drive.txt)"
    r=1
  else
    joue "$etat" "Dup Test" "the reopened session's state plays 'Dup Test'" "the reopened session's state plays" || r=1
    numero=$(echo "$infs" | sed -n '1s/^preset0*\([0-9]*\)\.inf$/\1/p')
    if [ -n "$numero" ] && [ "$(numero_etat "$etat")" = "$numero" ]; then
      echo "ok - the reopened session's state names the program by its new item's number, $numero"
    else
      echo "FAIL - the reopened session's state names program number $(numero_etat "$etat"), not the item's (${numero:-none})"
      r=1
    fi
  fi
  quitte_proprement "$sm/again/run.txt" "the reopened session" || r=1
  return "$r"
}
etape verifie_programme_absent

# ---- An export of a program whose item went writes no file and says the
# preset is no longer there. "Gone Export" is saved from the browser
# (toolbar 398; name field 430, Save as) and the browser closed; then its
# item is deleted as another instance deletes it (its tag file made a
# tombstone, its parameter file removed), its change notice not read yet.
# The toolbar's preset menu's "Export Preset" (two entries above its last),
# and the path of an earlier export typed into the file dialog with Return:
# that file is byte for byte as it was, and the panel over the editor is the
# NOT FOUND one (told by its picture, nearest that artwork of the panels
# with a close button there, as in the two-instance check), not the FOLDER
# ERROR one. Its own Ardour run in live mode; output in
# build/daw-gui-check/export-gone/.
verifie_export_absent() {
  local se=$sortie/export-gone pid r=0 bx by fx fy sx sy cx cy px py inf chemin bw bh b proche meilleur ecart_p
  read -r bx by < <(place 398 main)
  read -r fx fy < <(place 430 browser)
  read -r sx sy < <(awk '$1==407 && $4=="browser" {print $5+18, $6+10; exit}' "$sortie/layout/widgets.txt")
  read -r cx cy < <(place 409 browser)
  read -r px py < <(place 385 main)
  [ -n "${by:-}" ] && [ -n "${fy:-}" ] && [ -n "${sy:-}" ] && [ -n "${cy:-}" ] && [ -n "${py:-}" ] ||
    { echo "FAIL - no save button, browser field or buttons, or preset menu in the layout"; return 1; }
  coin_navigateur  # the size's factor f, for the panel's picture
  ouvre_pour "$se" "the export check" || return 1
  chemin=$se/earlier.ekvo
  printf 'an earlier export\n' >"$chemin"
  cp "$chemin" "$se/earlier-before.ekvo"
  (
    pilote "$se"
    U=$W/rig/data/VORN-lab/Varnolt/User
    clk "$bx" "$by"
    sleep 1
    clk "$fx" "$fy"
    ky End $(printf 'BackSpace %.0s' $(seq 1 64))
    typ "Gone Export"
    ky Return
    clk "$sx" "$sy"
    sleep 1
    clk "$cx" "$cy"
    sleep 1
    for _ in 1 2 3 4 5; do
      inf=$(grep -lx '!NOM_PRESET#Gone Export#' "$U"/preset*.inf 2>/dev/null | head -1)
      [ -n "$inf" ] && break
      sleep 1
    done
    [ -n "$inf" ] || { echo "FAIL - the export check saved no program 'Gone Export'"; exit 0; }
    # Deleted as another instance deletes it, its notice not read.
    printf '!removed#' >"$inf"
    rm -f "${inf%.inf}.prt"
    park
    shot avant >/dev/null
    clk "$px" "$py"
    sleep 1
    shot menu >/dev/null
    ky Up Up Return
    sleep 1
    shot dialogue >/dev/null
    typ "$chemin"
    ky Return
    sleep 2
    park
    shot apres >/dev/null
  ) >"$se/drive.txt" 2>&1
  touch "$se/QUIT"
  wait "$pid"
  if grep -q '^FAIL - ' "$se/drive.txt"; then
    grep '^FAIL - ' "$se/drive.txt"
    r=1
  elif cmp -s "$chemin" "$se/earlier-before.ekvo"; then
    echo "ok - the export of a program whose item went left the earlier file at its path as it was (earlier.ekvo)"
  else
    echo "FAIL - the export of a program whose item went wrote over the earlier file at its path: $(wc -c <"$chemin" 2>/dev/null || echo no) bytes now (earlier.ekvo; shots/apres.png)"
    r=1
  fi
  if [ -f "$se/shots/apres.png" ] && [ -f "$se/shots/avant.png" ]; then
    # The panel shown, told by its picture.
    proche=$(panneau_proche "$bundle" "$se/shots/apres.png" "$se/shots/avant.png")
    if [ "$proche" = 08053 ]; then
      echo "ok - the export of a program whose item went showed the NOT FOUND panel (shots/apres.png)"
    else
      echo "FAIL - the export of a program whose item went did not say the preset is no longer there: the panel's area is nearest $(case "$proche" in avant) echo "what it was before (no panel)" ;; 08004) echo "the FOLDER ERROR panel" ;; *) echo "bmp${proche:-?}.png" ;; esac) (shots/apres.png)"
      r=1
    fi
  else
    echo "FAIL - the export check took no pictures (see $se/drive.txt)"
    r=1
  fi
  quitte_proprement "$se/run.txt" "the export check" || r=1
  return "$r"
}
etape verifie_export_absent

# ---- A library change reaches the other running instances: two Ardour runs
# (two processes, an instance and its editor in each) whose instances share
# one user folder, as two sessions of one user do (the second's user folder is
# made a link to the first's once both are up). Three steps, each seen in the
# other instance a few seconds later:
# 1. Save: the program is saved as "Lost One" in the first editor's browser
#    (name field, Save as), from Init Saw, whose group (Init) it joins; the
#    second editor's preset menu lists it after Init Saw, the item its check
#    mark stays on: picked there by keys (the second entry), it is what the
#    state the second Ardour saves plays.
# 2. Delete: "Lost One" is deleted in the first editor (its preset menu's
#    last entry, "Delete Preset : Lost One", then OK); the second editor's
#    group menu no longer lists it in the Init group: the keys that picked it
#    (the group, its sub-group "All", the second entry) now come round to Init
#    Saw, the group's only program, which the state then plays.
# 3. Favourites: each browser (BROWSE, the TYPE column's Brass) stars one
#    program, the second a moment after the first: Brass Section in the first,
#    Soft Horns in the second. `Favorite` holds both, and a few seconds later
#    each browser shows both stars: their marks are drawn alike and unlike
#    Stab Brass's (fav-a.png, fav-b.png, and the marks' crops beside them).
# 4. A write at a number the other instance gave anew: "Victim" is saved in
#    the second editor (SAVE, name field, Save as); the first, once it lists
#    it, clicks it in BROWSE (TYPE Init, its row) and saves "Victim Kept"
#    typed in the name field, which shows that its Save reaches that
#    program, then clicks it again and types "Typed For A" without saving.
#    The change notice is then held back (a folder in its place, which no
#    instance reads or writes), as a host whose main thread is busy leaves
#    it unread for seconds: left to flow, the first instance reads the
#    second's delete a second or two later and its list no longer holds the
#    row before anything can be clicked. The second deletes the program
#    (preset menu, "Delete Preset : Victim Kept", OK) and saves "Beta From
#    B", which takes the freed number; then the first editor's browse-mode
#    Save is clicked, and the notice is let go. The second's program's files
#    are byte for byte what they were after its save (beta-before.inf,
#    beta-after.inf and .prt), and a line shows under the first browser's
#    lists ("The preset is no longer there."; a/shots/message-saved.png).
# 5. A toolbar Delete on a program the other instance deleted and whose
#    number its new program took: "Victim" is saved again in the second
#    editor; the first, once it read the notice, loads it from its browser
#    (TYPE Init, a double click on its row, made again while its toolbar
#    does not name it as the second's does: charge_rangee) and closes the
#    browser. The notice held back as in 4, the second deletes it (preset
#    menu, OK) and saves "Beta Four", which takes its number. The first's
#    preset menu "Delete Preset : Victim", OK, is refused: the NOT FOUND
#    panel shows (a/shots/not-found5.png; told by its picture, nearest that
#    artwork) and Beta Four's files are byte for byte as they were. Then, and again once
#    the notice is let go (written as the second wrote it) and the first read
#    it, the first's toolbar face is drawn as when it named Victim
#    (victim5.png), not as the second's naming Beta Four (b/shots/beta-four.png),
#    and its preset menu's last entry is not drawn as the second's "Delete
#    Preset : Beta Four". Its next Delete (that entry clicked, OK if the
#    confirmation shows) leaves Beta Four's files as they were, and the state
#    the first Ardour saves still plays Victim.
# 6. An A/B switch after the other instance saved its own program under the
#    name of one it deleted, at its number: the first saves "Solo" (browser,
#    SAVE, name field, Save as) and closes its browser; once the second read
#    the notice it loads Solo (BROWSE, TYPE Init, a double click on its row,
#    made again as in 5 while its toolbar does not name it as the first's does),
#    deletes it (toolbar, preset menu, OK) and saves its own "Solo", which
#    takes its number. The first, once it read the notice, no longer ticks
#    Solo and offers no Delete (a6/notice6-menu.png); it clicks B then A on
#    the toolbar: its preset menu is drawn as before the switch (ab6-menu.png,
#    not ticking the second's Solo, Delete still off), and its toolbar Save
#    leaves the second's Solo byte for byte as it was and makes a new program
#    named Solo at another number.
# Two Ardour runs in live mode at once; output in
# build/daw-gui-check/two-instances/a/ and b/.
verifie_deux_instances() {
  local sd=$sortie/two-instances r=0 pid pid_a pid_b travail_a travail_b utilisateur_b utilisateur
  local bx by fx fy sx sy cx cy px py gx gy ox oy vx vy tx ty lx ly perdu types groupe brass k f
  local -a rangs numeros
  local etoile mx my wx wy xp rang victime beta bande ecart
  local nx ny nw nh qx qy rang5 victime5 beta4 auteur encore proche ecart_p b meilleur bw bh moment quand face
  local menu largeur_commune
  local ax ay abx aby svx svy rang6 solo6 solo6b nouveau6 boite6
  local taille="$((largeur + 200))x$((hauteur + 200))" usine="$bundle/Contents/Resources/Factory"
  read -r bx by < <(place 398 main)
  read -r fx fy < <(place 430 browser)
  read -r sx sy < <(awk '$1==407 && $4=="browser" {print $5+18, $6+10; exit}' "$sortie/layout/widgets.txt")
  read -r cx cy < <(place 409 browser)
  read -r px py < <(place 385 main)
  read -r gx gy < <(place 383 main)
  read -r ox oy < <(place 477 delete-preset)
  read -r vx vy < <(place 400 browser)
  read -r mx my < <(place 399 browser)
  read -r wx wy < <(awk '$1==406 && $3==11 && $4=="browser" {print int($5+$7/2), int($6+$8/2); exit}' \
    "$sortie/layout/widgets.txt")
  read -r nx ny nw nh < <(awk '$1==385 && $4=="main" {print $5, $6, $7, $8; exit}' "$sortie/layout/widgets.txt")
  read -r qx qy < <(place 471 item-gone)
  read -r ax ay < <(place 480 main)
  read -r abx aby < <(place 481 main)
  read -r svx svy < <(place 396 main)
  [ -n "${ay:-}" ] && [ -n "${aby:-}" ] && [ -n "${svy:-}" ] ||
    { echo "FAIL - no A/B switches or toolbar Save in the layout"; return 1; }
  [ -n "${by:-}" ] && [ -n "${fy:-}" ] && [ -n "${sy:-}" ] && [ -n "${cy:-}" ] && [ -n "${py:-}" ] &&
    [ -n "${gy:-}" ] && [ -n "${oy:-}" ] && [ -n "${vy:-}" ] && [ -n "${my:-}" ] && [ -n "${wy:-}" ] &&
    [ -n "${nh:-}" ] && [ -n "${qy:-}" ] ||
    { echo "FAIL - no save button, browser field or buttons, preset or group menu, delete OK or NOT FOUND panel in the layout"; return 1; }
  # The browser's lists (coin_navigateur). A preset row's star mark follows
  # the preset column's scroll bar (10 wide).
  coin_navigateur
  colonne() { echo $((lx + $(g 20) + $1 * ($(g 85) + $(g 3)) + $(g 85) / 2)); }
  rangee() { echo $((ly + $(g 120) + $1 * $(g 13) + $(g 13) / 2)); }
  etoile=$((lx + $(g 20) + 6 * ($(g 85) + $(g 3)) + $(g 133) + $(g 10)))
  xp=$((lx + $(g 20) + 6 * ($(g 85) + $(g 3)) + $(g 133) / 2))  # the preset column's middle
  # The browser's message line, under the lists (730 bitmap pixels down its
  # panel at 100 %, 24 high), from the first column to the preset column's end.
  bande="$((etoile - lx - $(g 20)))x$(g 12)+$((lx + $(g 20)))+$((ly + $(g 365)))"
  # The factory programs' types, in the TYPE column's order (Init's place is
  # the number of Downs to its group in the group menu), and the Brass
  # programs by name, as the preset column lists them.
  types=$(sed -n 's/^!NOM_TYPE#\(.*\)#$/\1/p' "$usine"/*.inf | LC_ALL=C sort -u)
  groupe=$(echo "$types" | grep -nx Init | cut -d: -f1)
  brass=$(echo "$types" | grep -nx Brass | cut -d: -f1)
  mapfile -t numeros < <(for inf in $(grep -lx '!NOM_TYPE#Brass#' "$usine"/*.inf); do
    printf '%s\t%s\n' "$(sed -n 's/^!NOM_PRESET#\(.*\)#$/\1/p' "$inf")" "$(basename "$inf" .inf | sed 's/^preset0*//')"
  done | LC_ALL=C sort | cut -f2)
  [ -n "$groupe" ] && [ -n "$brass" ] && [ "${#numeros[@]}" = 3 ] ||
    { echo "FAIL - the factory bank has no Init type, no Brass type or not three Brass programs"; return 1; }
  tx=$(colonne 1)
  ty=$(rangee "$brass")
  rangs=("$(rangee 0)" "$(rangee 1)" "$(rangee 2)")
  # The row of "Victim" in the preset column once TYPE Init is clicked: the
  # Init programs by name, the factory's and it (the user's "Lost One" is
  # deleted by then).
  rang=$( (for inf in $(grep -lx '!NOM_TYPE#Init#' "$usine"/*.inf); do
    sed -n 's/^!NOM_PRESET#\(.*\)#$/\1/p' "$inf"
  done; echo Victim) | LC_ALL=C sort | grep -nx Victim | cut -d: -f1)
  rang=$((rang - 1))
  # Its row there once it is saved again, beside the second's "Beta From B".
  rang5=$( (for inf in $(grep -lx '!NOM_TYPE#Init#' "$usine"/*.inf); do
    sed -n 's/^!NOM_PRESET#\(.*\)#$/\1/p' "$inf"
  done; echo Victim; echo Beta From B) | LC_ALL=C sort | grep -nx Victim | cut -d: -f1)
  rang5=$((rang5 - 1))
  rm -rf "$sd"; mkdir -p "$sd/a" "$sd/b"
  if ! ouvre_live "$sd/a" "$taille"; then
    echo "FAIL - the first editor did not open for the two-instance check (see $sd/a/run.txt)"
    return 1
  fi
  pid_a=$pid
  if ! ouvre_live "$sd/b" "$taille"; then
    echo "FAIL - the second editor did not open for the two-instance check (see $sd/b/run.txt)"
    touch "$sd/a/QUIT"; wait "$pid_a" || true
    return 1
  fi
  pid_b=$pid
  travail_a=$(. "$sd/a/state.env"; echo "$W")
  travail_b=$(. "$sd/b/state.env"; echo "$W")
  utilisateur=$travail_a/rig/data/VORN-lab/Varnolt/User
  utilisateur_b=$travail_b/rig/data/VORN-lab/Varnolt/User
  rm -rf "$utilisateur_b"
  ln -s "$utilisateur" "$utilisateur_b"
  # 1. Save.
  (
    pilote "$sd/a"
    clk "$bx" "$by"
    sleep 1
    clk "$fx" "$fy"
    ky End $(printf 'BackSpace %.0s' $(seq 1 64))
    typ "Lost One"
    ky Return
    clk "$sx" "$sy"
    sleep 1
    shot saved-as
    clk "$cx" "$cy"
  ) >"$sd/a/drive.txt" 2>&1
  (
    pilote "$sd/b"
    patiente 8  # the second instance's housekeeping reads the change notice every 3 s
    park
    shot avant
    clk "$px" "$py"
    sleep 1
    shot menu
    ky Down Down Return
    sleep 2
    park
    shot choisi
    save choisi
    echo "PID_=$PID_"
  ) >"$sd/b/drive.txt" 2>&1
  perdu=$(grep -lx '!NOM_PRESET#Lost One#' "$utilisateur"/preset*.inf 2>/dev/null | head -1)
  # 2. Delete.
  (
    pilote "$sd/a"
    clk "$px" "$py"
    sleep 1
    shot delete-menu
    ky Up Return
    sleep 1
    shot delete-confirm
    clk "$ox" "$oy"
    sleep 1
    park
    shot deleted
  ) >>"$sd/a/drive.txt" 2>&1
  # The user folder goes with the first Ardour's work folder: looked at while it runs.
  [ -n "$perdu" ] && cp "$perdu" "$sd/lost-one.inf" || true
  (
    pilote "$sd/b"
    patiente 8
    park
    clk "$px" "$py"
    sleep 1
    shot preset-menu
    ky Escape
    clk "$gx" "$gy"
    sleep 1
    ky $(printf 'Down %.0s' $(seq 1 "$groupe")) Right Down Right
    sleep 1
    shot group-menu
    ky Down Down Return
    sleep 2
    park
    shot apres-effacement
    save efface
  ) >>"$sd/b/drive.txt" 2>&1
  # 3. Favourites.
  (
    pilote "$sd/a"
    clk "$bx" "$by"
    sleep 1
    clk "$vx" "$vy"
    clk "$tx" "$ty"
    clk "$((etoile + 6))" "${rangs[0]}"
  ) >>"$sd/a/drive.txt" 2>&1
  (
    pilote "$sd/b"
    clk "$bx" "$by"
    sleep 1
    clk "$vx" "$vy"
    clk "$tx" "$ty"
    clk "$((etoile + 6))" "${rangs[1]}"
    patiente 8
    park
    shot fav-b
  ) >>"$sd/b/drive.txt" 2>&1
  (
    pilote "$sd/a"
    patiente 4
    park
    shot fav-a
  ) >>"$sd/a/drive.txt" 2>&1
  cp "$utilisateur/Favorite" "$sd/Favorite" 2>/dev/null || true
  # 4. A write at a reused number.
  # The tag file of the user program named NAME, waited for up to 5 s.
  item_nomme() {  # NAME
    local k f
    for ((k = 0; k < 50; k++)); do
      f=$(grep -lx "!NOM_PRESET#$1#" "$utilisateur"/preset*.inf 2>/dev/null | head -1)
      [ -n "$f" ] && { echo "$f"; return 0; }
      sleep 0.1
    done
    return 1
  }
  efface_champ() { ky End $(printf 'BackSpace %.0s' $(seq 1 64)); }  # the field holds a name
  # The tag file TAGS and the parameter file beside it, as they are now, kept
  # as $sd/NAME.inf and .prt (none for a file that is not there).
  garde_item() {  # TAGS, NAME
    cp "$1" "$sd/$2.inf" 2>/dev/null || true
    cp "${1%.inf}.prt" "$sd/$2.prt" 2>/dev/null || true
  }
  (
    pilote "$sd/b"
    clk "$mx" "$my"
    clk "$fx" "$fy"
    efface_champ
    typ "Victim"
    ky Return
    clk "$sx" "$sy"
    sleep 1
    park
    shot victim-saved
  ) >>"$sd/b/drive.txt" 2>&1
  victime=$(item_nomme Victim) || victime=
  (
    pilote "$sd/a"
    patiente 8
    clk "$tx" "$(rangee "$groupe")"
    clk "$xp" "$(rangee "$rang")"
    clk "$fx" "$fy"
    efface_champ
    typ "Victim Kept"
    ky Return
    clk "$wx" "$wy"
    sleep 1
    park
    shot victim-kept
    clk "$xp" "$(rangee "$rang")"
    clk "$fx" "$fy"
    efface_champ
    typ "Typed For A"
    ky Return
    park
    shot typed
    convert "$SHOTS/typed.png" -crop "$bande" +repage "png:$SHOTS/message-typed.png"
  ) >>"$sd/a/drive.txt" 2>&1
  [ -n "$victime" ] && cp "$victime" "$sd/victim-kept.inf" || true
  (
    pilote "$sd/b"
    patiente 8  # the second instance follows the first's save
  ) >>"$sd/b/drive.txt" 2>&1
  # The notice held back, the one there is read by both by now.
  rm -f "$utilisateur/Modif"
  mkdir "$utilisateur/Modif"
  (
    pilote "$sd/b"
    park
    clk "$px" "$py"
    sleep 1
    shot victim-delete-menu
    ky Up Return
    sleep 1
    clk "$ox" "$oy"
    sleep 1
    clk "$fx" "$fy"
    efface_champ
    typ "Beta From B"
    ky Return
    clk "$sx" "$sy"
  ) >>"$sd/b/drive.txt" 2>&1
  if beta=$(item_nomme "Beta From B"); then
    garde_item "$beta" beta-before
  fi
  (
    pilote "$sd/a"
    shotnow before-save  # no input: the list as the first instance still holds it
    xdo mousemove $((EX + wx)) $((EY + wy)) click 1
    sleep 2
    park
    shot saved
    convert "$SHOTS/saved.png" -crop "$bande" +repage "png:$SHOTS/message-saved.png"
  ) >>"$sd/a/drive.txt" 2>&1
  rmdir "$utilisateur/Modif"
  if [ -n "$beta" ]; then
    garde_item "$beta" beta-after
  fi
  # 5. A toolbar Delete on a program the other instance deleted and whose
  # number its new program took.
  # In a driving subshell: the shot NAME, the pointer away, and the toolbar's
  # preset menu face in it as NAME-face.png.
  face_preset() {  # NAME
    park
    shot "$1" >/dev/null
    convert "$SHOTS/$1.png" -crop "${nw}x${nh}+${nx}+${ny}" +repage "png:$SHOTS/$1-face.png"
  }
  # In a driving subshell, after face_preset NAME: the toolbar's preset menu
  # opened (NAME-menu.png) and left open. Its box is where the two shots
  # differ under the face: its height down a column 2 pixels inside the
  # face's left end (18 pixels an entry, 4 of edges), its width along its
  # bottom edge. Its last entry, Delete, goes to NAME-delete.png, one pixel in
  # from the box's sides; NAME-delete.txt holds that entry's centre.
  menu_preset() {  # NAME
    local h n w haut
    teintes() { convert "$SHOTS/$1.png" -crop "$2" +repage txt:- | awk 'NR > 1 {print $3}'; }
    differe() { paste <(teintes "$1" "$3") <(teintes "$2" "$3") | awk '$1 != $2 {d = NR} END {print d + 0}'; }
    clk "$px" "$py"
    park
    shot "$1-menu" >/dev/null
    h=$(differe "$1" "$1-menu" "1x$((EH - ny - nh))+$((nx + 2))+$((ny + nh))")
    n=$(((h - 4 + 9) / 18))
    [ "$n" -ge 1 ] || { echo "MENU_FERME=$1"; return 1; }
    w=$(differe "$1" "$1-menu" "$((EW - nx))x1+$nx+$((ny + nh + h - 1))")
    haut=$((ny + nh + 2 + 18 * (n - 1)))
    convert "$SHOTS/$1-menu.png" -crop "$((w - 2))x18+$((nx + 1))+$haut" +repage "png:$SHOTS/$1-delete.png"
    convert "$SHOTS/$1-menu.png" -crop "${w}x${h}+${nx}+$((ny + nh))" +repage "png:$SHOTS/$1-box.png"
    echo "$((nx + 30)) $((haut + 9))" >"$SHOTS/$1-delete.txt"
  }
  # In a driving subshell: the toolbar's Delete of the program it plays (the
  # preset menu's last entry), OK.
  supprime_courant() {
    clk "$px" "$py"
    sleep 1
    ky Up Return
    sleep 1
    clk "$ox" "$oy"
    sleep 1
  }
  # In a driving subshell: waits, as patiente does, until an instance other
  # than its author has read the change notice (its line added to the
  # notice), 12 s at most, and a second more for its lists to follow.
  attend_lecture() {
    local k
    for ((k = 0; k < 12; k++)); do
      awk -F'#' 'NR == 1 {a = $2} NR > 1 && $1 == "!NUM_INSTANCE" && $2 != a {l = 1} END {exit !l}' \
        "$utilisateur/Modif" 2>/dev/null && break
      xdo mousemove $((EX + 600 + k % 2 * 40)) $((EY + 620))
      sleep 1
    done
    sleep 1
  }
  # In a driving subshell, its browser open in BROWSE: TYPE Init clicked, then
  # the preset column's row ROW double-clicked, which loads the program there.
  # A musician whose double click met a list that had not yet followed the
  # other instance's notice (the row empty or another program's) clicks again:
  # so does this, while the toolbar's face is not drawn as FACE (the other
  # instance's toolbar naming that program), 3 tries 2 s apart, the pointer
  # moving meanwhile. Each try shows in drive.txt as LOAD_TRY=K, its browser
  # before the double click in NAME-K-list.png and after it in NAME-K.png.
  charge_rangee() {  # ROW, FACE, NAME
    local k
    for ((k = 1; k <= 3; k++)); do
      echo "LOAD_TRY=$k"
      clk "$tx" "$(rangee "$groupe")"
      shotnow "$3-$k-list"
      dclk "$xp" "$(rangee "$1")"
      sleep 1
      face_preset "$3-$k"
      [ "$(compare -metric AE "$SHOTS/$3-$k-face.png" "$2" null: 2>&1)" = 0 ] && return 0
      patiente 2
    done
    return 1
  }
  # What drive.txt of DIR says of the tries of charge_rangee between its
  # LOAD_START=NAME and LOAD_END=STATUS lines: nothing after one try that
  # loaded, otherwise a line for the report (how many tries, and whether the
  # last loaded the program).
  essais_charge() {  # DIR, NAME, what was loaded
    local lignes n
    lignes=$(sed -n "/^LOAD_START=$2\$/,/^LOAD_END=/p" "$1/drive.txt")
    n=$(grep -c '^LOAD_TRY=' <<<"$lignes" || true)
    [ "$n" -gt 0 ] || return 0  # the drive ended before
    case "$(sed -n 's/^LOAD_END=//p' <<<"$lignes")" in
      0) [ "$n" -le 1 ] || echo "  note: $3 took $n double clicks: the first did not load it ($(basename "$1")/shots/$2-1-list.png shows the list it met)" ;;
      *) echo "  note: $3: none of $n double clicks loaded it ($(basename "$1")/shots/$2-$n.png)" ;;
    esac
  }
  # In a driving subshell: 0 when the area WxH+X+Y is the same in the shots A and B.
  meme_zone() {  # A, B, WxH+X+Y
    convert "$SHOTS/$1.png" -crop "$3" +repage "png:$SHOTS/$1-zone.png"
    convert "$SHOTS/$2.png" -crop "$3" +repage "png:$SHOTS/$2-zone.png"
    [ "$(compare -metric AE "$SHOTS/$1-zone.png" "$SHOTS/$2-zone.png" null: 2>&1)" = 0 ]
  }
  # The tag file of "Victim" saved anew by the second instance, and the
  # author's line of the change notice it wrote (let go later in its name).
  (
    pilote "$sd/b"
    clk "$fx" "$fy"
    efface_champ
    typ "Victim"
    ky Return
    clk "$sx" "$sy"
    sleep 1
    face_preset victim5-b
  ) >>"$sd/b/drive.txt" 2>&1
  victime5=$(item_nomme Victim) || victime5=
  for ((k = 0; k < 50; k++)); do
    auteur=$(head -1 "$utilisateur/Modif" 2>/dev/null | grep '^!NUM_INSTANCE_MOD#') && break
    sleep 0.1
  done
  (
    pilote "$sd/a"
    attend_lecture
    echo "LOAD_START=victim5-load"
    charge_rangee "$rang5" "$sd/b/shots/victim5-b-face.png" victim5-load
    echo "LOAD_END=$?"
    clk "$cx" "$cy"
    sleep 1
    face_preset victim5
    menu_preset victim5
    ky Escape
  ) >>"$sd/a/drive.txt" 2>&1
  rm -f "$utilisateur/Modif"
  mkdir "$utilisateur/Modif"
  (
    pilote "$sd/b"
    park
    supprime_courant
    clk "$fx" "$fy"
    efface_champ
    typ "Beta Four"
    ky Return
    clk "$sx" "$sy"
    sleep 1
    face_preset beta-four
    menu_preset beta-four
    ky Escape
  ) >>"$sd/b/drive.txt" 2>&1
  if beta4=$(item_nomme "Beta Four"); then
    garde_item "$beta4" beta-four-before
  fi
  (
    pilote "$sd/a"
    supprime_courant
    park
    shot not-found5
    clk "$qx" "$qy"
    sleep 1
    face_preset refused5
    menu_preset refused5
    ky Escape
  ) >>"$sd/a/drive.txt" 2>&1
  if [ -n "$beta4" ]; then
    garde_item "$beta4" beta-four-refused
  fi
  # The notice let go as the second instance wrote it.
  rmdir "$utilisateur/Modif"
  [ -z "$auteur" ] || printf '%s\n' "$auteur" >"$utilisateur/Modif"
  (
    pilote "$sd/a"
    attend_lecture
    face_preset read5
    menu_preset read5
    # The next Delete: the menu's last entry clicked (an entry that is off
    # takes no click and the menu stays open), then OK if the confirmation
    # shows (its OK button drawn as in step 2's delete-confirm.png), and the
    # panel that follows closed.
    [ -f "$SHOTS/read5-delete.txt" ] && read -r dx dy <"$SHOTS/read5-delete.txt" && clk "$dx" "$dy"
    sleep 1
    park
    shot again5
    if [ -z "${dy:-}" ]; then
      echo "ENCORE=none"
      ky Escape
    elif meme_zone delete-confirm again5 "$(awk '$1==477 && $4=="delete-preset" {print $7 "x" $8 "+" $5 "+" $6; exit}' \
      "$sortie/layout/widgets.txt")"; then
      clk "$ox" "$oy"
      sleep 1
      park
      shot again5-ok
      if meme_zone not-found5 again5-ok "$(awk '$1==471 && $4=="item-gone" {print $7 "x" $8 "+" $5 "+" $6; exit}' \
        "$sortie/layout/widgets.txt")"; then
        echo "ENCORE=refused"
        clk "$qx" "$qy"
      else
        echo "ENCORE=done"
      fi
    else
      echo "ENCORE=off"
      ky Escape
    fi
    sleep 1
    park
    save fin5
    echo "PID_=$PID_"
  ) >>"$sd/a/drive.txt" 2>&1
  if [ -n "$beta4" ]; then
    garde_item "$beta4" beta-four-after
  fi
  # 6. An A/B switch after the other instance saved its own Solo at the number of the first's.
  (
    pilote "$sd/a"
    clk "$bx" "$by"
    sleep 1
    clk "$mx" "$my"
    clk "$fx" "$fy"
    efface_champ
    typ "Solo"
    ky Return
    clk "$sx" "$sy"
    sleep 1
    clk "$cx" "$cy"
    sleep 1
    face_preset solo6
    menu_preset solo6
    ky Escape
  ) >>"$sd/a/drive.txt" 2>&1
  solo6=$(item_nomme Solo) || solo6=
  [ -n "$solo6" ] && garde_item "$solo6" solo-a
  # Solo's row in the preset column once TYPE Init is clicked: the Init
  # programs there are now, by name.
  rang6=$( (for inf in $(grep -lx '!NOM_TYPE#Init#' "$usine"/*.inf "$utilisateur"/preset*.inf 2>/dev/null); do
    sed -n 's/^!NOM_PRESET#\(.*\)#$/\1/p' "$inf"
  done) | LC_ALL=C sort | grep -nx Solo | head -1 | cut -d: -f1)
  rang6=$((${rang6:-1} - 1))
  (
    pilote "$sd/b"
    attend_lecture
    clk "$vx" "$vy"
    echo "LOAD_START=solo6-load"
    charge_rangee "$rang6" "$sd/a/shots/solo6-face.png" solo6-load
    echo "LOAD_END=$?"
    clk "$cx" "$cy"
    sleep 1
    face_preset solo6-b
    supprime_courant
    clk "$bx" "$by"
    sleep 1
    clk "$mx" "$my"
    clk "$fx" "$fy"
    efface_champ
    typ "Solo"
    ky Return
    clk "$sx" "$sy"
    sleep 1
    clk "$cx" "$cy"
  ) >>"$sd/b/drive.txt" 2>&1
  solo6b=$(item_nomme Solo) || solo6b=
  [ -n "$solo6b" ] && garde_item "$solo6b" solo-b-before
  (
    pilote "$sd/a"
    attend_lecture
    face_preset notice6
    menu_preset notice6
    ky Escape
    clk "$abx" "$aby"
    sleep 1
    clk "$ax" "$ay"
    sleep 1
    face_preset ab6
    menu_preset ab6
    ky Escape
    park
    clk "$svx" "$svy"
    sleep 2
    park
    shot saved6
  ) >>"$sd/a/drive.txt" 2>&1
  [ -n "$solo6b" ] && garde_item "$solo6b" solo-b-after
  for ((k = 0; k < 50; k++)); do
    nouveau6=$(grep -lx '!NOM_PRESET#Solo#' "$utilisateur"/preset*.inf 2>/dev/null | grep -vxF "${solo6b:-none}" | head -1)
    [ -n "$nouveau6" ] && break
    sleep 0.1
  done
  touch "$sd/b/QUIT"
  wait "$pid_b" || true
  touch "$sd/a/QUIT"
  wait "$pid_a" || true
  pid=$(sed -n 's/^PID_=//p' "$sd/b/drive.txt")
  if [ -z "$pid" ] || [ ! -f "$sd/b/session-choisi.ardour" ] ||
    ! etat_sauve "$pid" "$sd/b/session-choisi.ardour" "$sd/b/state.vstpreset"; then
    echo "FAIL - the second Ardour saved no state of the instrument (see $sd/b/drive.txt)"
    r=1
  else
    joue "$sd/b/state.vstpreset" "Lost One" \
      "the program saved as 'Lost One' in one instance was listed in the other's preset menu seconds later (b/shots/menu.png)" \
      "the other instance's preset menu did not list 'Lost One': its second entry plays" " (b/shots/menu.png)" || r=1
  fi
  if [ -z "$perdu" ] || [ "$(cat "$sd/lost-one.inf" 2>/dev/null)" != '!removed#' ]; then
    echo "FAIL - the first instance's delete left no tombstone of 'Lost One' ($(basename "${perdu:-no such item}"); a/shots/delete-confirm.png)"
    r=1
  elif [ ! -f "$sd/b/session-efface.ardour" ] ||
    ! etat_sauve "$pid" "$sd/b/session-efface.ardour" "$sd/b/state-efface.vstpreset"; then
    echo "FAIL - the second Ardour saved no state after the delete (see $sd/b/drive.txt)"
    r=1
  else
    joue "$sd/b/state-efface.vstpreset" "Init Saw" \
      "the program deleted in one instance was gone from the other's program menus seconds later: its Init group holds only Init Saw (b/shots/group-menu.png, preset-menu.png)" \
      "the other instance's program menus still listed the deleted 'Lost One' in Init: its keys picked" " (b/shots/group-menu.png)" ||
      r=1
  fi
  for k in 0 1; do
    if grep -q "^!NUM#${numeros[$k]}#" "$sd/Favorite" 2>/dev/null; then
      echo "ok - Favorite holds the star set in the $([ "$k" = 0 ] && echo first || echo second) instance (program ${numeros[$k]})"
    else
      echo "FAIL - Favorite lacks the star set in the $([ "$k" = 0 ] && echo first || echo second) instance (program ${numeros[$k]}): $(tr '\n' ' ' <"$sd/Favorite" 2>/dev/null)"
      r=1
    fi
  done
  for k in a b; do
    for i in 0 1 2; do
      convert "$sd/$k/shots/fav-$k.png" -crop "$(g 8)x$(g 10)+$etoile+$((rangs[i] - $(g 10) / 2))" +repage \
        "png:$sd/$k/shots/fav-$k-$i.png" 2>/dev/null
    done
    memes_images "$sd/$k/shots/fav-$k-0.png" "$sd/$k/shots/fav-$k-1.png" \
      "the $([ "$k" = a ] && echo first || echo second) browser shows both instances' stars alike (fav-$k.png)" \
      "the $([ "$k" = a ] && echo first || echo second) browser does not show both instances' stars alike" "$k/shots/fav-$k.png" ||
      r=1
    if [ "$(compare -metric AE "$sd/$k/shots/fav-$k-0.png" "$sd/$k/shots/fav-$k-2.png" null: 2>&1 || true)" != 0 ]; then
      echo "ok - in the $([ "$k" = a ] && echo first || echo second) browser the stars differ from the mark of a program no instance starred"
    else
      echo "FAIL - in the $([ "$k" = a ] && echo first || echo second) browser the starred rows look unstarred ($k/shots/fav-$k.png)"
      r=1
    fi
  done
  if [ -z "$victime" ]; then
    echo "FAIL - the second instance saved no program 'Victim' (b/shots/victim-saved.png)"
    r=1
  elif ! grep -qx '!NOM_PRESET#Victim Kept#' "$sd/victim-kept.inf" 2>/dev/null; then
    echo "FAIL - the first instance's browse-mode Save did not reach 'Victim' clicked in its browser: its tag file does not name 'Victim Kept' (a/shots/victim-kept.png)"
    r=1
  elif [ -z "$beta" ]; then
    echo "FAIL - the second instance saved no program 'Beta From B' after deleting 'Victim Kept' (b/shots/victim-delete-menu.png)"
    r=1
  elif [ "$(basename "$beta")" != "$(basename "$victime")" ]; then
    echo "FAIL - the second instance's new program did not take the deleted program's number: $(basename "$beta"), not $(basename "$victime")"
    r=1
  else
    echo "ok - the first instance's browse-mode Save reached 'Victim' clicked in its browser ($(basename "$victime") named 'Victim Kept'), which the second deleted and whose number its new program took"
    if cmp -s "$sd/beta-before.inf" "$sd/beta-after.inf" && cmp -s "$sd/beta-before.prt" "$sd/beta-after.prt"; then
      echo "ok - the first instance's browse-mode Save on the program the second deleted left the second's new program at its number as it was ($(basename "$beta"): beta-before.inf, beta-after.inf)"
    else
      echo "FAIL - the first instance's browse-mode Save on the program the second deleted wrote over the second's new program at its number ($(basename "$beta"); a/shots/before-save.png, saved.png):"
      diff --unchanged-line-format= --old-line-format="  before: %L" --new-line-format="  after:  %L" \
        "$sd/beta-before.inf" "$sd/beta-after.inf"
      cmp -s "$sd/beta-before.prt" "$sd/beta-after.prt" || echo "  its parameter file changed too"
      r=1
    fi
    # The line's words are for the eye (message-saved.png); the check sees
    # that a line shows where none was.
    ecart=$(compare -metric AE "$sd/a/shots/message-typed.png" "$sd/a/shots/message-saved.png" null: 2>&1 || true)
    if [ "${ecart%%.*}" -gt 0 ] 2>/dev/null; then
      echo "ok - the first browser shows a line under its lists after its Save on a program no longer there (\"The preset is no longer there.\" expected; a/shots/message-saved.png)"
    else
      echo "FAIL - the first browser says nothing under its lists after its Save on a program no longer there (\"The preset is no longer there.\" expected; a/shots/message-saved.png)"
      r=1
    fi
  fi
  # 5. The refused Delete, the first instance's toolbar and preset menu after
  # it and once it read the second's notice, and its next Delete.
  essais_charge "$sd/a" victim5-load "the first instance's load of 'Victim' in its browser"
  if [ -z "$victime5" ] || [ -z "$beta4" ] || [ "$(basename "$beta4")" != "$(basename "$victime5")" ]; then
    echo "FAIL - the second instance did not save 'Victim' again, delete it and save 'Beta Four' at its number: 'Victim' ${victime5:+is $(basename "$victime5")}${victime5:-was not saved}, 'Beta Four' ${beta4:+is $(basename "$beta4")}${beta4:-was not saved} (b/shots/beta-four.png)"
    r=1
  elif [ -z "$auteur" ]; then
    echo "FAIL - the second instance's save of 'Victim' wrote no change notice to let go later (see $sd/b/drive.txt)"
    r=1
  else
    # The panel over the first editor after its refused Delete is told by
    # its picture.
    proche=$(panneau_proche "$bundle" "$sd/a/shots/not-found5.png" "$sd/a/shots/victim5.png")
    if [ "$proche" = 08053 ] && cmp -s "$sd/beta-four-before.inf" "$sd/beta-four-refused.inf" &&
      cmp -s "$sd/beta-four-before.prt" "$sd/beta-four-refused.prt"; then
      echo "ok - the first instance's toolbar Delete of 'Victim', which the second deleted, was refused: the NOT FOUND panel showed (a/shots/not-found5.png) and the second's 'Beta Four' at its number is as it was ($(basename "$beta4"))"
    else
      echo "FAIL - the first instance's toolbar Delete of 'Victim', which the second deleted, was not refused as it should: $([ "$proche" = 08053 ] && echo "the NOT FOUND panel showed" || echo "no NOT FOUND panel showed (the panel's area is nearest $([ "$proche" = avant ] && echo "what it was before" || echo "bmp${proche:-?}.png"))"), the second's 'Beta Four' ($(basename "$beta4")) $(cmp -s "$sd/beta-four-before.inf" "$sd/beta-four-refused.inf" && cmp -s "$sd/beta-four-before.prt" "$sd/beta-four-refused.prt" && echo "is as it was" || echo "changed") (a/shots/not-found5.png)"
      r=1
    fi
    # The brightest grey of a picture (0 to 1): an entry that is off is drawn dimmer.
    eclat() { convert "$1" -colorspace Gray -format '%[fx:maxima]' info: 2>/dev/null; }
    for moment in refused5 read5; do
      quand="after its refused Delete"
      [ "$moment" = read5 ] && quand="once it read the second's notice"
      face=$sd/a/shots/$moment-face.png
      if [ "$(compare -metric AE "$face" "$sd/a/shots/victim5-face.png" null: 2>&1)" = 0 ]; then
        echo "ok - $quand, the first instance's toolbar still names 'Victim', the program it plays (a/shots/$moment.png)"
      elif [ "$(compare -metric AE "$face" "$sd/b/shots/beta-four-face.png" null: 2>&1)" = 0 ]; then
        echo "FAIL - $quand, the first instance's toolbar names the second's 'Beta Four', not 'Victim', which it plays (a/shots/$moment.png, b/shots/beta-four.png)"
        r=1
      else
        echo "FAIL - $quand, the first instance's toolbar no longer names 'Victim', which it plays (a/shots/$moment.png)"
        r=1
      fi
      # The Delete entries compared across the width both boxes have.
      menu=$sd/a/shots/$moment-delete.png
      if [ ! -f "$menu" ] || [ ! -f "$sd/b/shots/beta-four-delete.png" ]; then
        echo "FAIL - $quand, the first or the second instance's preset menu did not open (a/shots/$moment-menu.png, b/shots/beta-four-menu.png)"
        r=1
        continue
      fi
      largeur_commune=$(identify -format '%w\n' "$menu" "$sd/b/shots/beta-four-delete.png" "$sd/a/shots/victim5-delete.png" |
        sort -n | head -1)
      for b in "$menu" "$sd/b/shots/beta-four-delete.png" "$sd/a/shots/victim5-delete.png"; do
        convert "$b" -crop "${largeur_commune}x18+0+0" +repage "png:${b%.png}-common.png"
      done
      if [ "$(compare -metric AE "${menu%.png}-common.png" "$sd/b/shots/beta-four-delete-common.png" null: 2>&1)" = 0 ]; then
        echo "FAIL - $quand, the first instance's preset menu offers the second's 'Delete Preset : Beta Four' (a/shots/$moment-menu.png, b/shots/beta-four-menu.png)"
        r=1
      elif [ "$(compare -metric AE "${menu%.png}-common.png" "$sd/a/shots/victim5-delete-common.png" null: 2>&1)" = 0 ]; then
        echo "ok - $quand, the first instance's preset menu does not offer the second's 'Delete Preset : Beta Four': its Delete entry is as before, 'Delete Preset : Victim' (a/shots/$moment-menu.png)"
      elif awk -v a="$(eclat "$menu")" -v b="$(eclat "$sd/a/shots/victim5-delete.png")" 'BEGIN {exit !(a < b)}'; then
        echo "ok - $quand, the first instance's preset menu does not offer the second's 'Delete Preset : Beta Four': its Delete entry is off, drawn dimmer than when it was offered ('Delete Preset : Victim' expected; a/shots/$moment-menu.png)"
      else
        echo "ok - $quand, the first instance's preset menu does not offer the second's 'Delete Preset : Beta Four': its Delete entry is drawn otherwise than before ('Delete Preset : Victim' off expected; a/shots/$moment-menu.png)"
      fi
    done
    encore=$(sed -n 's/^ENCORE=//p' "$sd/a/drive.txt" | tail -1)
    case "$encore" in
      off) encore="the Delete entry took no click" ;;
      refused) encore="the Delete was refused (a/shots/again5-ok.png)" ;;
      done) encore="the Delete went through (a/shots/again5-ok.png)" ;;
      *) encore="the Delete was not tried" ;;
    esac
    if cmp -s "$sd/beta-four-before.inf" "$sd/beta-four-after.inf" && cmp -s "$sd/beta-four-before.prt" "$sd/beta-four-after.prt"; then
      echo "ok - the first instance's next toolbar Delete left the second's 'Beta Four' as it was ($(basename "$beta4"); $encore)"
    else
      echo "FAIL - the first instance's next toolbar Delete reached the second's 'Beta Four' ($(basename "$beta4"): its tag file reads '$(head -1 "$sd/beta-four-after.inf" 2>/dev/null)', its parameter file is $([ -f "$sd/beta-four-after.prt" ] && echo changed || echo gone); $encore; a/shots/read5-menu.png)"
      r=1
    fi
    pid=$(sed -n 's/^PID_=//p' "$sd/a/drive.txt" | tail -1)
    if [ -z "$pid" ] || [ ! -f "$sd/a/session-fin5.ardour" ] ||
      ! etat_sauve "$pid" "$sd/a/session-fin5.ardour" "$sd/a/state-fin5.vstpreset"; then
      echo "FAIL - the first Ardour saved no state of the instrument at the end (see $sd/a/drive.txt)"
      r=1
    else
      joue "$sd/a/state-fin5.vstpreset" "Victim" "through it all the first instance plays 'Victim'" \
        "the first instance plays" " at the end, after picking 'Victim' (a/shots/victim5.png)" || r=1
    fi
  fi
  # 6. The first's A/B switch after the second saved its own Solo at the number of the first's.
  essais_charge "$sd/b" solo6-load "the second instance's load of 'Solo' in its browser"
  if [ -z "$solo6" ] || [ -z "$solo6b" ] || [ "$(basename "$solo6b")" != "$(basename "$solo6")" ] ||
    cmp -s "$sd/solo-a.inf" "$sd/solo-b-before.inf"; then
    # Each instance's file named apart: bash cannot read an apostrophe in a
    # ${VAR:+...} that holds a command substitution.
    local nomme6a="the first saved none" nomme6b="the second saved none"
    [ -z "$solo6" ] || nomme6a="the first's is $(basename "$solo6")"
    [ -z "$solo6b" ] || nomme6b="the second's is $(basename "$solo6b")"
    echo "FAIL - the first instance did not save 'Solo', or the second did not delete it and save its own 'Solo' at its number: $nomme6a, $nomme6b (a/shots/solo6.png, b/shots/solo6-b.png)"
    r=1
  else
    boite6=$sd/a/shots/ab6-box.png
    if [ ! -f "$boite6" ] || [ ! -f "$sd/a/shots/notice6-box.png" ]; then
      echo "FAIL - the first instance's preset menu did not open after its A/B switch or once it read the notice (a/shots/ab6-menu.png, notice6-menu.png)"
      r=1
    elif [ "$(compare -metric AE "$boite6" "$sd/a/shots/notice6-box.png" null: 2>&1)" = 0 ]; then
      echo "ok - after B then A on the toolbar, the first instance's preset menu is as before the switch: it does not tick the second's 'Solo' and offers no Delete (a/shots/ab6-menu.png, notice6-menu.png)"
    else
      echo "FAIL - after B then A on the toolbar, the first instance's preset menu changed: it took the second's 'Solo' for its own$([ "$(compare -metric AE "$sd/a/shots/ab6-delete.png" "$sd/a/shots/solo6-delete.png" null: 2>&1)" = 0 ] && echo ", offering 'Delete Preset : Solo'") (a/shots/ab6-menu.png, notice6-menu.png)"
      r=1
    fi
    if cmp -s "$sd/solo-b-before.inf" "$sd/solo-b-after.inf" && cmp -s "$sd/solo-b-before.prt" "$sd/solo-b-after.prt"; then
      echo "ok - the first instance's toolbar Save after its A/B switch left the second's 'Solo' as it was ($(basename "$solo6b"))"
    else
      echo "FAIL - the first instance's toolbar Save after its A/B switch wrote over the second's 'Solo' ($(basename "$solo6b"); a/shots/saved6.png)"
      r=1
    fi
    if [ -n "$nouveau6" ]; then
      echo "ok - the first instance's toolbar Save made a new program 'Solo' ($(basename "$nouveau6"))"
    else
      echo "FAIL - the first instance's toolbar Save made no new program 'Solo' (a/shots/saved6.png)"
      r=1
    fi
  fi
  quitte_proprement "$sd/a/run.txt" "the two-instance check" "the first Ardour" || r=1
  quitte_proprement "$sd/b/run.txt" "the two-instance check" "the second Ardour" || r=1
  return "$r"
}
etape verifie_deux_instances
# ---- The editor names what is there: three steps in one Ardour run in live
# mode, each a function of its own; output in build/daw-gui-check/shown/.
# 1. rangee_midi_etapes: the MIDI panel opened from the cutoff knob
#    (Ctrl+Super click), 21 typed in its first controller field (504), then the
#    second row's LEARN (509) switched on and controller 7 played live on MIDI
#    channel 1. A VST 3 host passes that controller to the first row only: the
#    map file still names 21 for the cutoff's first row and nothing for its
#    second, the switch is drawn off again and the panel's line under the rows
#    says why.
# 2. usine_seule_etapes: the group menu's "User Preset Only" (its last entry)
#    switched on and off again: the three program faces are as they were and
#    the state Ardour saves plays Init Saw.
# 3. copie_ab_etapes: B switched on (481), then Display > GUI size > 50 %, then
#    the plug-in window closed and opened again: each time the copy button (395)
#    is drawn as when B is clicked at that size ("B>A"), not as with A ("A>B").
rangee_midi_etapes() {  # run in a live session, drive.sh loaded; the report on standard output
  local fx fy fw fh lx ly lw lh bas gauche carte
  read -r fx fy fw fh < <(awk '$1==504 && $4=="midi" {print $5, $6, $7, $8; exit}' "$sortie/layout/widgets.txt")
  read -r lx ly lw lh < <(awk '$1==509 && $4=="midi" {print $5, $6, $7, $8; exit}' "$sortie/layout/widgets.txt")
  read -r gauche bas < <(awk '$1==511 && $4=="midi" {g = $5} $1==513 && $4=="midi" {b = $6 + $8}
    END {print g, b}' "$sortie/layout/widgets.txt")
  if [ -z "${fh:-}" ] || [ -z "${lh:-}" ] || [ -z "${bas:-}" ]; then
    echo "FAIL - no first controller field (504), second row LEARN (509) or third row (511, 513) in the layout"
    return 1
  fi
  carte=$W/rig/data/VORN-lab/Varnolt/User/ControlMIDI2
  # The shot NAME's LEARN switch and the band under the rows, where the panel's line is.
  parties() {
    convert "$SHOTS/$1.png" -crop "${lw}x${lh}+${lx}+${ly}" +repage "png:$SHOTS/$1-learn.png"
    convert "$SHOTS/$1.png" -crop "$((lx + lw - gauche))x30+${gauche}+$((bas + 2))" +repage "png:$SHOTS/$1-line.png"
  }
  apprend "$x" "$y" $((fx + fw / 2)) $((fy + fh / 2))  # the cutoff's panel, its first controller field clicked
  ky End $(printf 'BackSpace %.0s' $(seq 1 8))
  typ 21
  ky Return
  sleep 1
  park
  shot rangee-avant >/dev/null
  parties rangee-avant
  clk $((lx + lw / 2)) $((ly + lh / 2))
  JACK_DEFAULT_SERVER=$JNAME "$envoi" "ardour:Instrument/midi_in 1" b0,07,40 w800 ||
    echo "FAIL - controller 7 could not be played into the track"
  sleep 1
  park
  shot rangee-apres >/dev/null
  parties rangee-apres
  if grep -q '^PARAM6#21#' "$carte" && grep -q '^PARAM6#1#-1#' "$carte"; then
    echo "ok - after the second row's learn and controller 7, the map file names 21 for the cutoff's first row and none for its second"
  else
    echo "FAIL - after the second row's learn and controller 7, the map file's cutoff rows are '$(grep '^PARAM6#' "$carte" | tr '\n' ' ')', not 21 and none"
  fi
  memes_images "$SHOTS/rangee-avant-learn.png" "$SHOTS/rangee-apres-learn.png" \
    "the second row's LEARN is drawn off again (rangee-apres.png)" "the second row's LEARN stays lit" "rangee-apres.png"
  if [ "$(compare -metric AE "$SHOTS/rangee-avant-line.png" "$SHOTS/rangee-apres-line.png" null: 2>&1)" != 0 ]; then
    echo "ok - the panel's line under the rows tells why (rangee-apres-line.png)"
  else
    echo "FAIL - nothing under the MIDI panel's rows tells why the second row did not learn (rangee-apres.png)"
  fi
  read -r fx fy < <(place 468 midi)
  clk "$fx" "$fy"  # the panel closed
}
usine_seule_etapes() {  # run in a live session, drive.sh loaded; the report on standard output
  local t gx gy zone change
  read -r gx gy < <(place 383 main)
  [ -n "${gy:-}" ] || { echo "FAIL - no group menu (383) in the layout"; return 1; }
  faces() {  # NAME: the shot NAME and its three program faces as NAME-TAG
    park
    shot "$1" >/dev/null
    for t in 383 384 385; do
      read -r zone < <(awk -v t="$t" '$1==t && $4=="main" {print $7 "x" $8 "+" $5 "+" $6; exit}' "$sortie/layout/widgets.txt")
      convert "$SHOTS/$1.png" -crop "$zone" +repage "png:$SHOTS/$1-$t.png"
    done
  }
  faces usine-avant
  for t in on off; do
    clk "$gx" "$gy"
    ky Up Return
    sleep 1.5
    faces "usine-$t"
  done
  change=0
  for t in 383 384 385; do
    [ "$(compare -metric AE "$SHOTS/usine-avant-$t.png" "$SHOTS/usine-off-$t.png" null: 2>&1)" = 0 ] || change=1
  done
  if [ "$change" = 0 ]; then
    echo "ok - after User Preset Only on and off the program faces are as before (usine-off.png)"
  else
    echo "FAIL - after User Preset Only on and off the program faces changed (usine-avant.png, usine-off.png)"
  fi
  save usine-seule >/dev/null
  if etat_sauve "$PID_" "$LOUT/session-usine-seule.ardour" "$LOUT/usine-seule.vstpreset"; then
    joue "$LOUT/usine-seule.vstpreset" "Init Saw" "after User Preset Only on and off the state Ardour saved plays Init Saw" \
      "after User Preset Only on and off the state Ardour saved plays"
  else
    echo "FAIL - no state of the instrument saved after User Preset Only (see $LOUT)"
  fi
}
copie_ab_etapes() {  # run in a live session, drive.sh loaded; the report on standard output
  local petit=$LOUT/layout-4.txt bx by ox oy z ax4 ay4 bx4 by4
  "$snapshot" "$bundle/Contents/Resources/bitmaps" "$LOUT" 4 >"$petit"
  read -r bx by < <(place 481 main)
  read -r ox oy < <(place 464 main)
  read -r z < <(awk '$1==395 && $4=="main" {print $7 "x" $8 "+" $5 "+" $6; exit}' "$petit")
  read -r ax4 ay4 < <(awk '$1==480 && $4=="main" {print int($5+$7/2), int($6+$8/2); exit}' "$petit")
  read -r bx4 by4 < <(awk '$1==481 && $4=="main" {print int($5+$7/2), int($6+$8/2); exit}' "$petit")
  if [ -z "${by:-}" ] || [ -z "${oy:-}" ] || [ -z "${z:-}" ] || [ -z "${ay4:-}" ] || [ -z "${by4:-}" ]; then
    echo "FAIL - no A/B switches, copy button or option menu in the layouts"
    return 1
  fi
  copie() {  # NAME: the shot NAME and its copy button as NAME-copy
    park
    shot "$1" >/dev/null
    convert "$SHOTS/$1.png" -crop "$z" +repage "png:$SHOTS/$1-copy.png"
  }
  clk "$bx" "$by"
  # Display (entry 0) > GUI size (9) > 50 % (the fifth entry), as the GUI size check picks it.
  clk "$ox" "$oy"
  ky Down Right Down Down Down Down Down Down Down Right Down Down Down Down Down Return
  sleep 1.5
  copie copie-taille
  clk "$ax4" "$ay4"
  copie copie-a
  clk "$bx4" "$by4"
  copie copie-b
  memes_images "$SHOTS/copie-taille-copy.png" "$SHOTS/copie-b-copy.png" \
    "with B active, after the size change the copy button reads B>A (copie-taille.png)" \
    "with B active, after the size change the copy button is not B>A" "copie-taille.png"
  if [ "$(compare -metric AE "$SHOTS/copie-a-copy.png" "$SHOTS/copie-b-copy.png" null: 2>&1)" != 0 ]; then
    echo "ok - the copy button reads otherwise with A active (copie-a.png)"
  else
    echo "FAIL - the copy button looks the same with A and with B active (copie-a.png, copie-b.png)"
  fi
  if closewin && reopenwin; then
    copie copie-rouverte
    memes_images "$SHOTS/copie-rouverte-copy.png" "$SHOTS/copie-b-copy.png" \
      "with B active, the reopened window's copy button reads B>A (copie-rouverte.png)" \
      "with B active, the reopened window's copy button is not B>A" "copie-rouverte.png"
  else
    echo "FAIL - the plug-in window did not close and open again"
  fi
}
verifie_affichages() {
  local sn=$sortie/shown pid r=0
  construit_envoi || return 1
  ouvre_pour "$sn" "the check of what the editor names" || return 1
  (
    pilote "$sn"
    rangee_midi_etapes
    usine_seule_etapes
    copie_ab_etapes
  ) >"$sn/drive.txt" 2>&1
  touch "$sn/QUIT"
  wait "$pid"
  etapes_dites "$sn/drive.txt" 8 "the check of what the editor names" || r=1
  quitte_proprement "$sn/run.txt" "the check of what the editor names" || r=1
  return "$r"
}
etape verifie_affichages

# ---- A key the editor does not use reaches Ardour once and never comes back
# for ever: the browser opened (toolbar 398), its IMPORT (408) clicked, a path
# with capitals and punctuation typed into the file dialog's field, Return
# (no such file: the dialog stays), one more key, then Escape. Ardour's own
# processor time over 3 s, with the browser open before IMPORT and again from
# 2 s after Escape, is back to what it was (15 points of a core more at most);
# the path field (424 x 22 pixels near the dialog's foot) changed with the key
# typed after Return: the field kept the keyboard; and the dialog's place (440
# x 320 pixels in the editor's middle) shows what it showed before IMPORT: the
# dialog closed. Its own Ardour run in live mode; output in
# build/daw-gui-check/keys-import/.
verifie_touches_import() {
  local sk=$sortie/keys-import pid r=0 bx by ix iy zone champ
  read -r bx by < <(place 398 main)
  read -r ix iy < <(place 408 browser)
  [ -n "${by:-}" ] && [ -n "${iy:-}" ] ||
    { echo "FAIL - no save button (398) or browser IMPORT (408) in the layout"; return 1; }
  zone="440x320+$(((largeur - 440) / 2))+$(((hauteur - 320) / 2))"
  champ="424x22+$(((largeur - 440) / 2 + 8))+$(((hauteur - 320) / 2 + 262))"
  ouvre_pour "$sk" "the keys and import check" || return 1
  (
    pilote "$sk"
    # The processor time Ardour's process used over 3 s, in percent of one core.
    temps() { sed 's/.*) //' "/proc/$APID/stat" | awk '{print $12 + $13}'; }
    cpu() {
      local t0 t1
      t0=$(temps)
      sleep 3
      t1=$(temps)
      echo $(((t1 - t0) * 100 / (3 * $(getconf CLK_TCK))))
    }
    dialogue() { convert "$SHOTS/$1.png" -crop "$zone" +repage "png:$SHOTS/$1-dialog.png"; }
    chemin() { convert "$SHOTS/$1.png" -crop "$champ" +repage "png:$SHOTS/$1-field.png"; }
    clk "$bx" "$by"
    sleep 1
    park
    shot avant >/dev/null
    avant=$(cpu)
    clk "$ix" "$iy"
    sleep 1
    shot ouvert >/dev/null
    typ "/tmp/My Banks/Bass, Lead [v2]; A=B-C.ekvo"
    ky Return
    shot retour >/dev/null
    typ 1
    shot suite >/dev/null
    ky Escape
    sleep 2
    apres=$(cpu)
    park
    shot ferme >/dev/null
    for s in avant ouvert ferme; do dialogue "$s"; done
    if [ -n "$avant" ] && [ -n "$apres" ] && [ "$apres" -le $((avant + 15)) ]; then
      echo "ok - after the keys typed into the import dialog Ardour's CPU is back to what it was: $avant % of a core before, $apres % after"
    else
      echo "FAIL - after the keys typed into the import dialog Ardour's CPU stays up: ${avant:-unknown} % of a core before, ${apres:-unknown} % after"
    fi
    if [ "$(compare -metric AE "$SHOTS/avant-dialog.png" "$SHOTS/ouvert-dialog.png" null: 2>&1)" != 0 ]; then
      echo "ok - IMPORT showed the file dialog (ouvert.png)"
    else
      echo "FAIL - IMPORT showed no file dialog (ouvert.png)"
    fi
    for s in retour suite; do chemin "$s"; done
    if [ "$(compare -metric AE "$SHOTS/retour-field.png" "$SHOTS/suite-field.png" null: 2>&1)" != 0 ]; then
      echo "ok - a key typed after Return on a missing file reached the path field (retour.png, suite.png)"
    else
      echo "FAIL - a key typed after Return on a missing file left the path field as it was (retour.png, suite.png)"
    fi
    memes_images "$SHOTS/avant-dialog.png" "$SHOTS/ferme-dialog.png" \
      "Return then Escape closed the file dialog (ferme.png)" "the file dialog is still drawn after Escape" ferme.png
  ) >"$sk/drive.txt" 2>&1
  touch "$sk/QUIT"
  wait "$pid"
  etapes_dites "$sk/drive.txt" 4 "the keys and import check" || r=1
  quitte_proprement "$sk/run.txt" "the keys and import check" || r=1
  return "$r"
}
etape verifie_touches_import

# ---- Keys on a desktop: the typed name and value again, with a window
# manager (openbox) running on the display, as on a desktop
# (open-editor.sh --wm), where a click in the plug-in's window also makes the
# manager give the keyboard to Ardour's window. Each time Ardour's main window
# takes the keyboard first (activated through the manager, as a click on it
# or on a task bar does); then a click in a field must give it to the
# editor's window, and the keys go to whatever holds the keyboard, as a
# hand's do: letters Ardour uses as shortcuts (a, l, w, Space) included, all
# arrive.
# 1. The browser opened to save (toolbar 398), its name field (430) clicked,
#    "Newcomer Lead" typed, Return and Save as (407): the user folder holds
#    a program of that name (its tag file). The browser is closed (409).
# 2. The MIDI panel opened from the cutoff knob (6) by a Control+Super click,
#    its first controller field (504) clicked, 74 typed and Return: the user
#    folder's controller map names 74 for the cutoff's first row.
# Its own Ardour run in live mode; output in build/daw-gui-check/keys-wm/.
verifie_clavier_gestionnaire() {
  local sw=$sortie/keys-wm pid r=0 bx by nx ny sx sy qx qy cx cy vx vy fx fy
  read -r bx by < <(place 398 main)
  read -r nx ny < <(place 430 browser)
  read -r qx qy < <(place 409 browser)
  read -r sx sy < <(awk '$1==407 && $4=="browser" {print $5+18, $6+10; exit}' "$sortie/layout/widgets.txt")
  read -r cx cy < <(place 6 main)
  read -r vx vy < <(place 504 midi)
  read -r fx fy < <(place 468 midi)
  if [ -z "${by:-}" ] || [ -z "${ny:-}" ] || [ -z "${sy:-}" ] || [ -z "${qy:-}" ] || [ -z "${cy:-}" ] ||
    [ -z "${vy:-}" ] || [ -z "${fy:-}" ]; then
    echo "FAIL - no save button, browser name field, Save as or CLOSE, cutoff knob, MIDI panel field or close in the layout"
    return 1
  fi
  ouvre_pour "$sw" "the keys check under a window manager" --wm || return 1
  (
    pilote "$sw"
    gestionnaire || echo "FAIL - no window manager runs on the display (see $sw/run.txt)"
    # Ardour's main window takes the keyboard, then the field WHAT is
    # clicked: the editor's window must hold the keyboard then.
    champ() {  # X, Y, WHAT
      local tenu
      xdo windowactivate "$MAIN"
      sleep 1
      clk "$1" "$2"
      tenu=$(printf '0x%x' "$(xdo getwindowfocus -f)")
      if [ $((tenu)) = $((VIEW)) ]; then
        echo "ok - under a window manager a click in $3 gave the keyboard to the editor's window"
      else
        echo "FAIL - under a window manager a click in $3 left the keyboard to window $tenu (the editor's is $VIEW, Ardour's plug-in window $PW, its main window $(printf '0x%x' "$MAIN"))"
      fi
    }
    clk "$bx" "$by"
    sleep 1
    champ "$nx" "$ny" "the browser's name field"
    xdo key --delay 80 End $(printf 'BackSpace %.0s' $(seq 1 64))  # the field holds the current name
    typ "Newcomer Lead"
    xdo key Return
    clk "$sx" "$sy"
    sleep 1
    shot saved-as >/dev/null
    noms=
    for _ in 1 2 3 4 5; do
      noms=$(sed -n 's/^!NOM_PRESET#\(.*\)#$/\1/p' "$W"/rig/data/VORN-lab/Varnolt/User/preset*.inf 2>/dev/null)
      grep -qx 'Newcomer Lead' <<<"$noms" && break
      sleep 1
    done
    if grep -qx 'Newcomer Lead' <<<"$noms"; then
      echo "ok - under a window manager the name typed in the browser's name field arrived whole: 'Newcomer Lead' (saved-as.png)"
    else
      echo "FAIL - under a window manager the name typed in the browser's name field did not arrive whole: the user programs are '$(paste -sd '|' <<<"$noms")', not 'Newcomer Lead' (saved-as.png)"
    fi
    clk "$qx" "$qy"  # the browser closed
    sleep 1
    refresh
    xdo mousemove $((EX + cx)) $((EY + cy)); sleep 0.3
    xdo keydown ctrl super; sleep 0.2; xdo click 1; sleep 0.2; xdo keyup ctrl super; sleep 1
    champ "$vx" "$vy" "the MIDI panel's controller field"
    xdo key --delay 80 End $(printf 'BackSpace %.0s' $(seq 1 8))
    typ 74
    xdo key Return
    sleep 1
    park
    shot value-typed >/dev/null
    carte=$W/rig/data/VORN-lab/Varnolt/User/ControlMIDI2
    for _ in 1 2 3 4 5; do
      grep -q '^PARAM6#74#' "$carte" 2>/dev/null && break
      sleep 1
    done
    if grep -q '^PARAM6#74#' "$carte" 2>/dev/null; then
      echo "ok - under a window manager the value typed in the MIDI panel's field arrived whole: the map names 74 for the cutoff (value-typed.png)"
    else
      echo "FAIL - under a window manager the value typed in the MIDI panel's field did not arrive whole: the map's cutoff rows are '$(grep '^PARAM6#' "$carte" 2>/dev/null | tr '\n' ' ')', not 74 (value-typed.png)"
    fi
    clk "$fx" "$fy"  # the panel closed
  ) >"$sw/drive.txt" 2>&1
  touch "$sw/QUIT"
  wait "$pid"
  etapes_dites "$sw/drive.txt" 4 "the keys check under a window manager" || r=1
  quitte_proprement "$sw/run.txt" "the keys check under a window manager" || r=1
  return "$r"
}
etape verifie_clavier_gestionnaire

if [ "$statut" -ne 0 ] || [ "$echecs" -ne 0 ]; then
  echo "RESULT: FAIL -- see $sortie (editor-open.png, editor-after.png, ardour.log)"
  exit 1
fi
echo "RESULT: PASS -- screenshots in $sortie"
