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
# named and fails the run, as does an X server lock file left in /tmp by a
# server that is gone.
#
# Each step prints where it is in a few lines: the build a line a step of
# 10 % and the tests a line a tenth of them run, with the count of those that
# failed (on a terminal, one line that updates itself). What the build and the
# tests print goes to test.log in the build folder, named first; a failed
# build shows its first errors, and each failed test is named with the line of
# the log where its output starts.
set -euo pipefail
# The libraries first, found through the links that lead to this file
# (tools/lib/arguments.sh): the run goes on as a child of this bash, which
# only waits for it, so that a signal is acted on whatever the program it
# waits for does with it (tools/lib/signaux.sh).
arguments_outil=test arguments_usage="usage: bash tools/test.sh [--sanitize | --tsan]"
ici=${BASH_SOURCE[0]}
if [ -L "$ici" ]; then ici=$(readlink -f -- "$ici") || ici=${BASH_SOURCE[0]}; fi
case $ici in */*) outils=${ici%/*} ;; *) outils=. ;; esac
for bibli in "$outils/lib/arguments.sh" "$outils/lib/signaux.sh" "$outils/lib/etapes.sh"; do
  [ -f "$bibli" ] && [ -r "$bibli" ] || { printf '%s: cannot read its library %s\n' "$arguments_outil" "$bibli" >&2; exit 1; }
  . "$bibli"
done
signaux_surveille "$@"
# Each program runs in the background and is waited for, so that a signal is
# acted on at once, from the script's first line (one in bash's first
# milliseconds, before any trap, ends it with no line). The build and the
# tests run in a session of their own, which a signal to this script ends
# whole with SIGTERM: make's and ctest's children stop with them (bash starts
# a background program with SIGINT ignored, until env gives it back, and a
# program that has not yet made its session is ended alone). setup.sh keeps
# this script's terminal and standard input (sudo may ask for a password) and
# is given SIGTERM: it lets apt-get end an installation it began, and says
# so. The run ends once every process of the step is gone: those of its
# session, the step's descendants when the signal came (a child setup.sh
# did not wait for) and those that carry the step's mark (SIGNAUX_ETAPE,
# which names this run alone: tools/lib/signaux.sh) in their environment,
# given SIGTERM, then SIGKILL. A signal that comes while a program starts
# ends the one started last, whose id is not yet kept. The log and the
# reader read on to the end of what the step printed: once the step's
# program ended too, what is left of its session and whatever still holds
# its output (a process a test left, in a session of its own or not) is
# ended as above, so that the reader reads its end at once. The session is
# named by its first program's id, which is given anew once the session's
# last process ended: all of its processes are the step's only while that
# program is there (its id with its start), and then those that carry the
# step's mark. Nothing in the handler may fail (set -e would end the script
# with 1): the program may be gone already.
enfant='' session='' filtre='' avec_filtre='' retenu='' avant='' etape_session='' etape_chef=''
marque=SIGNAUX_ETAPE=$signaux_jeton
# The processes of the step's session but its first program, one a line,
# as PID:START.
dans_session() { signaux_session "$etape_session" "$etape_chef" "$marque"; }
# The processes that hold the write end of the pipe PID reads on its
# standard input, one a line, as PID:START.
ecrivains() {
  local f p k v
  for f in /proc/[0-9]*/fd/*; do
    [ "$f" -ef "/proc/$1/fd/0" ] || continue
    p=${f#/proc/} p=${p%%/*} v=0
    [ "$p" != $$ ] || continue
    while read -r k v; do [ "$k" != flags: ] || break; done 2>/dev/null <"/proc/$p/fdinfo/${f##*/}" || :
    # open to write (O_WRONLY or O_RDWR)
    if (((8#${v:-0} & 3) != 0)) && signaux_pris "$p"; then echo "$signaux_id"; fi
  done
}
interrompu() { # INT|TERM; never returns
  signaux_ignore
  local restes=''
  # A program started, its id not yet kept: the one started last.
  if [ -n "$retenu" ] && [ "${!:-}" != "$avant" ]; then
    if [ -n "$avec_filtre" ] && [ -z "$filtre" ]; then filtre=$!; else enfant=$! etape_session=${session:+$!}; fi
  fi
  # The step's output, closed here too: the reader reads to its end.
  [ -z "${sortie:-}" ] || exec {sortie}>&- || true
  # Signalled by its id only while not yet waited for: the id is given anew
  # only once it was.
  if [ -n "$enfant" ] && signaux_pris "$enfant" $$; then
    restes="$signaux_id $(signaux_descendants "$enfant")" || true
    # the session's processes while its first program is there
    if [ -n "$etape_session" ]; then
      etape_chef=${etape_chef:-${restes%% *}}
      restes="$restes $(dans_session)" || true
    fi
    if [ -n "$session" ]; then
      kill -s TERM -- "-$enfant" 2>/dev/null || kill -s TERM "$enfant" 2>/dev/null || true
    else
      kill -s TERM "$enfant" 2>/dev/null || true
    fi
    wait "$enfant" 2>/dev/null || true
  fi
  if [ -n "$enfant" ] && [ -z "$session" ]; then
    restes="$restes $(signaux_marques "$marque")" || true
  fi
  # What is left of the session once its first program is gone.
  if [ -n "$etape_session" ]; then restes="$restes $(dans_session)" || true; fi
  if [ -n "$filtre" ] && signaux_pris "$filtre" $$; then restes="$restes $(ecrivains "$filtre")" || true; fi
  # shellcheck disable=SC2086 # one id a word
  signaux_finis $restes || true
  # What the step printed last is read before the message.
  [ -z "$filtre" ] || wait "$filtre" 2>/dev/null || true
  signaux_dit "test: interrupted (SIG$1)"
  trap - INT TERM
  kill -s "$1" $$
  exit $((128 + $(kill -l "$1")))
}
signaux_pieges interrompu
arguments_aide "$@"
case "${1:-}" in
  ""|--sanitize|--tsan) ;;
  -[a-zA-Z-]*) arguments_inconnue "$1";;
  *) arguments_en_trop "$1";;
