#pragma once
// Reading ahead of a library's scan. Opening a library of 20,000 programs
// opens 40,000 small files, one after the other, and each opening, look and
// close is a call to the system that waits on the file system's lookups: the
// scan would spend most of its time there. A few threads therefore open the
// item files the listing shows, in the order the scan takes them, while the
// scan parses those already read: each item's tag file is read whole into
// memory (within its bound) with the look at it, and its parameter file is
// checked whole through the owner (CClassePresetCallback::ParametresEntiers,
// which looks at nothing but the stream it is handed). The scan keeps every
// rule of its own: it takes what was read ahead only where the reading went
// as its own would have (a regular file, read to its end), and reads the
// file itself otherwise (a file that could not be opened, a read that
// failed), so that what it makes of an item is what reading it there would
// have made. Only so many items are read ahead of the scan (kAvance), which
// bounds the memory and the descriptors it takes.
//
// Threads that cannot be started (a process out of memory or threads, or
// held to a bounded address space) leave the scan to read every file
// itself, as it does for a small library.

#include <pthread.h>
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tolv {

class CGestionPreset;

class CLectureAvance {
 public:
  // Items read ahead of the scan at most, and the threads that read them.
  static constexpr size_t kAvance = 128;
  static constexpr int kFils = 4;
  // Below this many items, the scan reads them itself: the threads would
  // cost more than they save.
  static constexpr size_t kMinimum = 256;
  // Sets that number (the tests compare the two ways on one library).
  static void FixeMinimum(size_t minimum);
  static size_t Minimum();

  // What was read of one item.
  struct Lu {
    bool inf = false;     // the tag file, read whole: `octets`, `etat`
    int parametres = -1;  // the parameter file: 1 whole, 0 not; -1 not looked at
    struct stat etat {};  // the tag file's look, as the opening gave it
    std::vector<char> octets;
  };

  CLectureAvance() = default;
  ~CLectureAvance();
  CLectureAvance(const CLectureAvance&) = delete;
  CLectureAvance& operator=(const CLectureAvance&) = delete;

  // An item to read: its number and folder (a path ending in '/', kept by
  // the caller), and what the listing showed of its files.
  struct Demande {
    int numero = -1;
    const std::string* dossier = nullptr;
    bool infRegulier = false;  // the tag file, a regular file
    bool prtListe = false;     // a parameter file is there
    bool prtRegulier = false;  // as a regular file
  };

  // Starts reading `demandes` (in increasing numbers) through `gestion` (its
  // paths and its checks of parameter files). False, with nothing started,
  // when there are too few or no thread could be started.
  bool Lance(const CGestionPreset* gestion, std::vector<Demande> demandes);
  // What was read of item `numero`, once it is: null when it is not among
  // those read ahead. Every item before it is let go (the scan goes on in
  // increasing order), and what the answer points to holds until the next call.
  const Lu* Attend(int numero);
  // Stops the threads (the scan ended before the last item).
  void Arrete();

 private:
  struct Tache {
    Demande demande;
    Lu lu;
    std::atomic<bool> pret{false};
  };
  static void* Fil(void* moi);
  void Lit(Tache& t) const;
  // Lets task `i` go: its bytes, and its place for the threads.
  void Libere(size_t i);

  const CGestionPreset* gestion_ = nullptr;
  std::unique_ptr<Tache[]> taches_;
  size_t nombre_ = 0;
  std::atomic<size_t> prochaine_{0};  // the next task a thread takes
  std::atomic<size_t> liberees_{0};   // tasks the scan let go: threads stay kAvance ahead of it
  std::atomic<bool> arret_{false};
  size_t curseur_ = 0;  // the scan's place
  // A thread or the scan that is to wait says so before it looks again, and
  // the other side wakes it only then: no call to the system per item.
  std::mutex verrou_;
  std::condition_variable place_;  // room for the threads
  std::condition_variable pret_;   // an item read, for the scan
  std::atomic<int> filsEnAttente_{0};
  std::atomic<bool> scanEnAttente_{false};
  pthread_t fils_[kFils] = {};
  int lances_ = 0;
};

}  // namespace tolv
