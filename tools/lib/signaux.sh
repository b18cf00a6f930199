# shellcheck shell=bash
# Ctrl-C (SIGINT) and SIGTERM in the tools' scripts, at whatever instant they
# come: the script's handler runs, and the standard error the script was given
# holds the script's own lines only. Sourced, then:
#   signaux_pieges HANDLER   SIGINT runs "HANDLER INT", SIGTERM "HANDLER TERM";
#                            HANDLER ends the script: it never returns.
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

signaux_fd=2 signaux_journal=''

signaux_pieges() {
  trap "$1 INT"$'\n'")" INT
  trap "$1 TERM"$'\n'")" TERM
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
