#include "engine/SortieTrames.h"

#include <cmath>
#include <cstring>

#include "dsp/foundation/Echange.h"

namespace tolv {

void CSortieTrames::Init(float sampleRate, int longueurTrame) {
  longueurTrame_ = longueurTrame;
  for (float*& f : fifo_) AlloueBuffer(f, 3 * longueurTrame);
  remplissage_ = lecture_ = queueMuette_ = nuls_ = 0;
  etatDC_[0] = etatDC_[1] = 0.0f;
  gain_ = gainCible_ = 0.0f;
  ChgtFreq(sampleRate);
}

void CSortieTrames::ChgtFreq(float sampleRate) {
  pole_ = static_cast<float>(std::pow(10.0, -48.0 / sampleRate));
  unMoinsPole_ = 1.0f - pole_;
  coefGain_ = static_cast<float>(1.0 - std::exp(-1.0 / (tempsGainMs_ * sampleRate / 1000.0)));
}

void CSortieTrames::Fin() {
  for (float*& f : fifo_) LibereBuffer(f);
  remplissage_ = lecture_ = queueMuette_ = nuls_ = 0;
}

bool CSortieTrames::BloqueContinu(float* x, float& etat, int n, bool muet) const {
  float s = std::fabs(etat) < 1e-37f ? 0.0f : etat;
  // At rest on silence the blocker passes zeros and stays at rest.
  if (s == 0.0f && (muet || Silence(x, n))) {
    etat = 0.0f;
    return muet;
  }
  for (int i = 0; i < n; ++i) {
    s = s * pole_ + x[i] * unMoinsPole_;
    x[i] -= s;
  }
  // A non-finite sample that came through would stay in the state for good.
  etat = std::fabs(s) < 1e-37f || !std::isfinite(s) ? 0.0f : s;
  return false;
}

bool CSortieTrames::BloqueContinuDeux(float* outL, float* outR, int n, bool muet) {
  float s[2];
  for (int c = 0; c < 2; ++c) s[c] = std::fabs(etatDC_[c]) < 1e-37f ? 0.0f : etatDC_[c];
  // A channel at rest on silence takes BloqueContinu's own path.
  if (muet || (s[0] == 0.0f && Silence(outL, n)) || (s[1] == 0.0f && Silence(outR, n))) {
    const bool resteMuet = BloqueContinu(outL, etatDC_[0], n, muet);
    return BloqueContinu(outR, etatDC_[1], n, muet) && resteMuet;
  }
  typedef float Float2 __attribute__((vector_size(8)));
  Float2 e = {s[0], s[1]};
  const Float2 pole = {pole_, pole_}, unMoinsPole = {unMoinsPole_, unMoinsPole_};
  for (int i = 0; i < n; ++i) {
    const Float2 v = {outL[i], outR[i]};
    e = e * pole + v * unMoinsPole;
    const Float2 y = v - e;
    outL[i] = y[0];
    outR[i] = y[1];
  }
  for (int c = 0; c < 2; ++c) etatDC_[c] = std::fabs(e[c]) < 1e-37f || !std::isfinite(e[c]) ? 0.0f : e[c];
  return false;
}

void CSortieTrames::Gain(float* outL, float* outR, int n, bool muet) {
  if (!std::isfinite(gain_)) gain_ = 0.0f;  // glide again from silence
  if (!std::isfinite(gainCible_)) gainCible_ = 0.0f;
  float g = gain_;
  const float g1 = g - (g - gainCible_) * coefGain_;
  if (std::memcmp(&g1, &g, sizeof g) == 0) {
    // A settled glide (on its target or as near as rounding lets it come): when
    // one step leaves g as it is, every step does. +0 times a finite g >= +0 stays +0.
    if (muet && !std::signbit(g) && std::isfinite(g)) return;
    for (int i = 0; i < n; ++i) outL[i] *= g;
    if (outR)
      for (int i = 0; i < n; ++i) outR[i] *= g;
    return;
  }
  for (int i = 0; i < n; ++i) {
    g -= (g - gainCible_) * coefGain_;
    outL[i] *= g;
    if (outR) outR[i] *= g;
  }
  gain_ = g;
}

bool CSortieTrames::Silence(const float* x, int n) {
  int nonNuls = 0;
  for (int i = 0; i < n; ++i) nonNuls += x[i] != 0.0f;
  return nonNuls == 0;
}

}  // namespace tolv
