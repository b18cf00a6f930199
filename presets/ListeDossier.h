#pragma once
// What a library last saw of one of its folders: for every item number, the
// entries at its tag file's name (".inf"), its parameter file's name (".prt")
// and its waiting tag file's name (".init"), each by its inode number and its
// kind as the folder's listing gives them, with the folder's own change stamp
// at that look.
//
// Every write of a library file is a rename of a new file into place, so an
// entry's inode number changes whenever its file is written, and a name that
// comes or goes changes the folder's stamp. A look is one listing of the
// folder (a few getdents64 calls into one buffer, whatever the folder holds);
// the next look lists again only when the stamp changed, or when the last
// listing cannot prove it: a folder's times move by a clock tick, so a change
// made within the tick of the stamp read leaves the stamp as it was. A stamp
// read less than kMargeNs after it was set (kMargeSecondeNs on a file system
// that keeps whole seconds) proves nothing, and the folder is listed again.
//
// Names that the library would not make for a number ("preset1.inf",
// "preset01001.prt") are no item's and are left out, as the library never
// opens them.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tolv {

class CListeDossier {
 public:
  static constexpr int64_t kMargeNs = 50 * 1000 * 1000;
  static constexpr int64_t kMargeSecondeNs = 2'000'000'000;
  // Numbers from this one on are left out of the listing (a stray file's
  // number must not make it large): the scan, which stops long before them,
  // looks at them by name.
  static constexpr int kNumeroLimite = 100'000;

  enum Extension { kInf = 0, kPrt = 1, kInit = 2 };
  // One name's entry: inode 0 when nothing is there; `type` as getdents64
  // gives it (DT_REG a regular file, DT_UNKNOWN when the file system does not tell).
  struct Entree {
    uint64_t inode = 0;
    unsigned char type = 0;
  };

  // Looks at `dossier` (a path ending in '/'): lists it again unless its stamp
  // proves the last listing still holds. False when the folder cannot be
  // listed (missing, forbidden): nothing is known of it then (Connue).
  bool Releve(const std::string& dossier);
  // Whether a listing holds, from the last look.
  bool Connue() const { return connue_; }
  // Forgets the last listing: the next look lists.
  void Oublie() { connue_ = false; }
  // Whether the last look listed the folder (rather than finding it unchanged).
  bool ListeeAuDernierRegard() const { return listee_; }
  const Entree& At(int numero, Extension extension) const;
  bool Present(int numero, Extension extension) const { return At(numero, extension).inode != 0; }
  // A write of this library at `numero` (in range), under the folder's lock,
  // noted in the listing: its tag file's and its parameter file's entries
  // now (inode 0: none).
  void Note(int numero, const Entree& inf, const Entree& prt);
  // One past the highest number that has any entry.
  int Fin() const { return static_cast<int>(entrees_.size()); }

 private:
  struct Cachet {
    dev_t dev = 0;
    ino_t ino = 0;
    int64_t mtime = 0, ctime = 0;  // nanoseconds
    bool operator==(const Cachet& c) const {
      return dev == c.dev && ino == c.ino && mtime == c.mtime && ctime == c.ctime;
    }
  };
  // `taille`: the folder's size, a hint of its listing's (its first one's).
  bool Liste(const std::string& dossier, int64_t taille);

  std::string dossier_;
  bool connue_ = false;
  bool prouvee_ = false;  // the stamp was old enough at the look to show any later change
  bool listee_ = false;
  Cachet cachet_;
  struct Noms {
    Entree e[3];
  };
  std::vector<Noms> entrees_;  // by number
  std::vector<char> tampon_;   // getdents64's buffer, kept between looks
};

}  // namespace tolv
