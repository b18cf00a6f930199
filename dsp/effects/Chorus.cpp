/*
 * Sets up the chorus, stores its settings and carries each frame either to the bucket-brigade
 * model or straight through. Traitement cuts a call into frames, guards the samples and hands them
 * to Trame, which first evaluates the mix list and the LFO rates and then picks the path. Init has
 * to run first, since Traitement does nothing without the mix buffer allocated there. Init,
 * ChgtFreq and Restart share the zero counts in nuls_, which tell whether a line still needs
 * clearing.
 */
#include "dsp/effects/Chorus.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/effects/ListeMix.h"
#include "dsp/effects/ParTrames.h"
#include "dsp/foundation/OptimFunction.h"

namespace tolv {
namespace {
// One-pole smoothing step covering n samples for a time constant in ms. At 44.1 samples per ms,
// 0.05 ms is 2.205 samples and gives about 0.365; 2 ms is 88.2 samples and gives about 0.011.
float Coefficient(double n, double ms, double echParMs) {
  return static_cast<float>(1.0 - std::exp(-n / (ms * echParMs)));
}
}  // namespace

int CChorus::Init(float sampleRate, int longueurTrame, bool alloue) {
  Fin();
  silences_ = calmes_ = 0;
  SetJeuSimd(JeuSimdMachine());
  longueurTrame_ = longueurTrame;
  qualite_ = 0;
  profondeur_ = profondeurCible_ = 1.0f;
  delai_ = 50.0f;
  dryWetCible_ = wet_ = 1.0f;
  largeurReglage_ = 1.0f;
  largeur_ = 1.0;
  suiveur_[0] = suiveur_[1] = gainExpansion_[0] = gainExpansion_[1] = 1.0f;
  tempsAttaque_ = 1.0f;
  tempsRelache_ = 62.0f;
  tempsExpansion_ = 28.5f;
  chaos_ = chaosPrecedent_ = 0.1;
  for (CGestionFifo& l : ligne_) {
    l.AvecReserve(kReserveAPartirDe);  // a restart swaps a long line (above 48 kHz) for a clean one
    l.Init(sampleRate, 1000.0f, true, alloue);
    l.SetTypeInterp(CGestionFifo::kSpline);
    l.SetTaileBBD(1024);
  }
  delaiCourant_ = 5.0f;
  algorithme_ = 0;
  const float departs[6] = {0.2f, 0.1f, 0.3f, 0.15f, 0.15f, 0.15f};
  // lfo_[0] comes first because the other five take the table's address and size from it.
  lfo_[0].Init(sampleRate, 1, CLfoSin::TableSinus(), CLfoSin::kTailleTable, departs[0]);  // shared
  for (int k = 1; k < 6; ++k)
    lfo_[k].Init(sampleRate, 1, lfo_[0].GetAdrTableSinus(), lfo_[0].GetTailleTableSinus(), departs[k]);
  for (CLfoSin& l : lfo_) l.SetFrequence(0.15f);
  frequenceBase_ = frequenceAppliquee_ = 0.15f;
  entrees_.Init(longueurTrame);
  AlloueBuffer(mix_, longueurTrame + 1);
  mixModule_ = 0;
  niveauMix_ = 0.0f;
  rateModule_ = 0;
  sommeRate_ = 0.0f;
  sousMode_ = sousType_ = rateChange_ = 0;
  // Needs longueurTrame_ and the follower times set above, as the coefficients derive from them.
  // It also zeroes nuls_, so the counts can be raised only afterwards.
  ChgtFreq(sampleRate);
  nuls_[0] = nuls_[1] = kNulsMax;  // new rings hold zeros
  return 0;
}

void CChorus::Fin() {
  for (CGestionFifo& l : ligne_) l.Fin();
  // Backwards, so that lfo_[0], whose table address the others were given, ends last.
  for (int k = 5; k >= 0; --k) lfo_[k].Fin();
  entrees_.Fin();
  LibereBuffer(mix_);
}

void CChorus::CoefficientsSuiveurs() {
  coefAttaque_ = Coefficient(1.0, tempsAttaque_, echParMs_);
  coefRelache_ = Coefficient(1.0, tempsRelache_, echParMs_);
  coefExpansion_ = Coefficient(1.0, tempsExpansion_, echParMs_);
}

void CChorus::ChgtFreq(float sampleRate) {
  sampleRate_ = sampleRate;
  echParMs_ = sampleRate / 1000.0f;
  if (sampleRate != 0.0f) periode_ = 1.0f / sampleRate;
  coefGlisse_ = Coefficient(1.0, 100.0, echParMs_);
  coefFondu_ = Coefficient(longueurTrame_, 100.0, echParMs_);
  CoefficientsSuiveurs();
  for (CGestionFifo& l : ligne_) l.ChgtFreq(sampleRate);
  // A count of zero vouches for no silence, so the next Restart clears the lines in full.
  nuls_[0] = nuls_[1] = 0;
  for (CLfoSin& l : lfo_) l.ChgtFreq(sampleRate);
  CalculCoeffFiltres();
}

void CChorus::Restart() {
  // A ring that holds only +0 (the start-up's restart) is not written again.
  for (int c = 0; c < 2; ++c) ligne_[c].ReInitFifo(nuls_[c] < ligne_[c].Capacite());
  nuls_[0] = nuls_[1] = kNulsMax;
  if (mix_) std::memset(mix_, 0, sizeof(float) * static_cast<size_t>(longueurTrame_ + 1));
  niveauMix_ = 0.0f;
}

void CChorus::SetParamChorus(float delai, float profondeur, int algorithme, int sousMode, float largeur) {
  delai_ = delai;
  profondeurCible_ = std::min(1.0f, profondeur);
  largeurReglage_ = largeur;
  algorithme_ = algorithme;
  // The rate ratios depend on the sub-mode and sousType_, so Rate must set the LFOs again even if
  // the base rate has not moved.
  rateChange_ = 1;
  sousMode_ = sousMode;
  tempsAttaque_ = sousMode == 1 ? 0.05f : 2.0f;
  coefAttaque_ = Coefficient(1.0, tempsAttaque_, echParMs_);
  switch (algorithme) {
    case 3:
    case 7:
    case 10:
      sousType_ = 0;
      break;
    case 4:
    case 8:
    case 11:
      sousType_ = 1;
      break;
    case 5:
      sousType_ = 2;
      break;
    // The remaining algorithm numbers keep the sousType_ chosen before.
    default:
      break;
  }
}

void CChorus::SetFreqChorus(float hz) {
  frequenceBase_ = hz;
  // Tests the algorithm already stored, so SetParamChorus has to come first for the phase offsets
  // to apply.
  if (algorithme_ == 9) {
    const float dephasages[3][2] = {{1.1f, 2.2f}, {1.4f, 3.1f}, {1.2f, 2.3f}};
    for (int k = 0; k < 3; ++k) {
      lfo_[k].SetDephasage(dephasages[k][0]);
      lfo_[k].SetDephasage2(dephasages[k][1]);
    }
  }
}

int CChorus::ConnectionEntree(int entree, stEchangeAudio* source, int cle, int opt1, int opt2) {
  return entrees_.Connection(entree, source, cle, opt1, opt2);
}

void CChorus::AmountConnectionEntree(int cle, int entree, int, float amount) {
  entrees_.InitAmount(entree, cle, amount);
}

void CChorus::DeconnectionEntree(int entree, int cle) { entrees_.Deconnection(entree, cle); }

// The LFO rates from the base rate, the rate list (semitones) and the algorithm.
void CChorus::Rate() {
  sommeRate_ = 0.0f;
  const stListeEntrees<kSlots>& l = entrees_[kEntreeRate];
  // rateModule_ latches until the next Init: once the list is emptied, the sum is 0 and the rate
  // falls back to the base.
  if (l.nombre > 0 || rateModule_) {
    rateModule_ = 1;
    for (int j = 0; j < l.nombre; ++j) sommeRate_ += l.slot[j].amountCible * l.slot[j].source->Premier();
    // A sum of +12 semitones doubles the base, 0.15 Hz becoming 0.30 Hz.
    const double r = frequenceBase_ * COptimFunction::PowDouziemeDeux(sommeRate_);
    frequenceAppliquee_ = static_cast<float>(std::clamp(r, 0.000001, 100.0));
  } else if (frequenceAppliquee_ != frequenceBase_ || rateChange_) {
    frequenceAppliquee_ = frequenceBase_;
    rateChange_ = 0;
  } else {
    return;
  }
  const float r = frequenceAppliquee_;
  float r1, r3, r4 = 0.0f, r5 = 0.0f;
  if (sousMode_ > 0) {
    if (sousType_ == 1)
      r1 = 1.284f * r, r3 = 1.285f * r;
    else if (sousType_ == 2)
      r1 = 9.46f * r, r3 = 9.461f * r;
    else
      r1 = 1.42f * r, r3 = 1.43f * r;
  } else if (sousType_ == 2) {
    r1 = 2.1f * r, r3 = 2.101f * r, r4 = 1.501f * r, r5 = 1.601f * r;
  } else {
    r1 = 0.11f * r, r3 = 0.111f * r, r4 = 0.211f * r, r5 = 0.311f * r;
  }
  lfo_[0].SetFrequence(r);
  lfo_[1].SetFrequence(r1);
  lfo_[2].SetFrequence(1.01f * r);
  lfo_[3].SetFrequence(r3);
  // r4 and r5 get values only in this case; with a sub-mode above 0 the last two LFOs keep their
  // earlier rates.
  if (sousMode_ <= 0) {
    lfo_[4].SetFrequence(r4);
    lfo_[5].SetFrequence(r5);
  }
}

void CChorus::Traitement(const float* inL, const float* inR, float* outL, float* outR, float*, float*,
                         int n) {
  if (!mix_) return;
  ParTrames(inL, inR, outL, outR, n, longueurTrame_,
            [this](const float* l, const float* r, float* oL, float* oR, int k) {
              Trame(garde_.Entree(0, l, k), garde_.Entree(1, r, k), oL, oR, k);
              if (CGardeFinie::Sortie(oL, oR, k)) Restart();
            });
}

void CChorus::Trame(const float* inL, const float* inR, float* outL, float* outR, int n) {
  // Both lists are evaluated before the algorithm is tested, so modulation keeps moving while the
  // input merely passes.
  mixModule_ = EvalueListeMix(entrees_[kEntreeMix], mix_, n, coefGlisse_, niveauMix_);
  Rate();
  if (algorithme_ > 11 || algorithme_ < 0) return;  // writes nothing
  if ((algorithme_ >= 3 && algorithme_ <= 5) && sousMode_ >= 1) {
    // Overrides the delay stored by SetParamChorus for as long as this model runs.
    delai_ = 7.0f;
    Traitement4velmar(inL, qualite_ ? inL : inR, outL, outR, n);
    return;
  }
  // The algorithms this instrument never selects are not built: they pass.
  if (outL != inL) std::memmove(outL, inL, sizeof(float) * static_cast<size_t>(n));
  // The right output may be null on this path.
  if (outR && outR != inR) std::memmove(outR, inR, sizeof(float) * static_cast<size_t>(n));
}

}  // namespace tolv
