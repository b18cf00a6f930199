#pragma once
// How a tool ends when it is interrupted (SIGINT, SIGTERM): the temporary
// files it was writing are removed, the child process it was waiting for is
// killed, and it ends with a message and the conventional code (130, 143).
// A file-size limit (SIGXFSZ) is no reason to die without a word: the signal
// is ignored, and the write that passes the limit fails with EFBIG, told as
// any failed write.
//
// The handler does only what a signal handler may: unlink() of paths made
// beforehand, kill() of the child, write() of a message made beforehand and
// _exit(). While a step must clean up with more than that (a child's
// temporary folder), it asks for the interruption to be held (Retiens): the
// handler then only kills the child and records the signal, and the step ends
// the tool itself once it has cleaned up (TermineInterrompu).
// A signal ignored when the tool started (a background job of a script) stays
// ignored.

#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tolv::outils {

namespace interruption {

// The temporaries being written, as paths copied once; a slot is filled
// before it is counted, so the handler sees only whole paths.
constexpr int kTemporairesMax = 4096;

struct stEtat {
  char* temporaires[kTemporairesMax] = {};
  volatile sig_atomic_t nombre = 0;
  volatile sig_atomic_t fils = 0;     // the child process to kill, 0 for none
  volatile sig_atomic_t retenue = 0;  // the signal is recorded, not acted on
  volatile sig_atomic_t recu = 0;     // the signal recorded while held
  char messages[2][160] = {};         // for SIGINT, SIGTERM
  size_t longueurs[2] = {};
  bool installe = false;
};

inline stEtat& Etat() {
  static stEtat e;
  return e;
}

inline void Gestionnaire(int signal) {
  stEtat& e = Etat();
  const int erreur = errno;
  if (e.fils > 0) ::kill(static_cast<pid_t>(e.fils), SIGKILL);
  for (sig_atomic_t k = 0; k < e.nombre; ++k)
    if (e.temporaires[k] != nullptr) ::unlink(e.temporaires[k]);
  if (e.retenue) {
    e.recu = signal;
    errno = erreur;
    return;
  }
  const int k = signal == SIGINT ? 0 : 1;
  if (::write(STDERR_FILENO, e.messages[k], e.longueurs[k]) < 0) {
  }
  ::_exit(128 + signal);
}

// Holds the signals for the time a few plain statements take.
class CBloque {
 public:
  CBloque() {
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, SIGINT);
    sigaddset(&s, SIGTERM);
    sigprocmask(SIG_BLOCK, &s, &avant_);
  }
  ~CBloque() { sigprocmask(SIG_SETMASK, &avant_, nullptr); }
  CBloque(const CBloque&) = delete;
  CBloque& operator=(const CBloque&) = delete;

 private:
  sigset_t avant_;
};

}  // namespace interruption

// Installs the handlers, once per process. `outil` names the tool in the message.
inline void InstalleInterruption(const char* outil) {
  interruption::stEtat& e = interruption::Etat();
  if (e.installe) return;
  e.installe = true;
  ::signal(SIGXFSZ, SIG_IGN);
  std::snprintf(e.messages[0], sizeof e.messages[0], "%s: interrupted (SIGINT)\n", outil);
  std::snprintf(e.messages[1], sizeof e.messages[1], "%s: interrupted (SIGTERM)\n", outil);
  for (int k = 0; k < 2; ++k) e.longueurs[k] = std::strlen(e.messages[k]);
  for (int signal : {SIGINT, SIGTERM}) {
    struct sigaction avant {};
    if (sigaction(signal, nullptr, &avant) == 0 && avant.sa_handler == SIG_IGN) continue;
    struct sigaction a {};
    a.sa_handler = interruption::Gestionnaire;
    sigemptyset(&a.sa_mask);
    a.sa_flags = 0;  // a blocking read or wait returns (EINTR) to the step that holds the signal
    sigaction(signal, &a, nullptr);
  }
}

// A temporary file the handler removes; it stays counted until RetireTemporaire.
inline void AjouteTemporaire(const std::string& chemin) {
  interruption::stEtat& e = interruption::Etat();
  if (e.nombre >= interruption::kTemporairesMax) return;
  e.temporaires[e.nombre] = ::strdup(chemin.c_str());
  e.nombre = e.nombre + 1;
}

// Forgets a temporary (renamed or removed); the caller holds the signals.
inline void RetireTemporaire(const std::string& chemin) {
  interruption::stEtat& e = interruption::Etat();
  for (sig_atomic_t k = 0; k < e.nombre; ++k)
    if (e.temporaires[k] != nullptr && chemin == e.temporaires[k]) {
      char* p = e.temporaires[k];
      e.temporaires[k] = e.temporaires[e.nombre - 1];
      e.nombre = e.nombre - 1;
      std::free(p);
      return;
    }
}

// While a step cleans up after a child: the signal kills the child and is
// recorded (Recu), and the step ends the tool with TermineInterrompu once it
// has cleaned up.
inline void Retiens(bool oui, pid_t fils = 0) {
  interruption::stEtat& e = interruption::Etat();
  e.fils = fils;
  e.retenue = oui ? 1 : 0;
}
inline void SurveilleFils(pid_t fils) { interruption::Etat().fils = fils; }
inline int Recu() { return interruption::Etat().recu; }

// Ends the tool for the signal recorded while held, as the handler would have.
[[noreturn]] inline void TermineInterrompu() {
  interruption::stEtat& e = interruption::Etat();
  const int signal = e.recu;
  e.retenue = 0;
  interruption::Gestionnaire(signal);
  ::_exit(128 + signal);
}

}  // namespace tolv::outils
