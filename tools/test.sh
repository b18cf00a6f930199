#!/usr/bin/env bash
# Sets up the machine (tools/setup.sh --test: the instrument's packages and the
# developer's: GoogleTest, Google Benchmark, Xvfb, clang, clang-format, ccache...),
# builds the release configuration (the instrument, the tests, every tool and
# the benchmarks) and runs the unit tests.
# With --sanitize: the same tests built with AddressSanitizer and UBSan.
# With --tsan: the core's tests of the audio/main-thread hand-over built with
# ThreadSanitizer (not part of CI: it builds the core libraries once more).
# The tests run with a temporary folder of their own (TMPDIR, under the build
# folder), which must be empty when they end: anything a test left there is
# named and fails the run, as does an X server lock file left in /tmp.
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
bash tools/setup.sh --test
dossier=build/release
options=(-DCMAKE_BUILD_TYPE=Release -DTOLV_TESTS=ON -DTOLV_BENCH=ON)
if [ "${1:-}" = "--sanitize" ]; then
  dossier=build/asan
  options=(-DCMAKE_BUILD_TYPE=Debug -DTOLV_SANITIZE=ON -DTOLV_TESTS=ON -DTOLV_BENCH=OFF)
  # The leak checker ignores what fontconfig keeps for the life of the process,
  # without a word (the tools' tests read their standard error line by line);
  # the user's own LSAN_OPTIONS join the suppressions.
  export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
elif [ "${1:-}" = "--tsan" ]; then
  cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=Debug -DTOLV_TSAN=ON -DTOLV_BENCH=OFF >/dev/null
  cmake --build build/tsan -j"$(nproc)" --target test_core_runtime
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" build/tsan/tests/test_core_runtime --gtest_filter='Fils.*'
  exit 0
fi
# CI sets TOLV_WERROR=ON: a compiler warning fails the build.
cmake -S . -B "$dossier" "${options[@]}" -DTOLV_WERROR="${TOLV_WERROR:-OFF}" >/dev/null
cmake --build "$dossier" -j"$(nproc)"

# The X servers of the tests keep a lock file and a socket in /tmp whatever
# TMPDIR says, and remove them when they stop; a lock whose server is gone was
# left behind. Those already stale before the run are someone else's.
verrous_abandonnes() {
  local v pid
  for v in /tmp/.X*-lock; do
    [ -f "$v" ] || continue
    pid=$(tr -dc 0-9 <"$v" 2>/dev/null || true)
    [ -n "$pid" ] && [ -d "/proc/$pid" ] && continue
    echo "$v"
  done
}
avant=$(verrous_abandonnes)
temporaire=$PWD/$dossier/tmp-tests
rm -rf "$temporaire"
mkdir -p "$temporaire"
statut=0
TMPDIR=$temporaire ctest --test-dir "$dossier" --output-on-failure -j"$(nproc)" || statut=$?
restes=$(find "$temporaire" -mindepth 1 -maxdepth 1 | sort)
if [ -n "$restes" ]; then
  echo "test: the tests left $(echo "$restes" | wc -l) entries in their temporary folder $temporaire:" >&2
  echo "$restes" | head -n 20 | sed 's/^/    /' >&2
  statut=1
fi
nouveaux=$(comm -13 <(echo "$avant") <(verrous_abandonnes) | sed '/^$/d')
if [ -n "$nouveaux" ]; then
  echo "test: X server lock files left in /tmp by servers that are gone:" >&2
  echo "$nouveaux" | sed 's/^/    /' >&2
  statut=1
fi
exit "$statut"
