# shellcheck shell=bash disable=SC2154
# The command-line conventions of the scripts, as the C++ tools keep them
# (tools/LigneCommande.h): --help (or -h) prints the usage on standard output
# and ends with 0 (1 when it cannot be written); an unknown option, a missing
# or extra argument or a bad value is named on standard error and ends with 2,
# before the script installs, builds or writes anything:
#   <name>: bad <what> '<value>': expected <range>
# Sourced after setting `arguments_outil` (the name the messages start with) and
# `arguments_usage` (the usage text, "usage: ..."):
#   arguments_aide "$@"                       --help or -h anywhere: the usage, end with 0
#   arguments_inconnue OPTION                 an unknown option
#   arguments_en_trop ARGUMENT                an argument too many
#   arguments_manque WHAT                     a missing argument
#   arguments_valeur OPTION COUNT             ends when COUNT (of "$@" at the option) leaves it no value
#   arguments_refuse WHAT VALUE EXPECTED      a bad value
#   arguments_entier VALUE MIN MAX            true for a whole number within MIN..MAX
#   arguments_nombre VALUE MIN MAX            true for a decimal number within MIN..MAX
#   arguments_absolu VAR FOLDER               sets VAR to FOLDER's absolute path; fails, VAR
#                                             unchanged, when FOLDER cannot be entered
# Each script first finds its folder and loads its libraries, with the same
# few lines (no library can do it for it): started through a link (one in a
# folder on PATH, a chain of links, relative ones), its folder is the one of
# the file the links lead to, read by readlink, which runs for a link only (a
# signal that comes meanwhile ends the script with no line, as one that comes
# before its traps: tools/lib/signaux.sh). Anything at a library's path that
# is not a file it can read (none, a folder, a FIFO) ends it at once, before
# it starts or writes anything, with one line on standard error, "<name>:
# cannot read its library <path>", and code 1, or the code the script has for
# a missing tool (render.sh 9, open-editor.sh 2).
# A file meant to be sourced by the user's shell (tools/daw/drive.sh) prints
# with arguments_dit and returns instead of ending the shell. The messages go
# to standard error, or to the one the script was given when it sent its own
# elsewhere (tools/lib/signaux.sh, fd $signaux_fd).

arguments_dit() { printf '%s: %s\n' "$arguments_outil" "$1" >&"${signaux_fd:-2}"; }

arguments_aide() {
  local a erreur
  for a in "$@"; do
    case "$a" in
      -h | --help)
        # A usage that could not be written is a failure, as for the tools:
        # printf's own complaint ends with the reason.
        { erreur=$(printf '%s\n' "$arguments_usage" 2>&1 >&3); } 3>&1 && exit 0
        arguments_dit "cannot write standard output: ${erreur##*: }"
        exit 1
        ;;
    esac
  done
}

arguments_syntaxe() {
  arguments_dit "$1"
  printf '%s\n' "$arguments_usage" >&"${signaux_fd:-2}"
  exit 2
}

arguments_inconnue() { arguments_syntaxe "unknown option '$1'"; }
arguments_en_trop() { arguments_syntaxe "unexpected argument '$1'"; }
arguments_manque() { arguments_syntaxe "$1 is missing"; }
arguments_valeur() { [ "$2" -ge 2 ] || arguments_syntaxe "option '$1' needs a value"; }

arguments_refuse() {
  arguments_dit "bad $1 '$2': expected $3"
  exit 2
}

arguments_entier() {
  [[ $1 =~ ^[+-]?[0-9]{1,15}$ ]] || return 1
  local v=$((10#${1#[+-]}))
  [ "${1:0:1}" = - ] && v=$((-v))
  ((v >= $2 && v <= $3))
}

# The path is kept whole: a command's output loses the newlines it ends
# with, which may end the name of a folder (a dot after them keeps them).
arguments_absolu() {
  local chemin
  chemin=$(cd -- "$2" >/dev/null 2>&1 && pwd && echo .) || return 1
  chemin=${chemin%?}
  printf -v "$1" '%s' "${chemin%$'\n'}"
}

arguments_nombre() {
  [[ $1 =~ ^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)$ ]] || return 1
  awk -v v="$1" -v a="$2" -v b="$3" 'BEGIN { exit !(v + 0 >= a + 0 && v + 0 <= b + 0) }'
}
