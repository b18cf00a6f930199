/*
 * Multiplies a carrier by a modulator, one frame at a time, into a buffer that other modules read
 * through an exchange record. Both inputs are sums of connected sources, cleared of non-finite
 * samples, optionally freed of DC, then multiplied under a gliding gain. One path low-passes the
 * inputs at the base rate; the other multiplies at twice the rate and also takes external signals.
 * Init comes before rendering, and readers claim and release the output, which stays cleared while
 * nobody holds it.
 */
#include "dsp/effects/RingMod.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "dsp/foundation/GardeFinie.h"

namespace tolv {
namespace {
constexpr double kPi = 3.14159265358979323846;
inline float Flush37(float x) { return (x > -1e-37f && x < 1e-37f) ? 0.0f : x; }
}  // namespace

int CRingMod::Init(float sampleRate, int longueurTrame, int surEchantillonnage) {
  Fin();
  longueurTrame_ = longueurTrame;
  surEchantillonnage_ = surEchantillonnage;
  sortieEcrite_ = actif_ = on_ = 0;
  entrees_.Init(longueurTrame);
  AlloueBuffer(porteuse_, longueurTrame);
  AlloueBuffer(modulante_, longueurTrame);
  AlloueBuffer(sortie_, longueurTrame);
  RemplitEchange(sortieRec_, sortie_, kRythmeEchantillon, kBipolaire);
  gainCourant_ = gainCible_ = 1.0f;
  retireDC_ = 0;
  dcModulante_ = dcPorteuse_ = 0.0f;
  // The histories exist only with oversampling; TraitementSurEchExt tests histProduit_.x to choose
  // its path.
  if (surEchantillonnage)
    for (stHistorique* h : {&histPorteuse_, &histModulante_, &histProduit_}) {
      AlloueBuffer(h->x, 512);
      h->haut = 255;
    }
  std::memset(lp_, 0, sizeof(lp_));
  ChgtFreq(sampleRate);
  return 0;
}

void CRingMod::ChgtFreq(float sampleRate) {
  sampleRate_ = sampleRate;
  echParMs_ = sampleRate * 0.001f;
  periode_ = 1.0f / sampleRate;
  // Per-frame coefficient with a 10 ms time constant: 44 samples at 44.1 kHz give 1 -
  // exp(-44/441), about 0.095. It depends on longueurTrame_, so Init sets that first.
  coefGain_ = coefAmount_ = static_cast<float>(1.0 - std::exp(-longueurTrame_ / (10.0 * echParMs_)));
  demiPeriode_ = 0.5 / sampleRate;
  demiPeriode2_ = demiPeriode_ * demiPeriode_;
  CalculCoeffCorrection();
  pole_ = static_cast<float>(std::pow(10.0, -48.0 / sampleRate));  // 17.6 Hz at every rate
  unMoinsPole_ = 1.0f - pole_;
  dcModulante_ = dcPorteuse_ = 0.0f;
}

// Analogue second-order low-pass at 8 kHz, Q 0.707, bilinear without pre-warping.
void CRingMod::CalculCoeffCorrection() {
  const double w = 2.0 * kPi * 8000.0;
  const double A = 1.0 / (w * w), B = 1.0 / (0.707 * w);
  const double b = demiPeriode_, b2 = demiPeriode2_;
  D_ = A + B * b + b2;
  a1_ = 2.0 * (b2 - A) / D_;
  a2_ = (A - B * b + b2) / D_;
  b0_ = b2 / D_;
  b1_ = 2.0 * b2 / D_;
  b2_ = b2 / D_;
}

void CRingMod::Restart() {
  for (stHistorique* h : {&histPorteuse_, &histModulante_, &histProduit_})
    if (h->x) std::memset(h->x, 0, sizeof(float) * 512);
  tolv::Efface(sortie_, longueurTrame_);
  std::memset(lp_, 0, sizeof(lp_));
}

void CRingMod::Fin() {
  entrees_.Fin();
  LibereBuffer(porteuse_);
  LibereBuffer(modulante_);
  LibereBuffer(sortie_);
  // Readers may still hold the record's address, so its pointer must not outlive the buffer.
  sortieRec_.buffer = nullptr;
  for (stHistorique* h : {&histPorteuse_, &histModulante_, &histProduit_}) LibereBuffer(h->x);
}

int CRingMod::Actif(int on) {
  const int avant = on_;
  on = on ? 1 : 0;
  if (on && !on_) {
    for (int e = 0; e < 2; ++e) entrees_[e].FigeAmounts();
    gainCourant_ = gainCible_;
    dcModulante_ = dcPorteuse_ = 0.0f;
  } else if (!on && on_) {
    tolv::Efface(sortie_, longueurTrame_);
    dcModulante_ = dcPorteuse_ = 0.0f;
  }
  on_ = on;
  return avant;
}

stEchangeAudio* CRingMod::GetStructureEchangeSortie() {
  // Marking the output as written makes the next idle frame clear it once, even if nothing has
  // been rendered yet.
  sortieEcrite_ = actif_ = 1;
  ++lecteurs_;
  return &sortieRec_;
}

void CRingMod::LibereStructureEchangeSortie() {
  // The last reader's release stops rendering; an extra release leaves the count at 0 instead of
  // going negative.
  if (lecteurs_ <= 1) {
    lecteurs_ = 0;
    actif_ = 0;
  } else {
    --lecteurs_;
  }
}

int CRingMod::ConnectionEntree(int entree, stEchangeAudio* source, int cle, int opt1, int opt2) {
  return entrees_.Connection(entree, source, cle, opt1, opt2);
}

void CRingMod::AmountConnectionEntree(int cle, int entree, int, float amount) {
  // A NaN target would fail the glide's threshold test and be copied straight into the current
  // amount, spoiling that input's sum.
  if (std::isfinite(amount)) entrees_.InitAmount(entree, cle, amount);
}

void CRingMod::DeconnectionEntree(int entree, int cle) { entrees_.Deconnection(entree, cle); }

// Adds both lists into the carrier and modulator buffers, each slot's amount
// gliding once per call.
void CRingMod::SommeEntrees() {
  float* buffers[2] = {porteuse_, modulante_};
  for (int e = 0; e < 2; ++e) {
    stListeEntrees<kSlots>& l = entrees_[e];
    for (int j = 0; j < l.nombre; ++j) {
      stEntree& s = l.slot[j];
      // The snap below 0.0001 ends the exponential approach on the exact target. With a
      // coefficient of 0.095, an amount going from 0 to 1 passes 0.095, then 0.181.
      if (std::fabs(static_cast<double>(s.amountCourant) - s.amountCible) > 0.0001)
        s.amountCourant += (s.amountCible - s.amountCourant) * coefAmount_;
      else
        s.amountCourant = s.amountCible;
      const float* src = s.source->buffer;
      // Tested after the glide, so the amount keeps moving while a source has no buffer.
      if (!src) continue;
      for (int i = 0; i < longueurTrame_; ++i) buffers[e][i] += src[i] * s.amountCourant;
    }
  }
}

void CRingMod::GlisseGain() {
  sortieEcrite_ = 1;
  gainCourant_ = Flush37(gainCourant_ + (gainCible_ - gainCourant_) * coefGain_);
}

// A one-pole low-pass tracks each input's mean, which is then subtracted: a constant 1 brings the
// tracker to 1 and the output to 0. With borne, inputs are held to -2 .. 2 before tracking, so a
// peak cannot pull the mean far. Tiny states are flushed to avoid slow denormal arithmetic.
void CRingMod::RetireDC(bool borne) {
  float& eB = dcModulante_;
  float& eA = dcPorteuse_;
  eB = Flush37(eB);
  eA = Flush37(eA);
  for (int i = 0; i < longueurTrame_; ++i) {
    float b = modulante_[i], a = porteuse_[i];
    if (borne) b = std::clamp(b, -2.0f, 2.0f), a = std::clamp(a, -2.0f, 2.0f);
    eB = unMoinsPole_ * b + pole_ * eB;
    modulante_[i] = b - eB;
    eA = unMoinsPole_ * a + pole_ * eA;
    porteuse_[i] = a - eA;
  }
  eB = Flush37(eB);
  eA = Flush37(eA);
}

// Clears once per idle stretch, since sortieEcrite_ is set again only by a rendered frame or a new
// reader. The zero gain makes rendering fade in when it resumes.
void CRingMod::EffaceSortie() {
  if (!sortieEcrite_) return;
  sortieEcrite_ = 0;
  gainCourant_ = 0.0f;
  tolv::Efface(sortie_, longueurTrame_);
}

void CRingMod::TraitementPoly() {
  if (!sortie_ || !actif_ || !on_ || entrees_[0].nombre == 0 || entrees_[1].nombre == 0) {
    if (sortie_) EffaceSortie();
    return;
  }
  tolv::Efface(porteuse_, longueurTrame_);
  tolv::Efface(modulante_, longueurTrame_);
  SommeEntrees();
  EntreesFinies();
  GlisseGain();
  if (retireDC_) RetireDC(false);
  const float g = gainCourant_;
  // A product contains the sum of its input frequencies: 15 and 12 kHz give 27 kHz, which folds to
  // 17.1 kHz at a 44.1 kHz rate. Low-passing both inputs first weakens such folding. Each lp_ row
  // holds the last two inputs, then the last two outputs; the older value must be shifted before
  // the newer is overwritten.
  for (int i = 0; i < longueurTrame_; ++i) {
    float y[2];
    const float x[2] = {porteuse_[i], modulante_[i]};
    for (int c = 0; c < 2; ++c) {
      double* s = lp_[c];
      y[c] = static_cast<float>(b0_ * x[c] + b1_ * s[0] + b2_ * s[1] - a1_ * s[2] - a2_ * s[3]);
      s[1] = s[0], s[0] = x[c], s[3] = s[2], s[2] = y[c];
    }
    sortie_[i] = y[0] * y[1] * g;
  }
  SortieFinie();
}

// Interpolates by two without computing the inserted zeros: odd coefficients give the first sample
// of the pair, even ones the second. The factor 2 restores the level those zeros halve.
// Coefficients up to index 64 are read.
void CRingMod::SurEchantillonnage2(float a, float m, float* a01, float* m01) {
  histPorteuse_.Ecrit(a);
  histModulante_.Ecrit(m);
  const double* h = sCoefficients;
  double pa0 = 0.0, pa1 = 0.0, pm0 = 0.0, pm1 = 0.0;
  for (int j = 1; j <= 32; ++j) {
    const double xa = histPorteuse_.Recul(j), xm = histModulante_.Recul(j);
    pa0 += h[2 * j - 1] * xa;
    pa1 += h[2 * j] * xa;
    pm0 += h[2 * j - 1] * xm;
    pm1 += h[2 * j] * xm;
  }
  a01[0] = static_cast<float>(2.0 * pa0), a01[1] = static_cast<float>(2.0 * pa1);
  m01[0] = static_cast<float>(2.0 * pm0), m01[1] = static_cast<float>(2.0 * pm1);
}

// Both samples enter the history in time order, but the filter runs once, because only one of each
// pair is kept.
float CRingMod::SousEchantillonnage2(float z0, float z1) {
  histProduit_.Ecrit(z0);
  histProduit_.Ecrit(z1);
  double y = 0.0;
  for (int k = 0; k < kCoefficients; ++k) y += sCoefficients[k] * histProduit_.Recul(k);
  return static_cast<float>(y);
}

void CRingMod::TraitementSurEchExt(const float* porteuse, const float* modulante) {
  if (!histProduit_.x) {  // initialised without oversampling: no histories
    TraitementPoly();
    return;
  }
  // Connected inputs are not required here, unlike in TraitementPoly, because the signals can come
  // from the arguments. A null argument counts as silence, to which the lists are still added; a
  // non-null one must hold longueurTrame_ samples.
  if (!sortie_ || !actif_) {
    if (sortie_) EffaceSortie();
    return;
  }
  const size_t taille = sizeof(float) * static_cast<size_t>(longueurTrame_);
  if (porteuse)
    std::memcpy(porteuse_, porteuse, taille);
  else
    std::memset(porteuse_, 0, taille);
  if (modulante)
    std::memcpy(modulante_, modulante, taille);
  else
    std::memset(modulante_, 0, taille);
  SommeEntrees();
  EntreesFinies();
  GlisseGain();
  if (retireDC_) RetireDC(true);
  const float g = gainCourant_;
  for (int i = 0; i < longueurTrame_; ++i) {
    float a[2], m[2];
    SurEchantillonnage2(porteuse_[i], modulante_[i], a, m);
    const float y = SousEchantillonnage2(a[0] * m[0], a[1] * m[1]);
    sortie_[i] = std::clamp(y * g, -5.0f, 5.0f);
  }
  SortieFinie();
}

// A non-finite sample is cleared where it enters (the summed inputs), so the
// filters, histories and DC trackers never hold one.
void CRingMod::EntreesFinies() {
  EffaceNonFinis(porteuse_, longueurTrame_);
  EffaceNonFinis(modulante_, longueurTrame_);
}

// Should the state still turn non-finite, the frame is cleared and the module starts again.
void CRingMod::SortieFinie() {
  // The clamp lets NaN through, so this test also catches it on the oversampled path. Restart
  // leaves the DC trackers and the gain alone, hence their reset here.
  if (EchantillonsFinis(sortie_, longueurTrame_) && std::isfinite(gainCourant_)) return;
  Restart();
  dcPorteuse_ = dcModulante_ = 0.0f;
  gainCourant_ = gainCible_;
}

}  // namespace tolv
