/*
 * Passes note events through a circular array governed by two indices: equal indices mean empty,
 * and a write index one step behind the read index means full.
 */
#include "engine/AnneauNotes.h"

namespace tolv {
namespace {
inline int32_t Suivant(int32_t i) { return i + 1 == CAnneauNotes::kTaille ? 0 : i + 1; }
}  // namespace

void CAnneauNotes::Vide() {
  for (stEvenementNote& e : entrees_) e = stEvenementNote{};
  ecriture_.store(0, std::memory_order_relaxed);
  lecture_.store(0, std::memory_order_relaxed);
  refuses_.store(0, std::memory_order_relaxed);
}

bool CAnneauNotes::Ecrit(int note, int on, int velocite, int canal) {
  const int32_t w = ecriture_.load(std::memory_order_relaxed);
  const int32_t suivant = Suivant(w);
  // One entry stays unused so that full and empty differ: with the read index at 0, a writer at 63
  // computes 0 and refuses.
  if (suivant == lecture_.load(std::memory_order_acquire)) {
    refuses_.fetch_add(1, std::memory_order_relaxed);
    return false;
  }
  stEvenementNote& e = entrees_[w];
  if (on == 1) {
    e.note = note < 0 ? 0 : (note > 127 ? 127 : note);
    e.on = 1;
  } else {
    // Left unclamped, since clamping would turn the all-notes-off value -1 into note 0.
    e.note = note;
    e.on = 0;
  }
  e.canal = canal;
  e.velocite = velocite;
  ecriture_.store(suivant, std::memory_order_release);
  return true;
}

bool CAnneauNotes::Lit(stEvenementNote& e) {
  const int32_t r = lecture_.load(std::memory_order_relaxed);
  if (r == ecriture_.load(std::memory_order_acquire)) return false;
  e = entrees_[r];
  lecture_.store(Suivant(r), std::memory_order_release);
  return true;
}

int CAnneauNotes::EnAttente() const {
  // Goes negative once the writer has wrapped: write 2 and read 60 give -58, corrected to 6.
  const int n = ecriture_.load(std::memory_order_acquire) - lecture_.load(std::memory_order_acquire);
  return n < 0 ? n + kTaille : n;
}

}  // namespace tolv
