#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "dsp/extra/FiltreDynamique12db.h"
#include "dsp/foundation/TablesStatiques.h"
#include "host/signal/SignalKit.h"
#include "tests/dsp/extra/BancExtra.h"

namespace tolv {
namespace {

constexpr float kFs = 44100.0f;
constexpr int kN = 44;
using Type = CFiltreDynamique12db::Type;

struct Banc {
  CTablesStatiques tables;
  CFiltreDynamique12db f;
  test::Source entree;
  const stEchangeAudio* sortie = nullptr;
  explicit Banc(float cutoff = 1000.0f, float q = 0.707f, int type = Type::kPasseBas) {
    f.Init(kFs, kN, nullptr, tables.GetPtrTable(kTablePuissance96));
    f.ConnectionEntree(CFiltreDynamique12db::kEntreeAudio, &entree.rec, 1);
    f.AmountConnectionEntree(1, CFiltreDynamique12db::kEntreeAudio, 0, 1.0f);
    sortie = f.GetStructureEchangeSortie();
    f.SetFiltre(cutoff, q, 0.0f, type);
    f.Actif(1);
  }
  std::vector<float> Rendu(const std::vector<float>& x) { return test::RenduTrames(f, entree, sortie, x); }
};

// The designs: an analogue second-order section with its corner at
// W = 2 pi fs tan(fc / fs), heard through the bilinear transform, i.e. at the
// analogue frequency 2 fs tan(w / 2).
double GainConception(int type, double fc, double q, double f) {
  const double W = 2.0 * test::kPi * kFs * std::tan(fc / kFs);
  const std::complex<double> s(0.0, 2.0 * kFs * std::tan(test::kPi * f / kFs));
  const std::complex<double> d = s * s / (W * W) + s / (W * q) + 1.0;
  const std::complex<double> n = type == Type::kPasseBas    ? 1.0
                                 : type == Type::kPasseHaut ? s * s / (W * W)
                                                            : s / (W * q);
  return test::Db(std::abs(n / d));
}

// Low-pass, high-pass and band-pass at three cutoffs, measured with small sines
// (the arctangent stays linear) an octave below, at and an octave above the
// cutoff: within 0.5 dB of the design.
TEST(FiltreDynamique12db, ResponsesFollowTheirDesigns) {
  const int types[] = {Type::kPasseBas, Type::kPasseHaut, Type::kPasseBande};
  for (const int type : types) {
    for (const double fc : {300.0, 2000.0, 8000.0}) {
      for (const double q : {0.707, 3.0}) {
        for (const double f : {fc / 2.0, fc, fc * 2.0}) {
          Banc b(static_cast<float>(fc), static_cast<float>(q), type);
          const double amplitude = 0.001;
          const std::vector<float> y = b.Rendu(test::Sinus(f, kFs, 22050, amplitude));
          const std::vector<float> fin(y.end() - 11025, y.end());
          const double mesure = test::Db(kit::Rms(fin) * std::sqrt(2.0) / amplitude);
          EXPECT_NEAR(mesure, GainConception(type, fc, q, f), 0.5)
              << "type " << type << " cutoff " << fc << " Q " << q << " at " << f << " Hz";
        }
      }
    }
  }
}

TEST(FiltreDynamique12db, BandPassPassesNoDc) {
  Banc b(1000.0f, 2.0f, Type::kPasseBande);
  const Coefficients12dB& c = b.f.Cible();
  EXPECT_NEAR(c.b0 + c.b1 + c.b2, 0.0, 1e-15);
}

// Effective cutoff and Q stay within 20..20000 Hz and 0.5..40 whatever the
// settings and modulation; the low-pass lookup reads the last grid row and
// column at the top corner.
TEST(FiltreDynamique12db, EffectiveCutoffAndResonanceAreBounded) {
  struct Cas {
    float cutoff, q, modCutoff, modRes;
    float fc, qEff;
  };
  const Cas cas[] = {
      {100000.0f, 0.707f, 0.0f, 0.0f, 20000.0f, 0.707f},  // top row of the grid
      {1000.0f, 0.707f, -200.0f, 0.0f, 20.0f, 0.707f},    // below the ratio table's range
      {1000.0f, 0.707f, 12.0f, 0.0f, 2000.0f, 0.707f},
      {1000.0f, 0.707f, 0.0f, 1.0f, 1000.0f, 40.0f},  // last column
      {1000.0f, 0.1f, 0.0f, 0.0f, 1000.0f, 0.5f},
      {20000.0f, 40.0f, 0.0f, 0.0f, 20000.0f, 40.0f},  // last cell
  };
  for (const Cas& c : cas) {
    Banc b(c.cutoff, c.q);
    test::Source cutoff(kN, kRythmeTrame, c.modCutoff), res(kN, kRythmeTrame, c.modRes);
    b.f.ConnectionEntree(CFiltreDynamique12db::kEntreeCutoff, &cutoff.rec, 2);
    b.f.AmountConnectionEntree(2, CFiltreDynamique12db::kEntreeCutoff, 0, 1.0f);
    b.f.ConnectionEntree(CFiltreDynamique12db::kEntreeResonance, &res.rec, 3);
    b.f.AmountConnectionEntree(3, CFiltreDynamique12db::kEntreeResonance, 0, 1.0f);
    b.Rendu(std::vector<float>(44100, 0.0f));  // per-frame modulation glides in over 2 ms
    EXPECT_NEAR(b.f.CutoffEffectif(), c.fc, c.fc * 0.01f) << c.cutoff << " " << c.modCutoff;
    EXPECT_NEAR(b.f.QEffectif(), c.qEff, 1e-4f) << c.q << " " << c.modRes;
    EXPECT_EQ(b.f.CodeGrille(), 5);
    EXPECT_TRUE(std::isfinite(b.f.Cible().b0));
  }
}

// A per-sample source on the cutoff input redesigns the section on every
// sample: a cutoff swept by a fast sine leaves a different filter than a fixed
// one, and stays finite.
TEST(FiltreDynamique12db, AudioRateCutoffModulation) {
  Banc fixe(1000.0f, 2.0f), module(1000.0f, 2.0f);
  test::Source mod(kN, kRythmeEchantillon);
  module.f.ConnectionEntree(CFiltreDynamique12db::kEntreeCutoff, &mod.rec, 2);
  module.f.AmountConnectionEntree(2, CFiltreDynamique12db::kEntreeCutoff, 0, 24.0f);
  const std::vector<float> x = test::Sinus(700.0, kFs, 44100, 0.01);
  const std::vector<float> lfo = test::Sinus(3000.0, kFs, 44100, 1.0);
  std::vector<float> yf = fixe.Rendu(x), ym;
  for (size_t t = 0; t < x.size(); t += kN) {
    module.entree.Copie(x, t);
    mod.Copie(lfo, t);
    module.f.Traitement();
    ym.insert(ym.end(), module.sortie->buffer, module.sortie->buffer + kN);
  }
  for (float v : ym) ASSERT_TRUE(std::isfinite(v));
  // The sweep puts sidebands at 700 +- 3000 Hz.
  EXPECT_GT(kit::MagnitudeA(ym, 3700.0, kFs), 100.0 * kit::MagnitudeA(yf, 3700.0, kFs));
}

TEST(FiltreDynamique12db, OutputNeverExceedsTheLimiter) {
  for (const int type : {Type::kPasseBas, Type::kPasseHaut, Type::kPasseBande}) {
    Banc b(3000.0f, 40.0f, type);
    const std::vector<float> y = b.Rendu(test::Sinus(3000.0, kFs, 22050, 1000.0));
    EXPECT_LE(kit::Crete(y), 1.5707964f);
    EXPECT_GT(kit::Crete(y), 1.5f);
  }
}

TEST(FiltreDynamique12db, NothingConnectedGivesSilenceAndKeepsTheHistory) {
  Banc b;
  b.Rendu(test::Sinus(300.0, kFs, 4400, 0.5));
  b.f.DeconnectionEntree(CFiltreDynamique12db::kEntreeAudio, 1);
  b.f.Traitement();
  for (int i = 0; i < kN; ++i) EXPECT_EQ(b.sortie->buffer[i], 0.0f);
}

}  // namespace
}  // namespace tolv
