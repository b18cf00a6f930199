#pragma once
// The one way the instrument opens a file, to read it or to write it: the
// user folder's files, the factory items, and any file a musician picks in a
// dialog.
//
// A path may name anything: a FIFO, a device, a folder, a link to one of
// them. Opening never blocks (a FIFO waits for no writer or reader), and only
// a regular file is read or written; a link is followed, so one to a regular
// file is that file and one to /dev/zero is no regular file (a new file, made
// where nothing is, follows no link). A file is read
// within a bound that fits its kind: one larger than the bound when it is
// opened is not read, and a file that grows while it is read ends at the
// bound. Anything else is a file that cannot be opened, like one that is
// missing or forbidden: null (or -1) with errno set, ENOENT only when nothing
// is there (EISDIR for a folder, EINVAL for another kind, EFBIG for a file
// over its bound).

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace tolv {

// Bounds by kind of file: small texts (the options, tag files, the
// favourites, the change notice, the MIDI map and the files imported into
// it), a program, layer or pattern file (and the default settings, a
// program file), and an exchange file of a whole library.
constexpr int64_t kBorneTexte = int64_t{1} << 20;
constexpr int64_t kBorneProgramme = int64_t{16} << 20;
constexpr int64_t kBorneEchange = int64_t{1} << 30;

// A regular file opened for reading ("rb"), read up to `borne` bytes; `etat`,
// when given, receives what the opened file's fstat told.
FILE* OuvreLecture(const char* chemin, int64_t borne, struct stat* etat = nullptr);
// The same as a descriptor (for a few bytes read without a stream): no read
// of it may go past `borne`, which the caller keeps to.
int OuvreDescripteurLecture(const char* chemin, int64_t borne);
// The same, for a library's scans and checks, which open thousands of small
// files: `regulier` tells that a listing of the folder has just shown a
// regular file at `chemin` (no look before the opening then; the descriptor's
// own look still refuses anything else), and the stream reads the file as
// long as it was when opened, by position, seeking without a call to the
// system: an opening, a look, one read for a file within the stream's buffer,
// and a close. `etat`, when given, receives the descriptor's look.
FILE* OuvreLectureFigee(const char* chemin, int64_t borne, bool regulier, struct stat* etat = nullptr);
// A stream that reads `taille` bytes at `octets` (kept by the caller until
// it is closed) as OuvreLectureFigee reads a file that long: a file's bytes
// read before, by another thread.
FILE* OuvreLectureMemoire(const char* octets, size_t taille);
// A regular file opened for writing: created or emptied ("wb"), or with
// `ajout` created or added to at its end ("ab").
FILE* OuvreEcriture(const char* chemin, bool ajout = false);
// A new regular file made for writing where nothing is (O_EXCL): null with
// EEXIST when anything is at `chemin`, a link included, which is never followed.
FILE* OuvreEcritureNeuve(const char* chemin);

// `fd` (an opening's answer) kept only when it is open on a regular file:
// otherwise it is closed, and -1 answered.
int GardeRegulier(int fd);

// Whether anything is at `chemin`, a dangling link or a link loop included
// (lstat's view: only ENOENT, or ENOTDIR for a folder that is a file, says
// nothing is there).
bool EntreePresente(const char* chemin);
// After an opening for reading failed with `erreur`: whether something is at
// `chemin` that cannot be read, rather than nothing. A dangling link is such a
// thing; a file that another writer renamed into place just after the opening
// found the path empty is not: the opening saw nothing, and that is the answer
// (asking EntreePresente afterwards would take the newcomer for a file that
// cannot be read).
bool IllisibleApresEchec(const char* chemin, int erreur);
// Whether something is at `chemin` that cannot be read as a regular file
// within `borne`: forbidden, over its bound, a folder, a FIFO, a device, a
// dangling link or a link loop. Such a file is the musician's and is never
// written over; a missing one is not "there".
bool PresentIllisible(const char* chemin, int64_t borne);

}  // namespace tolv