esac
(($# <= 1)) || arguments_en_trop "$2"
cd -P "$outils/.."
dossier=build/release
# CI sets TOLV_WERROR=ON: a compiler warning fails the build.
options=(-DCMAKE_BUILD_TYPE=Release -DTOLV_TESTS=ON -DTOLV_BENCH=ON -DTOLV_WERROR="${TOLV_WERROR:-OFF}")
cibles=()
if [ "${1:-}" = "--sanitize" ]; then
  dossier=build/asan
  options=(-DCMAKE_BUILD_TYPE=Debug -DTOLV_SANITIZE=ON -DTOLV_TESTS=ON -DTOLV_BENCH=OFF
    -DTOLV_WERROR="${TOLV_WERROR:-OFF}")
  # The leak checker ignores what fontconfig keeps for the life of the process,
  # without a word (the tools' tests read their standard error line by line);
  # the user's own LSAN_OPTIONS join the suppressions.
  export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
elif [ "${1:-}" = "--tsan" ]; then
  dossier=build/tsan
  options=(-DCMAKE_BUILD_TYPE=Debug -DTOLV_TSAN=ON -DTOLV_BENCH=OFF)
  cibles=(--target test_core_runtime)
fi
mkdir -p "$dossier"
journal=$PWD/$dossier/test.log
etapes_journal=$journal
: >"$journal"
echo "test: the output of the build and of the tests goes to $journal"
jobs=$(nproc)
tty=0
[ ! -t 1 ] || tty=1

attend() {
  local rc=0
  retenu=''
  wait "$enfant" || rc=$?
  enfant=''
  return "$rc"
}
# READER COMMAND...: the command's output goes to the log, and to READER (a
# function) when there is one.
etape() {
  local lecteur=$1 sortie='' rc=0
  shift
  retenu=1 avant=${!:-} avec_filtre=$lecteur session=1
  if [ -n "$lecteur" ]; then
    exec {sortie}> >(
      trap '' INT TERM
      tee -a "$journal" | "$lecteur"
    )
    filtre=$! avant=$!
  else
    exec {sortie}>>"$journal"
  fi
  setsid env --default-signal=INT "$marque" "$@" >&"$sortie" 2>&1 </dev/null &
  enfant=$! etape_session=$!
  etape_chef=''
  if signaux_pris "$enfant" $$; then etape_chef=$signaux_id; fi
  exec {sortie}>&-
  sortie=''
  attend || rc=$?
  [ -z "$filtre" ] || wait "$filtre" || true
  filtre='' etape_session='' etape_chef=''
  return "$rc"
}

retenu=1 avant=${!:-} avec_filtre='' session=''
env --default-signal=INT "$marque" bash tools/setup.sh --test <&0 &
enfant=$!
attend

t=$(etapes_maintenant)
depuis=$(etapes_taille)
etape "" cmake -S . -B "$dossier" "${options[@]}" || {
  rc=$?
  etapes_erreurs configure "$depuis"
  exit "$rc"
}
echo "test: [1/3] configure: $(etapes_duree "$t")"

compilation() { etapes_compilation "test: [2/3] build"; }
t=$(etapes_maintenant)
debut_compilation=$dossier/.debut-compilation
touch "$debut_compilation"
depuis=$(etapes_taille)
etape compilation cmake --build "$dossier" -j"$jobs" "${cibles[@]}" || {
  rc=$?
  rm -f "$debut_compilation"
  etapes_erreurs build "$depuis"
  exit "$rc"
}
# The objects written by this build, counted on disk.
compiles=$(find "$dossier" -name '*.o' -newer "$debut_compilation" | wc -l)
rm -f "$debut_compilation"
echo "test: [2/3] build: $(etapes_fichiers "$compiles") compiled in $(etapes_duree "$t") ($jobs jobs)"

t=$(etapes_maintenant)
depuis=$(etapes_taille)
if [ "${1:-}" = "--tsan" ]; then
  statut=0
  etape "" env TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" build/tsan/tests/test_core_runtime \
    --gtest_filter='Fils.*' || statut=$?
  if [ "$statut" = 0 ]; then
    echo "test: [3/3] tests under ThreadSanitizer:" \
      "$(tail -c +$((depuis + 1)) "$journal" | sed -nE 's/^\[ +PASSED +\] ([0-9]+) tests?\..*/\1/p') passed in" \
      "$(etapes_duree "$t")"
  else
    # gtest's failed tests, or ThreadSanitizer's report (it ends the run at once),
    # or without either the end of what the run printed.
    echecs=$(tail -c +$((depuis + 1)) "$journal" | grep -E '^\[ +FAILED +\]|ThreadSanitizer' || true)
    echo "test: [3/3] tests under ThreadSanitizer failed (status $statut); in $journal:" >&2
    if [ -n "$echecs" ]; then
      head -n 20 <<<"$echecs" >&2
    else
      tail -c +$((depuis + 1)) "$journal" | tail -n 20 >&2
    fi
  fi
  exit "$statut"
fi

# The X servers of the tests keep a lock file and a socket in /tmp whatever
# TMPDIR says, and remove them when they stop; a lock whose server is gone was
# left behind. A server is gone when no process here has the number its lock
# holds and nothing answers on its display's socket: one started in another
# PID namespace that shares /tmp (a sandbox, a container) writes the number it
# has there, and still answers. The socket file of a killed server is left,
# and refuses a connection. perl connects, as bash cannot (perl-base is part
# of every Debian system). Only a lock made while the tests ran is the
# tests': one there before with the same number, made before they began, is
# someone else's, whether its number was a process here then or not (a
# server of another namespace, killed there, leaves a lock whose number is
# whatever process of this namespace has it, if any).
x_repond() { # DISPLAY-NUMBER
  local prise=/tmp/.X11-unix/X$1
  [ -S "$prise" ] &&
    perl -MIO::Socket::UNIX -e 'exit !IO::Socket::UNIX->new(Peer => $ARGV[0], Timeout => 5)' "$prise" 2>/dev/null
}
# Each lock as "FILE NUMBER", one a line.
verrous() {
  local v pid
  for v in /tmp/.X*-lock; do
    [ -f "$v" ] || continue
    pid=$(tr -dc 0-9 2>/dev/null <"$v") || continue # its server removed it meanwhile
    echo "$v $pid"
  done
}
# The locks made since the tests began (newer than the file $debut_tests,
# or not there as they were then) whose server is gone.
verrous_abandonnes() {
  local v pid n
  while read -r v pid; do
    [ "$v" -nt "$debut_tests" ] || ! grep -qxF -- "$v $pid" <<<"$verrous_avant" || continue
    [ -n "$pid" ] && [ -d "/proc/$pid" ] && continue
    n=${v#/tmp/.X} n=${n%-lock}
    x_repond "$n" && continue
    echo "$v"
  done < <(verrous)
}
# The locks as the tests begin, then the time they begin: a lock made in
# between is not in the list.
verrous_avant=$(verrous)
debut_tests=$PWD/$dossier/.debut-tests
touch "$debut_tests"
temporaire=$PWD/$dossier/tmp-tests
rm -rf "$temporaire"
mkdir -p "$temporaire"

# ctest's line for each test that ended ("  12/1491 Test  #40: Suite.Name
# .....***Failed  0.02 sec", the output of a failed one after it; the name of
# a test with a parameter goes on with "  # GetParam() = ..."): the count
# of those run and of those failed. With `bilan` set, the closing line and a
# line for each failed test (the first 50), with the line of the log its
# output starts at (`premiere` lines of the log come before ctest's output).
suivi_tests() {
  awk -v tty="$tty" -v bilan="${bilan:-}" -v premiere="${premiere:-0}" -v journal="$journal" \
    -v duree="${duree:-}" -v jobs="$jobs" '
    /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
      split($1, compte, "/")
      n = compte[1] + 0; total = compte[2] + 0
      reste = $0
      sub(/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /, "", reste)
      sub(/ +[0-9.]+ sec$/, "", reste)
      match(reste, / \.+ *(\*\*\*)?[^.]*$/)
      nom = substr(reste, 1, RSTART - 1); etat = substr(reste, RSTART)
      sub(/^ \.+ *(\*\*\*)?/, "", etat)
      if (etat !~ /^(Passed|Skipped|Not Run \(Disabled\))$/) {
        echecs++; noms[echecs] = nom; etats[echecs] = etat; lignes[echecs] = premiere + NR
      }
      if (bilan) next
      if (tty) {
        ligne = sprintf("test: [3/3] tests: %d/%d, %d failed", n, total, echecs)
        printf "\r%s", ligne; fflush()
      } else if (n < total && int(n * 10 / total) > palier) {
        palier = int(n * 10 / total)
        printf "test: [3/3] tests: %d/%d, %d failed\n", n, total, echecs; fflush()
      }
    }
    END {
      if (!bilan) {
        if (ligne != "") printf "\r%" length(ligne) "s\r", ""
        exit
      }
      printf "test: [3/3] tests: %d/%d, %d failed, in %s (%d jobs)\n", n, total, echecs, duree, jobs
      fflush()
      for (i = 1; i <= echecs && i <= 50; i++)
        printf "test: failed: %s (%s), its output at %s:%d\n", noms[i], etats[i], journal, lignes[i] > "/dev/stderr"
      if (echecs > 50)
        printf "test: and %d more failed tests, listed at the end of %s\n", echecs - 50, journal > "/dev/stderr"
      exit (echecs > 0)
    }'
}
premiere=$(wc -l <"$journal")
statut=0
TMPDIR=$temporaire etape suivi_tests ctest --test-dir "$dossier" --output-on-failure -j"$jobs" || statut=$?
if tail -n +$((premiere + 1)) "$journal" | duree=$(etapes_duree "$t") bilan=1 suivi_tests &&
  [ "$statut" != 0 ]; then
  echo "test: ctest failed (status $statut); the end of $journal:" >&2
  tail -n 20 "$journal" >&2
fi
restes=$(find "$temporaire" -mindepth 1 -maxdepth 1 | sort)
if [ -n "$restes" ]; then
  echo "test: the tests left $(echo "$restes" | wc -l) entries in their temporary folder $temporaire:" >&2
  echo "$restes" | head -n 20 | sed 's/^/    /' >&2
  statut=1
fi
nouveaux=$(verrous_abandonnes)
rm -f "$debut_tests"
if [ -n "$nouveaux" ]; then
  echo "test: X server lock files left in /tmp by servers that are gone:" >&2
  echo "$nouveaux" | sed 's/^/    /' >&2
  statut=1
fi
exit "$statut"
