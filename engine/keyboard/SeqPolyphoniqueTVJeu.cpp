// The step sequencer's inputs and outputs, and its per-frame recording and
// playing of the tracks.

#include <algorithm>
#include <cmath>

#include "engine/keyboard/SeqPolyphoniqueTV.h"

namespace tolv {

// ---------------------------------------------------------------- connections

stListeEntrees<CSeqPolyphoniqueTV::kEntrees>* CSeqPolyphoniqueTV::Liste(int entree) {
  return (entree >= kEntreePitchRec && entree <= kEntreeStep) ? &entrees_[entree - 1] : nullptr;
}

int CSeqPolyphoniqueTV::ConnectionEntree(int entree, stEchangeAudio* source, int cle, int opt1, int opt2) {
  stListeEntrees<kEntrees>* l = Liste(entree);
  if (!l || !source) return 0;
  return l->Connection(source, cle, opt1, opt2);
}

void CSeqPolyphoniqueTV::DeconnectionEntree(int entree, int cle) {
  if (stListeEntrees<kEntrees>* l = Liste(entree)) l->Deconnection(cle);
}

void CSeqPolyphoniqueTV::AmountConnectionEntree(int cle, int entree, int, float amount) {
  if (entree == kEntreeStep) return;  // the step input's amounts are never read
  if (stListeEntrees<kEntrees>* l = Liste(entree)) l->InitAmount(cle, amount);
}

// Any reader (and recording) keeps the clock and the pass running.
stEchangeAudio* CSeqPolyphoniqueTV::GetStructureEchangeSortie(int sortie, int piste) {
  if (sortie < kSortieTriggerPiste || sortie > kSortieVelocitePiste || !PisteValide(piste)) return nullptr;
  if (sortie == kSortiePitchPiste || sortie == kSortieVelocitePiste)
    ++lecteurs_[sortie - kSortiePitchPiste][piste];
  on_ = effacementEnAttente_ = 1;
  ++utilisateurs_;
  return &sorties_[sortie - kSortieTriggerPiste][piste];
}

void CSeqPolyphoniqueTV::LibereStructureEchangeSortie(int sortie, int piste) {
  if (sortie < kSortieTriggerPiste || sortie > kSortieVelocitePiste || !PisteValide(piste)) return;
  if (sortie == kSortiePitchPiste || sortie == kSortieVelocitePiste)
    Decremente(lecteurs_[sortie - kSortiePitchPiste][piste]);
  if (utilisateurs_ < 2) {
    on_ = 0;
    utilisateurs_ = 0;
  } else {
    --utilisateurs_;
  }
}

void CSeqPolyphoniqueTV::SetKeybConnecte(int on) {
  on = on ? 1 : 0;
  if (on && !enregistrementConnecte_) {
    ++utilisateurs_;
    on_ = effacementEnAttente_ = 1;
  } else if (!on && enregistrementConnecte_) {
    if (utilisateurs_ < 2) {
      on_ = 0;
      utilisateurs_ = 0;
    } else {
      --utilisateurs_;
    }
  }
  if (!on) triggerEnregistre_ = 0;
  enregistrementConnecte_ = on;
}

void CSeqPolyphoniqueTV::ReInitTrigg() {
  for (int t = 0; t < kPistes; ++t)
    if (float* b = buffers_[0][t]) b[0] = 0.0f;
}

// ---------------------------------------------------------------- inputs 4..7

void CSeqPolyphoniqueTV::TraitementModulation() {
  periodeHorloge_ = 1.0 / frequenceHorloge_;
  impulsionStart_ = 0;
  impulsionPas_ = 0;
  const stListeEntrees<kEntrees>& start = entrees_[kEntreeStart - 1];
  const stListeEntrees<kEntrees>& run = entrees_[kEntreeRun - 1];
  const stListeEntrees<kEntrees>& reset = entrees_[kEntreeReset - 1];
  const stListeEntrees<kEntrees>& step = entrees_[kEntreeStep - 1];
  // A start is ignored while the run input holds the sequencer.
  if (!start.EstVide() && start.SommeTrigg() > 0.4f && etatRun_ == 0) {
    impulsionStart_ = 1;
    horlogeEnMarche_ = 1;
  }
  if (!reset.EstVide() && reset.SommeTrigg() > 0.4f) demandeReset_ = 1;
  if (!run.EstVide()) {
    const float s = run.SommeTrigg();
    if (dernierRun_ <= 0.4f) {
      if (s > 0.5f) etatRun_ = 1;
    } else if (s < 0.5f) {
      etatRun_ = 0;
    }
    dernierRun_ = s;
  }
  if (!step.EstVide()) {
    const float s = step.SommeTrigg();
    if (s > 0.4f && dernierStep_ < 0.5f) impulsionPas_ = 1;
    dernierStep_ = s;
  }
}

// ---------------------------------------------------------------- per-frame pass

void CSeqPolyphoniqueTV::TraitementPlayRec(float noteReference) {
  noteReference_ = noteReference;
  if (!on_) {
    effacementEnAttente_ = 0;
    return;
  }
  const int t = pisteRec_;
  if (PisteValide(t)) {
    const stListeEntrees<kEntrees>& ep = entrees_[kEntreePitchRec - 1];
    const stListeEntrees<kEntrees>& ev = entrees_[kEntreeVelociteRec - 1];
    const stListeEntrees<kEntrees>& et = entrees_[kEntreeTriggerRec - 1];
    triggerRec_[t] = (!et.EstVide() && et.SommeTrigg() > 0.4f) ? 1.0f : 0.0f;
    if (triggerRec_[t] > 0.0f) triggerEnregistre_ = 1;
    bool change = false;
    if (!ep.EstVide()) {
      const float p = ep.SommeControle();
      change = enregistrementConnecte_ && triggerEnregistre_ && p != pitchRec_[t];
      pitchRec_[t] = p;
    } else {
      pitchRec_[t] = 0.0f;
    }
    velociteRec_[t] = ev.EstVide() ? 0.0f : ev.SommeControle();
    nouveauPitch_[t] = (!ep.EstVide() && !ev.EstVide() && gestionNbrClock_ && change) ? 1 : 0;
    if (enregistrementConnecte_) GestionVoieRec(t);
  }

  for (int k = 0; k < kPistes; ++k) {
    if (longueur_ == 0 || (!jeu_ && !enregistrementConnecte_)) {
      Silence(k, true);
    } else if (jeu_ && jeuDeclenche_ && etatRun_ == 0) {
      Retient(k);
    } else if (!jeu_ || !enregistrementConnecte_) {
      if (selection_[k] || lecteurs_[0][k] > 0 || lecteurs_[1][k] > 0)
        GestionVoiePlay(k);
      else
        Silence(k, true);
    } else if (enregistre_[k]) {
      GestionVoiePlay(k);
    } else {
      Silence(k, false);
    }
  }
}

// Once, until the track plays again: outputs at 0, and with `decompte` the
// gate's countdown too.
void CSeqPolyphoniqueTV::Silence(int k, bool decompte) {
  if (efface_[k]) return;
  efface_[k] = 1;
  buffers_[0][k][0] = 0.0f;
  Efface(buffers_[2][k], longueurTrame_);
  Efface(buffers_[3][k], longueurTrame_);
  if (decompte) {
    jeuPiste_[k].decompte = jeuPiste_[k].gateOuverte = 0;
    Efface(buffers_[1][k], longueurTrame_);
  }
}

// Triggered play waiting for a key: gates closed, pitch and velocity kept.
void CSeqPolyphoniqueTV::Retient(int k) {
  buffers_[0][k][0] = 0.0f;
  Efface(buffers_[1][k], longueurTrame_);
  jeuPiste_[k].decompte = jeuPiste_[k].gateOuverte = 0;
}

void CSeqPolyphoniqueTV::ReStart() {
  for (int k = 0; k < kPistes; ++k) {
    stJeu& j = jeuPiste_[k];
    j.pitchLisse = j.velociteLisse = 0.0f;
    j.decompte = j.gateOuverte = 0;
    if (buffers_[0][k]) {
      buffers_[0][k][0] = 0.0f;
      Efface(buffers_[1][k], longueurTrame_);
      Efface(buffers_[2][k], longueurTrame_);
      Efface(buffers_[3][k], longueurTrame_);
    }
    efface_[k] = 0;
  }
}

// Writes the record track: one step per note (growing the sequence at its end,
// up to 128 steps) in step-by-step mode, or the current step under the clock.
void CSeqPolyphoniqueTV::GestionVoieRec(int t) {
  if (longueur_ == 0) return;
  const bool trig = triggerRec_[t] > 0.4f;
  bool ecrit;
  if (gestionNbrClock_ && demandeSuivant_) {
    demandeSuivant_ = 0;
    ecrit = true;
  } else {
    ecrit = trig || (gestionNbrClock_ && nouveauPitch_[t]);
  }
  if (!ecrit) return;
  const float pitch = (pitchRec_[t] + 1.0f) * 0.5f;
  const float velocite = (velociteRec_[t] + 1.0f) * 0.5f;  // router velocities 0..2 keep 0.5..1.5
  if (pasAPas_) {
    int pas = pas_ + 1;
    if (gestionNbrClock_) {
      if (longueur_ == 2 && trigger_[t][0] == 0.0f && trigger_[t][1] == 0.0f) pas = 0;  // a fresh pattern
      if (pas >= longueur_) {
        if (longueur_ >= kPas) return;  // full: the sequence keeps its 128 steps
        pas = longueur_++;
      }
    } else if (pas >= longueur_) {
      pas = 0;
    }
    pas_ = pas;
    pitch_[t][pas] = pitch;
    velocite_[t][pas] = velocite;
    trigger_[t][pas] = trig ? 1.0f : 0.5f;
    enregistre_[t] = 1;
    pasAvance_ = 1;
    pasFait_ = 1;
    return;
  }
  const int pas = std::min(pas_, longueur_ - 1);
  pitch_[t][pas] = pitch;
  velocite_[t][pas] = velocite;
  trigger_[t][pas] = (!gestionNbrClock_ || trig) ? 1.0f : 0.5f;
  enregistre_[t] = 1;
  stJeu& j = jeuPiste_[t];
  j.pitch = pitch * 2.0f - 1.0f;
  j.velocite = velocitePositive_ ? velocite : velocite * 2.0f - 1.0f;
}

void CSeqPolyphoniqueTV::GestionVoiePlay(int k) {
  stJeu& j = jeuPiste_[k];
  efface_[k] = 0;
  bool refrappe = false;
  if (pasAvance_) {
    const int pas = std::min(pas_, longueur_ - 1);
    const float x = trigger_[k][pas];
    const int suivant = Suivant(pas);
    const bool lie = gestionNbrClock_ && trigger_[k][suivant] > 0.4f && trigger_[k][suivant] < 0.6f;
    const bool note = x > 0.4f;  // a note, or a tie that carries the last one on
    int g = longueurGate_[k];
    if (note) {
      float p = pitch_[k][pas];
      // Tuned playback follows the keyboard: the reference moves the pitch only.
      if (!enregistrementConnecte_ && accorde_) p += noteReference_;
      j.pitch = p * 2.0f - 1.0f;
      j.velocite = velocitePositive_ ? velocite_[k][pas] + 0.01f : velocite_[k][pas] * 2.0f - 1.0f;
      j.note = 1;
      // A tie holds the gate into the next step (steps fall on frame
      // boundaries, up to a frame after their exact time).
      if (lie) g = echantillonsPas_ + 2 * longueurTrame_;
      j.declenche = 1;
    } else {
      j.note = 0;
    }
    // A gate that would close within this frame anyway does not hold the
    // note: a gate of exactly one step strikes every step.
    if (j.decompte > longueurTrame_) {
      buffers_[0][k][0] = 0.0f;  // still sounding: no new strike
      if (note || lie) j.decompte = g;
    } else {
      refrappe = note && j.gateOuverte;
      buffers_[0][k][0] = note ? 1.0f : 0.0f;
      j.decompte = (note || lie) ? g : 0;
    }
  }
  j.pitchLisse += (j.pitch - j.pitchLisse) * coefPitch_;
  j.velociteLisse += (j.velocite - j.velociteLisse) * coefVelocite_;
  if (std::fabs(j.pitchLisse) < 1e-37f) j.pitchLisse = 0.0f;
  if (std::fabs(j.velociteLisse) < 1e-37f) j.velociteLisse = 0.0f;
  Remplit(buffers_[2][k], longueurTrame_, j.pitchLisse);
  Remplit(buffers_[3][k], longueurTrame_, j.velociteLisse);
  j.gateOuverte = j.decompte > 0 ? 1 : 0;
  Remplit(buffers_[1][k], longueurTrame_, static_cast<float>(j.gateOuverte));
  // Struck while the gate was open in the last frame (gates are whole frames):
  // it dips for its first sample, so that whoever follows it (the router) sees
  // a new note.
  if (refrappe) buffers_[1][k][0] = 0.0f;
  j.decompte = std::max(j.decompte - longueurTrame_, 0);
}

}  // namespace tolv
