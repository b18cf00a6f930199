/*
 * Defines the C library's file calls in the test program itself, so that a test can run an action,
 * or kill the process, at a chosen point of the disk work and then see which calls were made. A
 * wrapper does its bookkeeping first, then forwards to the next definition of the same symbol.
 * Renames, links, unlinks, syncs and creating opens pass through Etape; openings also pass through
 * Ouverture, while looks and listings are only counted. A test arms or resets through the
 * functions of tolv::banc before the work, and reads counts or notes afterwards.
 */
#include "EtapesDisque.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace tolv::banc {
namespace {

// Other threads of the test program take steps too: they only read the count
// while nothing is chosen.
std::atomic<int> reste_{-1};
// Written only while reste_ is negative, so a step that finds a count also finds its action.
std::function<void()> action_;
std::atomic<bool> noter_{false};
// Guards notes_, which steps of several threads may append to.
std::mutex notesVerrou_;
std::vector<std::string> notes_;
// AvantOuverture's: set and run by the test's thread only, while it is armed.
std::atomic<bool> ouvertureArmee_{false};
std::string nomOuverture_;
std::function<void()> actionOuverture_;

// Compte's counts.
std::atomic<bool> compter_{false};
std::atomic<int> ouverturesTag_{0};
std::atomic<int> ouverturesParametres_{0};
std::atomic<int> regards_{0};
// Calls to getdents64, not folders: reading one to its end takes a last call that returns 0.
std::atomic<int> listages_{0};

bool Finit(const char* chemin, const char* fin) {
  // A null path counts as empty and so matches neither suffix.
  const size_t n = chemin != nullptr ? strlen(chemin) : 0;
  const size_t f = strlen(fin);
  return n >= f && strcmp(chemin + n - f, fin) == 0;
}

bool FichierItem(const char* chemin) { return Finit(chemin, ".inf") || Finit(chemin, ".prt"); }

void CompteOuverture(const char* chemin) {
  if (!compter_.load()) return;
  if (Finit(chemin, ".inf")) ++ouverturesTag_;
  if (Finit(chemin, ".prt")) ++ouverturesParametres_;
}

void CompteRegard(const char* chemin) {
  if (compter_.load() && FichierItem(chemin)) ++regards_;
}

// A path's last name ("User" for ".../User/").
std::string Nom(const char* chemin) {
  std::string c = chemin != nullptr ? chemin : "";
  while (c.size() > 1 && c.back() == '/') c.pop_back();
  const size_t barre = c.rfind('/');
  return barre == std::string::npos ? c : c.substr(barre + 1);
}

// The name of what descriptor `fd` is open on.
std::string NomDescripteur(int fd) {
  char lien[4096];
  // readlink writes no terminator: one byte is kept back for it.
  const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), lien, sizeof lien - 1);
  if (n <= 0) return "?";
  lien[n] = '\0';
  return Nom(lien);
}

void Note(const std::string& note) {
  const std::lock_guard<std::mutex> garde(notesVerrou_);
  notes_.push_back(note);
}

// One step on the disk: the action runs before the chosen one.
void Etape(const char* appel, const char* a = nullptr, const char* b = nullptr, int fd = -1) {
  if (noter_.load()) {
    std::string note = appel;
    if (fd >= 0) note += " " + NomDescripteur(fd);
    if (a != nullptr) note += " " + Nom(a);
    if (b != nullptr) note += " " + Nom(b);
    Note(note);
  }
  // A count of 2 lets two steps pass (2 to 1, 1 to 0); the third reads 0, runs the action and
  // leaves -1. If two threads reach 0 together, fetch_sub gives 0 to one of them only.
  if (reste_.load() < 0 || reste_.fetch_sub(1) != 0) return;
  // Emptied before it runs, so the action may itself call AvantEtape; its own disk calls find a
  // negative count and pass straight through.
  const std::function<void()> action = std::move(action_);
  action_ = nullptr;
  if (action) action();
}

template <class F>
F Suivante(F& f, const char* nom) {
  // RTLD_NEXT skips this program's own definition, which would otherwise call itself without end.
  // `f` is the wrapper's static, so later calls reuse the address.
  if (f == nullptr) f = reinterpret_cast<F>(dlsym(RTLD_NEXT, nom));
  return f;
}

// An opening: the action chosen for that name runs before it.
void Ouverture(const char* chemin) {
  if (!ouvertureArmee_.load() || Nom(chemin) != nomOuverture_) return;
  // Disarmed first, so that the action can open the same name without starting itself again.
  ouvertureArmee_ = false;
  const std::function<void()> action = std::move(actionOuverture_);
  actionOuverture_ = nullptr;
  if (action) action();
}

mode_t Mode(int drapeaux, va_list& a) {
  return (drapeaux & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(a, unsigned)) : 0;
}

}  // namespace

// Steps count from 0. A negative `etape` or an empty action leaves nothing chosen.
void AvantEtape(int etape, std::function<void()> action) {
  // Closes the count while the action is replaced; it is set again last, once the action is in
  // place.
  reste_ = -1;
  action_ = etape >= 0 ? std::move(action) : nullptr;
  if (action_) reste_ = etape;
}

void AvantOuverture(const std::string& nom, std::function<void()> action) {
  ouvertureArmee_ = false;
  nomOuverture_ = nom;
  actionOuverture_ = std::move(action);
  // An empty action only disarms.
  ouvertureArmee_ = actionOuverture_ != nullptr;
}

