# shellcheck shell=bash
# Ctrl-C (SIGINT) and SIGTERM in the tools' scripts, at whatever instant they
# come: the script's handler runs, and the standard error the script was given
# holds the script's own lines only. Sourced, then:
#   signaux_surveille "$@"   first of all, `arguments_outil` set: the script runs
#                            again, whole, as a child of this bash, which waits
#                            for it (see below) and ends as it ends.
#   signaux_pieges HANDLER   SIGINT runs "HANDLER INT", SIGTERM "HANDLER TERM";
#                            HANDLER ends the script: it never returns.
#   signaux_ignore           the handler's first line: no signal runs it again,
#                            and bash's own messages go nowhere from there on
#                            (signaux_dit writes where standard error was).
#   signaux_descendants PID  PID's descendants, one a line, each as PID:START
#                            (see below): taken before PID is stopped, they
#                            name the processes it may leave (a child it did
#                            not wait for).
#   signaux_marques VAR=VAL  the processes whose environment holds VAR=VAL, one
#                            a line, as PID:START: a mark the script gives a
#                            step's program names what it started, even once
#                            the program is gone (its children orphaned).
#   signaux_jeton            this run's own name, for such a mark: its id, its
#                            START and a random number. A bare id names no run
#                            alone: a script in a PID namespace nested in this
#                            one may have the same id there, and its processes
#                            are seen here.
#   signaux_session SID PID:START VAR=VAL  the processes of session SID but its
#                            leader, one a line, as PID:START: all of them while
#                            the leader is PID:START, the program the script
#                            started in it; once the leader is gone, those that
#                            carry the mark VAR=VAL alone. Once the session's
#                            last process ended, its id may go to a process of
#                            someone else's that makes a session of its own:
#                            its processes carry no mark of the script's.
#   signaux_stat PID         sets signaux_champs to the fields of
#                            /proc/PID/stat from the third on (0 the state,
#                            1 the parent, 3 the session, 19 START); fails
#                            when there is no such process.
#   signaux_pris PID [PARENT]  sets signaux_id to PID:START, the process that
#                            has the id now (whose parent is PARENT, when
#                            given); fails, signaux_id empty, when there is none.
#   signaux_vivant PID[:START]  whether that process is there and runs (a zombie
#                            is gone: it runs no more).
#   signaux_finis PID[:START]...  those of the processes still there get
#                            SIGTERM once (a program that ends on it may take
#                            a moment, a second one could start its handler
#                            anew), and SIGKILL after 3 s; returns once none is
#                            left. A bare PID is taken as the call starts.
#
# A process is named by its id and its START, field 22 of /proc/PID/stat (the
# clock tick it started at): once a process ended, the kernel gives its id to
# a new one, in less than a minute on a busy machine with 32768 ids, and that
# one has another start. An id kept for a while (a descendant taken before a
# wait, a program that lingers 3 s on SIGTERM beside it) is signalled only
# while the process that has it started when the one taken did: never a
# process of someone else's that got the number since.
#   signaux_erreurs NAME     from here on, bash's own messages and what the
#                            programs run without a redirection print on
#                            standard error go to a file of TMPDIR (NAME.XXXXXX,
#                            in $signaux_journal); the standard error the script
#                            was given stays open as fd $signaux_fd. Where
#                            TMPDIR takes no file, standard error stays as it is.
#   signaux_dit TEXT         a line on the standard error the script was given
#                            (arguments_dit writes there too).
#   signaux_fin              at a normal end (the EXIT trap): the file's lines
#                            go to that standard error, and the file goes.
#   signaux_jette            in HANDLER: the file goes, unread.
#
# Why the trap's text has a second line, ")": bash 5.2 (Debian 12) runs a trap
# whose signal came while it could not run it (while it read a command
# substitution's output, or waited for a program in the foreground) when it next
# parses the text of a $(...) or <(...), which it does anew each time it expands
# one, from inside that parse (bash 5.3 runs no trap there). The trap's text is
# then read as the inside of a command substitution: without the ")", bash says
# "trap: line 2: unexpected EOF while looking for matching `)'", the handler
# never runs and the signal is lost. With it, the ")" closes what bash reads
# there and the handler runs; read as usual, the first line runs the handler,
# which never returns, and the ")" is never read.
#
# Why the file: when a program the script waits for in the foreground dies of
# SIGTERM (the group's signal reaches it with the script), bash prints
# "Terminated" on its standard error before it runs the trap.
#
# Why the child: bash 5.2 acts on a SIGINT that comes while it waits for a
# program in the foreground (a command substitution's included) only when that
# program died of it. One that ignores it or catches it and ends normally, or
# one that had already closed its output and ended but was not yet reaped,
# counts as one that handled it: the trap never runs, and the script runs on.
# The wait builtin is interrupted by any trapped signal, always. So the bash
# the user started runs nothing but the wait for its child, the script: it
# passes it SIGTERM as SIGTERM and SIGINT as SIGUSR1, which bash never drops
# (signaux_pieges runs "HANDLER INT" for it), once the program it waits for
# ended. The child keeps the signals as this bash was given them (SIGINT and
# SIGQUIT at their default, not ignored as in a background program) and its
# standard input. A signal in the run's first milliseconds, before
# signaux_surveille or the child set their traps, ends it with no line (this
# bash says it when no child was started yet); so does one that comes while a
# script started through a link reads it with readlink, in a command
# substitution: bash acts on the signal once the substitution ended. And bash
# 5.2 loses the status of a child it reaps while a trap interrupts the wait
# (wait gives -1, in a third of the runs of a child that ends as the trap
# comes): a child that ended then, and one that died of SIGUSR1 before its
# traps, ended of the signal this bash passed on; the wait is interrupted by
# no other signal.

