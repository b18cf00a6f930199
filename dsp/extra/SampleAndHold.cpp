/*
 * Samples a signal at clock ticks and writes the held value, scaled by a level, to a per-sample
 * output. Traitement fills somme_ from the audio inputs or from Bruit, lets TraitementModulation
 * derive the current rate, then steps the clock through the frame. The phase, the held value and
 * the noise state carry over, so ticks need not line up with frames. Init must come first, and a
 * reader must hold the output for anything to be rendered.
 */
#include "dsp/extra/SampleAndHold.h"

#include <cmath>

namespace tolv {

CCompteurInstances& CSampleAndHold::Instances() {
  static CCompteurInstances compteur;
  return compteur;
}

CSampleAndHold::CSampleAndHold() {
  Instances().Incremente();
  audio_.Vide(&silence_.rec);
  pitch_.Vide(&silence_.rec);
}

CSampleAndHold::~CSampleAndHold() {
  Fin();
  Instances().Decremente();
}

int CSampleAndHold::Init(float sampleRate, int longueurTrame) {
  n_ = longueurTrame > 0 ? longueurTrame : 1;
  ChgtFreq(sampleRate);
  AlloueBuffer(somme_, n_);
  AlloueBuffer(tampon_, n_);
  silence_.Init(n_);
  RemplitEchange(sortie_, tampon_, kRythmeEchantillon, kBipolaire);
  audio_.Vide(&silence_.rec);
  pitch_.Vide(&silence_.rec);
  trigg_ = nullptr;
  activation_.Reinitialise();
  R_ = Rc_ = 1.0f;
  phase_ = 0.0;
  tenue_ = 0.0f;
  x_ = 0.1;
  y_ = 0.0;
  niveau_ = niveauCible_ = 1.0f;
  initialise_ = 1;
  return 0;
}

void CSampleAndHold::ChgtFreq(float sampleRate) {
  if (!(sampleRate > 0.0f)) return;
  fs_ = sampleRate;
  parMs_ = sampleRate * 0.001f;
  invFs_ = 1.0f / sampleRate;
  c10_ = CoefLissage(10.0, fs_);
  c10Trame_ = CoefLissage(10.0, fs_, n_);
  // The noise keeps its corner near 58.6 Hz at every rate (pole 10^(-160/fs)).
  pole_ = static_cast<float>(std::pow(10.0, -160.0 / fs_));
  unMoinsPole_ = 1.0 - pole_;
}

void CSampleAndHold::Fin() {
  initialise_ = 0;
  LibereBuffer(somme_);
  LibereBuffer(tampon_);
  silence_.Fin();
  sortie_.buffer = nullptr;
}

// Clears the output buffer only; the phase and the held value carry on.
void CSampleAndHold::Restart() { Efface(tampon_, n_); }

void CSampleAndHold::SetSampleAndHold(float rate, double ratio, int synchro, float bpm, float level) {
  niveauCible_ = level;
  float R = 2.0f * rate;
  if (synchro) {
    R = 2.0f * bpm / 60.0f;
    // At 120 beats per minute R starts at 4, a 2 Hz clock; a ratio of -2 halves it to 1 Hz. A
    // ratio of 0 ends at the lower bound below.
    R = ratio >= 0.0 ? static_cast<float>(R * ratio) : static_cast<float>(R / -ratio);
  }
  R_ = Encadre(R, 0.0001f, 1000.0f);
}

int CSampleAndHold::ConnectionEntree(int id, stEchangeAudio* source, int cle, int opt1, int opt2) {
  // Handled before the null test, so a null source disconnects the trigger.
  if (id == kEntreeTrigg) {
    trigg_ = source;
    return 0;
  }
  if (!source) return 0;
  if (id == kEntreeAudio) return audio_.Connection(source, cle, opt1, opt2);
  if (id == kEntreePitch) return pitch_.Connection(source, cle, opt1, opt2);
  return 0;
}

void CSampleAndHold::AmountConnectionEntree(int cle, int id, int, float amount) {
  if (id == kEntreeAudio) audio_.InitAmount(cle, amount);
  if (id == kEntreePitch) pitch_.InitAmount(cle, amount);
}

void CSampleAndHold::DeconnectionEntree(int id, int cle) {
  if (id == kEntreeAudio) audio_.Deconnection(cle);
  if (id == kEntreePitch) pitch_.Deconnection(cle);
  if (id == kEntreeTrigg) trigg_ = nullptr;
}

stEchangeAudio* CSampleAndHold::GetStructureEchangeSortie() {
  if (!initialise_) return nullptr;
  activation_.Prend();
  return &sortie_;
}

void CSampleAndHold::LibereStructureEchangeSortie() {
  if (!initialise_) return;
  activation_.Rend();
}

void CSampleAndHold::TraitementModulation() {
  // Starts from R_ each time, so the pitch shift does not accumulate over frames.
  Rc_ = pitch_.EstVide() ? R_ : R_ * FacteurDemiTons(pitch_.SommeControle());
}

void CSampleAndHold::Bruit() {
  double x = x_, y = y_;
  for (int i = 0; i < n_; ++i) {
    x = 4.0 * kBruit_ * x * (1.0 - x);
    y = (2.0 * x - 1.0) * unMoinsPole_ + y * pole_;
    somme_[i] = static_cast<float>(y);
  }
  // At exactly 0 or 1 the map would fall to 0 and stay there, ending the noise.
  x_ = Encadre(x, 1e-16, 0.9999999999999999);
  y_ = y;
}

void CSampleAndHold::Traitement() {
  if (!initialise_) return;
  if (!activation_.actif) {
    if (activation_.EffacementDu()) {
      // Starting again from zero makes the output fade in when a reader returns.
      niveau_ = 0.0f;
      Efface(tampon_, n_);
    }
    return;
  }
  const bool declenche = trigg_ && trigg_->Premier() > 0.4f;
  if (audio_.EstVide())
    Bruit();
  else
    audio_.SommeAudio(somme_, n_, c10Trame_);
  TraitementModulation();
  activation_.effacementEnAttente = 1;
  niveau_ = Plancher(niveau_ + (niveauCible_ - niveau_) * c10Trame_, 1e-37f);

  // Period in samples: fs over the clock rate (Rc is twice the rate). A rate of
  // 0 never ticks; an infinite one samples every sample.
  double d = 2.0 * fs_ / Rc_;
  if (!(d == d)) d = HUGE_VAL;
  // The first increment below then reaches d, so the tick falls on sample 0.
  if (declenche) phase_ = d - 1.0;
  for (int i = 0; i < n_; ++i) {
    phase_ += 1.0;
    if (phase_ >= d) {
      tenue_ = somme_[i];
      // Keeping the remainder preserves the average rate: from phase 0, d = 2.5 gives gaps of 3
      // and 2 samples in turn.
      phase_ -= d;
      if (!(phase_ >= 0.0)) phase_ = 0.0;  // an infinite rate leaves no remainder
    }
    tampon_[i] = tenue_ * niveau_;
  }
}

}  // namespace tolv
