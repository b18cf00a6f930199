#include "presets/EcritureSure.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <utility>
#include <vector>

#include "presets/OuvertureFichier.h"

namespace tolv {

namespace {
// A temporary file is made new: a test's opener stands for the disk's refusals.
OuvreurEcriture ouvreur_ = OuvreEcritureNeuve;
SourceNomEcrivain sourceNom_ = NomEcrivainDuSysteme;

// Draws of a writer's own temporary name tried before the batch fails: a
// name already taken (anything planted there) is left alone and another drawn.
constexpr int kEssaisNomEcrivain = 8;

// A temporary file of a writer that is gone is removed once it is this old
// (seconds): a writer is done with its temporary file within a moment.
constexpr time_t kAgeTemporaireOrphelin = 10;
// A temporary file of a writer that holds no lock on it (an older name form)
// is removed once it is this old whoever its numbers seem to name here: no
// write takes that long, and a writer of another PID namespace or machine may
// carry the numbers of a process that runs here.
constexpr time_t kAgeTemporaireAncien = 60 * 60;

constexpr std::string_view kFinTemporaire = ".tmp";

bool FinitPar(std::string_view nom, std::string_view fin) {
  return nom.size() > fin.size() && nom.compare(nom.size() - fin.size(), fin.size(), fin) == 0;
}

// The process and thread numbers "<process>-<thread>" of a writer's own
// temporary name; false for any other text.
bool NumerosEcrivain(std::string_view milieu, long* pid, long* tid) {
  const size_t tiret = milieu.find('-');
  if (tiret == std::string_view::npos || tiret == 0 || tiret + 1 == milieu.size() || milieu.size() > 40)
    return false;
  for (size_t i = 0; i < milieu.size(); ++i)
    if (i != tiret && (milieu[i] < '0' || milieu[i] > '9')) return false;
  const std::string texte(milieu);
  *pid = std::strtol(texte.c_str(), nullptr, 10);
  *tid = std::strtol(texte.c_str() + tiret + 1, nullptr, 10);
  return *pid > 0 && *tid > 0 && *pid <= INT_MAX && *tid <= INT_MAX;
}

// The draw of a writer's own temporary name: 16 lowercase hexadecimal digits.
constexpr size_t kChiffresTirage = 16;
bool Tirage(std::string_view texte) {
  if (texte.size() != kChiffresTirage) return false;
  for (char c : texte)
    if ((c < '0' || c > '9') && (c < 'a' || c > 'f')) return false;
  return true;
}

// The draw of a writer that holds a lock on its temporary file while it
// writes it: "v" then the draw.
constexpr char kMarqueVerrou = 'v';
bool TirageVerrou(std::string_view texte) {
  return !texte.empty() && texte[0] == kMarqueVerrou && Tirage(texte.substr(1));
}

// Whether `nom` is a writer's temporary name of `fichier`:
// "<fichier>.v<draw>.<process>-<thread>.tmp", or as older writers named theirs,
// "<fichier>.<draw>.<process>-<thread>.tmp" and "<fichier>.<process>-<thread>.tmp".
bool TemporaireDEcrivain(std::string_view nom, std::string_view fichier) {
  if (nom.size() <= fichier.size() + 1 + kFinTemporaire.size() ||
      nom.compare(0, fichier.size(), fichier) != 0 || nom[fichier.size()] != '.' ||
      !FinitPar(nom, kFinTemporaire))
    return false;
  std::string_view milieu =
      nom.substr(fichier.size() + 1, nom.size() - fichier.size() - 1 - kFinTemporaire.size());
  const size_t point = milieu.find('.');
  if (point != std::string_view::npos) {
    if (!Tirage(milieu.substr(0, point)) && !TirageVerrou(milieu.substr(0, point))) return false;
    milieu.remove_prefix(point + 1);
  }
  long pid = 0, tid = 0;
  return NumerosEcrivain(milieu, &pid, &tid);
}

// Whether the writer of a temporary file is gone: its thread runs in no
// process (a process or a thread that ended, or was killed in the middle of a
// write). Without the lock of the map's writers (the change notice has none,
// an export takes none) this is what tells a temporary file left for good
// from one being written.
bool EcrivainParti(long pid, long tid) {
  return syscall(SYS_tgkill, static_cast<pid_t>(pid), static_cast<pid_t>(tid), 0) != 0 && errno == ESRCH;
}

// Takes the lock by which a writer tells the sweeps that it lives on its
// temporary file, open at `fd`: a descriptor of its own, kept until the file
// is renamed into place or removed (its stream is closed once written), which
// the kernel releases whenever the writer ends. -1 when there is no file (a
// test's stream) or the file system has no such lock: the age alone then
// keeps the file while it is written.
int VerrouEcrivain(int fd) {
  if (fd < 0) return -1;
  const int verrou = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (verrou < 0) return -1;
  int r;
  do {
    r = flock(verrou, LOCK_SH | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r == 0) return verrou;
  close(verrou);
  return -1;
}

// Whether nobody holds a lock on the regular file at `chemin` (`vu`: what
// lstat told of it), which is then removed with `retire` while this sweep
// holds the lock itself: 1 when nobody does, 0 when a writer does (or another
// file took the name), -1 when the lock cannot tell (the file cannot be
// opened, or its file system has no such lock).
int SansVerrou(const std::string& chemin, const struct stat& vu, bool retire) {
  const int fd = open(chemin.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  int r;
  do {
    r = flock(fd, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    const bool tenu = errno == EWOULDBLOCK;
    // A lock that cannot tell on what is not the file looked at (a FIFO put
    // at its name since): another's, which stays.
    struct stat ouvert {};
    const bool autre =
        !tenu && fstat(fd, &ouvert) == 0 && (ouvert.st_dev != vu.st_dev || ouvert.st_ino != vu.st_ino);
    close(fd);
    return tenu || autre ? 0 : -1;
  }
  struct stat ouvert {};
  struct stat nomme {};
  const bool meme = fstat(fd, &ouvert) == 0 && S_ISREG(ouvert.st_mode) &&
                    lstat(chemin.c_str(), &nomme) == 0 && ouvert.st_dev == vu.st_dev &&
                    ouvert.st_ino == vu.st_ino && nomme.st_dev == vu.st_dev && nomme.st_ino == vu.st_ino;
  if (meme && retire) unlink(chemin.c_str());
  close(fd);
  return meme ? 1 : 0;
}

// Whether the entry `nom` of `dossier` (with its final "/") is a temporary
// file that no living writer owns (EcritureSure.h), which is then removed
// with `retire`: one of a common name; one of a writer's own name that is old
// enough not to be in the middle of its write and that no writer holds a
// lock on or, for a name that tells no lock, whose writer's thread runs no
// more here, or that is far older than any write. Never a folder.
// `plusTard` (when given) is set when the file is kept only for its age: it
// may be a dead writer's, which goes at a later sweep.
bool TemporaireAbandonne(const std::string& dossier, std::string_view nom, time_t maintenant, bool retire,
                         bool* plusTard = nullptr) {
  if (!FinitPar(nom, kFinTemporaire)) return false;
  const std::string chemin = dossier + std::string(nom);
  struct stat s {};
  if (lstat(chemin.c_str(), &s) != 0 || S_ISDIR(s.st_mode)) return false;
  const std::string_view fichier = nom.substr(0, nom.size() - kFinTemporaire.size());
  const size_t point = fichier.rfind('.');
  long pid = 0, tid = 0;
  bool abandonne = true;  // a common name: only the holder of the lock writes one
  if (point != std::string_view::npos && point != 0 &&
      NumerosEcrivain(fichier.substr(point + 1), &pid, &tid)) {
    const time_t age = maintenant - s.st_mtime;
    if (age < kAgeTemporaireOrphelin) {
      if (plusTard != nullptr) *plusTard = true;
      return false;
    }
    const size_t avant = fichier.rfind('.', point - 1);
    if (avant != std::string_view::npos && TirageVerrou(fichier.substr(avant + 1, point - avant - 1))) {
      // Its writer locks a regular file it made: anything else there is
      // not its file, and is never opened.
      if (!S_ISREG(s.st_mode)) return false;
      const int libre = SansVerrou(chemin, s, retire);
      if (libre >= 0) return libre == 1;
    }
    abandonne = EcrivainParti(pid, tid) || age >= kAgeTemporaireAncien;
  }
  if (abandonne && retire) unlink(chemin.c_str());
  return abandonne;
}

// Goes through the temporary files of `dossier` that no living writer owns,
// removing them with `retire`; whether there was any. `plusTard` as for
// TemporaireAbandonne.
bool ParcourtAbandonnes(const std::string& dossier, bool retire, bool* plusTard = nullptr) {
  if (dossier.empty()) return false;
  const std::string base = dossier.back() == '/' ? dossier : dossier + "/";
  DIR* d = opendir(base.c_str());
  if (d == nullptr) return false;
  const time_t maintenant = time(nullptr);
  bool trouve = false;
  while (const dirent* e = readdir(d)) {
    if (!TemporaireAbandonne(base, e->d_name, maintenant, retire, plusTard)) continue;
    trouve = true;
    if (!retire) break;
  }
  closedir(d);
  return trouve;
}

// Syncs a file written (`donnees`: its bytes and size only) to the disk. A
// file system that has no sync (EINVAL, ENOSYS) is taken as it is; a stream
// over no file (a test's) has nothing to sync.
bool Synchronise(int fd, bool donnees = false) {
  if (fd < 0) return true;
  int r;
  do {
    r = donnees ? fdatasync(fd) : fsync(fd);
  } while (r != 0 && errno == EINTR);
  return r == 0 || errno == EINVAL || errno == ENOSYS;
}

// Syncs the entries of folder `dossier`: the renames made there are on the disk.
void SynchroniseDossier(const std::string& dossier) {
  const int fd = open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  Synchronise(fd);
  close(fd);
}

// Removes what is at `chemin` unless it is a folder: a link itself, never
// what it leads to.
void RetireEntree(const std::string& chemin) {
  struct stat s {};
  if (lstat(chemin.c_str(), &s) == 0 && !S_ISDIR(s.st_mode)) unlink(chemin.c_str());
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

// One line of a journal: its place's name, and whether the file replaces what
// is there ('R'), lands only where nothing is ('N') or is removed ('S').
struct LigneJournal {
  std::string nom;
  char genre = 'R';
};

// Reads the journal at `chemin`: the files it names, and whether it is closed
// (its writer had written every temporary file). A line that cannot be read
// ends what is taken from it, as an open journal; so does a removal in a batch
// that writes no file or brings a kNeuve one in.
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
    } else if (texte.size() > 2 && (texte[0] == 'R' || texte[0] == 'N' || texte[0] == 'S') &&
               texte[1] == ' ' && NomSimple(texte.substr(2)) &&
               (texte[0] != 'S' || texte.substr(2) != std::string_view(kNomJournal))) {
      lignes->push_back({std::string(texte.substr(2)), texte[0]});
    } else if (texte.compare(0, sizeof kFinJournal - 1, kFinJournal) == 0) {
      ferme = texte.substr(sizeof kFinJournal - 1) == std::to_string(lignes->size());
      abime = !ferme;
    } else {
      abime = true;
    }
  }
  abime = abime || ferror(f) != 0;
  fclose(f);
  bool retraits = false, fichiers = false, neuves = false;
  for (const LigneJournal& l : *lignes) {
    retraits = retraits || l.genre == 'S';
    fichiers = fichiers || l.genre != 'S';
    neuves = neuves || l.genre == 'N';
  }
  return ferme && !abime && (!retraits || (fichiers && !neuves));
}

// Whether a temporary file of the journal's batch is at `temporaire`: a
// regular file (a name that is anything else is not the batch's).
bool TemporairePresent(const std::string& temporaire) {
  struct stat s {};
  return lstat(temporaire.c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

// ---- the writers' register of a folder (EcritureSure.h)
// A writer's own places, a byte each from the file's start; the byte after
// them is the shared place.
constexpr int kPlacesRegistre = 63;
constexpr int kPlacePartagee = kPlacesRegistre;
constexpr char kMarqueRegistre = '1';
constexpr char kLibreRegistre = '0';
// Tries of the shared place while a sweep holds it, a millisecond apart: a
// sweep holds it for one listing of the folder.
constexpr int kEssaisPlacePartagee = 500;

// Opens the register of the folder `base` (with its final "/"); with `cree`,
// makes it where nothing is at its name (`*nouveau` then tells). -1 when
// there is none, or anything else than a regular file stands there.
int OuvreRegistre(const std::string& base, bool cree = false, bool* nouveau = nullptr) {
  const std::string chemin = base + kRegistreEcrivains;
  constexpr int kDrapeaux = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  int fd = open(chemin.c_str(), kDrapeaux);
  if (fd < 0 && errno == ENOENT && cree) {
    fd = open(chemin.c_str(), kDrapeaux | O_CREAT | O_EXCL, 0644);
    if (fd >= 0 && nouveau != nullptr) *nouveau = true;
  }
  return GardeRegulier(fd);
}

// Sets the lock `genre` (F_WRLCK, F_RDLCK or F_UNLCK) of place `place` of the
// register open at `fd` without waiting: 1 set, 0 another holds it, -1 the
// file system has no such lock. The lock belongs to the register's opening:
// it goes when that is closed, and the kernel closes it however its process
// ends.
int VerrouPlace(int fd, int place, short genre) {
  struct flock l {};
  l.l_type = genre;
  l.l_whence = SEEK_SET;
  l.l_start = place;
  l.l_len = 1;
  int r;
  do {
    r = fcntl(fd, F_OFD_SETLK, &l);
  } while (r != 0 && errno == EINTR);
  if (r == 0) return 1;
  return errno == EAGAIN || errno == EACCES ? 0 : -1;
}

// Whether another opening holds a lock on place `place`: 1 it does, 0 none
// does, -1 the file system cannot tell.
int PlaceTenue(int fd, int place) {
  struct flock l {};
  l.l_type = F_WRLCK;
  l.l_whence = SEEK_SET;
  l.l_start = place;
  l.l_len = 1;
  if (fcntl(fd, F_OFD_GETLK, &l) != 0) return -1;
  return l.l_type != F_UNLCK ? 1 : 0;
}

// The marks of every place into `marques` (kPlacesRegistre + 1 bytes), a
// place past the file's end free; false when the file cannot be read.
bool LitMarques(int fd, char* marques) {
  memset(marques, kLibreRegistre, kPlacesRegistre + 1);
  ssize_t n;
  do {
    n = pread(fd, marques, kPlacesRegistre + 1, 0);
  } while (n < 0 && errno == EINTR);
  return n >= 0;
}

bool EcritMarque(int fd, int place, char marque) {
  ssize_t n;
  do {
    n = pwrite(fd, &marque, 1, place);
  } while (n < 0 && errno == EINTR);
  return n == 1;
}

// Marks the shared place of the register open at `fd`, holding its shared
// lock (where the file system has one) when `tenir`: the mark stays until a
// sweep that finds the place free. False when it could not be marked.
bool MarquePartagee(int fd, bool tenir) {
  for (int essai = 0; essai < kEssaisPlacePartagee; ++essai) {
    const int v = VerrouPlace(fd, kPlacePartagee, F_RDLCK);
    if (v != 0) {
      const bool marquee = EcritMarque(fd, kPlacePartagee, kMarqueRegistre);
      if (v == 1 && !tenir) VerrouPlace(fd, kPlacePartagee, F_UNLCK);
      return marquee;
    }
    usleep(1000);  // a sweep holds it
  }
  return false;
}

// Registers a writer about to make temporary files in the folder `base`:
// the register open at `*fd`, its place `*place` marked and locked (or the
// shared place marked) until Desinscrit. False when the folder has no
// register, or the writer could not be marked.
bool InscritRegistre(const std::string& base, int* fd, int* place) {
  const int r = OuvreRegistre(base);
  if (r < 0) return false;
  for (int p = 0; p < kPlacesRegistre; ++p) {
    const int v = VerrouPlace(r, p, F_WRLCK);
    if (v < 0) break;  // no such lock: the shared place, marked for good
    if (v == 0) continue;
    char c = kLibreRegistre;
    ssize_t n;
    do {
      n = pread(r, &c, 1, p);
    } while (n < 0 && errno == EINTR);
    // A place marked and free is a dead writer's: it stays marked for the
    // sweep, and this writer takes another.
    if (n >= 0 && c != kMarqueRegistre && EcritMarque(r, p, kMarqueRegistre)) {
      *fd = r;
      *place = p;
      return true;
    }
    VerrouPlace(r, p, F_UNLCK);
  }
  if (MarquePartagee(r, true)) {
    *fd = r;
    *place = kPlacePartagee;
    return true;
  }
  close(r);
  return false;
}

// Ends a registration once the writer's temporary files are all renamed into
// place or removed: its own place unmarked, then let go. The shared place
// stays marked. Allocates nothing.
void DesinscritRegistre(int fd, int place) noexcept {
  if (fd < 0) return;
  if (place >= 0 && place < kPlacesRegistre) EcritMarque(fd, place, kLibreRegistre);
  close(fd);
}

// Whether a writer may have left temporary files in the folder `base` since
// the last sweep of its lock's holder: true unless its register tells that
// none did (no place marked but the living writers').
bool AbandonsPossibles(const std::string& base) {
  const int fd = OuvreRegistre(base);
  if (fd < 0) return true;
  char marques[kPlacesRegistre + 1];
  bool possible = !LitMarques(fd, marques) || marques[kPlacePartagee] == kMarqueRegistre;
  for (int p = 0; p < kPlacesRegistre && !possible; ++p)
    possible = marques[p] == kMarqueRegistre && PlaceTenue(fd, p) != 1;
  close(fd);
  return possible;
}

// The folder of the file at `chemin`, with its final "/".
std::string DossierDe(const std::string& chemin) {
  const size_t barre = chemin.rfind('/');
  return barre == std::string::npos ? "./" : chemin.substr(0, barre + 1);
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
  const std::string dossier = DossierDe(chemin);
  const std::string fichier = barre == std::string::npos ? chemin : chemin.substr(barre + 1);
  // No listing while the folder's register tells that no writer died there.
  if (!AbandonsPossibles(dossier)) return;
  DIR* d = opendir(dossier.c_str());
  if (d == nullptr) return;
  const time_t maintenant = time(nullptr);
  while (const dirent* e = readdir(d))
    if (TemporaireDEcrivain(e->d_name, fichier)) TemporaireAbandonne(dossier, e->d_name, maintenant, true);
  closedir(d);
}

void RetireTemporairesAbandonnes(const std::string& dossier) {
  if (dossier.empty()) return;
  const std::string base = DossierAvecBarre(dossier);
  const int fd = OuvreRegistre(base);
  char marques[kPlacesRegistre + 1];
  // No register (none made yet, or none can be here), or one that cannot be
  // read: the whole folder at every take, as ever.
  if (fd < 0 || !LitMarques(fd, marques)) {
    if (fd >= 0) close(fd);
    ParcourtAbandonnes(base, true);
    return;
  }
  bool marque = false;
  for (char c : marques) marque = marque || c == kMarqueRegistre;
  if (!marque) {
    close(fd);  // no writer died here since the last sweep
    return;
  }
  // The shared place is held through the sweep: a writer that comes to mark
  // it meanwhile waits, and its mark is swept at the next take.
  const int partagee = VerrouPlace(fd, kPlacePartagee, F_WRLCK);
  // Read again under it; without such locks every take sweeps, and no mark
  // is taken back.
  bool nettoie = LitMarques(fd, marques) && partagee >= 0;
  bool balaie = !nettoie || marques[kPlacePartagee] == kMarqueRegistre;
  // A marked place that is free is a dead writer's: held through the sweep,
  // so that no writer takes it before it is unmarked.
  bool morts[kPlacesRegistre] = {};
  for (int p = 0; p < kPlacesRegistre; ++p) {
    if (marques[p] != kMarqueRegistre) continue;
    const int v = VerrouPlace(fd, p, F_WRLCK);
    morts[p] = v == 1;
    balaie = balaie || v != 0;
    nettoie = nettoie && v >= 0;
  }
  if (balaie) {
    // A dead writer's own temporary file younger than its age of removal is
    // kept: its place stays marked, so that a later take sweeps again.
    bool plusTard = false;
    ParcourtAbandonnes(base, true, &plusTard);
    if (nettoie && !plusTard) {
      for (int p = 0; p < kPlacesRegistre; ++p)
        if (morts[p]) EcritMarque(fd, p, kLibreRegistre);
      if (partagee == 1 && marques[kPlacePartagee] == kMarqueRegistre)
        EcritMarque(fd, kPlacePartagee, kLibreRegistre);
    }
  }
  close(fd);  // lets every place go
}

bool TemporairesAbandonnes(const std::string& dossier) {
  if (dossier.empty()) return false;
  const std::string base = DossierAvecBarre(dossier);
  // The library's open makes the register where there is none (a write
  // refused later leaves the folder as it was), before it looks at every
  // entry: what any writer left before is found below.
  // Only where the folder can be opened (as the lock's turnstile): a folder
  // that gives no lock is left as it is.
  const int d = open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d >= 0) {
    close(d);
    bool nouveau = false;
    const int fd = OuvreRegistre(base, true, &nouveau);
    if (fd >= 0 && nouveau) EcritMarque(fd, 0, kLibreRegistre);
    if (fd >= 0) close(fd);
  }
  const bool trouve = ParcourtAbandonnes(base, false);
  // Left by a writer the register does not know of (an older instance's, or
  // one from before the register): the next holder of the lock sweeps.
  if (trouve) DemandeBalayage(base);
  return trouve;
}

void DemandeBalayage(const std::string& dossier) {
  if (dossier.empty()) return;
  const int fd = OuvreRegistre(DossierAvecBarre(dossier));
  if (fd < 0) return;  // none: every take sweeps the whole folder
  MarquePartagee(fd, false);
  close(fd);
}

void FixeOuvreurEcriture(OuvreurEcriture ouvreur) { ouvreur_ = ouvreur ? ouvreur : OuvreEcritureNeuve; }

bool NomEcrivainDuSysteme(int /*essai*/, NomEcrivain* nom) {
  nom->processus = getpid();
  nom->fil = gettid();
  ssize_t n;
  do {
    n = getrandom(&nom->tirage, sizeof nom->tirage, 0);
  } while (n < 0 && errno == EINTR);
  return n == static_cast<ssize_t>(sizeof nom->tirage);
}

void FixeSourceNomEcrivain(SourceNomEcrivain source) { sourceNom_ = source ? source : NomEcrivainDuSysteme; }

CEcritureSure::CEcritureSure(NomTemporaire nom, std::string journal)
    : nom_(nom), dossierJournal_(nom == NomTemporaire::kCommun ? DossierAvecBarre(journal) : std::string()) {}

std::string CEcritureSure::Temporaire(const std::string& chemin, int essai) const {
  if (nom_ == NomTemporaire::kCommun) return chemin + ".tmp";
  NomEcrivain nom;
  if (!sourceNom_(essai, &nom)) return {};
  char milieu[64];
  // The numbers stay last: the sweeps of older writers read them there, and
  // keep the file by them and its age (one of those takes "v<draw>" for no
  // draw of a writer's name, and leaves the file alone).
  snprintf(milieu, sizeof milieu, ".%c%016" PRIx64 ".%ld-%ld", kMarqueVerrou, nom.tirage, nom.processus,
           nom.fil);
  return chemin + milieu + ".tmp";
}

FILE* CEcritureSure::CreeTemporaire(const std::string& place, std::string* temporaire) const {
  if (nom_ == NomTemporaire::kCommun) {
    // The common name is the lock holder's alone: whatever stands there (a
    // killed writer's file, a link planted there) goes.
    unlink(temporaire->c_str());
    return ouvreur_(temporaire->c_str());
  }
  // A writer's own name is drawn anew until it names nothing: the writer
  // removes no file it did not make, and writes into none.
  for (int essai = 0; essai < kEssaisNomEcrivain; ++essai) {
    if (essai > 0) *temporaire = Temporaire(place, essai);
    if (temporaire->empty()) {
      errno = EIO;  // the system gave no random draw
      return nullptr;
    }
    FILE* f = ouvreur_(temporaire->c_str());
    if (f != nullptr || errno != EEXIST) return f;
  }
  return nullptr;
}

bool CEcritureSure::Ajoute(const std::string& chemin, const Ecrivain& ecrivain, Place place) {
  // A batch that removes files brings in no new one (EcritureSure.h).
  if (echec_ || chemin.empty() || (place == Place::kNeuve && !retraits_.empty())) {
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
  Inscrit(fichier.place);
  fichiers_.push_back(std::move(fichier));
  neuves_ = neuves_ || neuve;
  // Named in the journal before it exists: a writer killed from here on
  // leaves nothing the journal does not name.
  if (!NoteJournal(neuve ? 'N' : 'R', fichiers_.back().place)) {
    fichiers_.pop_back();
    echec_ = true;
    return false;
  }
  // Made new: nothing that stands at its name (a link planted there) is
  // written through or renamed into place.
  FILE* f = CreeTemporaire(fichiers_.back().place, &fichiers_.back().temporaire);
  if (f == nullptr) {
    fichiers_.pop_back();
    echec_ = true;
    return false;
  }
  // A writer's own name: the sweeps know by this lock that its writer lives.
  if (nom_ == NomTemporaire::kParEcrivain) fichiers_.back().verrou = VerrouEcrivain(fileno(f));
  bool ok = false;
  try {
    ok = ecrivain ? ecrivain(f) : true;
  } catch (...) {
    fclose(f);
    echec_ = true;
    throw;
  }
  ok = (ferror(f) == 0) && ok;
  // On the disk before it can land (before the journal closes).
  ok = ok && fflush(f) == 0 && Synchronise(fileno(f));
  ok = (fclose(f) == 0) && ok;
  if (!ok) echec_ = true;
  return ok;
}

bool CEcritureSure::Retire(const std::string& chemin) {
  if (echec_ || chemin.empty() || neuves_) {
    echec_ = true;
    return false;
  }
  retraits_.push_back(chemin);
  if (!NoteJournal('S', chemin)) {
    retraits_.pop_back();
    echec_ = true;
    return false;
  }
  return true;
}

bool CEcritureSure::NoteJournal(char genre, const std::string& place) {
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
    // Made new as a temporary file is (the journal of a writer that died was
    // taken up as the lock was taken).
    unlink(journal_.c_str());
    fdJournal_ = open(journal_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fdJournal_ < 0) {
      journal_.clear();
      return false;
    }
    if (!EcritTout(fdJournal_, kEnTeteJournal)) return false;
  }
  return EcritTout(fdJournal_, std::string(1, genre) + " " + place.substr(dossierJournal_.size()) + "\n");
}

void CEcritureSure::RetireJournal() noexcept {
  if (fdJournal_ >= 0) close(fdJournal_);
  fdJournal_ = -1;
  if (!journal_.empty()) unlink(journal_.c_str());
  journal_.clear();  // keeps its storage: nothing is allocated
}

bool CEcritureSure::Valide() {
  prise_ = false;
  // Removals go with a file written, which tells a takeup whether they were made.
  if (fichiers_.empty() && !retraits_.empty()) echec_ = true;
  // A batch of several files lands whole even if its writer is killed from
  // here on: its journal is closed and synced before the first removal or
  // rename (its temporary files were synced as they were written).
  const size_t lignes = fichiers_.size() + retraits_.size();
  if (!echec_ && fdJournal_ >= 0 && lignes > 1) {
    const std::string fin = kFinJournal + std::to_string(lignes) + "\n";
    echec_ = !EcritTout(fdJournal_, fin) || !Synchronise(fdJournal_, true);
  }
  if (echec_) {
    Abandonne();
    return false;
  }
  if (fdJournal_ >= 0) close(fdJournal_);
  fdJournal_ = -1;
  // The removals first, while none of the batch's files is in place.
  for (const std::string& retrait : retraits_) RetireEntree(retrait);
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
  LacheVerrous();
  // The renames on the disk before the journal that would land them goes.
  if (ok && !journal_.empty()) SynchroniseDossier(dossierJournal_);
  RetireJournal();
  Desinscrit();
  fichiers_.clear();
  retraits_.clear();
  neuves_ = false;
  return ok;
}

void CEcritureSure::LacheVerrous() noexcept {
  for (Fichier& fichier : fichiers_) {
    if (fichier.verrou >= 0) close(fichier.verrou);
    fichier.verrou = -1;
  }
}

void CEcritureSure::Abandonne() noexcept {
  for (const Fichier& fichier : fichiers_)
    if (!fichier.enPlace) remove(fichier.temporaire.c_str());
  LacheVerrous();
  fichiers_.clear();
  retraits_.clear();
  neuves_ = false;
  RetireJournal();
  Desinscrit();
}

void CEcritureSure::Inscrit(const std::string& place) {
  std::string dossier = DossierDe(place);
  for (const Inscription& i : inscriptions_)
    if (i.dossier == dossier) return;
  Inscription inscription;
  inscription.dossier = std::move(dossier);
  inscriptions_.push_back(std::move(inscription));
  Inscription& i = inscriptions_.back();
  if (!InscritRegistre(i.dossier, &i.fd, &i.place)) i.fd = -1;
}

void CEcritureSure::Desinscrit() noexcept {
  for (const Inscription& i : inscriptions_) DesinscritRegistre(i.fd, i.place);
  inscriptions_.clear();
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
  // The writer made its removals before its first rename: they are still to
  // make only while every temporary file of the batch is there. Once a file
  // landed, a file at a removed name is another writer's.
  bool aucunEnPlace = ferme;
  for (const LigneJournal& ligne : lignes)
    if (ligne.genre != 'S' && !TemporairePresent(base + ligne.nom + ".tmp")) aucunEnPlace = false;
  for (const LigneJournal& ligne : lignes)
    if (ligne.genre == 'S' && aucunEnPlace) RetireEntree(base + ligne.nom);
  for (const LigneJournal& ligne : lignes) {
    if (ligne.genre == 'S') continue;
    const bool neuve = ligne.genre == 'N';
    const std::string place = base + ligne.nom;
    const std::string temporaire = place + ".tmp";
    if (!TemporairePresent(temporaire)) continue;  // in place already, or never made
    if (ferme) {
      const int r = neuve ? RenommeSansRemplacer(temporaire.c_str(), place.c_str())
                          : rename(temporaire.c_str(), place.c_str());
      if (r == 0) continue;
      // A writer killed between the link and the removal of its temporary
      // file (RenommeSansRemplacer) left one file under both names; any other
      // file that could not land (another writer's new file at its name)
      // keeps the rest of the batch from landing.
      struct stat t {
      }, p{};
      ferme = neuve && errno == EEXIST && lstat(temporaire.c_str(), &t) == 0 &&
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
