#!/usr/bin/env bash
# Main job: set up the machine, build everything (libraries, tools, benchmarks)
# and render a short demo phrase with the engine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$(nproc)"
build/release/tools/tolv_render -o build/release/demo.wav
