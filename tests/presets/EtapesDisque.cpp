#include "EtapesDisque.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <utility>

namespace tolv::banc {
namespace {

// Other threads of the test program take steps too: they only read the count
// while nothing is chosen.
std::atomic<int> reste_{-1};
std::function<void()> action_;

// One step on the disk: the action runs before the chosen one.
void Etape() {
  if (reste_.load() < 0 || reste_.fetch_sub(1) != 0) return;
  const std::function<void()> action = std::move(action_);
  action_ = nullptr;
  if (action) action();
}

template <class F>
F Suivante(F& f, const char* nom) {
  if (f == nullptr) f = reinterpret_cast<F>(dlsym(RTLD_NEXT, nom));
  return f;
}

mode_t Mode(int drapeaux, va_list& a) {
  return (drapeaux & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(a, unsigned)) : 0;
}

}  // namespace

void AvantEtape(int etape, std::function<void()> action) {
  reste_ = -1;
  action_ = etape >= 0 ? std::move(action) : nullptr;
  if (action_) reste_ = etape;
}

void TueAvantEtape(int etape) {
  AvantEtape(etape, [] { kill(getpid(), SIGKILL); });
}

}  // namespace tolv::banc

using tolv::banc::Etape;
using tolv::banc::Mode;
using tolv::banc::Suivante;

// The steps: the calls that change what a folder holds.
#define TOLV_ETAPE(nom, retour, parametres, arguments, exception) \
  extern "C" [[gnu::noinline]] retour nom parametres exception {  \
    using F = retour(*) parametres;                               \
    static F suivante = nullptr;                                  \
    Etape();                                                      \
    return Suivante(suivante, #nom) arguments;                    \
  }

TOLV_ETAPE(rename, int, (const char* a, const char* b), (a, b), noexcept)
TOLV_ETAPE(renameat, int, (int da, const char* a, int db, const char* b), (da, a, db, b), noexcept)
TOLV_ETAPE(renameat2, int, (int da, const char* a, int db, const char* b, unsigned o), (da, a, db, b, o),
           noexcept)
TOLV_ETAPE(link, int, (const char* a, const char* b), (a, b), noexcept)
TOLV_ETAPE(unlink, int, (const char* a), (a), noexcept)
TOLV_ETAPE(fsync, int, (int d), (d), )
TOLV_ETAPE(fdatasync, int, (int d), (d), )

#undef TOLV_ETAPE

// An opening is a step when it may create the file.
#define TOLV_OUVERTURE(nom, parametres, arguments)  \
  extern "C" [[gnu::noinline]] int nom parametres { \
    static int(*suivante) parametres = nullptr;     \
    va_list a;                                      \
    va_start(a, drapeaux);                          \
    const mode_t mode = Mode(drapeaux, a);          \
    va_end(a);                                      \
    if ((drapeaux & O_CREAT) != 0) Etape();         \
    return Suivante(suivante, #nom) arguments;      \
  }

TOLV_OUVERTURE(open, (const char* c, int drapeaux, ...), (c, drapeaux, mode))
TOLV_OUVERTURE(open64, (const char* c, int drapeaux, ...), (c, drapeaux, mode))
TOLV_OUVERTURE(openat, (int d, const char* c, int drapeaux, ...), (d, c, drapeaux, mode))
TOLV_OUVERTURE(openat64, (int d, const char* c, int drapeaux, ...), (d, c, drapeaux, mode))

#undef TOLV_OUVERTURE
