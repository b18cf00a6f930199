#include "presets/OuvertureFichier.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace tolv {

namespace {

// Why a file that is there is not opened: 0 when it is a regular file within `borne`.
int Refus(const struct stat& s, int64_t borne) {
  if (S_ISDIR(s.st_mode)) return EISDIR;
  if (!S_ISREG(s.st_mode)) return EINVAL;
  if (borne >= 0 && static_cast<int64_t>(s.st_size) > borne) return EFBIG;
  return 0;
}

// Opens without blocking and keeps the descriptor only for a regular file
// within `borne` (-1: any size); the descriptor then blocks as usual. A path
// that names no regular file is not opened at all, unless it changes between
// the look and the opening, which the descriptor's own look then catches.
int Ouvre(const char* chemin, int drapeaux, int64_t borne, struct stat* etat = nullptr) {
  if (chemin == nullptr || chemin[0] == '\0') {
    errno = ENOENT;
    return -1;
  }
  struct stat s {};
  if (stat(chemin, &s) == 0) {
    if (const int refus = Refus(s, borne)) {
      errno = refus;
      return -1;
    }
  } else if (errno != ENOENT || (drapeaux & O_CREAT) == 0) {
    return -1;
  }
  int fd;
  do {
    fd = open(chemin, drapeaux | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  int refus = fstat(fd, &s) != 0 ? errno : Refus(s, borne);
  const int modes = refus ? 0 : fcntl(fd, F_GETFL);
  if (!refus && (modes < 0 || fcntl(fd, F_SETFL, modes & ~O_NONBLOCK) != 0)) refus = errno;
  if (refus) {
    close(fd);
    errno = refus;
    return -1;
  }
  if (etat != nullptr) *etat = s;
  return fd;
}

// A stream over a descriptor that reads nothing past its bound: read as the
// descriptor goes, or (`figee`) by position within the size the file had
// when it was opened, seeking without a call to the system; or over bytes
// read before (`memoire`, no descriptor), as a fixed file.
struct stLecture {
  int fd;
  int64_t borne, position;
  bool figee;
  const char* memoire = nullptr;
};

ssize_t Lit(void* c, char* tampon, size_t taille) {
  auto* l = static_cast<stLecture*>(c);
  if (l->position >= l->borne) return 0;
  const int64_t reste = l->borne - l->position;
  if (static_cast<int64_t>(taille) > reste) taille = static_cast<size_t>(reste);
  if (l->memoire != nullptr) {
    memcpy(tampon, l->memoire + l->position, taille);
    l->position += static_cast<int64_t>(taille);
    return static_cast<ssize_t>(taille);
  }
  ssize_t n;
  do {
    n = l->figee ? pread(l->fd, tampon, taille, l->position) : read(l->fd, tampon, taille);
  } while (n < 0 && errno == EINTR);
  if (n > 0) l->position += n;
  // A file cut short while it is read ends there.
  if (n == 0 && l->figee) l->borne = l->position;
  return n;
}

int CherchePosition(void* c, off64_t* position, int origine) {
  auto* l = static_cast<stLecture*>(c);
  if (!l->figee) {
    const off64_t p = lseek64(l->fd, *position, origine);
    if (p < 0) return -1;
    l->position = p;
    *position = p;
    return 0;
  }
  int64_t p = *position;
  if (origine == SEEK_CUR) p += l->position;
  if (origine == SEEK_END) p += l->borne;
  if (p < 0) {
    errno = EINVAL;
    return -1;
  }
  l->position = p;
  *position = p;
  return 0;
}

int Ferme(void* c) {
  auto* l = static_cast<stLecture*>(c);
  const int r = l->fd >= 0 ? close(l->fd) : 0;
  delete l;
  return r;
}

// The stream over `lecture` (made with new, or null when that failed), which
// it then owns; null with ENOMEM, the descriptor closed, when it cannot be
// made. Each stream is read by one thread at a time: its calls take no lock.
FILE* Flux(stLecture* lecture, int fd) {
  FILE* f = lecture ? fopencookie(lecture, "rb", cookie_io_functions_t{Lit, nullptr, CherchePosition, Ferme})
                    : nullptr;
  if (f == nullptr) {
    delete lecture;
    if (fd >= 0) close(fd);
    errno = ENOMEM;
    return nullptr;
  }
  __fsetlocking(f, FSETLOCKING_BYCALLER);
  return f;
}

}  // namespace

FILE* OuvreLectureFigee(const char* chemin, int64_t borne, bool regulier, struct stat* etat) {
  struct stat s {};
  int fd;
  if (regulier && chemin != nullptr && chemin[0] != '\0') {
    do {
      fd = open(chemin, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return nullptr;
    // Something else landed at the name since the listing: not read, as
    // the opening that looks first would not have read it.
    const int refus = fstat(fd, &s) != 0 ? errno : Refus(s, borne);
    if (refus) {
      close(fd);
      errno = refus;
      return nullptr;
    }
  } else {
    fd = Ouvre(chemin, O_RDONLY, borne, &s);
    if (fd < 0) return nullptr;
  }
  if (etat != nullptr) *etat = s;
  // A regular file: O_NONBLOCK changes nothing of its reads.
  auto* l = new (std::nothrow) stLecture{fd, static_cast<int64_t>(s.st_size), 0, true};
  if (l != nullptr && borne >= 0 && l->borne > borne) l->borne = borne;
  return Flux(l, fd);
}

FILE* OuvreLectureMemoire(const char* octets, size_t taille) {
  return Flux(new (std::nothrow) stLecture{-1, static_cast<int64_t>(taille), 0, true, octets}, -1);
}

int GardeRegulier(int fd) {
  if (fd < 0) return -1;
  struct stat s {};
  if (fstat(fd, &s) != 0 || !S_ISREG(s.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

int OuvreDescripteurLecture(const char* chemin, int64_t borne) { return Ouvre(chemin, O_RDONLY, borne); }

FILE* OuvreLecture(const char* chemin, int64_t borne, struct stat* etat) {
  const int fd = Ouvre(chemin, O_RDONLY, borne, etat);
  if (fd < 0) return nullptr;
  return Flux(new (std::nothrow) stLecture{fd, borne, 0, false}, fd);
}

FILE* OuvreEcriture(const char* chemin, bool ajout) {
  const int fd = Ouvre(chemin, O_WRONLY | O_CREAT | (ajout ? O_APPEND : O_TRUNC), -1);
  if (fd < 0) return nullptr;
  FILE* f = fdopen(fd, ajout ? "ab" : "wb");
  if (f == nullptr) {
    const int e = errno;
    close(fd);
    errno = e;
  }
  return f;
}

FILE* OuvreEcritureNeuve(const char* chemin) {
  if (chemin == nullptr || chemin[0] == '\0') {
    errno = ENOENT;
    return nullptr;
  }
  int fd;
  do {
    fd = open(chemin, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  FILE* f = fdopen(fd, "wb");
  if (f == nullptr) {
    const int e = errno;
    close(fd);
    unlink(chemin);
    errno = e;
  }
  return f;
}

bool EntreePresente(const char* chemin) {
  struct stat s {};
  return chemin != nullptr && chemin[0] != '\0' &&
         (lstat(chemin, &s) == 0 || (errno != ENOENT && errno != ENOTDIR));
}

bool IllisibleApresEchec(const char* chemin, int erreur) {
  if (erreur != ENOENT && erreur != ENOTDIR) return true;
  struct stat s {};
  return chemin != nullptr && chemin[0] != '\0' && lstat(chemin, &s) == 0 && S_ISLNK(s.st_mode);
}

bool PresentIllisible(const char* chemin, int64_t borne) {
  const int fd = Ouvre(chemin, O_RDONLY, borne);
  if (fd < 0) return IllisibleApresEchec(chemin, errno);
  close(fd);
  return false;
}

}  // namespace tolv
