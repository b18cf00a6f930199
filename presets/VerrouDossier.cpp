#include "presets/VerrouDossier.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "presets/EcritureSure.h"

namespace tolv {

namespace {

long long MicrosecondesMonotones() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// The pause before the next try of a lock, after `attendu` microseconds of
// waiting. A taker that has just come (a holder taking the lock again at
// once, among others) looks seldom; one that has waited for a while looks
// often, so that it is the first to find free what it waits for.
long Pause(long long attendu) { return attendu < 10000 ? 1000 : 100; }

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

// The turnstile of the folder open at `dossier`, opened (made when it is not
// there): -1 when anything else stands at its name or it cannot be opened;
// the lock is then polled without it.
int OuvreTourniquet(int dossier) {
  const int fd = openat(dossier, CVerrouDossier::kTourniquet,
                        O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) return -1;
  struct stat s {};
  if (fstat(fd, &s) != 0 || !S_ISREG(s.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

CVerrouDossier::CVerrouDossier(const char* dossier, int attenteMs) {
  if (dossier == nullptr || dossier[0] == '\0') return;
  // flock has no time limit of its own: it is tried without waiting, with
  // short pauses (a writer holds it for the time of a few small files, each
  // synced to the disk). A folder that cannot be opened is tried again at
  // each pause too: its mode may be given back within the wait.
  const long long debut = MicrosecondesMonotones();
  const long long fin = debut + 1000LL * (attenteMs > 0 ? attenteMs : 0);
  // The turnstile is waited for half the wait at most: a taker stopped while
  // it holds it (a stopped host) must not keep everyone from the folder's
  // lock, which is polled directly past that.
  const long long finTourniquet = debut + (fin - debut) / 2;
  int tourniquet = -1;
  bool tourniquetPasse = false;
  for (;;) {
    if (fd_ < 0) {
      fd_ = open(dossier, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      // No folder there: nothing can be written in it, by anybody.
      if (fd_ < 0 && (errno == ENOENT || errno == ENOTDIR)) break;
    }
    if (fd_ >= 0 && !tourniquetPasse) {
      if (tourniquet < 0) tourniquet = OuvreTourniquet(fd_);
      // No turnstile (or none that locks): the folder's lock alone.
      const int t = tourniquet < 0 ? -1 : Essaie(tourniquet);
      if (t != 0 || MicrosecondesMonotones() >= finTourniquet) tourniquetPasse = true;
    }
    if (fd_ >= 0 && tourniquetPasse) {
      const int r = Essaie(fd_);
      if (r == 1) {
        dossierFautif_ = false;
        // A journal here is a batch whose writer died holding the lock; then
        // what no living writer owns goes (its common temporary files are
        // this holder's to clear).
        if (JournalPresent(dossier)) RepriseJournal(dossier);
        RetireTemporairesAbandonnes(dossier);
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
    long pauseUs = Pause(maintenant - debut);
    if (pauseUs > reste) pauseUs = static_cast<long>(reste);
    usleep(static_cast<useconds_t>(pauseUs));
  }
  // Closing lets the turnstile go: the next taker waits for the lock now.
  if (tourniquet >= 0) close(tourniquet);
}

void CVerrouDossier::PrepareTourniquet(const char* dossier) {
  if (dossier == nullptr || dossier[0] == '\0') return;
  // Only where the folder gives its lock (it can be opened).
  const int d = open(dossier, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d < 0) return;
  const int fd = OuvreTourniquet(d);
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
}

}  // namespace tolv
