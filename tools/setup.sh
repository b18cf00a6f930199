#!/usr/bin/env bash
# Installs the Debian 12 packages a machine lacks, checking first, so that a
# machine that has everything loses no time.
#   bash tools/setup.sh          what building and installing the instrument needs
#                                (tools/build.sh): compiler, CMake, make, pkg-config,
#                                the VST 3 SDK's sources, cairo, xcb, libpng, the fonts
#   bash tools/setup.sh --test   that, and what the tests, the other tools, the
#                                benchmarks, the fuzz harnesses and the format check
#                                need (tools/test.sh, tools/fuzz.sh, tools/format.sh)
#   bash tools/setup.sh --daw    that, and what the real-DAW checks need (Ardour and
#                                sox for tools/daw_check.sh; JACK, xdotool, the X tools
#                                and ImageMagick for tools/daw_gui_check.sh)
# As root it runs apt-get itself, otherwise through sudo. A user who may not
# use sudo gets the apt-get line to run as root, and the script ends with 2.
set -euo pipefail
arguments_outil=setup arguments_usage="usage: bash tools/setup.sh [--test | --daw]"
# Its folder, through the links that lead to this file, and its library
# (tools/lib/arguments.sh).
ici=${BASH_SOURCE[0]}
if [ -L "$ici" ]; then ici=$(readlink -f -- "$ici") || ici=${BASH_SOURCE[0]}; fi
case $ici in */*) outils=${ici%/*} ;; *) outils=. ;; esac
for bibli in "$outils/lib/arguments.sh"; do
  [ -f "$bibli" ] && [ -r "$bibli" ] || { printf '%s: cannot read its library %s\n' "$arguments_outil" "$bibli" >&2; exit 1; }
  . "$bibli"
done
arguments_aide "$@"
case "${1:-}" in
  ""|--test|--daw) ;;
  -[a-zA-Z-]*) arguments_inconnue "$1";;
  *) arguments_en_trop "$1";;
esac
(($# <= 1)) || arguments_en_trop "$2"
# Ctrl-C (SIGINT) or SIGTERM while apt-get runs does not cut it short: dpkg
# stopped midway leaves packages half installed, for `dpkg --configure -a` to
# finish. apt-get runs in the background and is waited for, so that the
# signal is acted on at once: the script says that it waits for apt-get, waits
# until it ended, and ends with 130 or 143, so that nothing it started runs on
# after it (a terminal's Ctrl-C reaches apt-get too, which stops as it does;
# bash starts a background program with SIGINT ignored, until env gives it
# back). apt-get keeps the script's standard input (sudo may ask for a
# password). A stop before apt-get runs, from the script's first steps (one in
# bash's first milliseconds, before the traps, ends it with no line), ends the
# script at once with its line: while it checks which packages are there too.
# Whether apt-get was started is told by lance_apt, not asked of the process:
# one that ended of the same signal (a terminal's Ctrl-C) may be gone before
# the handler runs, and the script is still to say that it was stopped.
# The trap's second line, ")", is tools/lib/signaux.sh's: bash 5.2 may run
# the trap of a signal that came while it read a command substitution's
# output (id's) from inside its parse of the next one.
apt='' lance=''
interrompu() { # INT|TERM; never returns
  trap '' INT TERM
  # (bash may warn of a signal that came twice: see tools/lib/signaux.sh)
  exec 2>/dev/null
  if [ -n "$lance" ]; then
    echo "setup: interrupted (SIG$1): waiting for apt-get to end, as an installation cut short leaves packages half installed"
    wait "${apt:-$!}" || true # (started, its id not yet kept)
  else
    echo "setup: interrupted (SIG$1)"
  fi
  trap - INT TERM
  kill -s "$1" $$
  exit $((128 + $(kill -l "$1")))
}
lance_apt() { # [-q] COMMAND...: with -q, its output goes nowhere
  lance=1
  if [ "$1" = -q ]; then
    shift
    env --default-signal=INT "$@" <&0 >/dev/null &
  else
    env --default-signal=INT "$@" <&0 &
  fi
  apt=$!
  local rc=0
  wait "$apt" || rc=$?
  apt='' lance=''
  return "$rc"
}
trap 'interrompu INT'$'\n'')' INT
trap 'interrompu TERM'$'\n'')' TERM
paquets=(cmake g++ make pkg-config juce-modules-source-data libcairo2-dev libxcb1-dev libpng-dev
  fonts-dejavu-core fonts-dejavu-extra)
if [ -n "${1:-}" ]; then
  # ccache: the build uses it when present; locales: the character maps a test
  # compiles its locale from; openbox: a desktop's window manager, under which
  # tools/daw/open-editor.sh --wm (the GUI check's keys step) runs Ardour.
  paquets+=(libgtest-dev libbenchmark-dev libxcb-xtest0-dev libfontconfig-dev xvfb openbox locales ccache
    clang clang-format libclang-rt-14-dev)
fi
if [ "${1:-}" = "--daw" ]; then
  paquets+=(ardour sox jackd2 xdotool x11-apps x11-utils imagemagick)
fi
manquants=()
# Each answer read through `read`, not a command substitution: bash runs the
# trap of a signal that comes meanwhile at once, not once dpkg-query ended.
for p in "${paquets[@]}"; do
  etat=''
  IFS= read -r -d '' etat < <(dpkg-query -W -f='${Status}' "$p" 2>/dev/null) || :
  [ "$etat" = "install ok installed" ] || manquants+=("$p")
done
((${#manquants[@]})) || exit 0

installe="apt-get install -y --no-install-recommends ${manquants[*]}"
sudo_cmd=()
if [ "$(id -u)" != 0 ]; then
  # sudo without a password, or a member of the sudo group at a terminal (sudo
  # asks for the password); anyone else stops here rather than at sudo's refusal.
  groupes=" $(id -nG) "
  if command -v sudo >/dev/null 2>&1 && { sudo -n true 2>/dev/null || { [ -t 0 ] &&
    [[ $groupes == *" sudo "* || $groupes == *" admin "* || $groupes == *" wheel "* ]]; }; }; then
    sudo_cmd=(sudo)
  else
    echo "setup: missing Debian packages: ${manquants[*]}" >&2
    echo "setup: installing them needs root, and this user cannot use sudo; as root, run" >&2
    echo "    apt-get update && $installe" >&2
    echo "setup: then run this command again" >&2
    exit 2
  fi
fi
echo "setup: installing ${manquants[*]} with apt-get (a few minutes on a fresh machine)"
lance_apt "${sudo_cmd[@]}" apt-get update -qq
lance_apt -q "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  "${manquants[@]}"
echo "setup: installed"
