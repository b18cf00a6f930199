#!/usr/bin/env bash
# Real-DAW check: plays notes through a VST 3 bundle in a headless Ardour
# session with the shared ardour-rig, which prints "RESULT: PASS" when Ardour
# found the module, instantiated it, instantiated it again from the saved
# session and rendered sound (exit code 0; see the rig's README for the others).
#
#   bash tools/daw_check.sh BUNDLE.vst3 [render.sh options...]
#
# Installs Ardour and sox when missing (tools/setup.sh --daw). The rig is looked
# for in ../shared/tools/ardour-rig beside the repository (or the worktrees'
# folder), or where TOLV_ARDOUR_RIG points. The WAV goes to build/daw-check.wav.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ]; then
  echo "usage: bash tools/daw_check.sh BUNDLE.vst3 [render.sh options...]" >&2
  exit 9
fi
bundle=$(realpath "$1")  # the rig matches Ardour's plug-in list by absolute path
shift
[ -f "$bundle/Contents/x86_64-linux/$(basename "$bundle" .vst3).so" ] || {
  echo "daw_check: $bundle is not a built VST 3 bundle" >&2
  exit 9
}
rig=${TOLV_ARDOUR_RIG:-}
for candidat in ../shared/tools/ardour-rig/render.sh ../../shared/tools/ardour-rig/render.sh; do
  [ -n "$rig" ] || { [ -x "$candidat" ] && rig=$candidat; }
done
[ -n "$rig" ] || { echo "daw_check: ardour-rig not found (set TOLV_ARDOUR_RIG)" >&2; exit 9; }
bash tools/setup.sh --daw
mkdir -p build
exec "$rig" --vst3 "$bundle" -o "$PWD/build/daw-check.wav" "$@"