signaux_fd=2 signaux_journal='' signaux_enfant='' signaux_recu=''

# The signal the child is passed for each signal this bash gets.
signaux_transmet() { # INT|TERM
  local enfant=${signaux_enfant:-${!:-}} s=TERM
  [ "$1" = TERM ] || s=USR1
  signaux_recu=${signaux_recu:-$1}
  if [ -n "$enfant" ]; then
    # while not yet waited for: its id is given anew only once it was
    if signaux_pris "$enfant" $$; then kill -s "$s" "$enfant" 2>/dev/null || :; fi
  else # no child yet
    signaux_dit "$arguments_outil: interrupted (SIG$1)"
    trap - INT TERM
    kill -s "$1" $$
    if [ "$1" = TERM ]; then exit 143; else exit 130; fi
  fi
}

signaux_surveille() {
  if [ -n "${SIGNAUX_SURVEILLANT:-}" ] && [ "$SIGNAUX_SURVEILLANT" = "$PPID" ]; then
    unset SIGNAUX_SURVEILLANT # the child: it goes on with the script
    return 0
  fi
  unset SIGNAUX_SURVEILLANT
  local cle valeur ignores=0 defaut=() rc
  # The signals this bash was started with ignored (a background program's
  # SIGINT) stay ignored in the child; the others are given back.
  while read -r cle valeur; do [ "$cle" != SigIgn: ] || ignores=$((16#$valeur)); done </proc/$$/status
  if ((ignores & 2)); then :; else defaut+=(--default-signal=INT); fi
  if ((ignores & 4)); then :; else defaut+=(--default-signal=QUIT); fi
  trap 'signaux_transmet INT' INT
  trap 'signaux_transmet TERM' TERM
  SIGNAUX_SURVEILLANT=$$ env ${defaut[@]+"${defaut[@]}"} "$BASH" "$0" "$@" <&0 &
  signaux_enfant=$!
  # wait -p names the child once it ended; a signal interrupts it unnamed
  # (127: no such child, its status lost).
  while :; do
    rc=0
    unset signaux_fini
    wait -p signaux_fini "$signaux_enfant" || rc=$?
    [ -z "${signaux_fini:-}" ] && [ "$rc" != 127 ] || break
  done
  if [ -n "$signaux_recu" ] && ((rc < 0 || rc > 255 || rc == 127 || rc == 138)); then
    rc=130
    [ "$signaux_recu" = INT ] || rc=143
  elif ((rc < 0 || rc > 255)); then
    rc=1
  fi
  case $rc in
    130) trap - INT; kill -s INT $$ ;;
    143) trap - TERM; kill -s TERM $$ ;;
  esac
  exit "$rc"
}

signaux_pieges() {
  trap "$1 INT"$'\n'")" INT
  trap "$1 TERM"$'\n'")" TERM
  trap "$1 INT"$'\n'")" USR1
}

# A signal that comes twice (the group's, and the one passed on) may wait in
# bash while its trap is made to ignore it: bash then warns "run_pending_traps:
# bad value in trap_list".
signaux_ignore() {
  [ "$signaux_fd" != 2 ] || exec {signaux_fd}>&2
  exec 2>/dev/null
  trap '' INT TERM USR1
}

