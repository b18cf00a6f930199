#pragma once
// A pilote: a bash script that a test runs in a PID namespace of its own to
// stop a tool (test.sh, daw_check.sh, open-editor.sh) at a step and tell
// what the stop left. The namespace is the test's alone, so that the pilote
// can hand a process of someone else's an id of the run's (ns_last_pid) and
// count what carries a mark without seeing the other tests' processes.
//
// A pilote's text starts with kPilote, its shell functions; its own lines
// come after, `t` set to its folder first. They use the functions in this
// order:
// - `lance "$@"` starts the run (the pilote's arguments left after its own)
//   in the background, $p, its outputs in $t/stdout and $t/stderr;
// - `until STEP; do en_cours NAME FILE...; done` waits for the run's step: a
//   run that ended first ends the pilote (1), named, with those files;
// - `autre_marque VARIABLE` starts a process of someone else's in a PID
//   namespace nested in the pilote's, whose id there is, here, that of the
//   run's child (the step the run started and watches): it carries AUTRE=1
//   and SIGNAUX_ETAPE with that id, as a run of that namespace marks its
//   step, and not the run's mark VARIABLE; it returns once the process
//   carries them;
// - `arrete NAME` sends the run SIGTERM, waits for it and prints its status;
// - `compte MARK` counts the processes left that carry AUTRE=1 ($autres) and
//   those that carry the run's mark MARK (VAR=value, $restes).

#include <string>

namespace tolv::test {

inline constexpr const char* kPilote = R"sh(lance() {
  "$@" >"$t/stdout" 2>"$t/stderr" </dev/null &
  p=$!
}
en_cours() {
  kill -0 "$p" 2>/dev/null || { echo "$1 ended first:"; cat "${@:2}"; exit 1; }
  sleep 0.01
}
marquee() { # whether a process carries AUTRE=1 and SIGNAUX_ETAPE=$1
  local f
  for f in /proc/[0-9]*/environ; do
    grep -qzx AUTRE=1 "$f" 2>/dev/null && grep -qzx "SIGNAUX_ETAPE=$1" "$f" 2>/dev/null && return 0
  done
  return 1
}
autre_marque() {
  local n
  read -r n <"/proc/$p/task/$p/children"
  unshare -pf --mount-proc sh -c 'echo $(($0 - 1)) >/proc/sys/kernel/ns_last_pid
    env -u "$1" AUTRE=1 sh -c "exec env SIGNAUX_ETAPE=\$\$ sleep 300" & wait' "$n" "$1" </dev/null >/dev/null 2>&1 &
  until marquee "$n"; do sleep 0.01; done
}
arrete() {
  kill -TERM "$p"
  wait "$p"
  echo "$1: $?"
}
compte() {
  local f
  autres=0 restes=0
  for f in /proc/[0-9]*/environ; do
    grep -qzx AUTRE=1 "$f" 2>/dev/null && autres=$((autres + 1))
    grep -qzx "$1" "$f" 2>/dev/null && restes=$((restes + 1))
  done
}
)sh";

// The line (for /bin/sh) that runs the pilote `t`/pilote with bash in a PID
// namespace of its own (a user namespace's root there), under the
// namespace's first process, a shell that starts it and waits; its
// arguments `t`, then `arguments`, its standard error with its output. The
// timeout only ends a hang.
inline std::string LignePilote(const std::string& t, const std::string& arguments) {
  return "timeout 600 unshare -rpf --kill-child --mount-proc sh -c '\"$0\" \"$@\" & wait' /bin/bash '" + t +
         "/pilote' '" + t + "' " + arguments + " 2>&1 </dev/null";
}

}  // namespace tolv::test
