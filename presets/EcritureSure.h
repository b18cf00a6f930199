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
// A temporary file is always made new: it is created only where nothing is
// (O_EXCL), following no link, so that a write never goes through a link or
// into another's file at a temporary name, and what lands is a regular file.
// It is synced to the disk before it is closed: a power cut after its rename
// never leaves an empty or cut file at its place.
//
// A library file's temporary name is the final name plus ".tmp": only the
// holder of the folder's lock (VerrouDossier.h) writes such a name in a
// library's folder (saves, copies, imports, tag edits, deletes, the scan's
// repairs), and it removes whatever stands there first. A writer without that
// lock (a filing that went on without it, the options and default settings,
// an export) and a file that every instance of every process may write at
// once (the MIDI map, the change notice, the favourites) take a temporary name
// of each writer's own, the final name plus
// ".v<draw>.<process>-<thread>.tmp": "v" then 16 hexadecimal digits drawn from
// the system's random source, which no other writer holds (two hosts in two
// sandboxes, each its own PID namespace, or two machines on a network folder,
// can run writers of equal process and thread numbers), then the writer's
// numbers. A writer with no draw (the system gave none) writes nothing and
// fails. Such a writer never removes what stands at its name: a name that is
// taken is left alone and another one drawn. Two writers never write into one
// temporary file, and the last rename wins whole.
//
// Such a writer holds a shared lock (flock) on its temporary file from just
// after making it until the file is renamed into place or removed (where the
// file system has no such lock, it goes without); the kernel lets it go when
// the writer ends, however it ends, and every process that sees the file
// sees it, whatever PID namespace it runs in.
// A writer killed in the middle of its write leaves its temporary file behind:
// the next holder of the folder's lock removes every temporary file there that
// no living writer owns (RetireTemporairesAbandonnes), and the next writer of a
// shared file removes those of that file (RetireTemporairesOrphelins):
//   - a common name is the lock's, so its writer is gone: it goes at once;
//   - a writer's own name goes once the file is 10 seconds old (a write takes
//     a moment) and nobody holds a lock on it: the sweep takes the lock itself
//     without waiting, and removes the file holding it. The numbers in the name
//     are not read then: they may name another process here, or none, or the
//     sweeper itself. Only a regular file is opened for this; anything else at
//     such a name is no writer's, and stays;
//   - where the lock cannot tell (the file cannot be opened, or its file
//     system has no such lock), and for the names older writers took, who
//     held no lock ("<draw>.<process>-<thread>" and "<process>-<thread>"), a
//     file 10 seconds old goes when the writer's thread runs no more here,
//     and any goes once an hour old, whoever its numbers seem to name: a
//     writer of another PID namespace may carry the numbers of a process that
//     runs here.
// Older versions never remove such a file at once: their holder of a folder's
// lock reads the numbers at the end of the name and keeps the file by them and
// its age, and their writer of a shared file takes it for no writer's name and
// leaves it.
// On a file system whose locks another machine does not see (a network folder
// shared by two machines), a writer there is kept by the age alone: should it
// stall past 10 seconds, its rename finds its file gone and its write fails,
// leaving the old file.
//
// The holder of the lock knows without a listing whether a writer died in
// its folder since the last sweep: each writer of temporary files there is
// in the folder's register (the hidden file ".Writers", which the scan,
// numbered names only, never lists, and which no sweep removes) from before
// its first temporary file until its last one is renamed into place or
// removed. It takes a place there, a byte it marks "1" under a lock of its
// own (an open file description's fcntl lock on that byte, which the kernel
// lets go however the writer ends, and which a process of another PID
// namespace sees), and marks it "0" again as it ends. A marked place that
// nobody locks is a dead writer's: the holder of the lock then sweeps the
// whole folder as above, holding that place, and marks it "0" afterwards,
// unless the sweep kept a writer's own file for its age only (it may be the
// dead writer's, whose place stays marked for a later sweep). A writer finds
// a place taken (locked, or a dead writer's) and takes the next; with every
// place taken, it marks the shared place (the last byte) under a shared
// lock, and that mark stays until a sweep that finds the place free, as does
// a mark that TemporairesAbandonnes (the library's open) leaves for files
// the register does not know of. The writer of a shared file reads the
// register the same way, and lists the folder only where a place tells of a
// dead writer. The register is made as a library reads its folder
// (TemporairesAbandonnes, which then looks at every entry), so that a write
// refused later leaves the folder as it was; until then, and in a folder
// where it cannot be made (or anything else stands at its name), whose file
// system has no such lock, or whose register cannot be read, every take
// sweeps the whole folder, as before. What older instances leave (they
// keep no place) goes at a library's open (TemporairesAbandonnes) or at their own takes, which still sweep
// the whole folder; so does what a writer left that began before the register was made. The marks are not
// synced: after a power cut, the library's open sweeps.
//
// A path that is a link to a regular file is written through the link: the
// temporary file is made beside the file the link leads to and renamed over
// that file, so the link stays a link. Any other link is replaced like a file.
//
// A file may also be brought in only where nothing is (Place::kNeuve): a new
// item takes its number by its parameter file, and a writer that finds that
// name taken when it renames (another writer took the number meanwhile) fails
// its batch without touching the other's files, and knows it (Prise), so that
// it can try the next number. A batch may instead remove files of its folder
// (Retire: a delete's parameter files beside its tombstones); such a batch
// writes at least one file and brings in no kNeuve file. Its removals are made
// once the batch is to land, before its first rename: while none of its files
// is in place, the items they belong to keep their numbers, so that no writer
// brings a file in at a removed name before the batch has landed.
//
// A batch of several files is no longer whole when its writer is killed (a
// host that crashes) between two of its renames. A batch written under the
// folder's lock therefore keeps a journal in that folder (the hidden file
// ".Journal", which the scan, numbered names only, never lists; its first
// line is "LOT 1"):
//   - the journal is made new (as a temporary file) before the batch's first
//     temporary file, and each file's line ("R <name>", or "N <name>" for a
//     kNeuve file, "S <name>" for a file removed) is written before its
//     temporary file is made, so that every temporary file of the batch is
//     named there;
//   - once every temporary file is written and synced, Valide closes the
//     journal with "FIN <count of lines>" and syncs it: from then on the batch
//     is to land; then come the removals, the renames, in order, a sync of the
//     folder (the renames are on the disk), and last the journal is removed (a
//     batch of one file and no removal, whose one rename is whole, never
//     closes it; a batch whose rename fails removes its temporary files
//     before its journal).
// The next holder of the folder's lock (CVerrouDossier, which the scan takes
// when it finds a journal or a temporary file to remove) finds a journal only
// where a writer died, and takes it up (RepriseJournal): a closed journal's
// removals are made while every temporary file it names is still there (no
// rename was made), then its files whose temporary file is still there are
// renamed into place, in order, so that the batch lands whole; an open one
// (the writer died before its first removal or rename) has its temporary
// files removed, so that nothing of it lands. Either way the journal goes
// last, and a writer killed while a journal is taken up leaves it for the
// next holder, who does the same again. A power cut acts as a kill at the
// last step on the disk. The journal is read as any file from the disk: a line
// that is not one of the above, a name that is not a plain name of that
// folder, or a removal beside a kNeuve file or beside no file makes it an open
// one; only "<name>.tmp" files of that folder are ever renamed by it, and it
// removes only entries of that folder that are no folder (a link itself, never
// what it leads to). A reader older than the "S" lines takes a journal with
// one for an open one. Files written without the lock
// (NomTemporaire::kParEcrivain) and files reached through a link into
// another folder keep no journal.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace tolv {

