/*
 * Stands in front of the C library's folder-listing calls: each wrapper passes its arguments to
 * the next definition of the same name and adds to an atomic total when the result is not null.
 * ListagesFaits reads the two totals one after the other, so they match only while no other thread
 * lists.
 */
#include "ListagesDossier.h"

#include <dirent.h>
#include <dlfcn.h>

#include <atomic>

namespace tolv::banc {
namespace {

std::atomic<long> dossiersListes_{0};
std::atomic<long> entreesLues_{0};

void Liste() { dossiersListes_.fetch_add(1); }
void LitEntree() { entreesLues_.fetch_add(1); }

template <class F>
F Suivante(F& f, const char* nom) {
  // Looked up at the first call and kept in the wrapper's static; RTLD_NEXT skips this program's
  // own definition, which would otherwise call itself without end.
  if (f == nullptr) f = reinterpret_cast<F>(dlsym(RTLD_NEXT, nom));
  return f;
}

}  // namespace

Listages ListagesFaits() {
  Listages l;
  l.dossiers = dossiersListes_.load();
  l.entrees = entreesLues_.load();
  return l;
}

}  // namespace tolv::banc

// Each folder opened to be listed, and each entry read.
#define TOLV_LISTAGE(nom, retour, parametres, arguments, compte) \
  extern "C" [[gnu::noinline]] retour nom parametres {           \
    static retour(*suivante) parametres = nullptr;               \
    retour r = tolv::banc::Suivante(suivante, #nom) arguments;   \
    if (r != nullptr) tolv::banc::compte();                      \
    return r;                                                    \
  }

// A null result is not counted, be it a failed open or the end of a folder: five entries then null
// add 5, not 6.
TOLV_LISTAGE(opendir, DIR*, (const char* c), (c), Liste)
TOLV_LISTAGE(fdopendir, DIR*, (int fd), (fd), Liste)
TOLV_LISTAGE(readdir, dirent*, (DIR * d), (d), LitEntree)
TOLV_LISTAGE(readdir64, dirent64*, (DIR * d), (d), LitEntree)

#undef TOLV_LISTAGE
