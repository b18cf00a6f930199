#pragma once
// How a tool ends when it is interrupted (SIGINT, SIGTERM): the temporary
// files it was writing are removed, and so are the folders it made for them
// and the temporary folders it works in (CDossierTemporaire), with what they
// hold; the child process it was waiting for is killed, and it ends with a
// message and the conventional code (130, 143). Once its files are in place
// (Ecrits), the message says so: what it wrote is whole and stays.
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

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace tolv::outils {

namespace interruption {

// The temporaries being written, as paths copied once; a slot is filled
// before it is counted, so the handler sees only whole paths.
constexpr int kTemporairesMax = 4096;

// The folders to remove: those made for the outputs (removed when empty,
// innermost last registered first) and the temporary ones (with what they hold).
constexpr int kDossiersMax = 64;

struct stEtat {
  char* temporaires[kTemporairesMax] = {};
  volatile sig_atomic_t nombre = 0;
  char* dossiers[kDossiersMax] = {};
  bool arbres[kDossiersMax] = {};  // removed with what they hold
  volatile sig_atomic_t nombreDossiers = 0;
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

// Removes the folder `nom` (of the folder open as `parent`) with what it holds,
// with calls a signal handler may make: the entries are read with the system
// call itself (readdir may allocate).
inline void RetireArbre(int parent, const char* nom, int profondeur) {
  if (profondeur > 32) return;
  const int fd = ::openat(parent, nom, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    // An entry as the system call writes it (linux_dirent64): the name
    // follows the type, 19 bytes in, ended by a NUL.
    struct stEntree {
      unsigned long long inode;
      long long suivante;
      unsigned short longueur;
      unsigned char type;
    };
    alignas(8) char tampon[4096];
    // Read again from the start while a pass removes something: a folder
    // changed while it is read may skip entries.
    for (bool retire = true; retire;) {
      retire = false;
      ::lseek(fd, 0, SEEK_SET);
      for (long n; (n = ::syscall(SYS_getdents64, fd, tampon, sizeof tampon)) > 0;)
        for (long k = 0; k < n;) {
          const stEntree* d = reinterpret_cast<const stEntree*>(tampon + k);
          const char* entree = tampon + k + 19;
          k += d->longueur;
          if (entree[0] == '.' && (entree[1] == '\0' || (entree[1] == '.' && entree[2] == '\0'))) continue;
          if (::unlinkat(fd, entree, 0) == 0) {
            retire = true;
          } else if (errno == EISDIR || errno == EPERM) {
            RetireArbre(fd, entree, profondeur + 1);
            if (::faccessat(fd, entree, F_OK, AT_SYMLINK_NOFOLLOW) != 0) retire = true;
          }
        }
    }
    ::close(fd);
  }
  ::unlinkat(parent, nom, AT_REMOVEDIR);
}

inline void Gestionnaire(int signal) {
  stEtat& e = Etat();
  const int erreur = errno;
  if (e.fils > 0) ::kill(static_cast<pid_t>(e.fils), SIGKILL);
  for (sig_atomic_t k = 0; k < e.nombre; ++k)
    if (e.temporaires[k] != nullptr) ::unlink(e.temporaires[k]);
  for (sig_atomic_t k = e.nombreDossiers; k-- > 0;) {
    if (e.dossiers[k] == nullptr) continue;
    if (e.arbres[k])
      RetireArbre(AT_FDCWD, e.dossiers[k], 0);
    else
      ::rmdir(e.dossiers[k]);
  }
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

// A folder the handler removes: `arbre` with what it holds (a temporary
// folder), otherwise only when empty (an output folder the run made, which
// then holds no more than its temporaries). Counted until RetireDossier; the
// caller holds the signals.
inline void AjouteDossier(const std::string& chemin, bool arbre) {
  interruption::stEtat& e = interruption::Etat();
  if (e.nombreDossiers >= interruption::kDossiersMax) return;
  e.dossiers[e.nombreDossiers] = ::strdup(chemin.c_str());
  e.arbres[e.nombreDossiers] = arbre;
  e.nombreDossiers = e.nombreDossiers + 1;
}

// Forgets a folder; the caller holds the signals.
inline void RetireDossier(const std::string& chemin) {
  interruption::stEtat& e = interruption::Etat();
  for (sig_atomic_t k = e.nombreDossiers; k-- > 0;)
    if (e.dossiers[k] != nullptr && chemin == e.dossiers[k]) {
      char* p = e.dossiers[k];
      for (sig_atomic_t j = k; j + 1 < e.nombreDossiers; ++j) {  // the order stays: innermost last
        e.dossiers[j] = e.dossiers[j + 1];
        e.arbres[j] = e.arbres[j + 1];
      }
      e.nombreDossiers = e.nombreDossiers - 1;
      std::free(p);
      return;
    }
}

// A fresh folder "$TMPDIR/<prefixe>XXXXXX" (/tmp when TMPDIR is unset) that
// the tool works in: removed with what it holds when the object goes, and by
// the handler when the tool is interrupted before.
class CDossierTemporaire {
 public:
  explicit CDossierTemporaire(const char* prefixe) {
    std::error_code e;
    const std::filesystem::path base = std::filesystem::temp_directory_path(e);
    std::string modele = ((e ? std::filesystem::path("/tmp") : base) / prefixe).string() + "XXXXXX";
    std::vector<char> t(modele.begin(), modele.end());
    t.push_back('\0');
    const interruption::CBloque bloque;  // counted before any signal can see it made
    if (::mkdtemp(t.data()) == nullptr) return;
    chemin_ = t.data();
    AjouteDossier(chemin_, true);
  }
  ~CDossierTemporaire() {
    if (chemin_.empty()) return;
    const interruption::CBloque bloque;
    std::error_code e;
    std::filesystem::remove_all(chemin_, e);
    RetireDossier(chemin_);
  }
  CDossierTemporaire(const CDossierTemporaire&) = delete;
  CDossierTemporaire& operator=(const CDossierTemporaire&) = delete;

  // The folder's path without a final '/'; empty when it could not be made.
  const std::string& Chemin() const { return chemin_; }

 private:
  std::string chemin_;
};

// The tool's files are in place, whole: an interruption from here on says
// so, and still ends the tool with its code. The caller holds the signals.
inline void Ecrits(const char* outil) {
  interruption::stEtat& e = interruption::Etat();
  if (!e.installe) return;
  std::snprintf(e.messages[0], sizeof e.messages[0],
                "%s: interrupted (SIGINT) after its output was written whole\n", outil);
  std::snprintf(e.messages[1], sizeof e.messages[1],
                "%s: interrupted (SIGTERM) after its output was written whole\n", outil);
  for (int k = 0; k < 2; ++k) e.longueurs[k] = std::strlen(e.messages[k]);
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
