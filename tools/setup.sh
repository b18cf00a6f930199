#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and test the project.
# Checks first, so a machine that has everything loses no time.
# With --daw also what the real-DAW checks need (Ardour and sox for tools/daw_check.sh;
# JACK, xdotool, the X tools and ImageMagick for the editor in Ardour's GUI, tools/daw_gui_check.sh).
set -euo pipefail
arguments_outil=setup arguments_usage="usage: bash tools/setup.sh [--daw]"
. "$(dirname "$0")/lib/arguments.sh"
arguments_aide "$@"
case "${1:-}" in
  ""|--daw) ;;
  -[a-zA-Z-]*) arguments_inconnue "$1";;
  *) arguments_en_trop "$1";;
esac
(($# <= 1)) || arguments_en_trop "$2"
paquets=(cmake g++ make libgtest-dev libbenchmark-dev ccache pkg-config locales juce-modules-source-data
  clang-format clang libclang-rt-14-dev libcairo2-dev libxcb1-dev libxcb-xtest0-dev libfontconfig-dev fonts-dejavu-core fonts-dejavu-extra xvfb)
if [ "${1:-}" = "--daw" ]; then
  paquets+=(ardour sox jackd2 xdotool x11-apps x11-utils imagemagick)
fi
manquants=()
for p in "${paquets[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || manquants+=("$p")
done
if ((${#manquants[@]})); then
  echo "setup: installing ${manquants[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${manquants[@]}" >/dev/null
fi
