/*
 * Scales one audio input by a gliding amount and runs it through a single filter section, in one
 * frame buffer that readers also see as the output. Init comes first: it sets up the section,
 * allocates that buffer and only then publishes it in the output record. SetFiltre goes straight
 * to the section, while Traitement renders a frame only when a reader holds the output and Actif
 * is on.
 */
#include "dsp/extra/FiltreStatique.h"

#include <cmath>

namespace tolv {

CCompteurInstances& CFiltreStatique::Instances() {
  static CCompteurInstances compteur;
  return compteur;
}

CFiltreStatique::CFiltreStatique() {
  Instances().Incremente();
  entree_.Vide(&silence_.rec);
}

CFiltreStatique::~CFiltreStatique() {
  Fin();
  Instances().Decremente();
}

int CFiltreStatique::Init(float sampleRate, int longueurTrame) {
  fs_ = sampleRate;
  n_ = longueurTrame > 0 ? longueurTrame : 1;
  section_.Init(sampleRate, n_);
  section_.SetTypeFiltre(10);
  section_.SetTableOn(1);
  section_.SetCorrection(1);
  section_.SetActif(1);
  section_.SetParamFiltre(2000.0f, 0.0f, 0.707f);
  ChgtFreq(sampleRate);
  AlloueBuffer(tampon_, n_);
  silence_.Init(n_);
  RemplitEchange(sortie_, tampon_, kRythmeEchantillon, kBipolaire);
  entree_.Vide(&silence_.rec);
  actif_ = 0;
  activation_.Reinitialise();
  initialise_ = 1;
  return 0;
}

void CFiltreStatique::ChgtFreq(float sampleRate) {
  if (!(sampleRate > 0.0f)) return;
  fs_ = sampleRate;
  parMs_ = sampleRate * 0.001f;
  // The glide moves once per frame, so the step depends on n_, which Init sets before calling
  // here. For 44 samples at 44100 Hz it is 1 - exp(-44 / 441), about 0.095.
  c10Trame_ = CoefLissage(10.0, fs_, n_);
  section_.ChgtFreq(sampleRate);
}

void CFiltreStatique::Fin() {
  initialise_ = 0;
  section_.Fin();
  LibereBuffer(tampon_);
  silence_.Fin();
  sortie_.buffer = nullptr;
}

void CFiltreStatique::SetFiltre(float frequence, float resonance, float gain, int type) {
  const int kind = type == 0 ? 10 : type == 1 ? 7 : type == 2 ? 11 : 6;
  section_.SetTypeFiltre(kind);
  // The argument order changes here: the section takes gain before resonance.
  section_.SetParamFiltre(frequence, gain, resonance);
}

void CFiltreStatique::Actif(int on) {
  if (on && !actif_) {
    entree_.FigeAmounts();
    section_.ReStart();
  } else if (!on && actif_) {
    Efface(tampon_, n_);
  }
  actif_ = on;
}

void CFiltreStatique::Restart() {
  section_.ReStart();
  Efface(tampon_, n_);
  entree_.FigeAmounts();
}

int CFiltreStatique::ConnectionEntree(int id, stEchangeAudio* source, int cle, int opt1, int opt2) {
  if (id != kEntreeAudio || !source) return 0;
  return entree_.Connection(source, cle, opt1, opt2);
}

void CFiltreStatique::AmountConnectionEntree(int cle, int id, int, float amount) {
  if (id == kEntreeAudio) entree_.InitAmount(cle, amount);
}

void CFiltreStatique::DeconnectionEntree(int id, int cle) {
  if (id == kEntreeAudio) entree_.Deconnection(cle);
}

stEchangeAudio* CFiltreStatique::GetStructureEchangeSortie() {
  if (!initialise_) return nullptr;
  activation_.Prend();
  return &sortie_;
}

void CFiltreStatique::LibereStructureEchangeSortie() {
  if (!initialise_) return;
  activation_.Rend();
  if (!activation_.actif && activation_.EffacementDu()) Efface(tampon_, n_);
}

void CFiltreStatique::Traitement() {
  if (!initialise_) return;
  if (!(activation_.actif && actif_)) {
    if (activation_.EffacementDu()) {
      Efface(tampon_, n_);
    }
    return;
  }
  if (entree_.EstVide()) {
    Efface(tampon_, n_);
    return;
  }
  stEntree& e = entree_.slot[0];
  // One amount serves the whole frame. With the step of 0.095, a move from 0 to 1 gives 0.095,
  // then 0.181; within 1e-4 it lands exactly on the target.
  if (std::fabs(e.amountCible - e.amountCourant) > 1e-4f)
    e.amountCourant += (e.amountCible - e.amountCourant) * c10Trame_;
  else
    e.amountCourant = e.amountCible;
  const float* src = e.source ? e.source->buffer : nullptr;
  if (src) {
    for (int i = 0; i < n_; ++i) tampon_[i] = src[i] * e.amountCourant;
  } else {
    Efface(tampon_, n_);
  }
  // Filters in place. A connected source without a buffer still feeds zeros through the section,
  // whereas an empty input list returned earlier and left the section's state untouched.
  section_.Filtrage12dB(tampon_, tampon_, n_);
}

}  // namespace tolv
