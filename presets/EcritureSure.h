#pragma once
// Whole-or-nothing file writes for the preset library.
//
// Every file of a batch is first written beside its place under a temporary
// name (ending in ".tmp", a name the folder scan never reads); only
// when all of them were written and closed without error are they renamed into
// place, in the order they were added. A failed batch removes its temporary
// files and leaves the files already in place as they were, so a reader never
// meets a half-written tag or parameter file and a failed save, rename or
// import leaves the library's disk as it found it.
//
// A library file's temporary name is the final name plus ".tmp": the saves,
// copies and imports that write items take turns under the user folder's lock
// (VerrouDossier.h), and a filing that went on without the lock names its
// files as below. A file that every instance of every process may write at
// once (the MIDI map, the change notice) takes a temporary name of each
// writer's own, the final name plus ".<process>-<thread>.tmp": two writers
// never write into one temporary file, and the last rename wins whole.
// A writer killed in the middle of its write leaves its temporary file behind:
// the next writer of that file removes it (RetireTemporairesOrphelins).
//
// A path that is a link to a regular file is written through the link: the
// temporary file is made beside the file the link leads to and renamed over
// that file, so the link stays a link. Any other link is replaced like a file.
//
// A file may also be brought in only where nothing is (Place::kNeuve): a new
// item takes its number by its parameter file, and a writer that finds that
// name taken when it renames (another writer took the number meanwhile) fails
// its batch without touching the other's files, and knows it (Prise), so that
// it can try the next number.
//
// A batch of several files is no longer whole when its writer is killed (a
// host that crashes) between two of its renames. A batch written under the
// folder's lock therefore keeps a journal in that folder (the hidden file
// ".Journal", which the scan, numbered names only, never lists; its first
// line is "LOT 1"):
//   - the journal is created before the batch's first temporary file, and
//     each file's line ("R <name>", or "N <name>" for a kNeuve file) is
//     written before its temporary file is made, so that every temporary
//     file of the batch is named there;
//   - once every temporary file is written, Valide closes the journal with
//     "FIN <count>" and syncs it: from then on the batch is to land; then
//     come the renames, in order, and last the journal is removed (a batch
//     of one file, whose one rename is whole, never closes it; a batch whose
//     rename fails removes its temporary files before its journal).
// The next holder of the folder's lock (CVerrouDossier, which the scan takes
// when it finds a journal) finds a journal only where a writer died, and
// takes it up (RepriseJournal): a closed journal's files whose temporary file
// is still there are renamed into place, in order, so that the batch lands
// whole; an open one (the writer died before its first rename) has its
// temporary files removed, so that nothing of it lands. Either way the
// journal goes last, and a writer killed while a journal is taken up leaves
// it for the next holder, who does the same again. The journal is read as
// any file from the disk: a line that is not one of the above, or a name
// that is not a plain name of that folder, makes it an open one, and only
// "<name>.tmp" files of that folder are ever renamed or removed by it.
// Files written without the lock (NomTemporaire::kParEcrivain) and files
// reached through a link into another folder keep no journal.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace tolv {

enum class NomTemporaire { kCommun, kParEcrivain };
enum class Place { kRemplace, kNeuve };

class CEcritureSure {
 public:
  using Ecrivain = std::function<bool(FILE*)>;

  // `journal`: the folder whose lock the writer holds and where the batch's
  // files are, to keep the batch's journal in (none when empty).
  explicit CEcritureSure(NomTemporaire nom = NomTemporaire::kCommun, std::string journal = {});
  ~CEcritureSure() { Abandonne(); }
  CEcritureSure(const CEcritureSure&) = delete;
  CEcritureSure& operator=(const CEcritureSure&) = delete;

  // Writes the temporary file of `chemin` with `ecrivain` (which answers false
  // when it could not write everything). False when the file could not be
  // created or written; the batch has then failed and Valide will refuse it.
  bool Ajoute(const std::string& chemin, const Ecrivain& ecrivain, Place place = Place::kRemplace);
  // Renames every temporary file into place. False (and nothing renamed) when
  // an Ajoute failed; false also when a rename failed, after which the files
  // the batch had newly brought in and the temporary files left are removed.
  bool Valide();
  // Removes the temporary files of the batch; allocates nothing.
  void Abandonne() noexcept;

  bool Echec() const { return echec_; }
  // Whether the last Valide failed because something was at the name of a
  // kNeuve file (nothing of the batch is in place then).
  bool Prise() const { return prise_; }

 private:
  std::string Temporaire(const std::string& chemin) const;
  // Writes the journal line of `fichier` (the journal is made at the first);
  // false when it could not be written.
  bool NoteJournal(const std::string& place, bool neuve);
  // Removes the journal this batch made, if any; allocates nothing.
  void RetireJournal() noexcept;

  struct Fichier {
    std::string place;       // where the file lands (a link's regular file)
    std::string temporaire;  // where it is written first
    bool neuve = false;      // brought in only where nothing is
    bool nouveau = false;    // nothing was at `place` before the rename
    bool enPlace = false;    // renamed into place
  };

  std::vector<Fichier> fichiers_;
  bool echec_ = false;
  bool prise_ = false;
  NomTemporaire nom_;
  std::string dossierJournal_;  // ends with "/"; empty: no journal
  std::string journal_;         // the journal's path while this batch has one
  int fdJournal_ = -1;
};

// Writes one file whole or not at all (a batch of one).
bool EcritFichierSur(const std::string& chemin, const CEcritureSure::Ecrivain& ecrivain,
                     NomTemporaire nom = NomTemporaire::kCommun);

// Takes up the journal a writer killed in the middle of a batch left in
// `dossier` (see above): its batch lands whole, or nothing of it does. Called
// by the holder of the folder's lock only.
void RepriseJournal(const std::string& dossier);
// Whether a journal is in `dossier` (a batch is being written, or its writer
// died).
bool JournalPresent(const std::string& dossier);

// Renames `de` to `vers` only where nothing is at `vers`: -1 with EEXIST when
// something is.
int RenommeSansRemplacer(const char* de, const char* vers);

// Removes the temporary files "<chemin>.<process>-<thread>.tmp" that no living
// writer owns: their thread runs in no process (the writer ended or was
// killed mid-write) and they are more than a few seconds old. The writers of
// such a file call it before they write theirs.
void RetireTemporairesOrphelins(const std::string& chemin);

// How a batch opens its temporary files for writing: OuvreEcriture(chemin)
// (OuvertureFichier.h) unless a test sets another opener (null restores it).
// The tests stand for a folder made read-only (an opener that refuses) or a
// full disk (a stream whose writes fail) with it, which file permissions
// cannot do for the superuser. Main thread only, like every write here.
using OuvreurEcriture = FILE* (*)(const char* chemin);
void FixeOuvreurEcriture(OuvreurEcriture ouvreur);

}  // namespace tolv
