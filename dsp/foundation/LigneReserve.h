#pragma once
// A zeroed spare for a line of doubles, so that a restart on the rendering
// thread clears a long line with a pointer swap instead of writing it whole:
// Efface hands the spare over in place of the line and keeps the old line as
// the next spare, which Nettoie clears a bounded stretch at a time in the
// frames that follow. A line cleared again before its spare is clean is
// written in place, as without a spare. The line reads the same samples
// either way (all +0).
//
// Alloue and Libere allocate: off the rendering thread, with the line, at the
// line's size. The line and the spare both come from AlloueLigne at that size,
// so whoever frees the line after a swap frees a block of the right kind.

#include <cstddef>
#include <cstring>

#include "dsp/foundation/MemoireLigne.h"

namespace tolv {

// The size from which the effects give a line a spare: a shorter line (at most
// 512 kB, every line the effects hold up to 48 kHz) is cleared in place, which
// a block affords; a longer one swaps (its memory doubled).
constexpr size_t kReserveAPartirDe = 65536;  // doubles

class CLigneReserve {
 public:
  CLigneReserve() = default;
  ~CLigneReserve() { Libere(); }
  CLigneReserve(const CLigneReserve&) = delete;
  CLigneReserve& operator=(const CLigneReserve&) = delete;

  void Alloue(size_t taille) {
    Libere();
    reserve_ = AlloueLigne(taille);
    taille_ = taille;
  }
  void Libere() {
    LibereLigne(reserve_, taille_);
    reserve_ = nullptr;
    taille_ = sale_ = 0;
  }

  // `ligne` (taille doubles) becomes all +0.
  void Efface(double*& ligne, size_t taille) {
    if (ligne == nullptr) return;
    if (reserve_ != nullptr && sale_ == 0 && taille == taille_) {
      double* ancienne = ligne;
      ligne = reserve_;
      reserve_ = ancienne;
      sale_ = taille_;
      return;
    }
    std::memset(ligne, 0, sizeof(double) * taille);
  }
  // Clears up to `budget` doubles of the spare; answers the budget left.
  size_t Nettoie(size_t budget) {
    const size_t n = sale_ < budget ? sale_ : budget;
    if (n == 0) return budget;
    std::memset(reserve_ + (taille_ - sale_), 0, sizeof(double) * n);
    sale_ -= n;
    return budget - n;
  }
  bool Propre() const { return sale_ == 0; }

 private:
  double* reserve_ = nullptr;
  size_t taille_ = 0;
  size_t sale_ = 0;  // doubles left to clear, at the spare's end
};

}  // namespace tolv
