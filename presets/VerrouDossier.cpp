#include "presets/VerrouDossier.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace tolv {

CVerrouDossier::CVerrouDossier(const char* dossier)
    : fd_(dossier != nullptr && dossier[0] != '\0' ? open(dossier, O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1) {
  if (fd_ >= 0)
    while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
}

CVerrouDossier::~CVerrouDossier() {
  if (fd_ >= 0) close(fd_);  // closing lets the lock go
}

}  // namespace tolv
