#include "presets/ListeDossier.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace tolv {

namespace {

constexpr int64_t kNsParSeconde = 1'000'000'000;
constexpr size_t kTamponMin = size_t{32} << 10;
constexpr size_t kTamponMax = size_t{4} << 20;

int64_t Ns(const struct timespec& t) { return static_cast<int64_t>(t.tv_sec) * kNsParSeconde + t.tv_nsec; }

// The number and the extension of a name the library makes for an item
// ("preset%.4d" and the extension), else -1.
int NumeroDuNom(const char* nom, int* extension) {
  if (strncmp(nom, "preset", 6) != 0) return -1;
  const char* c = nom + 6;
  int chiffres = 0;
  int64_t numero = 0;
  while (c[chiffres] >= '0' && c[chiffres] <= '9') {
    numero = numero * 10 + (c[chiffres] - '0');
    if (numero >= CListeDossier::kNumeroLimite) return -1;
    ++chiffres;
  }
  if (chiffres == 0) return -1;
  // Zeros lead only up to four digits.
  int significatifs = 1;
  for (int64_t v = numero; v >= 10; v /= 10) ++significatifs;
  if (chiffres != std::max(4, significatifs)) return -1;
  const char* fin = c + chiffres;
  if (strcmp(fin, ".inf") == 0)
    *extension = CListeDossier::kInf;
  else if (strcmp(fin, ".prt") == 0)
    *extension = CListeDossier::kPrt;
  else if (strcmp(fin, ".init") == 0)
    *extension = CListeDossier::kInit;
  else
    return -1;
  return static_cast<int>(numero);
}

}  // namespace

const CListeDossier::Entree& CListeDossier::At(int numero, Extension extension) const {
  static const Entree kRien{};
  if (numero < 0 || numero >= Fin()) return kRien;
  return entrees_[static_cast<size_t>(numero)].e[extension];
}

void CListeDossier::Note(int numero, const Entree& inf, const Entree& prt) {
  if (!connue_ || numero < 0 || numero >= kNumeroLimite) return;
  if (numero >= Fin()) entrees_.resize(static_cast<size_t>(numero) + 1);
  Noms& n = entrees_[static_cast<size_t>(numero)];
  n.e[kInf] = inf;
  n.e[kPrt] = prt;
}

bool CListeDossier::Releve(const std::string& dossier) {
  listee_ = false;
  if (dossier.empty()) {
    connue_ = false;
    return false;
  }
  // The clock is read before the stamp: a change made after the stamp was
  // read can only make the stamp look younger, never older.
  struct timespec maintenant {};
  clock_gettime(CLOCK_REALTIME, &maintenant);
  struct stat s {};
  if (stat(dossier.c_str(), &s) != 0 || !S_ISDIR(s.st_mode)) {
    connue_ = false;
    return false;
  }
  const Cachet cachet{s.st_dev, s.st_ino, Ns(s.st_mtim), Ns(s.st_ctim)};
  if (connue_ && prouvee_ && dossier == dossier_ && cachet == cachet_) return true;
  dossier_ = dossier;
  if (!Liste(dossier, static_cast<int64_t>(s.st_size))) {
    connue_ = false;
    return false;
  }
  cachet_ = cachet;
  // A file system that keeps whole seconds may leave a change of the next
  // second-and-a-bit unseen.
  const bool secondes = cachet.mtime % kNsParSeconde == 0 && cachet.ctime % kNsParSeconde == 0;
  const int64_t marge = secondes ? kMargeSecondeNs : kMargeNs;
  prouvee_ = Ns(maintenant) - std::max(cachet.mtime, cachet.ctime) >= marge;
  connue_ = true;
  listee_ = true;
  return true;
}

bool CListeDossier::Liste(const std::string& dossier, int64_t taille) {
  int fd;
  do {
    fd = open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  // A folder's size is about what its listing takes, or half of it (a memory
  // file system counts 20 bytes a name): twice it is room for the whole.
  const size_t voulu =
      std::min(kTamponMax, std::max(kTamponMin, static_cast<size_t>(std::max<int64_t>(taille, 0)) * 2));
  if (tampon_.size() < voulu) tampon_.resize(voulu);
  for (Noms& n : entrees_) n = Noms{};
  size_t total = 0;
  bool lu = true;
  for (;;) {
    const ssize_t n = getdents64(fd, tampon_.data(), tampon_.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      lu = false;
      break;
    }
    if (n == 0) break;
    total += static_cast<size_t>(n);
    for (ssize_t p = 0; p < n;) {
      const auto* d = reinterpret_cast<const struct dirent64*>(tampon_.data() + p);
      p += d->d_reclen;
      int extension = 0;
      const int numero = NumeroDuNom(d->d_name, &extension);
      if (numero < 0) continue;
      if (numero >= static_cast<int>(entrees_.size())) {
        entrees_.resize(static_cast<size_t>(numero) + 1);
      }
      // A link's or an unknown kind's inode is never 0 in a listing; kept
      // non-zero so that the name is there.
      entrees_[static_cast<size_t>(numero)].e[extension] = {d->d_ino != 0 ? d->d_ino : 1, d->d_type};
    }
  }
  close(fd);
  if (!lu) return false;
  // The next listing of a folder this size takes one call and the end.
  if (total >= tampon_.size() && tampon_.size() < kTamponMax)
    tampon_.resize(std::min(kTamponMax, total + total / 4 + kTamponMin));
  // What the folder no longer holds at the end is dropped.
  int dernier = static_cast<int>(entrees_.size());
  while (dernier > 0) {
    const Noms& n = entrees_[static_cast<size_t>(dernier) - 1];
    if (n.e[0].inode != 0 || n.e[1].inode != 0 || n.e[2].inode != 0) break;
    --dernier;
  }
  entrees_.resize(static_cast<size_t>(dernier));
  return true;
}

}  // namespace tolv
