#pragma once
// A tool's standard output is checked when the tool ends, whichever way it
// ends: a listing cut short (a full disk, /dev/full, a file-size limit, a
// reader gone) is a failure, "<tool>: cannot write standard output: <reason>",
// and the tool ends with 1 (or with its own code when it had already failed).
//
// The C library drops the text of a write that failed and keeps no reason:
// standard output becomes a stream of ours over descriptor 1 that remembers
// the first error, and the check at the end flushes and closes it. The tools
// print through the C library only (std::cout would still hold the old stream).

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tolv::outils {

namespace sortie_standard {

struct stEtat {
  const char* outil = "";
  FILE* avant = nullptr;  // the C library's own stream, put back once ours is closed
  int erreur = 0;         // the first failure's errno
  bool ecrit = false;     // something was handed to the descriptor
  bool enregistre = false, installe = false;
};

inline stEtat& Etat() {
  static stEtat e;
  return e;
}

inline ssize_t Ecrit(void*, const char* texte, size_t n) {
  stEtat& e = Etat();
  e.ecrit = e.ecrit || n > 0;
  size_t fait = 0;
  while (fait < n) {
    const ssize_t r = ::write(STDOUT_FILENO, texte + fait, n - fait);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      if (e.erreur == 0) e.erreur = r < 0 ? errno : EIO;
      break;
    }
    fait += static_cast<size_t>(r);
  }
  return static_cast<ssize_t>(fait);
}

inline int Ferme(void*) {
  stEtat& e = Etat();
  // A descriptor closed from the start (">&-") that nothing was written to
  // is no failure; any other failure to close is (a network file system may
  // report a lost write only there).
  if (::close(STDOUT_FILENO) != 0 && !(errno == EBADF && !e.ecrit) && e.erreur == 0) e.erreur = errno;
  return 0;
}

inline void ALaFin(int code, void*) {
  stEtat& e = Etat();
  if (!e.installe) return;
  std::fclose(stdout);
  stdout = e.avant;  // for whatever still runs at the end (its descriptor is closed)
  e.installe = false;
  if (e.erreur == 0) return;
  std::fprintf(stderr, "%s: cannot write standard output: %s\n", e.outil, std::strerror(e.erreur));
  std::fflush(stderr);
  _exit(code != 0 ? code : 1);
}

}  // namespace sortie_standard

// Puts standard output under the check at the end, once per process. `outil`
// must live as long as the process (a literal).
inline void ControleSortieStandard(const char* outil) {
  sortie_standard::stEtat& e = sortie_standard::Etat();
  if (e.enregistre) return;
  e.enregistre = true;
  e.outil = outil;
  if (on_exit(sortie_standard::ALaFin, nullptr) != 0) return;
  cookie_io_functions_t fonctions{};
  fonctions.write = sortie_standard::Ecrit;
  fonctions.close = sortie_standard::Ferme;
  FILE* f = fopencookie(nullptr, "w", fonctions);
  if (f == nullptr) return;
  // A terminal sees each line as it is printed, as before.
  std::setvbuf(f, nullptr, ::isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, BUFSIZ);
  std::fflush(stdout);
  e.avant = stdout;
  stdout = f;  // the C library lets a program replace its standard streams
  e.installe = true;
}

}  // namespace tolv::outils