signaux_descendants() {
  local f p enfants
  for f in /proc/"$1"/task/*/children; do
    enfants=()
    read -r -a enfants 2>/dev/null <"$f" || :
    for p in ${enfants[@]+"${enfants[@]}"}; do
      # still PID's child: not an id given anew since the list was read
      signaux_pris "$p" "$1" || continue
      echo "$signaux_id"
      signaux_descendants "$p"
    done
  done
  return 0 # (one that ended meanwhile is none: under set -e, no failure)
}

signaux_marques() {
  local f p v debut
  for f in $(grep -slzxF -- "$1" /proc/[0-9]*/environ 2>/dev/null); do
    f=${f#/proc/} p=${f%/environ}
    # The mark read again between two looks at the start: the process that
    # carries it, not one that got its id once grep had read it.
    signaux_pris "$p" || continue
    debut=$signaux_id
    while IFS= read -r -d '' v; do
      [ "$v" != "$1" ] || { signaux_pris "$p" && [ "$signaux_id" = "$debut" ] && echo "$debut"; break; }
    done 2>/dev/null </proc/"$p"/environ
  done
  return 0
}

# Whether process PID's environment holds VAR=VAL.
signaux_porte() { # PID VAR=VAL
  local v
  while IFS= read -r -d '' v; do [ "$v" != "$2" ] || return 0; done 2>/dev/null </proc/"$1"/environ
  return 1
}

signaux_session() {
  local f p tous=0
  signaux_pris "$1" && [ "$signaux_id" = "$2" ] && tous=1
  for f in /proc/[0-9]*/stat; do
    p=${f//[^0-9]/}
    signaux_stat "$p" || continue
    [ "${signaux_champs[3]}" = "$1" ] && [ "$p" != "$1" ] || continue
    if ((tous)) || signaux_porte "$p" "$3"; then echo "$p:${signaux_champs[19]}"; fi
  done
  return 0
}

signaux_champs=()
signaux_stat() { # PID
  local l
  read -r l 2>/dev/null </proc/"$1"/stat || return 1
  # From field 3 on (the name, field 2, may hold anything): numbers but the state.
  # shellcheck disable=SC2206
  signaux_champs=(${l##*) })
}

signaux_id=''
signaux_pris() { # PID [PARENT]
  signaux_id=''
  signaux_stat "$1" || return 1
  [ -z "${2:-}" ] || [ "${signaux_champs[1]}" = "$2" ] || return 1
  signaux_id=$1:${signaux_champs[19]}
}

signaux_jeton=$$::${SRANDOM:-$RANDOM$RANDOM}
if signaux_pris $$; then signaux_jeton=$signaux_id:${SRANDOM:-$RANDOM$RANDOM}; fi

signaux_vivant() { # PID[:START]
  signaux_stat "${1%%:*}" || return 1
  [ "${signaux_champs[0]}" != Z ] && { [ "${1#*:}" = "$1" ] || [ "${signaux_champs[19]}" = "${1#*:}" ]; }
}

signaux_finis() {
  local p n pris=() restes signal=TERM
  for p in "$@"; do
    if [ "${p#*:}" != "$p" ]; then pris+=("$p"); elif signaux_pris "$p"; then pris+=("$signaux_id"); fi
  done
  for ((n = 1; n <= 60; n++)); do
    restes=0
    for p in ${pris[@]+"${pris[@]}"}; do
      signaux_vivant "$p" || continue
      restes=1
      # each one looked at just before its signal
      if ((n == 1 || n >= 31)); then kill -s "$signal" "${p%%:*}" 2>/dev/null || :; fi
    done
    ((restes)) || return 0
    ((n == 1 || n >= 31)) && signal=KILL
    sleep 0.1
  done
}

signaux_erreurs() {
  # No file to be had (TMPDIR not writable): standard error stays as it is.
  signaux_journal=$(mktemp -t "$1.XXXXXX" 2>/dev/null) || { signaux_journal=''; return 0; }
  exec {signaux_fd}>&2
  exec 2>>"$signaux_journal"
}

signaux_dit() { printf '%s\n' "$1" >&"$signaux_fd" || :; }

signaux_fin() {
  [ -n "$signaux_journal" ] || return 0
  cat -- "$signaux_journal" >&"$signaux_fd" || :
  signaux_jette
}

signaux_jette() {
  [ -n "$signaux_journal" ] && rm -f -- "$signaux_journal"
  signaux_journal=''
  return 0
}
