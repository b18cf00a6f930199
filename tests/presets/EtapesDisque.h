#pragma once
// The steps a writer takes on the disk, made visible to the tests of writers
// that die or are overtaken in the middle of a write. This test program's own
// versions of the C library calls that change a folder (a file created,
// renamed, linked or removed, a file or a folder synced) count each call and,
// at the chosen one, run the test's action just before it: a kill, as a host
// that crashes there, or another instance's file landing there. They can also
// note each call, for the tests of the order of the steps.

#include <functional>
#include <string>
#include <vector>

namespace tolv::banc {

// Runs `action` just before the `etape`-th step from now (0: the next one),
// once; an empty action, or a negative step, runs nothing. Steps are counted
// in the calling process (a forked child counts its own).
void AvantEtape(int etape, std::function<void()> action);
// Kills this process (SIGKILL) just before its `etape`-th step from now.
void TueAvantEtape(int etape);

// Runs `action` just before the next opening of a file named `nom` (its
// name without its folder), whatever the opening's flags, once: another
// program changing what is at a name between a look at it and its opening.
// Not a step, and counted apart from them.
void AvantOuverture(const std::string& nom, std::function<void()> action);

// Notes every step from now on, until NoteEtapes(false), as "<call> <names>":
// "open a.tmp", "rename a.tmp a", "fsync a.tmp" (each file by its name
// without its folder, a descriptor by the name of what it is open on, a
// folder by its own name); the notes start empty.
void NoteEtapes(bool noter);
std::vector<std::string> EtapesNotees();

// Counts, from Compte(true) until Compte(false), what the program does with
// the files of library items: the openings of tag files (".inf") and of
// parameter files (".prt"), whatever the flags, the looks at them by name
// (stat, lstat, fstatat, access), and the listings of folders (getdents64
// calls). Counted in the calling process, by every thread.
struct Comptes {
  int ouverturesTag = 0;
  int ouverturesParametres = 0;
  int regards = 0;
  int listages = 0;
};
void Compte(bool compter);
Comptes Comptees();

}  // namespace tolv::banc
