#pragma once
// Runs a line of /bin/sh as a user types it and reads back what it printed on
// standard output and the code it ended with (-1 when it could not run or was
// killed). The line redirects standard error where the test wants it. Beside
// it: a line started as a terminal starts it, for a test to signal; a bash
// script written for a test to run, and the processes a run left, found by a
// mark in their environment and killed only while they carry it.

#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace tolv::test {

struct SortieCommande {
  int code = -1;
  std::string texte;
};

inline SortieCommande LanceCommande(const std::string& ligne) {
  SortieCommande s;
  FILE* f = popen(ligne.c_str(), "r");
  if (f == nullptr) return s;
  char tampon[512];
  size_t n;
  while ((n = std::fread(tampon, 1, sizeof tampon, f)) > 0) s.texte.append(tampon, n);
  const int etat = pclose(f);
  s.code = WIFEXITED(etat) ? WEXITSTATUS(etat) : -1;
  return s;
}

// Why a PID namespace of its own, in which a process can be given a chosen
// id (ns_last_pid), cannot be had here; nothing when it can.
inline std::string EspacePidImpossible() {
  const SortieCommande possible = LanceCommande(
      "unshare -rpf --kill-child --mount-proc sh -c 'echo 99 >/proc/sys/kernel/ns_last_pid' 2>&1");
  if (possible.code == 0) return "";
  return possible.texte.empty() ? "unshare failed" : possible.texte;
}

// `ligne` (for /bin/sh) started as a terminal starts a command: in a process
// group of its own, whose id it returns (-1: not started), SIGINT and SIGTERM
// at their defaults.
inline pid_t LanceEnGroupe(const std::string& ligne) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    execl("/bin/sh", "sh", "-c", ligne.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid > 0) setpgid(pid, pid);
  return pid;
}

// Whether the child `pid` ended within `secondes`; its status goes to `statut`.
inline bool FinitDans(pid_t pid, int& statut, double secondes) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::duration<double>(secondes);
  do {
    if (waitpid(pid, &statut, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (std::chrono::steady_clock::now() < fin);
  return false;
}

// What a wait for a child to show a step of its run saw.
enum class Attente {
  Vue,      // the step, the child still running or not
  Finie,    // the child ended before (its status given)
  Bloquee,  // neither within the guard: the child, still running, hangs
};

// Waits until `vue()` holds or the child `pid` ended, looking every 10 ms;
// the child's status goes to `statut`. The wait ends on what it waits for:
// `garde` seconds only guard a hang, far beyond what a run takes on a
// machine at 10 times its cores' load. A test that then signals the child
// does so only once the step was seen (a signal sent anyway lands in an
// earlier step, and the test fails for the machine's load).
template <class Vue>
Attente AttendEtape(pid_t pid, int& statut, Vue vue, double garde = 600) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::duration<double>(garde);
  while (true) {
    if (vue()) return Attente::Vue;
    if (waitpid(pid, &statut, WNOHANG) == pid) return Attente::Finie;
    if (std::chrono::steady_clock::now() >= fin) return Attente::Bloquee;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Writes an executable bash script at `chemin`.
inline void Script(const std::string& chemin, const std::string& corps) {
  std::ofstream(chemin) << "#!/bin/bash\n" << corps;
  chmod(chemin.c_str(), 0755);
}

// Whether the environment of process `pid` holds `marque` (VAR=value).
inline bool PorteMarque(pid_t pid, const std::string& marque) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
  for (std::string v; std::getline(f, v, '\0');)
    if (v == marque) return true;
  return false;
}

// The ids of the processes whose environment holds `marque` (VAR=value).
inline std::vector<pid_t> Processus(const std::string& marque) {
  std::vector<pid_t> p;
  std::error_code e;
  for (std::filesystem::directory_iterator i("/proc", e), fin; !e && i != fin; i.increment(e)) {
    const std::string nom = i->path().filename();
    if (nom.empty() || nom.find_first_not_of("0123456789") != std::string::npos) continue;
    if (PorteMarque(std::stoi(nom), marque)) p.push_back(std::stoi(nom));
  }
  return p;
}

// `signal` to process `pid` if it carries `marque`: once its id was read, the
// process may have ended and the id gone to another, someone else's. The
// process is held by a pidfd before its mark is read: the signal goes to the
// one whose mark was read, or to none. False while the process is there
// without the mark: one in the middle of an exec shows no environment for a
// moment, so a caller that knows the id is its own tries again.
inline bool SignaleMarque(pid_t pid, int signal, const std::string& marque) {
  const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) return true;  // gone
  const bool porte = PorteMarque(pid, marque);
  if (porte) syscall(SYS_pidfd_send_signal, fd, signal, nullptr, 0);
  close(fd);
  return porte;
}

}  // namespace tolv::test
