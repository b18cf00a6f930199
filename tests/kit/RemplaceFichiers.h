#pragma once
// Replaced C library file calls for a test program that watches what its
// audio thread does with files. Include this in one source file of the
// program only, and export the program's symbols (ENABLE_EXPORTS), so that a
// module loaded with dlopen calls these too. Each one tells
// tolv::hote::NoteFichier its kind (open, read, look up, scan), then calls the
// C library's own. Only the calls a plug-in reaches files with are replaced:
// the stream and descriptor opens, reads, the stat family and directory scans.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/AllocationsAudio.h"

namespace tolv::test::fichiers {
// The C library's function named `nom`, found once.
template <class F>
F Suivante(F& f, const char* nom) {
  if (f == nullptr) f = reinterpret_cast<F>(dlsym(RTLD_NEXT, nom));
  return f;
}
inline mode_t Mode(int drapeaux, va_list& a) {
  return (drapeaux & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(a, unsigned)) : 0;
}
}  // namespace tolv::test::fichiers

// One replaced call: its kind, the C library's name, the return type, the
// parameters and the arguments passed on.
#define TOLV_REMPLACE_FICHIER(genre, nom, retour, parametres, arguments, exception) \
  extern "C" [[gnu::noinline]] retour nom parametres exception {                    \
    using F = retour(*) parametres;                                                 \
    static F suivante = nullptr;                                                    \
    tolv::hote::NoteFichier(tolv::hote::genre);                                     \
    return tolv::test::fichiers::Suivante(suivante, #nom) arguments;                \
  }

TOLV_REMPLACE_FICHIER(kOuvertureFichier, fopen, FILE*, (const char* c, const char* m), (c, m), )
TOLV_REMPLACE_FICHIER(kOuvertureFichier, fopen64, FILE*, (const char* c, const char* m), (c, m), )
TOLV_REMPLACE_FICHIER(kOuvertureFichier, freopen, FILE*, (const char* c, const char* m, FILE* f), (c, m, f), )
TOLV_REMPLACE_FICHIER(kParcoursDossier, opendir, DIR*, (const char* c), (c), )
TOLV_REMPLACE_FICHIER(kParcoursDossier, fdopendir, DIR*, (int d), (d), )
TOLV_REMPLACE_FICHIER(kParcoursDossier, readdir, dirent*, (DIR * d), (d), )
TOLV_REMPLACE_FICHIER(kParcoursDossier, readdir64, dirent64*, (DIR * d), (d), )
TOLV_REMPLACE_FICHIER(kLectureFichier, read, ssize_t, (int d, void* o, size_t n), (d, o, n), )
TOLV_REMPLACE_FICHIER(kLectureFichier, pread, ssize_t, (int d, void* o, size_t n, off_t p), (d, o, n, p), )
TOLV_REMPLACE_FICHIER(kLectureFichier, fread, size_t, (void* o, size_t t, size_t n, FILE* f), (o, t, n, f), )
TOLV_REMPLACE_FICHIER(kLectureFichier, fgets, char*, (char* o, int n, FILE* f), (o, n, f), )
TOLV_REMPLACE_FICHIER(kLectureFichier, fgetc, int, (FILE * f), (f), )
TOLV_REMPLACE_FICHIER(kLectureFichier, getc, int, (FILE * f), (f), )
TOLV_REMPLACE_FICHIER(kEtatFichier, stat, int, (const char* c, struct stat* s), (c, s), noexcept)
TOLV_REMPLACE_FICHIER(kEtatFichier, stat64, int, (const char* c, struct stat64* s), (c, s), noexcept)
TOLV_REMPLACE_FICHIER(kEtatFichier, lstat, int, (const char* c, struct stat* s), (c, s), noexcept)
TOLV_REMPLACE_FICHIER(kEtatFichier, lstat64, int, (const char* c, struct stat64* s), (c, s), noexcept)
TOLV_REMPLACE_FICHIER(kEtatFichier, fstatat, int, (int d, const char* c, struct stat* s, int o), (d, c, s, o),
                      noexcept)
TOLV_REMPLACE_FICHIER(kEtatFichier, fstatat64, int, (int d, const char* c, struct stat64* s, int o),
                      (d, c, s, o), noexcept)
TOLV_REMPLACE_FICHIER(kEtatFichier, statx, int, (int d, const char* c, int o, unsigned m, struct statx* s),
                      (d, c, o, m, s), noexcept)
TOLV_REMPLACE_FICHIER(kEtatFichier, access, int, (const char* c, int m), (c, m), noexcept)

#undef TOLV_REMPLACE_FICHIER

// The opens take a mode after their flags, only when they create.
extern "C" [[gnu::noinline]] int open(const char* c, int drapeaux, ...) {
  static int (*suivante)(const char*, int, ...) = nullptr;
  va_list a;
  va_start(a, drapeaux);
  const mode_t mode = tolv::test::fichiers::Mode(drapeaux, a);
  va_end(a);
  tolv::hote::NoteFichier(tolv::hote::kOuvertureFichier);
  return tolv::test::fichiers::Suivante(suivante, "open")(c, drapeaux, mode);
}
extern "C" [[gnu::noinline]] int open64(const char* c, int drapeaux, ...) {
  static int (*suivante)(const char*, int, ...) = nullptr;
  va_list a;
  va_start(a, drapeaux);
  const mode_t mode = tolv::test::fichiers::Mode(drapeaux, a);
  va_end(a);
  tolv::hote::NoteFichier(tolv::hote::kOuvertureFichier);
  return tolv::test::fichiers::Suivante(suivante, "open64")(c, drapeaux, mode);
}
extern "C" [[gnu::noinline]] int openat(int d, const char* c, int drapeaux, ...) {
  static int (*suivante)(int, const char*, int, ...) = nullptr;
  va_list a;
  va_start(a, drapeaux);
  const mode_t mode = tolv::test::fichiers::Mode(drapeaux, a);
  va_end(a);
  tolv::hote::NoteFichier(tolv::hote::kOuvertureFichier);
  return tolv::test::fichiers::Suivante(suivante, "openat")(d, c, drapeaux, mode);
}
extern "C" [[gnu::noinline]] int openat64(int d, const char* c, int drapeaux, ...) {
  static int (*suivante)(int, const char*, int, ...) = nullptr;
  va_list a;
  va_start(a, drapeaux);
  const mode_t mode = tolv::test::fichiers::Mode(drapeaux, a);
  va_end(a);
  tolv::hote::NoteFichier(tolv::hote::kOuvertureFichier);
  return tolv::test::fichiers::Suivante(suivante, "openat64")(d, c, drapeaux, mode);
}
