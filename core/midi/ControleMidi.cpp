// MIDI controller maps: incoming controllers, learn, assignment and smoothing.
#include <cmath>
#include <cstring>

#include "core/SyntheVorn.h"

namespace tolv {

namespace {

constexpr int kCartesEcoute[3] = {0, 1, 8};  // the maps that hear controllers, learn and are saved

// Map number of a map index (index + 1), -1 when there is no such map.
int CarteDe(int indexCarte) {
  const int m = indexCarte + 1;
  return m >= 0 && m < kNbrCartesMidi ? m : -1;
}
bool SlotValide(int slot) { return slot >= 0 && slot < kNbrSlotsMidi; }
bool ControleurValide(int cc) { return cc >= 0 && cc < kNbrControleurs; }
bool ControleurListe(const stCarteMidi& c, int cc) {
  for (int16_t s : c.controleurSlots[cc])
    if (s != -1) return true;
  return false;
}
// Learn flag of the core (apprentissageMidi_) for maps 0, 1, 8; -1 for the others.
int DrapeauDe(int carte) { return carte == 0 ? 0 : (carte == 1 ? 1 : (carte == 8 ? 2 : -1)); }

}  // namespace

int CSyntheVorn::getIndexMidifiable(int slot) { return SlotValide(slot) ? sTableIndMidiLimited[slot] : -1; }

int CSyntheVorn::getIndexMidi(int index) {
  for (int s = 0; s < kNbrSlotsMidi; ++s)
    if (sTableIndMidiLimited[s] == index) return s;
  return -1;
}

void CSyntheVorn::ViderCartes() {
  for (int m = 0; m < kNbrCartesMidi; ++m) {
    stCarteMidi& c = cartes_->cartes[m];
    c.canal = m;
    for (int32_t& s : c.slotControleur) s = -1;
    memset(c.controleurSlots, 0xFF, sizeof c.controleurSlots);  // -1 everywhere
    for (stLissageMidi& e : c.lissage) e = stLissageMidi{};
    c.nbrLissage = 0;
    memset(c.marques, 0, sizeof c.marques);
    for (int32_t& s : c.apprentissage) s = -1;
    c.nbrApprentissage = 0;
  }
  cartes_->apprentissageEnCours = 0;
  cartes_->lissageEnCours = 0;
  for (int& a : apprentissageMidi_) a = 0;
}

// The controller's core (no engine, a GUI side) edits its maps on the main
// thread, for the editor's panel and the host's MIDI learn, and holds every
// change of them: it saves the file at once, so that a host that stops without
// quitting loses nothing. The processor's maps follow the controller's
// through the panel's values and the file, which it never writes.
void CSyntheVorn::CarteChangee() {
  carteModifiee_.store(1, std::memory_order_release);
  planPublie_.Publie(*cartes_);
  if (PossedeCarteMidi() && gui_ != nullptr && Demarre()) SynchroniseCarteMidi();
}

void CSyntheVorn::RetireLissage(int carte, int controleur) {
  stCarteMidi& c = cartes_->cartes[carte];
  int w = 0;
  for (int i = 0; i < c.nbrLissage; ++i)
    if (c.lissage[i].controleur != controleur) c.lissage[w++] = c.lissage[i];
  for (int i = w; i < c.nbrLissage; ++i) c.lissage[i] = stLissageMidi{};
  c.nbrLissage = w;
}

// Assignment of a slot to a controller in one map (controller -1 clears it):
// an older controller of the slot lets it go first.
void CSyntheVorn::AssigneControleur(int carte, int slot, int cc) {
  stCarteMidi& c = cartes_->cartes[carte];
  const int ancien = c.slotControleur[slot];
  if (cc >= 0) {
    if (ancien >= 0) {
      for (int16_t& s : c.controleurSlots[ancien])
        if (s == slot) {
          s = -1;
          MiseAJourMidiCCMapping(ancien, -1);
          break;
        }
    }
    for (int16_t& s : c.controleurSlots[cc])
      if (s == -1) {
        s = static_cast<int16_t>(slot);
        MiseAJourMidiCCMapping(cc, getIndexMidifiable(slot));
        break;
      }
  } else if (ancien >= 0) {
    for (int16_t& s : c.controleurSlots[ancien])
      if (s == slot) {
        s = -1;
        MiseAJourMidiCCMapping(ancien, -1);
      }
    InformHostMidiCCMapping();
    RetireLissage(carte, ancien);
  }
  // The slot records its controller even when the controller had no free entry.
  c.slotControleur[slot] = cc >= 0 ? cc : -1;
  CarteChangee();
}

void CSyntheVorn::SetControlMidi(int slot, int controleur, int indexCarte) {
  const int m = CarteDe(indexCarte);
  if (m < 0 || !SlotValide(slot) || controleur > 127) return;
  AssigneControleur(m, slot, controleur < 0 ? -1 : controleur);
}

int CSyntheVorn::GetControlMidi(int slot, int indexCarte) const {
  const int m = CarteDe(indexCarte);
  if (m < 0 || !SlotValide(slot)) return -1;
  return cartes_->cartes[m].slotControleur[slot];
}

void CSyntheVorn::SetControlChannelMidi(int canal, int indexCarte) {
  const int m = CarteDe(indexCarte);
  if (m < 0 || canal < 0 || canal > 15) return;
  cartes_->cartes[m].canal = canal;
  CarteChangee();
}

int CSyntheVorn::GetChannellMidi(int indexCarte) const {
  const int m = CarteDe(indexCarte);
  return m < 0 ? 0 : cartes_->cartes[m].canal;
}

void CSyntheVorn::LiberationControlMidi(int controleur, int indexCarte) {
  const int m = CarteDe(indexCarte);
  if (m < 0 || !ControleurValide(controleur)) return;
  stCarteMidi& c = cartes_->cartes[m];
  for (int16_t& s : c.controleurSlots[controleur]) {
    if (s == -1) continue;
    c.slotControleur[s] = -1;
    s = -1;
    MiseAJourMidiCCMapping(controleur, -1);
  }
  InformHostMidiCCMapping();
  RetireLissage(m, controleur);
  CarteChangee();  // a cleared assignment is saved like any other change
}

void CSyntheVorn::DeAllocationControlMIDI() {
  for (int m = 0; m < kNbrCartesMidi; ++m) {
    stCarteMidi& c = cartes_->cartes[m];
    c.canal = m;
    for (int32_t& s : c.slotControleur) s = -1;
    memset(c.controleurSlots, 0xFF, sizeof c.controleurSlots);
    for (int cc = 0; cc < kNbrControleurs; ++cc) MiseAJourMidiCCMapping(cc, -1);
    for (stLissageMidi& e : c.lissage) e = stLissageMidi{};
    c.nbrLissage = 0;
  }
  InformHostMidiCCMapping();
  CarteChangee();
}

void CSyntheVorn::ApprentissageControlMIDI(int slot, int indexCarte) {
  const int m = CarteDe(indexCarte);
  if (m < 0 || !SlotValide(slot)) return;
  stCarteMidi& c = cartes_->cartes[m];
  // At most fifteen slots wait; a sixteenth overwrites the last entry, which is never used.
  c.apprentissage[c.nbrApprentissage] = slot;
  if (c.nbrApprentissage < kTailleApprentissage - 1) ++c.nbrApprentissage;
  cartes_->apprentissageEnCours = 1;
}

void CSyntheVorn::ArretApprentissageControlMIDI() {
  for (stCarteMidi& c : cartes_->cartes) {
    for (int32_t& s : c.apprentissage) s = -1;
    c.nbrApprentissage = 0;
  }
  cartes_->apprentissageEnCours = 0;
}

void CSyntheVorn::setMIDI_Index(int slot) { cibleApprentissage_ = getIndexMidifiable(slot); }

void CSyntheVorn::setMIDI_IndexFromVST3(int index) {
  cibleApprentissage_ = getIndexMidi(index) >= 0 ? index : -1;
}

void CSyntheVorn::UpDateControlMidiFromVST3(int index, int controleur, int) {
  const int slot = getIndexMidi(index);
  if (slot < 0 || !ControleurValide(controleur)) return;
  AssigneControleur(0, slot, controleur);
}

void CSyntheVorn::FinApprentissageHote() {
  apprentissageMidi_[0] = 0;
  if (gui_ == nullptr) return;
  MarqueIndex(504);
  MarqueIndex(505);
}

void CSyntheVorn::FinApprentissage(int carte, int controleur) {
  stCarteMidi& c = cartes_->cartes[carte];
  for (int i = 0; i < c.nbrApprentissage; ++i) AssigneControleur(carte, c.apprentissage[i], controleur);
  c.nbrApprentissage = 0;
  const int drapeau = DrapeauDe(carte);
  if (drapeau >= 0) apprentissageMidi_[drapeau] = 0;
  if (gui_ != nullptr && drapeau >= 0) {
    MarqueIndex(504 + 4 * drapeau);
    MarqueIndex(505 + 4 * drapeau);
  }
}

void CSyntheVorn::ProgrammationControler(int cc, int v, int canal) {
  // Bank select: the group and sub-group a program change picks from.
  if (cc == 0) {
    groupeBanque_.store(v, std::memory_order_relaxed);
    return;
  }
  if (cc == 32) {
    sousGroupeBanque_.store(v, std::memory_order_relaxed);
    return;
  }
  if (!ControleurValide(cc) || canal < 0 || canal > 15) return;
  v = v < 0 ? 0 : (v > 127 ? 127 : v);
  stCartesMidi& k = *cartes_;

  if (k.apprentissageEnCours) {
    if (k.cartes[0].nbrApprentissage > 0) FinApprentissage(0, cc);
    if (k.cartes[1].nbrApprentissage > 0 && canal < 5) FinApprentissage(1, cc);
    if (canal >= 5 && k.cartes[8].nbrApprentissage > 0) FinApprentissage(8, cc);
    if (k.cartes[0].nbrApprentissage == 0 && k.cartes[1].nbrApprentissage == 0 &&
        k.cartes[8].nbrApprentissage == 0)
      k.apprentissageEnCours = 0;
  }

  const float g = static_cast<float>(v) * 0.007874016f;  // v / 127 in single precision
  for (int m : kCartesEcoute) {
    stCarteMidi& c = k.cartes[m];
    if (m != 0 && canal != c.canal) continue;
    if (!ControleurListe(c, cc)) continue;
    bool trouve = false;
    for (int i = 0; i < c.nbrLissage; ++i)
      if (c.lissage[i].controleur == cc) {
        c.lissage[i].cible = g;
        trouve = true;
      }
    if (trouve) continue;
    // A controller that was not listed takes its first value without a ramp.
    int libre = -1;
    for (int i = 0; i < c.nbrLissage && libre < 0; ++i)
      if (c.lissage[i].controleur == -1) libre = i;
    if (libre < 0) {
      libre = c.nbrLissage;  // from 127 entries on, entry 128 is overwritten and never smoothed
      if (c.nbrLissage < kTailleLissage - 1) ++c.nbrLissage;
    }
    c.lissage[libre] = stLissageMidi{cc, g, g};
  }
}

void CSyntheVorn::LissageControlMIDI() {
  stCartesMidi& k = *cartes_;
  for (int m = 0; m < kNbrCartesMidi; ++m) {
    stCarteMidi& c = k.cartes[m];
    const int n = c.nbrLissage;
    if (n == 0) continue;
    k.lissageEnCours = 1;
    bool fini = false;
    for (int i = 0; i < n; ++i) {
      stLissageMidi& e = c.lissage[i];
      const int cc = e.controleur;
      if (cc < 0) {
        fini = true;
        continue;
      }
      c.marques[cc] = 1;
      const float d = e.courant - e.cible;
      float courant = e.courant - d * (std::fabs(d) > 0.2f ? kLissageRapide : kLissageLent);
      if (std::fabs(courant - e.cible) < 0.01f) {
        courant = e.cible;
        e.controleur = -1;
        fini = true;
      }
      for (int16_t slot : c.controleurSlots[cc]) {
        if (slot == -1) continue;
        const int p = sTableIndMidiLimited[slot];
        if (m == 0)
          tousLayers_ = 1;
        else
          groupeClavierForce_ = m - 1;
        MemorisationParametre(p, courant);
        TouchePourHote(p);
        moitie_ = 0;
        if (programmationMoteur_) ProgLibrairieParametre(p);
        tousLayers_ = 0;
        groupeClavierForce_ = -1;
      }
      e.courant = courant;
    }
    if (fini) {
      // Finished entries close up; the entries keep their order.
      int w = 0;
      for (int i = 0; i < n; ++i)
        if (c.lissage[i].controleur != -1) c.lissage[w++] = c.lissage[i];
      for (int i = n; i < c.nbrLissage; ++i) c.lissage[w++] = c.lissage[i];
      for (int i = w; i < c.nbrLissage; ++i) c.lissage[i] = stLissageMidi{};
      c.nbrLissage = w;
    }
  }
}

void CSyntheVorn::LissageControlMIDI_GUI() {
  stCartesMidi& k = *cartes_;
  if (!k.lissageEnCours) return;
  for (stCarteMidi& c : k.cartes)
    for (int cc = 0; cc < kNbrControleurs; ++cc) {
      if (!c.marques[cc]) continue;
      for (int16_t slot : c.controleurSlots[cc])
        if (slot != -1) {
          const int p = sTableIndMidiLimited[slot];
          MajGUIParametre(p, getParameter(p));
        }
      c.marques[cc] = 0;
    }
  k.lissageEnCours = 0;
}

// ---- The published copy of the saved maps ----

// A sequence count, odd while a copy is written. Each value is stored with
// release order after the odd count, and read with acquire order before the
// count is read again, so a reader that meets any value of a newer copy also
// meets a changed count and tries again.
void CPlanMidiPublie::Publie(const stCartesMidi& cartes) {
  const uint32_t s = sequence_.load(std::memory_order_relaxed);
  sequence_.store(s + 1, std::memory_order_relaxed);
  for (int m = 0; m < kNbrCartesMidi; ++m) {
    for (int slot = 0; slot < kNbrSlotsMidi; ++slot)
      slots_[m][slot].store(static_cast<int16_t>(cartes.cartes[m].slotControleur[slot]),
                            std::memory_order_release);
    canaux_[m].store(static_cast<int8_t>(cartes.cartes[m].canal), std::memory_order_release);
  }
  sequence_.store(s + 2, std::memory_order_release);
}

bool CPlanMidiPublie::Lit(stPlanMidi& plan) const {
  const uint32_t avant = sequence_.load(std::memory_order_acquire);
  if (avant & 1u) return false;
  for (int m = 0; m < kNbrCartesMidi; ++m) {
    for (int slot = 0; slot < kNbrSlotsMidi; ++slot)
      plan.slotControleur[m][slot] = slots_[m][slot].load(std::memory_order_acquire);
    plan.canal[m] = canaux_[m].load(std::memory_order_acquire);
  }
  return sequence_.load(std::memory_order_relaxed) == avant;
}

}  // namespace tolv
