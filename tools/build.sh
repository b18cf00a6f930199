#!/usr/bin/env bash
# Main job: set up the machine and build everything (libraries, tools, benchmarks).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$(nproc)"
