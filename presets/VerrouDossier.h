#pragma once
// A folder's exclusive lock, held by a writer of files that several instances
// of several processes may write in that folder at once: the MIDI map file,
// and a user item filed as a state loads. The writer takes it before it
// looks at the folder and keeps it until its files are renamed into place, so
// that what it saw is what it writes over.
//
// It is a flock on the folder itself: it excludes other processes and other
// threads of this one alike (each lock opens the folder anew), and it leaves
// no file behind. A folder that cannot be opened gives no lock; the writes
// that follow then find out for themselves.

namespace tolv {

class CVerrouDossier {
 public:
  // Waits for the lock of `dossier`.
  explicit CVerrouDossier(const char* dossier);
  // Lets the lock go.
  ~CVerrouDossier();
  CVerrouDossier(const CVerrouDossier&) = delete;
  CVerrouDossier& operator=(const CVerrouDossier&) = delete;

 private:
  int fd_;
};

}  // namespace tolv
