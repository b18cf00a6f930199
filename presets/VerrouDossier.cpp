#include "presets/VerrouDossier.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "presets/EcritureSure.h"

namespace tolv {

namespace {

long long MillisecondesMonotones() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

CVerrouDossier::CVerrouDossier(const char* dossier, int attenteMs) {
  if (dossier == nullptr || dossier[0] == '\0') return;
  // flock has no time limit of its own: it is tried without waiting, with
  // short pauses (a writer holds it for the time of a few small files, each
  // synced to the disk). The pauses stay within a millisecond or two: a
  // holder that takes the lock again at once (an import, item after item;
  // another instance's writes one after the other) lets it go for a moment
  // only, which a waiter that looks seldom would miss past the wait. A folder
  // that cannot be opened is tried again at each pause too: its mode may be
  // given back within the wait.
  const long long fin = MillisecondesMonotones() + (attenteMs > 0 ? attenteMs : 0);
  long pauseUs = 200;
  for (;;) {
    if (fd_ < 0) {
      fd_ = open(dossier, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      // No folder there: nothing can be written in it, by anybody.
      if (fd_ < 0 && (errno == ENOENT || errno == ENOTDIR)) return;
    }
    if (fd_ >= 0) {
      if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        dossierFautif_ = false;
        // A journal here is a batch whose writer died holding the lock; then
        // what no living writer owns goes (its common temporary files are
        // this holder's to clear).
        if (JournalPresent(dossier)) RepriseJournal(dossier);
        RetireTemporairesAbandonnes(dossier);
        return;
      }
      // A file system that has no such lock: the writes go on without it.
      if (errno != EWOULDBLOCK && errno != EINTR) return;
    }
    // Another holder, or a folder that cannot be opened: either way, not
    // this writer's.
    dossierFautif_ = fd_ < 0;
    const long long reste = fin - MillisecondesMonotones();
    if (reste <= 0) {
      occupe_ = true;
      return;
    }
    if (pauseUs > reste * 1000) pauseUs = static_cast<long>(reste * 1000);
    usleep(static_cast<useconds_t>(pauseUs));
    if (pauseUs < 1000) pauseUs *= 2;
  }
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
