#!/bin/bash
# open-editor.sh -- open a VST 3 plug-in's own editor inside the real Ardour 7 GUI
# on a virtual X server, take screenshots, drive the mouse and the keyboard, save
# the session and read the plug-in's parameter values back from it.
#
#   tools/daw/open-editor.sh --vst3 build/release/vst3/Varnolt.vst3
#   tools/daw/open-editor.sh --vst3 /usr/lib/vst3/ZamComp.vst3 --drag 211,65,40 --param Threshold
#
# Prints one line per check ("ok - ..." / "FAIL - ..."), then "N passed, M failed".
# Exit 0: every check passed; 1: a check failed; 2: usage error, a missing tool
# or file of its own; 130 or 143: stopped by Ctrl-C (SIGINT) or SIGTERM (one line).
# See README-editor.md next to this file.
set -u
# The libraries first, found through the links that lead to this file
# (tools/lib/arguments.sh; one it cannot read ends it with 2): the run goes on
# as a child of this bash, which only waits for it (tools/lib/signaux.sh).
arguments_outil=open-editor.sh arguments_usage="usage: open-editor.sh --vst3 BUNDLE [options] (open-editor.sh --help lists them)"
ici=${BASH_SOURCE[0]}
if [ -L "$ici" ]; then ici=$(readlink -f -- "$ici") || ici=${BASH_SOURCE[0]}; fi
case $ici in */*) HERE=${ici%/*} ;; *) HERE=. ;; esac
for bibli in "$HERE/../lib/arguments.sh" "$HERE/../lib/signaux.sh" "$HERE/ardour-fpu.sh"; do
	[ -f "$bibli" ] && [ -r "$bibli" ] || { printf '%s: cannot read its library %s\n' "$arguments_outil" "$bibli" >&2; exit 2; }
	. "$bibli"
done
signaux_surveille "$@"
arguments_absolu HERE "$HERE"
RIG=$HERE/render.sh

usage () { sed -n '2,12p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; cat <<'EOF'
Options:
  --vst3 BUNDLE      the plug-in: a .vst3 bundle (or a name/UID Ardour can find)
  --name NAME        the plug-in's name in the session (default: the first VST 3
                     plug-in on the instrument track)
  --out DIR          screenshots, parameter lists, logs (default ./open-editor-out)
  --drag X,Y,DY      press at X,Y (pixels inside the editor), move DY pixels
                     vertically (negative = up) in 4-pixel steps, release
  --click X,Y        left click at X,Y inside the editor
  --key "KEYS"       give the editor's window the keyboard focus and type xdotool
                     key names, e.g. --key "Up Up Return"
                     (--drag, --click and --key may be repeated; they run in order)
  --param NAME       print this parameter's saved value; after input it must have
                     changed (repeatable). Without it, all changed values are listed.
  --timeout SEC      wait at most SEC for Ardour's windows (default 60)
  --screen WxH       size of the virtual screen (default 1920x1200)
  --display N        first X display number to try (default 90; the next free one is used)
  --wm               run a window manager (openbox) on the display, as on a desktop:
                     Ardour's windows get frames, and a click gives the focus as
                     the manager decides
  --keep             keep the work directory (session, Ardour's config and logs)
  --live             after the input, keep Ardour running and write OUT/state.env for
                     tools/daw/drive.sh (source it: clk, dclk, drg, ky, typ, shot, params_of);
                     touch OUT/QUIT to save, quit and finish the checks
  --reuse DIR        reopen the session kept in DIR (from an earlier --keep run), to see
                     what a reopened project shows
EOF
}

REUSE='' LIVE=0 WM=0 SPEC='' NAME='' OUT=$PWD/open-editor-out TIMEOUT=60 SCREEN=1920x1200 DNUM=90 KEEP=0
ACTIONS=() PARAMS=()
MARQUE=SIGNAUX_ETAPE=$signaux_jeton
W='' XPID='' WPID='' JPID='' APID='' ASID='' ACHEF='' RPID='' PASS=0 FAILED=0 SKIPPED=0 T0=$(date +%s)
stop_pid () { # PID [group]: TERM, up to 5 s, then KILL; reap it
	local p=$1 t=${2:+-}
	# a child of this script not yet waited for: its id is given anew only once it was
	[ -n "$p" ] && signaux_pris "$p" $$ || return 0
	if kill -0 "$p" 2>/dev/null; then
		kill -TERM -- "$t$p" 2>/dev/null
		for _ in $(seq 1 50); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
	fi
	kill -KILL -- "$t$p" 2>/dev/null
	wait "$p" 2>/dev/null
	return 0
}
# Done once; a signal that comes while it runs (the run's end) has it done
# again whole by the handler: each step is done or skipped again.
CLEANED=0
cleanup () {
	[ $CLEANED = 1 ] && return 0
	# the rig building the session: given the same signal, it ends what it started
	# (while not yet waited for: its id is given anew only once it was)
	if [ -n "$RPID" ] && signaux_pris "$RPID" $$; then kill -s "${INTERROMPU:-TERM}" "$RPID" 2>/dev/null; wait "$RPID" 2>/dev/null; fi
	RPID=''
	# anything Ardour left behind in the process session that setsid gave it
	# (tools/lib/signaux.sh): the session keeps its id, Ardour's, while a
	# process of it is there, and once none is, the id may go to a session of
	# someone else's. All of its processes are Ardour's while Ardour is there
	# (its id with its start), taken before it is stopped; then those that
	# carry the run's mark. Each is killed only while it is the one taken.
	local f p restes=''
	if [ -n "$ASID" ]; then
		[ -n "$ACHEF" ] || { [ -n "$APID" ] && signaux_pris "$APID" $$ && ACHEF=$signaux_id; }
		restes=$(signaux_session "$ASID" "$ACHEF" "$MARQUE")
	fi
	stop_pid "$APID" group; APID=''
	[ -z "$ASID" ] || restes="$restes $(signaux_session "$ASID" "$ACHEF" "$MARQUE")"
	for p in $restes; do signaux_vivant "$p" && kill -KILL "${p%%:*}" 2>/dev/null; done
	stop_pid "$JPID"; JPID=''
	stop_pid "$WPID"; WPID=''
	stop_pid "$XPID"; XPID=''
	if [ -n "${INTERROMPU:-}" ]; then # stopped: nothing more written, the work dir goes unless kept
		if [ -z "$W" ]; then :; elif [ $KEEP = 1 ] || [ -n "$REUSE" ]; then echo "# work directory kept: $W"; else rm -rf "$W"; fi
		CLEANED=1
		return 0
	fi
	for f in ardour.log jackd.log xvfb.log openbox.log; do [ -f "$W/$f" ] && cp "$W/$f" "$OUT/$f"; done
	if [ $KEEP = 1 ] || [ $FAILED != 0 ]; then echo "# work directory kept: $W"; else rm -rf "$W"; fi
	CLEANED=1
}
# Ctrl-C (SIGINT) or SIGTERM, at any step, from the first line (one in bash's
# first milliseconds, before any trap, ends it with no line), whatever the
# programs it waits for do with the signal: every process started ends, and
# the run says so, in one line on standard error, and ends with 130 or 143.
# What bash and the programs print on standard error waits in
# a file until the run ends (tools/lib/signaux.sh): a program that dies of the
# signal with the run adds no "Terminated" to that line.
interrompu () { # INT|TERM; never returns
	signaux_ignore
	INTERROMPU=$1
	cleanup
	signaux_jette
	signaux_dit "open-editor.sh: interrupted (SIG$1)"
	trap - EXIT INT TERM
	kill -s "$1" $$
	exit $((128 + $(kill -l "$1")))
}
signaux_pieges interrompu
signaux_erreurs open-editor-stderr
trap signaux_fin EXIT
# --help: the whole usage, through arguments_aide, which ends with 1 when it
# cannot be written.
for a in "$@"; do case "$a" in -h|--help) arguments_usage=$(usage); arguments_aide "$a" ;; esac; done
while [ $# -gt 0 ]; do
	case "$1" in
		--vst3|--name|--out|--drag|--click|--key|--param|--timeout|--screen|--display|--reuse) arguments_valeur "$1" $# ;;
	esac
	case "$1" in
		--vst3) SPEC=$2; shift ;;
		--name) NAME=$2; shift ;;
		--out) [ -n "$2" ] || arguments_refuse "output folder" "$2" "a folder name"
			OUT=$2; shift ;;
		--drag) [[ $2 =~ ^-?[0-9]+,-?[0-9]+,-?[0-9]+$ ]] || arguments_refuse "drag" "$2" "X,Y,DY, whole numbers of pixels"
			ACTIONS+=("drag $2"); shift ;;
		--click) [[ $2 =~ ^-?[0-9]+,-?[0-9]+$ ]] || arguments_refuse "click" "$2" "X,Y, whole numbers of pixels"
			ACTIONS+=("click $2"); shift ;;
		--key) [ -n "$2" ] || arguments_refuse "keys" "$2" "xdotool key names, such as \"Up Up Return\""
			ACTIONS+=("key $2"); shift ;;
		--param) [ -n "$2" ] || arguments_refuse "parameter name" "$2" "a parameter's name"
			PARAMS+=("$2"); shift ;;
		--timeout) arguments_entier "$2" 1 3600 || arguments_refuse "timeout" "$2" "a whole number of seconds, 1 to 3600"
			TIMEOUT=$2; shift ;;
		--screen) # arguments_entier matches a pattern of its own: BASH_REMATCH is read first
			[[ $2 =~ ^([0-9]{1,5})x([0-9]{1,5})$ ]] && sw=${BASH_REMATCH[1]} sh=${BASH_REMATCH[2]} &&
			arguments_entier "$sw" 320 16384 && arguments_entier "$sh" 200 16384 ||
			arguments_refuse "screen size" "$2" "WxH in pixels, W 320 to 16384, H 200 to 16384"
			SCREEN=$2; shift ;;
		--display) arguments_entier "${2#:}" 1 65535 || arguments_refuse "display" "$2" "an X display number, 1 to 65535"
			DNUM=${2#:}; shift ;;
		--keep) KEEP=1 ;;
		--live) LIVE=1 ;;
		--wm) WM=1 ;;
		--reuse) [ -d "$2" ] && arguments_absolu REUSE "$2" ||
			arguments_refuse "session folder" "$2" "the work folder of an earlier --keep run"
			shift ;;
		-[a-zA-Z-]*) arguments_inconnue "$1" ;;
		*) arguments_en_trop "$1" ;;
	esac
	shift
done
[ -n "$SPEC" ] || arguments_manque "--vst3 BUNDLE"
if [[ $SPEC == */* || ${SPEC%%#*} == *.vst3 ]] && [ ! -e "${SPEC%%#*}" ]; then
	arguments_refuse "bundle" "$SPEC" "a .vst3 bundle (no such file), or a name or UID Ardour can find"
fi

MISSING=
for t in ardour ardour7-lua sox jackd jack_wait Xvfb xdpyinfo xdotool xwd xwininfo xprop convert compare setsid timeout; do
	command -v "$t" > /dev/null || MISSING="$MISSING $t"
done
convert -version 2>/dev/null | grep -q ImageMagick || MISSING="$MISSING convert(ImageMagick)"
[ -x "$RIG" ] || MISSING="$MISSING render.sh"
[ "$WM" = 0 ] || command -v openbox > /dev/null || MISSING="$MISSING openbox"
if [ -n "$MISSING" ]; then
	signaux_dit "open-editor.sh: missing:$MISSING"
	signaux_dit "  apt-get install ardour sox jackd2 xvfb xdotool x11-apps x11-utils imagemagick$([ "$WM" = 0 ] || echo ' openbox')"
	exit 2
fi

mkdir -p "$OUT" || exit 2
arguments_absolu OUT "$OUT" || arguments_refuse "output folder" "$OUT" "a folder it can enter"
rm -f "$OUT"/screen-*.png "$OUT"/editor-*.png "$OUT"/params-*.txt "$OUT"/*.log "$OUT"/session-*.ardour
if [ -n "$REUSE" ]; then W=$REUSE; else W=$(mktemp -d -t open-editor.XXXXXX) || exit 2; fi
trap 'cleanup; signaux_fin' EXIT

ok () { PASS=$((PASS + 1)); echo "ok - $*"; }
fail () { FAILED=$((FAILED + 1)); echo "FAIL - $*"; }
skip () { SKIPPED=$((SKIPPED + 1)); echo "skip - $*"; }
say () { echo "  $*"; }

finish () {
	cleanup
	echo "# run took $(( $(date +%s) - T0 )) s; output in $OUT"
	echo "$PASS passed, $FAILED failed$([ $SKIPPED -gt 0 ] && echo ", $SKIPPED skipped")"
	[ $FAILED = 0 ]; exit $?
}
# timeout --foreground: a terminal's Ctrl-C reaches the program too
xdo () { timeout --foreground 10 xdotool "$@"; }
grab () { xwd -root -silent | convert xwd:- "png:$1"; } # whole screen as PNG
re_escape () { printf '%s' "$1" | sed 's/[][\.*^$+?(){}|/]/\\&/g'; }
unescape () { sed 's/&quot;/"/g; s/&apos;/'"'"'/g; s/&lt;/</g; s/&gt;/>/g; s/&amp;/\&/g'; }
xml_escape () { printf '%s' "$1" | sed 's/&/\&amp;/g; s/</\&lt;/g; s/>/\&gt;/g; s/"/\&quot;/g'; }
params_of () { # SESSION PROCESSOR-ID -> "name<TAB>value" of the plug-in's Controllables
	awk -v pid="$2" '
		index($0, "<Processor id=\"" pid "\"") { inp = 1; next }
		inp && /<\/Processor>/ { exit }
		inp && /<Controllable / {
			n = v = ""
			if (match($0, / name="[^"]*"/)) n = substr($0, RSTART + 7, RLENGTH - 8)
			if (match($0, / value="[^"]*"/)) v = substr($0, RSTART + 8, RLENGTH - 9)
			print n "\t" v
		}' "$1" | unescape
}
log_tail () { [ -f "$1" ] && tail -n "${2:-8}" "$1" | sed 's/^/  | /'; }

# ---------------------------------------------------------------------------
# 1. a session with the plug-in on an instrument track, built by the rig
# ---------------------------------------------------------------------------
VST3DIR=
if [ -e "${SPEC%%#*}" ]; then
	B=$(realpath "${SPEC%%#*}")
	while [ "$B" != / ] && [[ $B != *.vst3 || -f $B ]]; do B=$(dirname "$B"); done
	[[ $B == *.vst3 ]] && VST3DIR=$(dirname "$B")
fi
if [ -n "$REUSE" ]; then RRC=0; echo "  instantiated=yes (reused session)" > "$OUT/rig.log"; else
# In the background, waited for: a signal is acted on at once. env gives the
# rig the SIGINT that bash ignores for a background program: a terminal's
# Ctrl-C stops it as it stops this script.
env --default-signal=INT "$RIG" --vst3 "$SPEC" --workdir "$W/rig" --keep -o "$W/rig/render.wav" --notes "0:1:C4" \
	--tail 0 --timeout 120 > "$OUT/rig.log" 2>&1 &
RPID=$!
wait "$RPID"
RRC=$?
RPID=''
fi
S=$W/rig/session/rig.ardour
# the rig exits 6 for an effect (silent render), which is fine here: only the session is used
if ! { [ $RRC = 0 ] || [ $RRC = 6 ]; } || [ ! -f "$S" ] || ! grep -q '^  instantiated=yes' "$OUT/rig.log"; then
	fail "the rig could not build a session with '$SPEC' (exit $RRC; see rig.log)"
	grep -E 'RESULT|ERROR|plugin_found|instantiated' "$OUT/rig.log" | head -5 | sed 's/^/  | /'
	finish
fi

# the plug-in's processor and its route in the session XML
read -r RID PID_ PNAME_X < <(awk -v want="$(xml_escape "$NAME")" '
	/<Route / && match($0, / id="[0-9]+"/) { rid = substr($0, RSTART + 5, RLENGTH - 6) }
	/<Processor / && / type="vst3"/ {
		match($0, / id="[0-9]+"/); pid = substr($0, RSTART + 5, RLENGTH - 6)
		match($0, / name="[^"]*"/); nm = substr($0, RSTART + 7, RLENGTH - 8)
		if (want == "" || nm == want) { print rid, pid, nm; exit }
	}' "$S")
if [ -z "${PID_:-}" ]; then
	# shellcheck disable=SC2016
	fail "no VST 3 plug-in${NAME:+ named '$NAME'} in the session; it has: $(grep -o '<Processor [^>]*type="vst3"' "$S" | grep -o ' name="[^"]*"' | sed 's/ name="\(.*\)"/\1/' | unescape | paste -sd, -)"
	finish
fi
PNAME=$(printf '%s' "$PNAME_X" | unescape)
ROUTE=$(grep -o "<Route version=\"[0-9]*\" id=\"$RID\" name=\"[^\"]*\"" "$S" | sed 's/.* name="//; s/"$//' | unescape)
ok "session built with '$PNAME' on track '$ROUTE' (route $RID, processor $PID_; rig exit $RRC$([ $RRC = 6 ] && echo ': its render is silent, as for an effect'))"
params_of "$S" "$PID_" > "$OUT/params-before.txt"

# ask Ardour to reopen the plug-in's own editor window when the session loads:
# a window-proxy state <Window name="P-<route>-<processor>" visible="1" custom-ui="1"/> in <Extra><UI>
WIN="      <Window name=\"P-$RID-$PID_\" visible=\"1\" x-off=\"40\" y-off=\"60\" x-size=\"-1\" y-size=\"-1\" custom-ui=\"1\"/>"
awk -v win="$WIN" -v wname="name=\"P-$RID-$PID_\"" '
	index($0, "<Window " wname) { next }
	/^    <UI[ >]/ && !done { print; print win; done = 1; next }
	/^  <Extra>$/ && !done { print; print "    <UI>"; print win; print "    </UI>"; done = 1; next }
	/^<\/Session>/ && !done { print "  <Extra>"; print "    <UI>"; print win; print "    </UI>"; print "  </Extra>"; done = 1 }
	{ print }' "$S" > "$S.new" && mv "$S.new" "$S"

# Ardour's own settings: no first-run wizard (the .a7 marker), no plug-in scan at
# start, the plug-ins' own editors, and a JACK engine state that starts by itself
C=$W/rig/config/ardour7
mkdir -p "$C" && touch "$C/.a7"
cat > "$C/config" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="try-autostart-engine" value="1"/>
    <Option name="use-plugin-own-gui" value="1"/>
    <Option name="discover-plugins-on-start" value="0"/>
    <Option name="periodic-safety-backups" value="0"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="JACK" driver="" device="" input-device="" output-device="" sample-rate="0" buffer-size="1024" n-periods="0" input-latency="0" output-latency="0" lm-input="" lm-output="" active="1" use-buffered-io="0" midi-option="" lru="1">
          <MIDIDevices/>
        </State>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
EOF

# ---------------------------------------------------------------------------
# 2. X server (the first free display from --display on), JACK (dummy driver), Ardour
# ---------------------------------------------------------------------------
for n in $(seq "$DNUM" $((DNUM + 40))); do
	Xvfb ":$n" -screen 0 "${SCREEN}x24" -noreset -nolisten tcp > "$W/xvfb.log" 2>&1 &
	XPID=$!
	for _ in $(seq 1 50); do
		kill -0 "$XPID" 2>/dev/null || break
		xdpyinfo -display ":$n" > /dev/null 2>&1 && break
		sleep 0.1
	done
	sleep 0.3
	if kill -0 "$XPID" 2>/dev/null && xdpyinfo -display ":$n" > /dev/null 2>&1; then export DISPLAY=:$n; break; fi
	stop_pid "$XPID"; XPID=
done
[ -n "$XPID" ] || { fail "no X server could be started on displays :$DNUM to :$((DNUM + 40))"; log_tail "$W/xvfb.log"; finish; }
xdo mousemove $((${SCREEN%x*} - 1)) $((${SCREEN#*x} - 1)) # the pointer waits in a corner (no tooltips)
if [ "$WM" = 1 ]; then
	# openbox with its default settings, its own files in the work directory;
	# ready once it names its check window on the root
	XDG_CONFIG_HOME=$W/wm/config XDG_CACHE_HOME=$W/wm/cache XDG_DATA_HOME=$W/wm/data \
		openbox --sm-disable > "$W/openbox.log" 2>&1 < /dev/null &
	WPID=$!
	for _ in $(seq 1 50); do
		xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
		kill -0 "$WPID" 2>/dev/null || break
		sleep 0.1
	done
	xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
		{ fail "the window manager (openbox) did not start on $DISPLAY"; log_tail "$W/openbox.log"; finish; }
fi

JNAME=open-editor-$$
RATE=$(grep -o '<Session [^>]*sample-rate="[0-9]*"' "$S" | grep -o '[0-9]*"$' | tr -d '"')
JACK_NO_START_SERVER=1 jackd -n "$JNAME" --no-realtime -d dummy -r "${RATE:-48000}" -p 1024 \
	> "$W/jackd.log" 2>&1 < /dev/null &
JPID=$!
if ! timeout --foreground 15 jack_wait -s "$JNAME" -w -t 10 > /dev/null 2>&1 || ! kill -0 "$JPID" 2>/dev/null; then
	fail "JACK (dummy driver) did not start"; log_tail "$W/jackd.log"; finish
fi

TA=$(date +%s)
( cd "$W" || exit 1
  export XDG_CONFIG_HOME=$W/rig/config XDG_CACHE_HOME=$W/rig/cache XDG_DATA_HOME=$W/rig/data \
	JACK_DEFAULT_SERVER=$JNAME JACK_NO_START_SERVER=1 ARDOUR_TRY_AUTOSTART_ENGINE=1 LC_ALL=C LANG=C
  [ -n "$VST3DIR" ] && export VST3_PATH=$VST3DIR
  # No AVX-512 mixing: it writes past Ardour's buffers (ardour-fpu.sh).
  ardour_fpu_export
  # the run's mark: what Ardour leaves in its session carries it (cleanup)
  export "$MARQUE"
  exec setsid ardour "$S" ) > "$W/ardour.log" 2>&1 < /dev/null &
APID=$! ASID=$!
if signaux_pris "$APID" $$; then ACHEF=$signaux_id; fi
ok "X server $DISPLAY (${SCREEN})$([ "$WM" = 0 ] || echo ' with openbox'), JACK server '$JNAME' (dummy driver) and Ardour (pid $APID) started"

ardour_died () { # report an Ardour that exited while we waited
	kill -0 "$APID" 2>/dev/null && return 1
	wait "$APID"; local rc=$?; APID=
	fail "Ardour exited while $1 (exit status $rc$([ $rc -gt 128 ] && echo ", signal $(kill -l $((rc - 128)))"))"
	log_tail "$W/ardour.log"
	return 0
}
windows () { xdo search --onlyvisible --name . 2>/dev/null | while read -r w; do echo "$(printf '0x%x' "$w") '$(xdo getwindowname "$w")'"; done; }
# Ardour's virtual keyboard port gets its pretty name from here, as soon as
# the port is there: Ardour then finds it named and does not name it itself,
# a request that JACK's client library can mix with the timebase request
# Ardour makes at the same moment, which jackd reads as garbage before it
# drops Ardour (README-editor.md, pitfall 11). Tried every 0.1 s until done.
CLAVIER=0
command -v jack_property > /dev/null || CLAVIER=1
nomme_clavier () {
	[ "$CLAVIER" = 1 ] && return 0
	JACK_DEFAULT_SERVER=$JNAME JACK_NO_START_SERVER=1 timeout --foreground 5 jack_property -s --port \
		ardour:x-virtual-keyboard http://jackaudio.org/metadata/pretty-name "Virtual Keyboard" > /dev/null 2>&1 &&
		CLAVIER=1
	return 0
}
DEADLINE=$(( TA + TIMEOUT ))
MAIN='' PW=''
while [ "$(date +%s)" -lt "$DEADLINE" ]; do
	ardour_died "loading the session" && finish
	nomme_clavier
	[ -z "$MAIN" ] && MAIN=$(xdo search --onlyvisible --name ' - Ardour$' 2>/dev/null | head -1)
	[ -n "$MAIN" ] && PW=$(xdo search --onlyvisible --name "^$(re_escape "$ROUTE"): $(re_escape "$PNAME")( |$)" 2>/dev/null | head -1)
	[ -n "$PW" ] && break
	if [ "$CLAVIER" = 1 ]; then sleep 0.5; else sleep 0.1; fi
done
if [ -z "$MAIN" ]; then
	grab "$OUT/screen-timeout.png"
	fail "Ardour's main window did not appear within $TIMEOUT s (screen-timeout.png; windows: $(windows | tr '\n' ' '))"
	log_tail "$W/ardour.log"; finish
fi
if [ -z "$PW" ]; then
	grab "$OUT/screen-open.png"
	fail "Ardour opened no window for '$PNAME' within $TIMEOUT s (screen-open.png; windows: $(windows | tr '\n' ' '))"
else
	ok "Ardour mapped the plug-in window '$(xdo getwindowname "$PW")' $(( $(date +%s) - TA )) s after start"
fi

# ---------------------------------------------------------------------------
# 3. the plug-in's own window: the outermost window inside Ardour's plug-in window
#    that belongs to another X client (Ardour's windows share one client's id range;
#    Xvfb's resource-id mask is 0x1fffff). Ardour's GtkSocket holds it.
# ---------------------------------------------------------------------------
own_child () { # TOPLEVEL -> id of the first window of another client in its tree
	local top=$1 id
	for id in $(xwininfo -tree -id "$top" 2>/dev/null | awk '$1 ~ /^0x[0-9a-f]+$/ {print $1}'); do
		if [ $(( id & ~0x1fffff )) -ne $(( top & ~0x1fffff )) ]; then echo "$id"; return; fi
	done
}
geom () { xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} /Map State:/{m=$3} END{print x, y, w, h, m}'; }
VIEW='' EX='' EY='' EW='' EH='' MAP=''
if [ -n "$PW" ]; then
	for _ in $(seq 1 20); do # the editor comes with the window: wait at most 10 s more
		ardour_died "opening the plug-in window" && finish
		VIEW=$(own_child "$PW")
		if [ -n "$VIEW" ]; then
			read -r EX EY EW EH MAP < <(geom "$VIEW")
			[ "$MAP" = IsViewable ] && [ "${EW:-0}" -gt 1 ] && [ "${EH:-0}" -gt 1 ] && break
		fi
		sleep 0.5
	done
	if [ -n "$VIEW" ] && [ "$MAP" = IsViewable ]; then
		XE=$(xprop -id "$VIEW" _XEMBED_INFO 2>/dev/null | grep -o '= .*' | sed 's/= //')
		ok "editor window $VIEW of the plug-in: ${EW}x${EH} at +${EX}+${EY} on the screen, inside Ardour's socket (_XEMBED_INFO: ${XE:-not set})"
	else
		grab "$OUT/screen-open.png"
		fail "no editor: Ardour's window for '$PNAME' holds no window of the plug-in after 10 s (createView gave no view, or attached () failed; see screen-open.png)"
		say "Ardour's plug-in window $(printf '0x%x' "$PW"): $(xwininfo -id "$PW" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'), tree:"
		xwininfo -tree -id "$PW" | awk '$1 ~ /^0x/' | head -8 | sed 's/^ */  | /'
		VIEW=
	fi
fi

# the screen and the editor, once the editor's picture is still (at most 6 s)
shoot () { # NAME -> screen-NAME.png, editor-NAME.png
	local prev='' cur
	for _ in $(seq 1 12); do
		grab "$W/screen.png"
		convert "$W/screen.png" -crop "${EW}x${EH}+${EX}+${EY}" +repage "png:$W/editor.png"
		cur=$(convert "$W/editor.png" rgb:- | md5sum)
		[ "$cur" = "$prev" ] && break
		prev=$cur; sleep 0.5
	done
	mv "$W/screen.png" "$OUT/screen-$1.png"; mv "$W/editor.png" "$OUT/editor-$1.png"
}
if [ -n "$VIEW" ]; then
	sleep 1
	shoot open
	NC=$(convert "$OUT/editor-open.png" -format %k info:)
	if [ "${NC:-1}" -gt 1 ]; then ok "the editor drew $NC colours (screen-open.png, editor-open.png)"
	else fail "the editor area is one flat colour: nothing drawn (editor-open.png)"; fi
fi

# --live: keep Ardour running; the state for outside commands (drive.sh) goes to OUT/state.env
if [ "$LIVE" = 1 ]; then
	cat > "$OUT/state.env" <<EOS
export DISPLAY=$DISPLAY
MAIN=$MAIN
PW=$PW
VIEW=$VIEW
EX=$EX EY=$EY EW=$EW EH=$EH
APID=$APID
S=$S
PID_=$PID_
W=$W
JNAME=$JNAME
EOS
	echo "# live: state in $OUT/state.env; waiting for $OUT/QUIT"
	while [ ! -e "$OUT/QUIT" ]; do ardour_died "live" && finish; sleep 1; done
	rm -f "$OUT/QUIT"
fi

# ---------------------------------------------------------------------------
# 4. saving: Ctrl+S in Ardour's main window; the values are read from the file
# ---------------------------------------------------------------------------
main_key () { # KEYS to Ardour's main window (explicit focus: there is no window manager)
	xdo windowfocus "$MAIN"; sleep 0.3
	xdo key "$@"
}
save () { # WHEN -> ok/FAIL; the plug-in's values go to params-WHEN.txt
	local before
	before=$(stat -c '%i %.9Y' "$S")
	main_key ctrl+s
	for _ in $(seq 1 40); do
		if [ "$(stat -c '%i %.9Y' "$S" 2>/dev/null)" != "$before" ] && tail -n 1 "$S" | grep -q '^</Session>'; then
			params_of "$S" "$PID_" > "$OUT/params-$1.txt"
			cp "$S" "$OUT/session-$1.ardour"
			ok "Ctrl+S saved the session ($1: $(wc -l < "$OUT/params-$1.txt") values of '$PNAME' in params-$1.txt)"
			return 0
		fi
		ardour_died "saving" && finish
		sleep 0.5
	done
	grab "$OUT/screen-save.png"
	fail "the session file did not change within 20 s of Ctrl+S (screen-save.png)"
	return 1
}
value () { awk -F'\t' -v n="$1" '$1 == n { print $2; f = 1; exit } END { exit !f }' "$2"; }

# ---------------------------------------------------------------------------
# 5. input: drag, click, keys (coordinates inside the editor window), between
#    a save right after opening and the final save
# ---------------------------------------------------------------------------
BASE=
if [ ${#ACTIONS[@]} -gt 0 ] && [ -z "$VIEW" ]; then
	skip "input (${ACTIONS[*]}): no editor"
elif [ ${#ACTIONS[@]} -gt 0 ]; then
	save opened && BASE=$OUT/params-opened.txt
	for a in "${ACTIONS[@]}"; do
		kind=${a%% *} arg=${a#* }
		case $kind in
			drag)
				IFS=, read -r ax ay dy <<< "$arg"
				x=$((EX + ax)) y=$((EY + ay)) st=4; [ "$dy" -lt 0 ] && st=-4
				xdo mousemove "$x" "$y"; sleep 0.3
				xdo mousedown 1; sleep 0.2
				for ((d = st; d * st < dy * st; d += st)); do xdo mousemove "$x" $((y + d)); sleep 0.03; done
				xdo mousemove "$x" $((y + dy)); sleep 0.2
				xdo mouseup 1 ;;
			click)
				IFS=, read -r ax ay <<< "$arg"
				xdo mousemove $((EX + ax)) $((EY + ay)); sleep 0.3
				xdo click 1 ;;
			key)
				xdo mousemove $((EX + EW / 2)) $((EY + EH / 2)); sleep 0.2
				xdo windowfocus "$VIEW"; sleep 0.2
				# shellcheck disable=SC2086 # KEYS is a list of key names
				xdo key --delay 80 $arg ;;
		esac
		say "$kind $arg"
		sleep 0.5
		ardour_died "handling the input ($kind $arg)" && finish
	done
	# the pointer leaves the editor (no hover effect in the picture)
	xdo mousemove $((EX + EW + 20)) $((EY + EH + 40)); sleep 0.5
	shoot after
	DIFF=$(compare -metric AE "$OUT/editor-open.png" "$OUT/editor-after.png" null: 2>&1 | awk '{printf "%d", $1}')
	if [ "${DIFF:-0}" -gt 0 ]; then ok "the editor changed after the input: $DIFF pixels differ (screen-after.png, editor-after.png)"
	else fail "the editor looks the same after the input (editor-after.png)"; fi
fi

# ---------------------------------------------------------------------------
# 6. the saved values, then quit (Ctrl+Q)
# ---------------------------------------------------------------------------
if save final; then
	F=$OUT/params-final.txt
	if [ -n "$BASE" ]; then
		CHANGED=$(awk -F'\t' 'NR == FNR { b[$1] = $2; next } ($1 in b) && b[$1] != $2 { print $1 ": " b[$1] " -> " $2 }' "$BASE" "$F")
		[ -n "$CHANGED" ] && printf '%s\n' "$CHANGED" | head -20 | sed 's/^/  changed by the input: /'
	fi
	for p in "${PARAMS[@]+"${PARAMS[@]}"}"; do
		if ! v=$(value "$p" "$F"); then
			fail "'$PNAME' has no parameter named '$p' (names in params-final.txt)"
		elif [ -n "$BASE" ]; then
			v0=$(value "$p" "$BASE")
			if [ "$v" != "$v0" ]; then ok "saved $p changed with the input: $v0 -> $v"
			else fail "saved $p is still $v after the input"; fi
		else
			ok "saved $p = $v"
		fi
	done
	if [ ${#PARAMS[@]} = 0 ] && [ -n "$BASE" ]; then
		if [ -n "$CHANGED" ]; then ok "the input changed $(printf '%s\n' "$CHANGED" | wc -l) saved value(s)"
		else fail "no saved parameter value changed with the input"; fi
	fi
fi

main_key ctrl+q
TQ=$(date +%s) RC=''
for _ in $(seq 1 60); do
	if ! kill -0 "$APID" 2>/dev/null; then wait "$APID"; RC=$?; APID=''; break; fi
	sleep 0.5
done
if [ -z "$RC" ]; then
	grab "$OUT/screen-quit.png"
	fail "Ardour did not quit within 30 s of Ctrl+Q (screen-quit.png; windows: $(windows | tr '\n' ' '))"
elif [ "$RC" = 0 ]; then
	ok "Ctrl+Q: Ardour quit after $(( $(date +%s) - TQ )) s with exit status 0 (no crash)"
else
	fail "Ardour ended with exit status $RC$([ "$RC" -gt 128 ] && echo " (signal $(kill -l $((RC - 128))))") after Ctrl+Q"
	log_tail "$W/ardour.log"
fi
finish
