/*
 * Keeps the per-key stamps and the ascending held list in step: Appuie and Relache change the
 * stamps, then Reconstruit rebuilds the list and flags the change. The deferred note-offs are a
 * separate queue, which a press or release leaves untouched. Init must come first, because the
 * per-key arrays have no initial values.
 */
#include "engine/keyboard/TouchesTenues.h"

namespace tolv {

void CTouchesTenues::Init() {
  for (int k = 0; k < kCles; ++k) {
    age_[k] = kNonTenue;
    velocite_[k] = 0;
    canal_[k] = kOmni;
    listeCles_[k] = kAucuneCle;
  }
  prochainAge_ = 0;
  nombre_ = nombreListe_ = 0;
  listeChangee_ = false;
  VideDifferees();
}

void CTouchesTenues::Appuie(int cle, int velocite, int canal) {
  if (EstTenue(cle)) return;
  ++nombre_;
  age_[cle] = prochainAge_++;
  velocite_[cle] = velocite;
  canal_[cle] = canal;
  Reconstruit();
}

void CTouchesTenues::Relache(int cle) {
  if (!EstTenue(cle)) return;
  age_[cle] = kNonTenue;
  velocite_[cle] = 0;
  canal_[cle] = kOmni;
  if (nombre_ > 0) --nombre_;
  Reconstruit();
}

void CTouchesTenues::Reconstruit() {
  nombreListe_ = 0;
  for (int k = 0; k < kCles; ++k)
    if (age_[k] != kNonTenue) listeCles_[nombreListe_++] = k;
  listeChangee_ = true;
}

bool CTouchesTenues::Differee(int cle) const {
  for (int i = 0; i < nombreDifferees_; ++i)
    if (differees_[i].cle == cle) return true;
  return false;
}

void CTouchesTenues::Differe(int cle, int velocite, int canal) {
  // Refusing duplicates keeps at most one record per key.
  if (Differee(cle) || nombreDifferees_ >= kCles) return;
  differees_[nombreDifferees_++] = stNoteOffDifferee{cle, 0, velocite, canal};
}

bool CTouchesTenues::AnnuleDifferee(int cle) {
  for (int i = nombreDifferees_ - 1; i >= 0; --i) {
    if (differees_[i].cle != cle) continue;
    // Later records move down one place, so the order of deferral survives the removal.
    for (int j = i; j < nombreDifferees_ - 1; ++j) differees_[j] = differees_[j + 1];
    differees_[--nombreDifferees_] = stNoteOffDifferee{};
    return true;
  }
  return false;
}

void CTouchesTenues::VideDifferees() {
  for (stNoteOffDifferee& d : differees_) d = stNoteOffDifferee{};
  nombreDifferees_ = 0;
}

}  // namespace tolv
