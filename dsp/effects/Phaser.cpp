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

const double kLog2DemiTon = std::log2(kBaseDemiTon);

// float(centre x kBaseDemiTon^x) as pow gives it, through exp2: the two powers
// lie within some 1e-14 of each other (exp2 and pow within an ulp or two of
// the true power, the exponent's rounding below 64 x 2^-52), far less than
// 2^-40; when no float rounding boundary lies within 2^-40 of the product,
// both round to the same float. Otherwise (about one call in 65,000), pow.
float CentrePuissance(float centre, double x) {
  const double y = x * kLog2DemiTon;
  if (y > -64.0 && y < 64.0) {
    const double v = centre * std::exp2(y);
    const float f = static_cast<float>(v);
    if (static_cast<float>(v * (1.0 + 0x1p-40)) == f && static_cast<float>(v * (1.0 - 0x1p-40)) == f)
      return f;
  }
  return static_cast<float>(centre * COptimFunction::PowDouziemeDeux(x));
}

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
  float f = CentrePuissance(centre, 24.0 * profondeur * lfo);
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

// Both chains over a run, the left one in lane 0 and the right one in lane 1,
// each sample as one chain renders it alone: jittered frequency, the resonance
// loop (five one-pole low-passes, atan saturation, DC blocker; the saturation
// and the blocker one lane at a time), then six allpass stages.
void CPhaser::Filtrage6Stereo(const stPas* pas, const float* inL, const float* inR, float (*y)[2], int m) {
  typedef double D2 __attribute__((vector_size(16)));
  stChaine& cL = chaine_[0];
  stChaine& cR = chaine_[1];
  D2 entree[kEtages], sortie[kEtages], lpEntree[5], lpSortie[5];
  for (int k = 0; k < kEtages; ++k) {
    entree[k] = D2{cL.entree[k], cR.entree[k]};
    sortie[k] = D2{cL.sortie[k], cR.sortie[k]};
  }
  for (int k = 0; k < 5; ++k) {
    lpEntree[k] = D2{cL.lpEntree[k], cR.lpEntree[k]};
    lpSortie[k] = D2{cL.lpSortie[k], cR.lpSortie[k]};
  }
  float dc[2] = {cL.dc, cR.dc};
  const D2 un = {1.0, 1.0}, deux = {2.0, 2.0};
  const D2 fpb = {facteurPasseBas_, facteurPasseBas_}, fpt = {facteurPasseTout_, facteurPasseTout_};
  for (int i = 0; i < m; ++i) {
    const stPas& a = pas[i];
    const double jitter = 1.0 + 0.05 * a.chaos;
    const D2 fj = D2{jitter, jitter} * D2{a.f[0], a.f[1]};
    const D2 w = fpb / fj;
    const D2 c = (deux - fj * fpt) / (deux + fj * fpt);
    const D2 unMoinsW = un - w, unPlusW = un + w;
    D2 q = sortie[kEtages - 1];
    for (int k = 0; k < 5; ++k) {
      const D2 v = (q + lpEntree[k] - unMoinsW * lpSortie[k]) / unPlusW;
      lpEntree[k] = q;
      lpSortie[k] = v;
      q = v;
    }
    const double g = 0.1 * a.resonance;
    D2 e;
    for (int canal = 0; canal < 2; ++canal) {
      const double t = 10.0 * std::atan(g * q[canal]);
      float d = static_cast<float>(poleDC_ * dc[canal] + unMoinsPoleDC_ * t);
      // GCC 12 pairs the two lanes' blockers and then takes the double sum
      // for d in t - d, skipping the rounding to float; the empty asm keeps d
      // the rounded value.
      __asm__("" : "+x"(d));
      dc[canal] = d;
      e[canal] = t - d;
    }
    lpSortie[4] = e;
    const double sL = static_cast<double>(inL[i]), sR = static_cast<double>(inR[i]);
    D2 x = e + D2{Flush20(sL), Flush20(sR)};
    for (int k = 0; k < kEtages; ++k) {
      const D2 v = c * (x + sortie[k]) - entree[k];
      entree[k] = x;
      sortie[k] = v;
      x = v;
    }
    const double oL = Flush20(sortie[kEtages - 1][0]), oR = Flush20(sortie[kEtages - 1][1]);
    sortie[kEtages - 1] = D2{oL, oR};
    y[i][0] = static_cast<float>(oL);
    y[i][1] = static_cast<float>(oR);
  }
  for (int k = 0; k < kEtages; ++k) {
    cL.entree[k] = entree[k][0], cR.entree[k] = entree[k][1];
    cL.sortie[k] = sortie[k][0], cR.sortie[k] = sortie[k][1];
  }
  for (int k = 0; k < 5; ++k) {
    cL.lpEntree[k] = lpEntree[k][0], cR.lpEntree[k] = lpEntree[k][1];
    cL.lpSortie[k] = lpSortie[k][0], cR.lpSortie[k] = lpSortie[k][1];
  }
  cL.dc = dc[0];
  cR.dc = dc[1];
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
  // Per run: first the values that do not depend on the signal (the jitter
  // map, the glides, the LFO and the swept frequencies), sample by sample in
  // their order; then the two chains side by side; then the outputs.
  auto pasDe = [&](int i) {
    stPas a;
    chaos_ = std::clamp(4.0 * facteurChaos_ * chaos_ * (1.0 - chaos_), 1e-16, 0.9999999999999999);
    if (mixModule_)
      wet_ = std::clamp(dryWetCible_ + mix_[i], 0.0f, 1.0f);
    else
      wet_ += (dryWetCible_ - wet_) * k;
    a.gainSec = wetSeul_ ? 0.0f : 1.0f - 0.75f * wet_;
    a.gainWet = 0.75f * wet_;
    resonance_ += (resonanceCible_ - resonance_) * k;
    profondeur_ += (profondeurCible_ - profondeur_) * k;
    centre_ += (centreBut - centre_) * k;
    largeur_ += (0.5f * phaseStereo_ - largeur_) * k;
    const float sL = static_cast<float>(lfo_.GestionLfo());
    if (!silence || i == n - 1) {
      const float sR = static_cast<float>(lfo_.SortieLFODephasee());
      frequence_[0] = FrequenceBalayee(centre_, profondeur_, sL);
      frequence_[1] = FrequenceBalayee(centre_, profondeur_, sR);
    }
    a.chaos = chaos_;
    a.f[0] = frequence_[0];
    a.f[1] = frequence_[1];
    a.resonance = resonance_;
    a.largeur = largeur_;
    return a;
  };
  for (int debut = 0; debut < n; debut += kRun) {
    const int m = std::min(kRun, n - debut);
    stPas pas[kRun];
    float y[kRun][2];
    for (int i = 0; i < m; ++i) pas[i] = pasDe(debut + i);
    if (silence)
      std::memset(y, 0, sizeof y);
    else
      Filtrage6Stereo(pas, inL + debut, inR + debut, y, m);
    for (int i = 0; i < m; ++i) {
      const stPas& a = pas[i];
      const float gainSec = a.gainSec, gainWet = a.gainWet, largeur = a.largeur;
      const float xL = inL[debut + i], xR = inR[debut + i];
      const float yL = y[i][0], yR = y[i][1];
      if (sortieStereo_) {
        outL[debut + i] = gainSec * xL + (0.5f + largeur) * gainWet * yL + (0.5f - largeur) * gainWet * yR;
        if (outR)
          outR[debut + i] = gainSec * xR + (0.5f - largeur) * gainWet * yL + (0.5f + largeur) * gainWet * yR;
      } else {
        const float totL = gainSec * xL + gainWet * yL;
        const float totR = gainSec * xR + gainWet * yR;
        outL[debut + i] = (0.5f - largeur) * totL + (0.5f + largeur) * totR;
        if (outR) outR[debut + i] = (0.5f - largeur) * totR + (0.5f + largeur) * totL;
      }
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

}  // namespace tolv
