#include "presets/EcritureSure.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <utility>

#include "presets/OuvertureFichier.h"

namespace tolv {

namespace {
FILE* OuvreFichier(const char* chemin) { return OuvreEcriture(chemin); }

OuvreurEcriture ouvreur_ = OuvreFichier;

// A temporary file of a writer that is gone is removed once it is this old
// (seconds): a writer is done with its temporary file within a moment.
constexpr time_t kAgeTemporaireOrphelin = 10;

// The process and thread numbers of a writer's temporary name
// "<fichier>.<process>-<thread>.tmp"; false for any other name.
bool EcrivainDuTemporaire(std::string_view nom, std::string_view fichier, long* pid, long* tid) {
  constexpr std::string_view kFin = ".tmp";
  if (nom.size() <= fichier.size() + 1 + kFin.size() || nom.compare(0, fichier.size(), fichier) != 0 ||
      nom[fichier.size()] != '.' || nom.compare(nom.size() - kFin.size(), kFin.size(), kFin) != 0)
    return false;
  const std::string milieu(nom.substr(fichier.size() + 1, nom.size() - fichier.size() - 1 - kFin.size()));
  const size_t tiret = milieu.find('-');
  if (tiret == std::string::npos || tiret == 0 || tiret + 1 == milieu.size()) return false;
  for (size_t i = 0; i < milieu.size(); ++i)
    if (i != tiret && (milieu[i] < '0' || milieu[i] > '9')) return false;
  *pid = std::strtol(milieu.c_str(), nullptr, 10);
  *tid = std::strtol(milieu.c_str() + tiret + 1, nullptr, 10);
  return *pid > 0 && *tid > 0 && *pid <= INT_MAX && *tid <= INT_MAX;
}

// Where a write of `chemin` lands: the regular file a link leads to (through
// any chain of links), so that a musician's link, into a synced folder say,
// stays a link and its file takes the new content; else `chemin` itself.
std::string Destination(const std::string& chemin) {
  struct stat s {};
  if (lstat(chemin.c_str(), &s) != 0 || !S_ISLNK(s.st_mode)) return chemin;
  char cible[PATH_MAX];
  if (stat(chemin.c_str(), &s) != 0 || !S_ISREG(s.st_mode) || realpath(chemin.c_str(), cible) == nullptr)
    return chemin;
  return cible;
}

// Renames `de` to `vers` only where nothing is at `vers`: -1 with EEXIST when
// something is. A file system that cannot rename so makes a hard link, which
// is made only where nothing is either; one without links looks first (the
// folder's lock then keeps the other writers of new items out).
int RenommeSansRemplacer(const char* de, const char* vers) {
  if (renameat2(AT_FDCWD, de, AT_FDCWD, vers, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  if (link(de, vers) == 0) {
    unlink(de);
    return 0;
  }
  if (errno != EPERM && errno != EOPNOTSUPP) return -1;
  if (EntreePresente(vers)) {
    errno = EEXIST;
    return -1;
  }
  return rename(de, vers);
}

}  // namespace

void RetireTemporairesOrphelins(const std::string& chemin) {
  const size_t barre = chemin.rfind('/');
  const std::string dossier = barre == std::string::npos ? "." : chemin.substr(0, barre + 1);
  const std::string fichier = barre == std::string::npos ? chemin : chemin.substr(barre + 1);
  DIR* d = opendir(dossier.c_str());
  if (d == nullptr) return;
  const time_t maintenant = time(nullptr);
  while (const dirent* e = readdir(d)) {
    long pid = 0, tid = 0;
    if (!EcrivainDuTemporaire(e->d_name, fichier, &pid, &tid)) continue;
    // Its writer is gone when its thread runs no more: a process or a thread
    // that ended, or was killed in the middle of a write. Without the lock of
    // the map's writers (the change notice has none, an export takes none)
    // this is what tells a temporary file left for good from one being written.
    if (syscall(SYS_tgkill, static_cast<pid_t>(pid), static_cast<pid_t>(tid), 0) == 0 || errno != ESRCH)
      continue;
    const std::string temp = dossier + e->d_name;
    struct stat s {};
    if (lstat(temp.c_str(), &s) == 0 && maintenant - s.st_mtime >= kAgeTemporaireOrphelin)
      remove(temp.c_str());
  }
  closedir(d);
}

void FixeOuvreurEcriture(OuvreurEcriture ouvreur) { ouvreur_ = ouvreur ? ouvreur : OuvreFichier; }

std::string CEcritureSure::Temporaire(const std::string& chemin) const {
  if (nom_ == NomTemporaire::kCommun) return chemin + ".tmp";
  return chemin + "." + std::to_string(getpid()) + "-" + std::to_string(gettid()) + ".tmp";
}

bool CEcritureSure::Ajoute(const std::string& chemin, const Ecrivain& ecrivain, Place place) {
  if (echec_ || chemin.empty()) {
    echec_ = true;
    return false;
  }
  // The names are made and listed before the temporary file exists: a batch
  // that runs out of memory has nothing on disk to forget, and taking the
  // batch back (Abandonne, also from the destructor while an exception
  // unwinds) allocates nothing.
  Fichier fichier;
  fichier.neuve = place == Place::kNeuve;
  // A new file takes its own name: no link there is followed.
  fichier.place = fichier.neuve ? chemin : Destination(chemin);
  fichier.temporaire = Temporaire(fichier.place);
  // A file every writer shares: what writers that are gone left of it goes first.
  if (nom_ == NomTemporaire::kParEcrivain) RetireTemporairesOrphelins(fichier.place);
  fichiers_.push_back(std::move(fichier));
  FILE* f = ouvreur_(fichiers_.back().temporaire.c_str());
  if (f == nullptr) {
    fichiers_.pop_back();
    echec_ = true;
    return false;
  }
  bool ok = false;
  try {
    ok = ecrivain ? ecrivain(f) : true;
  } catch (...) {
    fclose(f);
    echec_ = true;
    throw;
  }
  ok = (ferror(f) == 0) && ok;
  ok = (fclose(f) == 0) && ok;
  if (!ok) echec_ = true;
  return ok;
}

bool CEcritureSure::Valide() {
  prise_ = false;
  if (echec_) {
    Abandonne();
    return false;
  }
  // Files the batch brings into being are taken back when a later rename
  // fails, so a failed batch adds no file.
  bool ok = true;
  for (Fichier& fichier : fichiers_) {
    struct stat s;
    fichier.nouveau = fichier.neuve || stat(fichier.place.c_str(), &s) != 0;
    const int r = fichier.neuve ? RenommeSansRemplacer(fichier.temporaire.c_str(), fichier.place.c_str())
                                : rename(fichier.temporaire.c_str(), fichier.place.c_str());
    if (r != 0) {
      prise_ = fichier.neuve && errno == EEXIST;
      ok = false;
      break;
    }
    fichier.enPlace = true;
  }
  if (!ok) {
    for (const Fichier& fichier : fichiers_)
      if (fichier.enPlace && fichier.nouveau) remove(fichier.place.c_str());
    Abandonne();
  }
  fichiers_.clear();
  return ok;
}

void CEcritureSure::Abandonne() noexcept {
  for (const Fichier& fichier : fichiers_)
    if (!fichier.enPlace) remove(fichier.temporaire.c_str());
  fichiers_.clear();
}

bool EcritFichierSur(const std::string& chemin, const CEcritureSure::Ecrivain& ecrivain, NomTemporaire nom) {
  CEcritureSure lot(nom);
  return lot.Ajoute(chemin, ecrivain) && lot.Valide();
}

}  // namespace tolv