enum class NomTemporaire { kCommun, kParEcrivain };

// The writers' register's file in a folder (above).
inline constexpr const char* kRegistreEcrivains = ".Writers";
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
  // Removes what is at `chemin` (a folder excepted) when the batch lands,
  // before its renames. False, and the batch has failed, when it cannot be
  // noted in the journal or the batch brings in a kNeuve file.
  bool Retire(const std::string& chemin);
  // Makes the removals and renames every temporary file into place. False
  // (and nothing removed or renamed) when an Ajoute or a Retire failed or the
  // batch writes no file; false also when a rename failed, after which the
  // files the batch had newly brought in and the temporary files left are
  // removed (its removals stay made).
  bool Valide();
  // Removes the temporary files of the batch; allocates nothing.
  void Abandonne() noexcept;

  bool Echec() const { return echec_; }
  // Whether the last Valide failed because something was at the name of a
  // kNeuve file (nothing of the batch is in place then).
  bool Prise() const { return prise_; }

 private:
  // The temporary name of `chemin` (a writer's own is drawn anew for each
  // try, `essai`; empty when the system gave no draw).
  std::string Temporaire(const std::string& chemin, int essai = 0) const;
  // Creates the temporary file of `place` at `*temporaire`, or at a name
  // drawn anew when a writer's own name is taken (`*temporaire` is then the
  // name made); null with errno when none could be made.
  FILE* CreeTemporaire(const std::string& place, std::string* temporaire) const;
  // Writes the journal line of `place` ('R', 'N' or 'S' as `genre`; the
  // journal is made at the first); false when it could not be written.
  bool NoteJournal(char genre, const std::string& place);
  // Removes the journal this batch made, if any; allocates nothing.
  void RetireJournal() noexcept;
  // Lets go the writer's locks on its temporary files (once they are renamed
  // into place or removed); allocates nothing.
  void LacheVerrous() noexcept;
  // Registers the writer in the register of the folder of `place` (once a
  // batch), before its first temporary file there.
  void Inscrit(const std::string& place);
  // Ends the batch's registrations, once none of its temporary files is left;
  // allocates nothing.
  void Desinscrit() noexcept;

  struct Fichier {
    std::string place;       // where the file lands (a link's regular file)
    std::string temporaire;  // where it is written first
    bool neuve = false;      // brought in only where nothing is
    bool nouveau = false;    // nothing was at `place` before the rename
    bool enPlace = false;    // renamed into place
    int verrou = -1;         // holds the writer's lock on its temporary file (its own name)
  };

  // A registration in a folder's register (fd -1: the folder has none).
  struct Inscription {
    std::string dossier;  // ends with "/"
    int fd = -1;
    int place = -1;
  };

  std::vector<Fichier> fichiers_;
  std::vector<Inscription> inscriptions_;
  std::vector<std::string> retraits_;  // removed when the batch lands
  bool neuves_ = false;                // a kNeuve file is in the batch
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

