# shellcheck shell=bash disable=SC2154
# The steps of the scripts that build (tools/build.sh, tools/test.sh): each
# step prints a line or a few ("<name>: [2/4] build: ..." with its time), what
# its programs print goes to a log file, and a step that fails shows the
# errors it wrote there. Sourced after tools/lib/arguments.sh (its
# `arguments_outil` starts the messages) and after setting `etapes_journal`
# (the log file):
#   etapes_maintenant             the time, in nanoseconds, for etapes_duree
#   etapes_duree START            the time since START, as "4.2 s" or "3 min 07 s"
#   etapes_taille                 the log's size in bytes: where a step's output starts
#   etapes_fichiers N             "1 file" or "N files"
#   etapes_erreurs STEP FROM      a failed step: the error lines it wrote in the
#                                 log from byte FROM with what follows them (or,
#                                 without any, the last lines it wrote)
#   etapes_compilation LABEL      reads make's output ("[ 42%] Building CXX object
#                                 ..."): a line "LABEL:  40%, 120 files compiled"
#                                 a step of 10 %, or one line that updates itself
#                                 on a terminal and is blanked at the end for the
#                                 step's last line (no carriage returns in a log)

etapes_maintenant() { date +%s%N; }

etapes_duree() {
  local ms=$((($(etapes_maintenant) - $1) / 1000000))
  if ((ms < 60000)); then
    printf '%d.%d s' $((ms / 1000)) $((ms % 1000 / 100))
  else
    printf '%d min %02d s' $((ms / 60000)) $((ms % 60000 / 1000))
  fi
}

etapes_taille() { wc -c <"$etapes_journal"; }

etapes_fichiers() { if (($1 == 1)); then echo "1 file"; else echo "$1 files"; fi; }

# A compiler's errors, make's "Error 2" and the linker's missing symbols (its
# "undefined reference" lines come before the "error" that ends them).
etapes_motif='error|Error|undefined reference'
etapes_erreurs() {
  if tail -c +$(($2 + 1)) "$etapes_journal" | grep -qE "$etapes_motif"; then
    echo "$arguments_outil: $1 failed; the errors in $etapes_journal:" >&2
    tail -c +$(($2 + 1)) "$etapes_journal" | grep -E -A3 "$etapes_motif" | head -n 40 >&2
  else
    echo "$arguments_outil: $1 failed; the end of $etapes_journal:" >&2
    tail -c +$(($2 + 1)) "$etapes_journal" | tail -n 20 >&2
  fi
}

# Parallel jobs print their percentages out of order, so the last of them
# need not be the end.
etapes_compilation() {
  local tty=0  # (a command substitution's standard output is never a terminal)
  [ ! -t 1 ] || tty=1
  awk -v tty="$tty" -v etiquette="$1" '
    /^\[ *[0-9]+%\]/ {
      p = substr($0, 2, index($0, "%") - 2) + 0
      if (p < haut) p = haut
      haut = p
      n += gsub(/Building (C|CXX) object/, "&")
      ligne = sprintf("%s: %3d%%, %d %s compiled", etiquette, p, n, n == 1 ? "file" : "files")
      if (tty) {
        printf "\r%s", ligne; fflush()
      } else if (p >= dernier + 10) {
        print ligne; dernier = p; fflush()
      }
    }
    END { if (tty && ligne != "") printf "\r%" length(ligne) "s\r", "" }'
}
