#!/usr/bin/env bash
# Sets up the machine, builds the release configuration and runs the unit tests.
# With --sanitize: the same tests built with AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
dossier=build/release
options=(-DCMAKE_BUILD_TYPE=Release)
if [ "${1:-}" = "--sanitize" ]; then
  dossier=build/asan
  options=(-DCMAKE_BUILD_TYPE=Debug -DTOLV_SANITIZE=ON -DTOLV_BENCH=OFF)
fi
cmake -S . -B "$dossier" "${options[@]}" >/dev/null
cmake --build "$dossier" -j"$(nproc)"
ctest --test-dir "$dossier" --output-on-failure -j"$(nproc)"
