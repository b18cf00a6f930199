#!/bin/bash
# Sourced by the DAW checks (tools/daw_check.sh, tools/daw_gui_check.sh).
#
# A JACK server may drop Ardour in the middle of a run: libjack writes each
# request to the server in several pieces, with no lock, so that two of
# Ardour's threads asking at the same time mix their bytes on the one socket
# (as the session loads, the thread that names the virtual keyboard's port,
# the pretty-name property, and the one that makes Ardour the timebase
# master). jackd then reads a size that is not the request's (its log:
# "CheckSize error size = 40 Size() = 8", 40 being the property request's
# number), reads the rest as requests it does not know and drops the client
# then or at its next request; Ardour prints "JACK HALTED: JACK server has
# been closed" and no longer saves, quits or takes MIDI (README-editor.md,
# pitfall 11: open-editor.sh keeps Ardour from making that request). A
# server that dies says the same. Ardour's headless engine says "Engine
# halted: " when it stops. Such a step failed on the machine's side, not the
# instrument's: it is run once more, its first try kept and its cause named.
#
#   moteur_arrete DEPUIS LIEU...   the first line by which a file LIEU, or a
#                                  *.log file under the folder LIEU written
#                                  since the time DEPUIS (@SECONDS, as
#                                  `date +@%s.%N` prints it), says that the
#                                  engine halted, with where it says so:
#                                  "JACK HALTED: JACK server has been closed
#                                  (build/daw-gui-check/learn/ardour.log)";
#                                  nothing when none does
#   moteur_essai ESSAI CAPTURE GARDE QUOI COMMAND...
#                                  runs COMMAND (a step), its standard output
#                                  held in the file CAPTURE and printed once it
#                                  ended; its status. When the first try
#                                  (ESSAI 1) failed and what it printed, or an
#                                  Ardour log it wrote under `moteur_dossier`
#                                  (a folder, when set), says the engine
#                                  halted, its output (GARDE/output.txt) and
#                                  that log (with the JACK server's beside it)
#                                  go to the folder GARDE, a line names the
#                                  cause and says that QUOI runs once more,
#                                  and it returns 75.

# A line of Ardour's that says its engine stopped, wherever a tool put it in
# its own lines ("  | JACK HALTED: ...").
moteur_motif='(JACK HALTED|Engine halted)'

moteur_arrete() { # DEPUIS LIEU...
	local depuis=$1 f ligne
	shift
	while IFS= read -r -d '' f; do
		ligne=$(grep -m1 -o -E "$moteur_motif.*" "$f" 2>/dev/null) || continue
		printf '%s (%s)\n' "$ligne" "$f"
		return 0
	done < <(for l in "$@"; do
		if [ -d "$l" ]; then find "$l" -name '*.log' -newermt "$depuis" -print0 2>/dev/null; elif [ -f "$l" ]; then printf '%s\0' "$l"; fi
	done)
	return 0
}

moteur_essai() { # ESSAI CAPTURE GARDE QUOI COMMAND...
	local essai=$1 capture=$2 garde=$3 quoi=$4 r=0 arret='' journal depuis
	shift 4
	# A file's time is read from a clock that moves once a timer tick, some
	# milliseconds behind the one read here: a log written as the step
	# begins can bear a time before its start. The logs looked at are those
	# written since 50 ms before it.
	depuis=${EPOCHREALTIME//[!0-9]/}
	depuis=$((depuis - 50000))
	printf -v depuis '@%d.%06d' $((depuis / 1000000)) $((depuis % 1000000))
	"$@" >"$capture" || r=$?
	if [ "$r" != 0 ] && [ "$essai" = 1 ]; then
		arret=$(moteur_arrete "$depuis" "$capture" ${moteur_dossier:+"$moteur_dossier"})
	fi
	if [ -z "$arret" ]; then
		cat "$capture"
		return "$r"
	fi
	rm -rf "$garde"
	mkdir -p "$garde"
	journal=${arret##* (}
	journal=${journal%)}
	arret=${arret% (*}
	if [ "$journal" != "$capture" ]; then
		cp "$journal" "$garde/"
		[ -f "$(dirname "$journal")/jackd.log" ] && cp "$(dirname "$journal")/jackd.log" "$garde/"
		arret="$arret, in $journal"
	fi
	mv "$capture" "$garde/output.txt"
	echo "${arguments_outil:-moteur}: the audio engine halted under Ardour ($arret); $quoi runs once more (its first try: $garde)"
	return 75
}

# Run rather than sourced, it answers for itself and does nothing.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
	arguments_outil=engine-halt.sh
	arguments_usage="usage: . tools/daw/engine-halt.sh; moteur_essai ESSAI CAPTURE GARDE QUOI COMMAND...
daw_check.sh and daw_gui_check.sh source it: a step in which Ardour's audio engine halted
(the JACK server dropped it: \"JACK HALTED\") is run once more, its first try kept in GARDE.
See README-editor.md next to this file (pitfall 11)."
	# Its folder, through the links that lead to this file, and its library
	# (tools/lib/arguments.sh).
	ici=${BASH_SOURCE[0]}
	if [ -L "$ici" ]; then ici=$(readlink -f -- "$ici") || ici=${BASH_SOURCE[0]}; fi
	case $ici in */*) ici=${ici%/*} ;; *) ici=. ;; esac
	for bibli in "$ici/../lib/arguments.sh"; do
		[ -f "$bibli" ] && [ -r "$bibli" ] || { printf '%s: cannot read its library %s\n' "$arguments_outil" "$bibli" >&2; exit 1; }
		. "$bibli"
	done
	arguments_aide "$@"
	case "${1:-}" in -[a-zA-Z-]*) arguments_inconnue "$1" ;; esac
	(($# == 0)) || arguments_en_trop "$1"
	arguments_syntaxe "run, it does nothing: source it in the check that runs the steps"
fi
