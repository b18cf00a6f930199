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
. "$(dirname "$0")/lib/arguments.sh"
arguments_aide "$@"
case "${1:-}" in
  ""|--test|--daw) ;;
  -[a-zA-Z-]*) arguments_inconnue "$1";;
  *) arguments_en_trop "$1";;
esac
(($# <= 1)) || arguments_en_trop "$2"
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
for p in "${paquets[@]}"; do
  [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = "install ok installed" ] || manquants+=("$p")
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
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  "${manquants[@]}" >/dev/null
echo "setup: installed"