void TueAvantEtape(int etape) {
  // SIGKILL runs no handler, destructor or flush: with `etape` 3, steps 0 to 2 have been made and
  // the fourth never reaches the disk.
  AvantEtape(etape, [] { kill(getpid(), SIGKILL); });
}

// Starting resets the counts; stopping keeps them for Comptees.
void Compte(bool compter) {
  if (compter) {
    ouverturesTag_ = 0;
    ouverturesParametres_ = 0;
    regards_ = 0;
    listages_ = 0;
  }
  compter_ = compter;
}

Comptes Comptees() {
  return {ouverturesTag_.load(), ouverturesParametres_.load(), regards_.load(), listages_.load()};
}

// Starting clears the old notes; stopping keeps them for EtapesNotees.
void NoteEtapes(bool noter) {
  if (noter) {
    const std::lock_guard<std::mutex> garde(notesVerrou_);
    notes_.clear();
  }
  noter_ = noter;
}

std::vector<std::string> EtapesNotees() {
  const std::lock_guard<std::mutex> garde(notesVerrou_);
  // The copy is made before the lock is released.
  return notes_;
}

}  // namespace tolv::banc

using tolv::banc::CompteOuverture;
using tolv::banc::CompteRegard;
using tolv::banc::Etape;
using tolv::banc::Mode;
using tolv::banc::Ouverture;
using tolv::banc::Suivante;

// The steps: the calls that change what a folder holds, each noted with the
// names it is given (`noms`: Etape's arguments after the call's name).
#define TOLV_DEPLIE(...) __VA_ARGS__
// The step is noted and its action run before the real call, so a call that fails is a step too.
// In a noexcept wrapper, an action that throws ends the program.
#define TOLV_ETAPE(nom, retour, parametres, arguments, noms, exception) \
  extern "C" [[gnu::noinline]] retour nom parametres exception {        \
    using F = retour(*) parametres;                                     \
    static F suivante = nullptr;                                        \
    Etape(#nom, TOLV_DEPLIE noms);                                      \
    return Suivante(suivante, #nom) arguments;                          \
  }

// The last argument follows the C library's own declaration: the syncs leave it empty, being
// cancellation points. They pass two null names, so the note takes its name from the descriptor.
TOLV_ETAPE(rename, int, (const char* a, const char* b), (a, b), (a, b), noexcept)
TOLV_ETAPE(renameat, int, (int da, const char* a, int db, const char* b), (da, a, db, b), (a, b), noexcept)
TOLV_ETAPE(renameat2, int, (int da, const char* a, int db, const char* b, unsigned o), (da, a, db, b, o),
           (a, b), noexcept)
TOLV_ETAPE(link, int, (const char* a, const char* b), (a, b), (a, b), noexcept)
TOLV_ETAPE(unlink, int, (const char* a), (a), (a), noexcept)
TOLV_ETAPE(fsync, int, (int d), (d), (nullptr, nullptr, d), )
TOLV_ETAPE(fdatasync, int, (int d), (d), (nullptr, nullptr, d), )

#undef TOLV_ETAPE
#undef TOLV_DEPLIE

// An opening is a step when it may create the file.
#define TOLV_OUVERTURE(nom, parametres, arguments)   \
  extern "C" [[gnu::noinline]] int nom parametres {  \
    static int(*suivante) parametres = nullptr;      \
    va_list a;                                       \
    va_start(a, drapeaux);                           \
    const mode_t mode = Mode(drapeaux, a);           \
    va_end(a);                                       \
    Ouverture(c);                                    \
    CompteOuverture(c);                              \
    if ((drapeaux & O_CREAT) != 0) Etape("open", c); \
    return Suivante(suivante, #nom) arguments;       \
  }

TOLV_OUVERTURE(open, (const char* c, int drapeaux, ...), (c, drapeaux, mode))
TOLV_OUVERTURE(open64, (const char* c, int drapeaux, ...), (c, drapeaux, mode))
TOLV_OUVERTURE(openat, (int d, const char* c, int drapeaux, ...), (d, c, drapeaux, mode))
TOLV_OUVERTURE(openat64, (int d, const char* c, int drapeaux, ...), (d, c, drapeaux, mode))

#undef TOLV_OUVERTURE

// The looks at a name and the listings, counted only.
#define TOLV_REGARD(nom, retour, parametres, arguments, chemin) \
  extern "C" [[gnu::noinline]] retour nom parametres noexcept { \
    using F = retour(*) parametres;                             \
    static F suivante = nullptr;                                \
    CompteRegard(chemin);                                       \
    return Suivante(suivante, #nom) arguments;                  \
  }

TOLV_REGARD(stat, int, (const char* c, struct stat* s), (c, s), c)
TOLV_REGARD(lstat, int, (const char* c, struct stat* s), (c, s), c)
TOLV_REGARD(fstatat, int, (int d, const char* c, struct stat* s, int o), (d, c, s, o), c)
TOLV_REGARD(access, int, (const char* c, int m), (c, m), c)
TOLV_REGARD(faccessat, int, (int d, const char* c, int m, int o), (d, c, m, o), c)

#undef TOLV_REGARD

extern "C" [[gnu::noinline]] ssize_t getdents64(int d, void* tampon, size_t taille) noexcept {
  using F = ssize_t (*)(int, void*, size_t);
  static F suivante = nullptr;
  if (tolv::banc::compter_.load()) ++tolv::banc::listages_;
  return Suivante(suivante, "getdents64")(d, tampon, taille);
}