// Removes the temporary files of `dossier` that no living writer owns (see
// above): every one with a common name, and each of a writer's own name that
// is old enough and that no writer holds a lock on (or, where no lock tells,
// whose writer is gone). Never a folder, and a link itself, not what it leads
// to. It lists the folder only when its register tells of a writer that died
// (or asks for a sweep), or where there is no register. Called by the holder
// of the folder's lock only, after it took up the journal.
void RetireTemporairesAbandonnes(const std::string& dossier);
// Whether `dossier` holds such temporary files (a writer died there, or the
// holder of the lock is writing its batch), looking at every entry; when it
// does, it asks the next holder of the lock for a sweep (DemandeBalayage).
// It makes the folder's register first where there is none: a library calls
// it as it reads its folder.
bool TemporairesAbandonnes(const std::string& dossier);
// Marks the register of `dossier` so that the next holder of the lock sweeps
// the whole folder: for what was found there that the register knows nothing
// of (an older instance's files). Nothing where the folder has no register
// (every take sweeps it).
void DemandeBalayage(const std::string& dossier);

// Renames `de` to `vers` only where nothing is at `vers`: -1 with EEXIST when
// something is.
int RenommeSansRemplacer(const char* de, const char* vers);

// Removes the temporary files "<chemin>.v<draw>.<process>-<thread>.tmp" (and
// "<chemin>.<draw>.<process>-<thread>.tmp" and "<chemin>.<process>-<thread>.tmp",
// as older writers named them) that no living writer owns (see above): the
// writer ended or was killed mid-write. The writers of such a file call it
// before they write theirs.
void RetireTemporairesOrphelins(const std::string& chemin);

// How a batch opens its temporary files for writing: OuvreEcriture(chemin)
// (OuvertureFichier.h) unless a test sets another opener (null restores it).
// The tests stand for a folder made read-only (an opener that refuses) or a
// full disk (a stream whose writes fail) with it, which file permissions
// cannot do for the superuser. Main thread only, like every write here.
using OuvreurEcriture = FILE* (*)(const char* chemin);
void FixeOuvreurEcriture(OuvreurEcriture ouvreur);

// What a writer's own temporary name is made of (see above).
struct NomEcrivain {
  long processus = 0;
  long fil = 0;
  uint64_t tirage = 0;
};
// This writer's process and thread numbers and a draw from the system's
// random source; false when the system gave no draw. `essai` counts the
// names a writer tried for this file (0 for the first).
bool NomEcrivainDuSysteme(int essai, NomEcrivain* nom);
// Where a writer's own temporary names come from: NomEcrivainDuSysteme unless
// a test sets another source (null restores it), to give writers equal
// numbers, as in two PID namespaces, or to know the names a writer will try.
// Main thread only, like every write here.
using SourceNomEcrivain = bool (*)(int essai, NomEcrivain* nom);
void FixeSourceNomEcrivain(SourceNomEcrivain source);

}  // namespace tolv
