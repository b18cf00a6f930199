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
// The lock is handed on fairly. flock is only tried without waiting (below),
// and a holder that writes back to back (an import, item after item; a list
// starred one after the other; another instance's writes one after the
// other) lets it go for microseconds only: a waiter that tries now and then
// would miss it for its whole wait. So every taker first passes a turnstile,
// a flock on a file of the folder, and holds it until it has the folder's
// lock: a holder that let the lock go must pass the turnstile again, and a
// waiter holds it while it waits, so the waiter has the lock next. A taker
// that has waited for a while looks more often than one that just came, so
// that a waiter, not a holder coming back, finds the turnstile free first.
// The turnstile is a file (kTourniquet) because the folder's own lock must
// stay the one every instance takes, older ones included, and a second lock
// needs a second thing to lock. The file is made empty as a library reads
// its folder (or at the first lock) and is never written or removed; the
// library's scans and the sweeps of temporary files pass it by. Anything else
// at its name (a folder, a FIFO, a link), a file that cannot be opened or
// made (a read-only folder) or a file system without flock means no
// turnstile: the folder's lock is polled alone, as an older instance polls
// it (which is still excluded, but not handed the lock fairly). A taker that
// could not pass the turnstile for half the wait (another taker was stopped
// while it held it, a stopped host) polls the folder's lock directly for the
// rest: a turnstile never keeps the lock from anyone for good.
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

namespace tolv {

class CVerrouDossier {
 public:
  // The longest wait for the lock (milliseconds).
  static constexpr int kAttenteMaxMs = 2000;
  // The turnstile's file in the folder (above).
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
  // Makes the turnstile's file of `dossier` where nothing is at its name (a
  // library does it as it reads its folder, so that a write refused later
  // leaves the folder as it was); nothing where it cannot be made.
  static void PrepareTourniquet(const char* dossier);

 private:
  int fd_ = -1;
  bool occupe_ = false;
  bool dossierFautif_ = false;
};

}  // namespace tolv
