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
#include <vector>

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

constexpr char kNomJournal[] = ".Journal";
constexpr char kEnTeteJournal[] = "LOT 1\n";
constexpr char kFinJournal[] = "FIN ";

// The folder with its final "/" (empty for none).
std::string DossierAvecBarre(const std::string& dossier) {
  if (dossier.empty() || dossier.back() == '/') return dossier;
  return dossier + "/";
}

// A plain name of a file in the journal's folder: no folder part, no name
// that leads elsewhere, nothing a line could not carry.
bool NomSimple(std::string_view nom) {
  if (nom.empty() || nom.size() > 200 || nom == "." || nom == "..") return false;
  for (char c : nom)
    if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

bool EcritTout(int fd, const std::string& texte) {
  size_t fait = 0;
  while (fait < texte.size()) {
    const ssize_t n = write(fd, texte.data() + fait, texte.size() - fait);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    fait += static_cast<size_t>(n);
  }
  return true;
}

// One file of a journal: its place's name, and whether it lands only where
// nothing is.
struct LigneJournal {
  std::string nom;
  bool neuve = false;
};

// Reads the journal at `chemin`: the files it names, and whether it is closed
// (its writer had written every temporary file). A line that cannot be read
// ends what is taken from it, as an open journal.
bool LitJournal(const std::string& chemin, std::vector<LigneJournal>* lignes) {
  FILE* f = OuvreLecture(chemin.c_str(), kBorneTexte);
  if (f == nullptr) return false;
  char ligne[256];
  bool entete = false, ferme = false, abime = false;
  while (!abime && fgets(ligne, sizeof ligne, f) != nullptr) {
    std::string_view texte(ligne);
    if (ferme || texte.empty() || texte.back() != '\n') {
      abime = true;  // a cut line, one too long, or anything past the end
      break;
    }
    texte.remove_suffix(1);
    if (!entete) {
      entete = texte == std::string_view(kEnTeteJournal, sizeof kEnTeteJournal - 2);
      abime = !entete;
    } else if (texte.size() > 2 && (texte[0] == 'R' || texte[0] == 'N') && texte[1] == ' ' &&
               NomSimple(texte.substr(2))) {
      lignes->push_back({std::string(texte.substr(2)), texte[0] == 'N'});
    } else if (texte.compare(0, sizeof kFinJournal - 1, kFinJournal) == 0) {
      ferme = texte.substr(sizeof kFinJournal - 1) == std::to_string(lignes->size());
      abime = !ferme;
    } else {
      abime = true;
    }
  }
  abime = abime || ferror(f) != 0;
  fclose(f);
  return ferme && !abime;
}

// Whether a temporary file of the journal's batch is at `temporaire`: a
// regular file (a name that is anything else is not the batch's).
bool TemporairePresent(const std::string& temporaire) {
  struct stat s {};
  return lstat(temporaire.c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

}  // namespace

// A file system that cannot rename so makes a hard link, which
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

CEcritureSure::CEcritureSure(NomTemporaire nom, std::string journal)
    : nom_(nom), dossierJournal_(nom == NomTemporaire::kCommun ? DossierAvecBarre(journal) : std::string()) {}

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
  const bool neuve = fichier.neuve;
  fichiers_.push_back(std::move(fichier));
  // Named in the journal before it exists: a writer killed from here on
  // leaves nothing the journal does not name.
  if (!NoteJournal(fichiers_.back().place, neuve)) {
    fichiers_.pop_back();
    echec_ = true;
    return false;
  }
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

bool CEcritureSure::NoteJournal(const std::string& place, bool neuve) {
  if (dossierJournal_.empty()) return true;
  const bool ici = place.size() > dossierJournal_.size() &&
                   place.compare(0, dossierJournal_.size(), dossierJournal_) == 0 &&
                   NomSimple(std::string_view(place).substr(dossierJournal_.size()));
  if (!ici) {
    // A file of another folder (through a link): the batch goes without.
    RetireJournal();
    dossierJournal_.clear();
    return true;
  }
  if (fdJournal_ < 0) {
    journal_ = dossierJournal_ + kNomJournal;
    fdJournal_ = open(journal_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fdJournal_ < 0) {
      journal_.clear();
      return false;
    }
    if (!EcritTout(fdJournal_, kEnTeteJournal)) return false;
  }
  return EcritTout(fdJournal_,
                   std::string(neuve ? "N " : "R ") + place.substr(dossierJournal_.size()) + "\n");
}

void CEcritureSure::RetireJournal() noexcept {
  if (fdJournal_ >= 0) close(fdJournal_);
  fdJournal_ = -1;
  if (!journal_.empty()) unlink(journal_.c_str());
  journal_.clear();  // keeps its storage: nothing is allocated
}

bool CEcritureSure::Valide() {
  prise_ = false;
  // A batch of several files lands whole even if its writer is killed from
  // here on: its journal is closed and synced before the first rename.
  if (!echec_ && fdJournal_ >= 0 && fichiers_.size() > 1) {
    const std::string fin = kFinJournal + std::to_string(fichiers_.size()) + "\n";
    echec_ = !EcritTout(fdJournal_, fin) || fdatasync(fdJournal_) != 0;
  }
  if (echec_) {
    Abandonne();
    return false;
  }
  if (fdJournal_ >= 0) close(fdJournal_);
  fdJournal_ = -1;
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
    // The temporary files go first: a journal that names none any more lands
    // nothing when it is taken up.
    for (const Fichier& fichier : fichiers_)
      if (!fichier.enPlace) remove(fichier.temporaire.c_str());
    for (const Fichier& fichier : fichiers_)
      if (fichier.enPlace && fichier.nouveau) remove(fichier.place.c_str());
  }
  RetireJournal();
  fichiers_.clear();
  return ok;
}

void CEcritureSure::Abandonne() noexcept {
  for (const Fichier& fichier : fichiers_)
    if (!fichier.enPlace) remove(fichier.temporaire.c_str());
  fichiers_.clear();
  RetireJournal();
}

bool JournalPresent(const std::string& dossier) {
  return !dossier.empty() && EntreePresente((DossierAvecBarre(dossier) + kNomJournal).c_str());
}

void RepriseJournal(const std::string& dossier) {
  if (dossier.empty()) return;
  const std::string base = DossierAvecBarre(dossier);
  const std::string journal = base + kNomJournal;
  std::vector<LigneJournal> lignes;
  bool ferme = LitJournal(journal, &lignes);
  if (lignes.empty() && !EntreePresente(journal.c_str())) return;
  for (const LigneJournal& ligne : lignes) {
    const std::string place = base + ligne.nom;
    const std::string temporaire = place + ".tmp";
    if (!TemporairePresent(temporaire)) continue;  // in place already, or never made
    if (ferme) {
      const int r = ligne.neuve ? RenommeSansRemplacer(temporaire.c_str(), place.c_str())
                                : rename(temporaire.c_str(), place.c_str());
      if (r == 0) continue;
      // A writer killed between the link and the removal of its temporary
      // file (RenommeSansRemplacer) left one file under both names; any other
      // file that could not land (another writer's new file at its name)
      // keeps the rest of the batch from landing.
      struct stat t {
      }, p{};
      ferme = ligne.neuve && errno == EEXIST && lstat(temporaire.c_str(), &t) == 0 &&
              lstat(place.c_str(), &p) == 0 && t.st_dev == p.st_dev && t.st_ino == p.st_ino;
    }
    remove(temporaire.c_str());
  }
  // A journal that cannot be read (a folder, a file past its bound) is no
  // batch's: it is removed too, unless it is a folder.
  unlink(journal.c_str());
}

bool EcritFichierSur(const std::string& chemin, const CEcritureSure::Ecrivain& ecrivain, NomTemporaire nom) {
  CEcritureSure lot(nom);
  return lot.Ajoute(chemin, ecrivain) && lot.Valide();
}

}  // namespace tolv
