#!/usr/bin/env bash
# Sets up the machine, builds the release configuration (the instrument, the
# tests, every tool and the benchmarks) and runs the unit tests.
# With --sanitize: the same tests built with AddressSanitizer and UBSan.
# With --tsan: the core's tests of the audio/main-thread hand-over built with
# ThreadSanitizer (not part of CI: it builds the core libraries once more).
set -euo pipefail
arguments_outil=test arguments_usage="usage: bash tools/test.sh [--sanitize | --tsan]"
. "$(dirname "$0")/lib/arguments.sh"
arguments_aide "$@"
case "${1:-}" in
  ""|--sanitize|--tsan) ;;
  -[a-zA-Z-]*) arguments_inconnue "$1";;
  *) arguments_en_trop "$1";;
esac
(($# <= 1)) || arguments_en_trop "$2"
cd "$(dirname "$0")/.."
bash tools/setup.sh
dossier=build/release
options=(-DCMAKE_BUILD_TYPE=Release)
if [ "${1:-}" = "--sanitize" ]; then
  dossier=build/asan
  options=(-DCMAKE_BUILD_TYPE=Debug -DTOLV_SANITIZE=ON -DTOLV_BENCH=OFF)
  # The leak checker ignores what fontconfig keeps for the life of the process
  # (the tests' environment property carries only its first variable).
  export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
elif [ "${1:-}" = "--tsan" ]; then
  cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=Debug -DTOLV_TSAN=ON -DTOLV_BENCH=OFF >/dev/null
  cmake --build build/tsan -j"$(nproc)" --target test_core_runtime
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" build/tsan/tests/test_core_runtime --gtest_filter='Fils.*'
  exit 0
fi
# CI sets TOLV_WERROR=ON: a compiler warning fails the build.
cmake -S . -B "$dossier" "${options[@]}" -DTOLV_WERROR="${TOLV_WERROR:-OFF}" >/dev/null
cmake --build "$dossier" -j"$(nproc)"
ctest --test-dir "$dossier" --output-on-failure -j"$(nproc)"
