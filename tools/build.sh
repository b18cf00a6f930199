#!/usr/bin/env bash
# Main job: set up the machine, build everything (libraries, the VST 3 module,
# tools, benchmarks), install the module Varnolt.vst3 where hosts look for it
# (~/.vst3/) and render a short demo phrase through the installed module with the
# project's own test host.
set -euo pipefail
case "${1:-}" in
  "") ;;
  -h|--help) echo "usage: bash tools/build.sh"; exit 0;;
  *) echo "build: unknown option '$1' (usage: bash tools/build.sh)" >&2; exit 2;;
esac
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$(nproc)"
cmake --build build/release --target install_Varnolt
installation=$(sed -n 's/^TOLV_VST3_INSTALLATION:PATH=//p' build/release/CMakeCache.txt)
build/release/tools/tolv_hote render "${installation:-$HOME/.vst3}/Varnolt.vst3" -o build/release/demo.wav
