#pragma once
// A folder's exclusive lock, held by a writer of files that several instances
// of several processes may write in that folder at once: the MIDI map file,
// a user item saved, copied, imported or filed as a state loads (whose
// number must be free when its files land), the favourites file, and the
// user items a tag edit, a rename or a delete names (each written only while
// it is still the item the writer's index holds). The writer takes it before
// it looks at the folder and keeps it until its files are renamed into
// place, so that what it saw is what it writes over.
//
// A writer killed while it held the lock may have left a batch half in place:
// the next holder, as it takes the lock, lands that batch whole or drops it
// (the journal of EcritureSure.h), then removes the temporary files that no
// living writer owns (those of a common name are written under the lock
// only), so that every holder finds the folder's items whole and nothing
// else of a dead writer's.
//
// It is a flock on the folder itself: it excludes other processes and other
// threads of this one alike (each lock opens the folder anew). A folder that
// is there but cannot be opened (writable but not readable, say) is never
// taken for a free one: this writer does not hold its lock, so it is met as a
// lock another keeps (the same wait, then Occupe), with the folder named as
// the cause (DossierFautif). A path where no folder is gives no lock and no
// wait (nothing can be written there), and a file system that has no such
// lock lets the writes go on without it, as ever.
//
// The lock is handed on in the order the takers came, whatever their number,
// threads, processes and PID namespaces alike. flock is only tried without
// waiting (below), and a holder that writes back to back (an import, item
// after item; a list starred one after the other; another instance's writes
// one after the other) lets it go for microseconds only: a waiter that tries
// now and then would miss it for its whole wait, and among several waiters
// the quickest would have it. So every taker first takes a ticket in a
// queue, a file of the folder (kTourniquet), and waits until no ticket is
// left ahead of it before it tries the folder's lock.
// A ticket is a one-byte lock of that file, of the kind the kernel keeps per
// open file (F_OFD_SETLK): each taker opens the file anew (two threads are
// two takers), and the kernel lets the ticket go when its taker closes the
// file or dies, so a dead waiter leaves its place at once and nothing is
// left to clean. A taker's ticket is the byte after the last one held
// (locks may lie past the end of a file, and do not meet what it holds),
// so that a taker that had its ticket before another came is
// ahead of it (two that come at once are in either order). The holder keeps
// its ticket, and byte 0 as the sign that the lock is held, until it lets
// the lock go: a holder that comes back takes a ticket behind those that
// wait. A ticket ahead that has not moved for half the wait while nobody
// held the lock is a taker stopped in its wait (a stopped host): it is passed
// by, so a stopped waiter holds those behind it half the wait at most; if it
// goes on, the folder's lock still keeps it apart from the holder.
// The holder also leaves a mark in that file, its first 8 bytes (a number
// drawn at each take, never 0), and reads the one the holder before it left
// as it takes the lock: a library that finds its own last mark there knows
// that no holder of this build took the lock since its own hold ended, so
// its listing of the folder since then still holds for what only holders
// change (which numbers have items), and it need not list a large folder
// again while it holds the lock. An instance of an older build leaves no
// mark: its changes are met at the library's next listing, and a number it
// took is still looked at on disk before a save lands on it.
// The queue is a file because the folder's own lock must stay the one every
// instance takes, older ones included (which flock this file as a
// turnstile: that does not meet the queue's locks, and they are still kept
// out by the folder's lock, though not handed it in order). The file is made
// empty as a library reads its folder (or at the first lock), holds only the
// mark and is never removed; the library's scans and the sweeps of temporary files
// pass it by. Anything else at its name (a folder, a FIFO, a link), a file
// that cannot be opened for its locks or made (a read-only folder) or a
// file system without such locks means no queue and no mark: the folder's
// lock is polled alone, as an older instance polls it (which is still
// excluded, but not handed the lock in order).
//
// The lock is waited for a bounded time only: a holder that is stuck (a
// stopped host, a musician's own flock) must not freeze a host's main thread
// while a project loads. Past the bound the lock is not held, and the writer
// knows it (Occupe): the map's writer tries again later; the filing of an
// item looks for it on disk once more, then goes on without it; the
// favourites are written over the file as it was read then; a save, a copy,
// an import, a tag edit, a rename or a delete the musician asked for is
// refused as a write that failed.
// Main thread only: the audio thread never takes it, and a holder never takes
// it again (a second lock of one folder waits for the first, even in one
// thread).

#include <cstdint>

namespace tolv {

class CVerrouDossier {
 public:
  // The longest wait for the lock (milliseconds).
  static constexpr int kAttenteMaxMs = 2000;
  // The queue's file in the folder (above).
  static constexpr const char* kTourniquet = "LockQueue";

  // Waits for the lock of `dossier`, at most `attenteMs`.
  explicit CVerrouDossier(const char* dossier, int attenteMs = kAttenteMaxMs);
  // Lets the lock go.
  ~CVerrouDossier();
  CVerrouDossier(const CVerrouDossier&) = delete;
  CVerrouDossier& operator=(const CVerrouDossier&) = delete;

  // Whether the lock could not be taken within the wait (not held then):
  // another holder kept it, or the folder gave none.
  bool Occupe() const { return occupe_; }
  // With Occupe: whether the folder itself could not be opened at the last
  // try, rather than another holder keeping it. What the musician is told
  // names the folder then.
  bool DossierFautif() const { return occupe_ && dossierFautif_; }
  // With Occupe: whether another holder kept the lock past the wait (not the
  // folder's fault): the same write may be tried again in a moment.
  bool TenuParAutre() const { return occupe_ && !dossierFautif_; }
  // Whether `dossier` is there but cannot be opened now (as DossierFautif),
  // for the message of a write that failed; keeps no lock.
  static bool SansVerrou(const char* dossier);
  // The mark this holder left in the queue's file, and the one it found
  // there, left by the holder before it (above): 0 when none was left or
  // could be read (no queue, no lock held).
  uint64_t Marque() const { return marque_; }
  uint64_t MarquePrecedente() const { return marquePrecedente_; }
  // Whether this take landed or dropped a batch a dead writer left (the
  // items' files changed as it took the lock).
  bool Reprise() const { return reprise_; }
  // Makes the queue's file of `dossier` where nothing is at its name (a
  // library does it as it reads its folder, so that a write refused later
  // leaves the folder as it was); nothing where it cannot be made.
  static void PrepareTourniquet(const char* dossier);
  // Called, when a test sets it (null: none), as a taker of this process
  // has its ticket in a queue (false) and as it has the lock it queued for
  // (true), so that a test knows who came before whom without timing.
  using Suivi = void (*)(bool tenu);
  static void FixeSuivi(Suivi suivi);

 private:
  // Reads the mark the holder before left and leaves this holder's.
  void LaisseMarque();

  int fd_ = -1;
  int file_ = -1;  // the queue's file, holding this taker's ticket
  bool occupe_ = false;
  bool dossierFautif_ = false;
  bool reprise_ = false;
  uint64_t marque_ = 0;
  uint64_t marquePrecedente_ = 0;
};

}  // namespace tolv
