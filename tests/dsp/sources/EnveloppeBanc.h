#pragma once
// Test bench for the envelope: a controllable source record, an envelope at
// 44.1 kHz with 44-sample frames that renders whole frames into a vector, and the
// analytic timings of its one- and two-pole stages.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "dsp/foundation/EtatProcessus.h"
#include "dsp/sources/Enveloppe.h"
#include "tests/kit/SourceReglable.h"

namespace tolv::test {

constexpr float kFs = 44100.0f;
constexpr int kTrame = 44;

// An output record whose frame holds one value: a trigger, a gate or a modulator.
struct SourceTest : kit::SourceReglable {
  explicit SourceTest(int polarite = kUnipolaire) : kit::SourceReglable(0.0f, polarite, kTrame) {}
  void Met(float v) { Fixe(v); }
};

// Coefficient of a one-pole smoother for a time in ms at spms samples per ms.
inline double CoefMs(double ms, float spms = kFs / 1000.0f) {
  return 1.0 - std::exp(-1.0 / static_cast<double>(static_cast<float>(ms) * spms));
}

// First sample index (1 = the first sample of the stage) at which a step of
// height 1.4 x peak, seen through one smoother at c (or two at c and 0.75 c),
// rises above the peak less 0.001.
inline int PremierDepassement(double c, bool deuxPoles, float crete = 1.0f) {
  const double seuil = static_cast<double>(crete - 0.001f);
  const double cible = static_cast<double>(1.4f) * crete;
  const double p1 = 1.0 - c, b = 0.75 * c, p2 = 1.0 - b;
  const double A = deuxPoles ? b * p1 / (p1 - p2) : 1.0;
  for (int n = 1; n < 10000000; ++n) {
    const double reste = deuxPoles ? A * std::pow(p1, n) + (1.0 - A) * std::pow(p2, n) : std::pow(p1, n);
    if (cible * (1.0 - reste) > seuil) return n;
  }
  return -1;
}

// Number of samples a single-pole fall from `depuis` towards `cible` takes to go
// below `niveau` + 0.001.
inline int DureeChute(double c, double depuis, double cible, float niveau) {
  const double seuil = static_cast<double>(niveau + 0.001f);
  return static_cast<int>(std::ceil(std::log((seuil - cible) / (depuis - cible)) / std::log(1.0 - c)));
}

class EnveloppeBanc : public ::testing::Test {
 protected:
  void SetUp() override {
    ReinitialiseEtatsProcessus();
    env = std::make_unique<CEnveloppe>();
    env->Init(kFs, kTrame);
    sortie = env->GetStructureEchangeSortie(CEnveloppe::kSortieEnveloppe);
  }
  void TearDown() override { env.reset(); }

  // Renders `trames` frames and returns output 24, sample after sample.
  std::vector<float> Rend(int trames) {
    std::vector<float> v;
    v.reserve(static_cast<size_t>(trames) * kTrame);
    for (int t = 0; t < trames; ++t) {
      env->Traitement();
      v.insert(v.end(), sortie->buffer, sortie->buffer + kTrame);
    }
    return v;
  }
  // Renders until the state is `etat` (at most `max` frames); returns the samples.
  std::vector<float> RendJusqua(int etat, int max = 10000) {
    std::vector<float> v;
    for (int t = 0; t < max && env->GetEtat() != etat; ++t) {
      env->Traitement();
      v.insert(v.end(), sortie->buffer, sortie->buffer + kTrame);
    }
    return v;
  }
  // Connects a gate source (input 21) and sets it.
  void BranchePorte(float v) {
    env->ConnectionTrigg(CEnveloppe::kTriggPorte, &porte.rec, 104);
    porte.Met(v);
  }

  std::unique_ptr<CEnveloppe> env;
  stEchangeAudio* sortie = nullptr;
  SourceTest porte, trigg;
};

// Index of the first sample above `seuil`, or -1.
inline int PremierAuDessus(const std::vector<float>& v, double seuil, size_t depuis = 0) {
  for (size_t i = depuis; i < v.size(); ++i)
    if (v[i] > seuil) return static_cast<int>(i);
  return -1;
}

}  // namespace tolv::test
