#include "dsp/effects/Phaser.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/effects/ListeMix.h"
#include "dsp/effects/ParTrames.h"
#include "dsp/foundation/GardeFinie.h"
#include "dsp/foundation/OptimFunction.h"

namespace tolv {
namespace {

constexpr double kPi = 3.14159265358979323846;
inline float Flush20(float x) { return (x > -1e-20f && x < 1e-20f) ? 0.0f : x; }
inline double Flush20(double x) { return (x > -1e-20 && x < 1e-20) ? 0.0 : x; }

}  // namespace

int CPhaser::Init(float sampleRate, const stTable* sinus, int longueurTrame, int sortieStereo) {
  Fin();
  silences_ = 0;
  wetSeul_ = 0;
  longueurTrame_ = longueurTrame;
  sortieStereo_ = sortieStereo;
  frequenceBase_ = frequenceAppliquee_ = 1.0f;
  if (sinus)
    lfo_.Init(sampleRate, 1, sinus->data, sinus->taille, 0.1f);
  else
    lfo_.Init(sampleRate, 1, nullptr, 8192, 0.1f);
  dryWetCible_ = wet_ = 1.0f;
  centreCible_ = centre_ = 500.0f;
  profondeur_ = profondeurCible_ = 0.5f;
  resonance_ = resonanceCible_ = 0.5f;
  phaseStereo_ = largeur_ = 0.5f;
  chaos_ = 0.1;
  facteurChaos_ = 0.9999999;
  for (stChaine& c : chaine_) c = stChaine{};
  entrees_.Init(longueurTrame);
  AlloueBuffer(mix_, longueurTrame + 1);
  mixModule_ = 0;
  niveauMix_ = 0.0f;
  ChgtFreq(sampleRate);
  return 0;
}

void CPhaser::Fin() {
  lfo_.Fin();
  entrees_.Fin();
  LibereBuffer(mix_);
}

void CPhaser::ChgtFreq(float sampleRate) {
  sampleRate_ = sampleRate;
  echParMs_ = sampleRate / 1000.0f;
  periode_ = 1.0f / sampleRate;
  coefGlisse_ = static_cast<float>(1.0 - std::exp(-1.0 / (echParMs_ * 30.0)));
  facteurPasseTout_ = 2.0 * kPi / sampleRate;
  facteurPasseBas_ = sampleRate / kPi;
  poleDC_ = static_cast<float>(std::pow(10.0, -16.0 / sampleRate));  // about 5.9 Hz
  unMoinsPoleDC_ = 1.0f - poleDC_;
  lfo_.ChgtFreq(sampleRate);
}

void CPhaser::Restart() {
  for (stChaine& c : chaine_) c = stChaine{};
  if (mix_) std::memset(mix_, 0, sizeof(float) * static_cast<size_t>(longueurTrame_ + 1));
  niveauMix_ = 0.0f;
}

void CPhaser::setParametre(float centre, float profondeur, float resonance, float rate, float phase) {
  centreCible_ = centre;
  profondeurCible_ = profondeur;
  resonanceCible_ = resonance;
  lfo_.SetFrequence(rate);
  frequenceBase_ = rate;
  // Half periods: 0 gives 135 degrees, 0.5 gives 90, 1 gives 180.
  lfo_.SetDephasage(phase < 0.5f ? 0.75f - 0.5f * phase : phase);
  phaseStereo_ = phase;
}

int CPhaser::ConnectionEntree(int entree, stEchangeAudio* source, int cle, int, int) {
  return entrees_.Connection(entree, source, cle, 0, 0);  // the options are not kept
}

void CPhaser::AmountConnectionEntree(int cle, int entree, int, float amount) {
  entrees_.InitAmount(entree, cle, amount);
}

void CPhaser::DeconnectionEntree(int entree, int cle) { entrees_.Deconnection(entree, cle); }

float CPhaser::FrequenceBalayee(float centre, float profondeur, float lfo) {
  float f = static_cast<float>(centre * COptimFunction::PowDouziemeDeux(24.0 * profondeur * lfo));
  if (f < 1000.0f) f = 2000.0f - f;
  if (f > 15000.0f) f = 30000.0f - f;
  return std::clamp(f, 20.0f, 22000.0f);  // NaN would stay NaN: the inputs are finite settings
}

void CPhaser::TraitementStereo(const float* inL, const float* inR, float* outL, float* outR, int n) {
  if (!mix_) return;
  ParTrames(inL, inR, outL, outR, n, longueurTrame_,
            [this](const float* l, const float* r, float* oL, float* oR, int k) {
              Trame(garde_.Entree(0, l, k), garde_.Entree(1, r, k), oL, oR, k);
              if (CGardeFinie::Sortie(oL, oR, k)) Restart();
            });
}

void CPhaser::Trame(const float* inL, const float* inR, float* outL, float* outR, int n) {
  mixModule_ = EvalueListeMix(entrees_[kEntreeMix], mix_, n, coefGlisse_, niveauMix_);

  const stListeEntrees<kSlots>& rate = entrees_[kEntreeRate];
  if (rate.nombre > 0) {
    float somme = 0.0f;
    for (int j = 0; j < rate.nombre; ++j) somme += rate.slot[j].amountCible * rate.slot[j].source->Premier();
    frequenceAppliquee_ = static_cast<float>(frequenceBase_ * COptimFunction::PowDouziemeDeux(somme));
    lfo_.SetFrequence(frequenceAppliquee_);
  } else if (frequenceAppliquee_ != frequenceBase_) {
    frequenceAppliquee_ = frequenceBase_;
    lfo_.SetFrequence(frequenceBase_);
  }
  float centreBut = centreCible_;
  const stListeEntrees<kSlots>& balayage = entrees_[kEntreeBalayage];
  if (balayage.nombre > 0) {
    float somme = 0.0f;
    for (int j = 0; j < balayage.nombre; ++j)
      somme += balayage.slot[j].amountCible * balayage.slot[j].source->Premier();
    centreBut = std::clamp(static_cast<float>(centreCible_ * COptimFunction::PowDouziemeDeux(somme)), 300.0f,
                           8000.0f);
  }
  for (stChaine& c : chaine_) c.dc = Flush20(c.dc);
  // Silence into chains at rest: each chain would compute zeros (its output
  // flushed to +0), so only the LFO, the jitter map and the glides advance;
  // the swept frequencies are found for the last sample, where they are read.
  const bool silence = raccourcis_ && ChainesNulles() && EchantillonsNuls(inL, n) && EchantillonsNuls(inR, n);
  silences_ += silence ? 1u : 0u;

  const float k = coefGlisse_;
  for (int i = 0; i < n; ++i) {
    chaos_ = std::clamp(4.0 * facteurChaos_ * chaos_ * (1.0 - chaos_), 1e-16, 0.9999999999999999);
    if (mixModule_)
      wet_ = std::clamp(dryWetCible_ + mix_[i], 0.0f, 1.0f);
    else
      wet_ += (dryWetCible_ - wet_) * k;
    const float gainSec = wetSeul_ ? 0.0f : 1.0f - 0.75f * wet_;
    const float gainWet = 0.75f * wet_;
    resonance_ += (resonanceCible_ - resonance_) * k;
    profondeur_ += (profondeurCible_ - profondeur_) * k;
    centre_ += (centreBut - centre_) * k;
    largeur_ += (0.5f * phaseStereo_ - largeur_) * k;

    const float sL = static_cast<float>(lfo_.GestionLfo());
    const float xL = inL[i], xR = inR[i];
    float yL = 0.0f, yR = 0.0f;
    if (!silence || i == n - 1) {
      const float sR = static_cast<float>(lfo_.SortieLFODephasee());
      frequence_[0] = FrequenceBalayee(centre_, profondeur_, sL);
      frequence_[1] = FrequenceBalayee(centre_, profondeur_, sR);
    }
    if (!silence) {
      yL = Filtrage6(chaine_[0], frequence_[0], resonance_, xL);
      yR = Filtrage6(chaine_[1], frequence_[1], resonance_, xR);
    }
    if (sortieStereo_) {
      outL[i] = gainSec * xL + (0.5f + largeur_) * gainWet * yL + (0.5f - largeur_) * gainWet * yR;
      if (outR) outR[i] = gainSec * xR + (0.5f - largeur_) * gainWet * yL + (0.5f + largeur_) * gainWet * yR;
    } else {
      const float totL = gainSec * xL + gainWet * yL;
      const float totR = gainSec * xR + gainWet * yR;
      outL[i] = (0.5f - largeur_) * totL + (0.5f + largeur_) * totR;
      if (outR) outR[i] = (0.5f - largeur_) * totR + (0.5f + largeur_) * totL;
    }
  }
  wet_ = Flush20(wet_);
  resonance_ = Flush20(resonance_);
  profondeur_ = Flush20(profondeur_);
  largeur_ = Flush20(largeur_);
  for (stChaine& c : chaine_) c.dc = Flush20(c.dc);
}

// Zeros in every state that carries audio (either sign: a zero's sign never
// reaches a non-zero value, and the chain's output is flushed to +0).
bool CPhaser::ChainesNulles() const {
  for (const stChaine& c : chaine_) {
    for (int k = 0; k < kEtages; ++k)
      if (c.entree[k] != 0.0 || c.sortie[k] != 0.0) return false;
    for (int k = 0; k < 5; ++k)
      if (c.lpEntree[k] != 0.0 || c.lpSortie[k] != 0.0) return false;
    if (c.dc != 0.0f) return false;
  }
  return true;
}

// One sample of a chain: jittered frequency, the resonance loop (five one-pole
// low-passes, atan saturation, DC blocker), then six allpass stages.
float CPhaser::Filtrage6(stChaine& ch, float f, float resonance, float s) {
  const double fj = (1.0 + 0.05 * chaos_) * f;
  const double w = facteurPasseBas_ / fj;
  const double c = (2.0 - fj * facteurPasseTout_) / (2.0 + fj * facteurPasseTout_);
  double q = ch.sortie[kEtages - 1];
  for (int k = 0; k < 5; ++k) {
    const double y = (q + ch.lpEntree[k] - (1.0 - w) * ch.lpSortie[k]) / (1.0 + w);
    ch.lpEntree[k] = q;
    ch.lpSortie[k] = y;
    q = y;
  }
  const double t = 10.0 * std::atan(0.1 * resonance * q);
  ch.dc = static_cast<float>(poleDC_ * ch.dc + unMoinsPoleDC_ * t);
  const double e = t - ch.dc;
  ch.lpSortie[4] = e;  // the DC-free feedback stands for the fifth stage's output
  double x = e + Flush20(static_cast<double>(s));
  for (int k = 0; k < kEtages; ++k) {
    const double y = c * (x + ch.sortie[k]) - ch.entree[k];
    ch.entree[k] = x;
    ch.sortie[k] = y;
    x = y;
  }
  ch.sortie[kEtages - 1] = Flush20(ch.sortie[kEtages - 1]);
  return static_cast<float>(ch.sortie[kEtages - 1]);
}

}  // namespace tolv
