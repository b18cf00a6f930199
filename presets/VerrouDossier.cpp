#include "presets/VerrouDossier.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>

#include "presets/EcritureSure.h"
#include "presets/OuvertureFichier.h"

namespace tolv {

namespace {

std::atomic<CVerrouDossier::Suivi> suivi{nullptr};

long long MicrosecondesMonotones() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// The pauses between two looks (microseconds): the taker at the head of the
// queue tries the folder's lock often, as it is the next to have it; the
// others look at the queue once a millisecond (the one behind the holder
// is at the head within that once the holder let go), so that a busy
// machine's processors go to the holder rather than to its waiters.
constexpr long kPauseTeteUs = 100;
constexpr long kPauseFileUs = 1000;

// Tries an exclusive flock on `fd` without waiting: 1 taken, 0 held by
// another, -1 when the file system has no such lock.
int Essaie(int fd) {
  int r;
  do {
    r = flock(fd, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r == 0) return 1;
  return errno == EWOULDBLOCK ? 0 : -1;
}

// The queue's file of the folder open at `dossier`, opened with `mode` (made
// when it is not there): -1 when anything else stands at its name or it
// cannot be opened; the lock is then polled without it.
int OuvreFile(int dossier, int mode) {
  const int fd = openat(dossier, CVerrouDossier::kTourniquet,
                        mode | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
  return GardeRegulier(fd);
}

// Bytes [debut, debut + longueur) of the queue (longueur 0: to no end).
struct flock Octets(short type, off_t debut, off_t longueur) {
  struct flock f {};
  f.l_type = type;
  f.l_whence = SEEK_SET;
  f.l_start = debut;
  f.l_len = longueur;
  return f;
}

int Fcntl(int fd, int commande, struct flock* f) {
  int r;
  do {
    r = fcntl(fd, commande, f);
  } while (r != 0 && errno == EINTR);
  return r;
}

// Looks for a lock another taker holds over [debut, fin) of the queue (fin
// 0: to no end): 1 found (into `trouve`), 0 none, -1 when the file system
// has no such locks.
int Cherche(int fd, off_t debut, off_t fin, struct flock* trouve) {
  *trouve = Octets(F_WRLCK, debut, fin == 0 ? 0 : fin - debut);
  if (Fcntl(fd, F_OFD_GETLK, trouve) != 0) return -1;
  return trouve->l_type == F_UNLCK ? 0 : 1;
}

// The first ticket another taker holds in [debut, fin): as Cherche. The
// kernel answers with any lock of the range, not the lowest: the range is
// narrowed below each answer until none is left there.
int Premier(int fd, off_t debut, off_t fin, struct flock* trouve) {
  const int r = Cherche(fd, debut, fin, trouve);
  while (r == 1 && trouve->l_start > debut) {
    struct flock dessous {};
    if (Cherche(fd, debut, trouve->l_start, &dessous) != 1) break;
    *trouve = dessous;
  }
  return r;
}

// Takes a ticket behind every taker already in the queue of `fd` (before
// `fin`): its place, or 0 when the file system has no such locks or the
// queue holds a lock no taker takes (one without end). A taker that had its
// ticket before this one looked is below it: its ticket stays all along the
// walk, which goes past the last one held. Two takers that come at once are
// in either order; one that finds its place taken meanwhile looks again.
off_t Inscrit(int fd, long long fin) {
  while (MicrosecondesMonotones() < fin) {
    // The kernel answers with any lock at or above `x`, and `x` goes past
    // each, so the walk ends after the last one.
    off_t dernier = 0;
    for (off_t x = 1;;) {
      struct flock l {};
      const int r = Cherche(fd, x, 0, &l);
      if (r < 0 || (r == 1 && l.l_len == 0)) return 0;
      if (r == 0) break;
      if (l.l_start + l.l_len - 1 > dernier) dernier = l.l_start + l.l_len - 1;
      x = l.l_start + l.l_len;
    }
    const off_t place = dernier + 1;
    struct flock l = Octets(F_WRLCK, place, 1);
    if (Fcntl(fd, F_OFD_SETLK, &l) == 0) return place;
    if (errno != EAGAIN && errno != EACCES) return 0;
  }
  return 0;
}

// A holder's mark: drawn from a seed of this process's and a count of its
// takes, so that no two takes anywhere leave the same one (0 is none).
uint64_t NouvelleMarque() {
  static const uint64_t graine = [] {
    uint64_t g = 0;
    if (getrandom(&g, sizeof g, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof g)) {
      g = static_cast<uint64_t>(getpid()) << 32 ^ static_cast<uint64_t>(MicrosecondesMonotones());
    }
    return g;
  }();
  static std::atomic<uint64_t> prises{0};
  // splitmix64 of the seed and the take's rank.
  uint64_t z = graine + (prises.fetch_add(1) + 1) * 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  return z != 0 ? z : 1;
}

}  // namespace

void CVerrouDossier::FixeSuivi(Suivi s) { suivi.store(s); }

CVerrouDossier::CVerrouDossier(const char* dossier, int attenteMs) {
  if (dossier == nullptr || dossier[0] == '\0') return;
  // flock has no time limit of its own: it is tried without waiting, with
  // short pauses (a writer holds it for the time of a few small files, each
  // synced to the disk). A folder that cannot be opened is tried again at
  // each pause too: its mode may be given back within the wait.
  const long long debut = MicrosecondesMonotones();
  const long long fin = debut + 1000LL * (attenteMs > 0 ? attenteMs : 0);
  // A ticket ahead that has not moved while nobody held the lock for half
  // the wait is a taker stopped in its wait: it is passed by.
  const long long patience = (fin - debut) / 2;
  off_t place = 0;         // this taker's ticket (0: none, the folder's lock alone)
  off_t plancher = 1;      // tickets below it are passed by
  off_t devant = -1;       // the first ticket ahead at the last look
  long long immobile = 0;  // how long it stayed so while nobody held the lock
  long long vu = debut;    // when it was looked at
  bool fileEssayee = false;
  bool tenu = false;
  for (;;) {
    if (fd_ < 0) {
      fd_ = open(dossier, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      // No folder there: nothing can be written in it, by anybody.
      if (fd_ < 0 && (errno == ENOENT || errno == ENOTDIR)) break;
    }
    if (fd_ >= 0 && !fileEssayee) {
      fileEssayee = true;
      // Read and write: a ticket is a write lock (the file is never written).
      file_ = OuvreFile(fd_, O_RDWR);
      if (file_ >= 0) place = Inscrit(file_, fin);
      if (place == 0 && file_ >= 0) {
        close(file_);
        file_ = -1;
      }
      if (place > 0 && suivi.load() != nullptr) suivi.load()(false);
    }
    bool enTete = true;
    if (place > 0 && plancher < place) {
      struct flock d {};
      if (Premier(file_, plancher, place, &d) == 1) {
        enTete = false;
        const long long maintenant = MicrosecondesMonotones();
        struct flock tete {};
        if (d.l_start != devant) {
          devant = d.l_start;
          immobile = 0;
        } else if (Cherche(file_, 0, 1, &tete) == 0) {
          immobile += maintenant - vu;
        }
        vu = maintenant;
        if (immobile >= patience) {
          // Stopped: behind it, the next ticket ahead is waited for (or the
          // lock, when none is); if it goes on, the folder's lock still
          // keeps the two apart.
          plancher = d.l_start + (d.l_len > 0 ? d.l_len : 1);
          devant = -1;
        }
      }
    }
    if (fd_ >= 0 && enTete) {
      const int r = Essaie(fd_);
      if (r == 1) {
        tenu = true;
        dossierFautif_ = false;
        // Byte 0 of the queue tells the takers behind that a holder has the
        // lock: they wait for it as long as it keeps it, stopped or not.
        if (file_ >= 0) {
          struct flock t = Octets(F_WRLCK, 0, 1);
          Fcntl(file_, F_OFD_SETLK, &t);
          LaisseMarque();
        }
        // A journal here is a batch whose writer died holding the lock; then
        // what no living writer owns goes (its common temporary files are
        // this holder's to clear).
        if (JournalPresent(dossier)) {
          RepriseJournal(dossier);
          reprise_ = true;
        }
        RetireTemporairesAbandonnes(dossier);
        if (file_ >= 0 && suivi.load() != nullptr) suivi.load()(true);
        break;
      }
      // A file system that has no such lock: the writes go on without it.
      if (r < 0) break;
    }
    // Another holder, or a folder that cannot be opened: either way, not
    // this writer's.
    dossierFautif_ = fd_ < 0;
    const long long maintenant = MicrosecondesMonotones();
    const long long reste = fin - maintenant;
    if (reste <= 0) {
      occupe_ = true;
      break;
    }
    long pauseUs = enTete ? kPauseTeteUs : kPauseFileUs;
    if (pauseUs > reste) pauseUs = static_cast<long>(reste);
    usleep(static_cast<useconds_t>(pauseUs));
  }
  // A taker that does not hold the lock leaves the queue: those behind it
  // move up.
  if (!tenu && file_ >= 0) {
    close(file_);
    file_ = -1;
  }
}

void CVerrouDossier::LaisseMarque() {
  // Read and written under the folder's lock only: no other holder's mark
  // comes between the two.
  uint64_t avant = 0;
  if (pread(file_, &avant, sizeof avant, 0) != static_cast<ssize_t>(sizeof avant)) avant = 0;
  const uint64_t marque = NouvelleMarque();
  if (pwrite(file_, &marque, sizeof marque, 0) != static_cast<ssize_t>(sizeof marque)) return;
  marque_ = marque;
  marquePrecedente_ = avant;
}

void CVerrouDossier::PrepareTourniquet(const char* dossier) {
  if (dossier == nullptr || dossier[0] == '\0') return;
  // Only where the folder gives its lock (it can be opened).
  const int d = open(dossier, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d < 0) return;
  const int fd = OuvreFile(d, O_RDONLY);
  if (fd >= 0) close(fd);
  close(d);
}

bool CVerrouDossier::SansVerrou(const char* dossier) {
  if (dossier == nullptr || dossier[0] == '\0') return false;
  const int fd = open(dossier, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno != ENOENT && errno != ENOTDIR;
  close(fd);
  return false;
}

CVerrouDossier::~CVerrouDossier() {
  if (fd_ >= 0) close(fd_);  // closing lets the lock go
  // Then the ticket and byte 0: the next taker in the queue has the lock.
  if (file_ >= 0) close(file_);
}

}  // namespace tolv
