#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "dsp/effects/Phaser.h"
#include "dsp/foundation/OptimFunction.h"
#include "dsp/foundation/TablesStatiques.h"
#include "host/signal/SignalKit.h"
#include "tests/dsp/effects/HashRendu.h"
#include "tests/dsp/effects/Silences.h"

namespace tolv {
namespace {

constexpr int kTrame = 44;
constexpr float kRate = 44100.0f;

class PhaserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ph = std::make_unique<CPhaser>();
    ph->Init(kRate, tables.GetPtrTable(kTableSinus8192), kTrame, 1);
  }
  void TearDown() override { ph->Fin(); }
  void Rend(std::vector<float>& l, std::vector<float>& r) {
    for (size_t p = 0; p + kTrame <= l.size(); p += kTrame)
      ph->TraitementStereo(l.data() + p, r.data() + p, l.data() + p, r.data() + p, kTrame);
  }
  void Silence(double secondes) {
    std::vector<float> l(static_cast<size_t>(secondes * kRate) / kTrame * kTrame), r(l.size());
    Rend(l, r);
  }
  static std::vector<float> Sinus(double f, double secondes, double a = 0.5) {
    std::vector<float> x(static_cast<size_t>(secondes * kRate) / kTrame * kTrame);
    for (size_t i = 0; i < x.size(); ++i) x[i] = static_cast<float>(a * std::sin(2.0 * M_PI * f * i / kRate));
    return x;
  }

  CTablesStatiques tables;
  std::unique_ptr<CPhaser> ph;
};

// Centre x 2^(2 depth lfo), folded (below 1 kHz: 2000 - f; above 15 kHz:
// 30000 - f) and held within 20 Hz..22 kHz.
TEST_F(PhaserTest, SweptFrequencyFoldsAndStaysInRange) {
  struct Cas {
    float centre, profondeur, lfo, attendu;
  };
  for (const Cas& c :
       {Cas{1000, 1, -1, 1750}, Cas{1000, 1, 1, 4000}, Cas{1000, 1, 0, 1000}, Cas{1000, 0.5f, -1, 1500},
        Cas{8000, 1, 1, 20}, Cas{4000, 1, 1, 14000}, Cas{300, 0, 0, 1700}}) {
    EXPECT_NEAR(CPhaser::FrequenceBalayee(c.centre, c.profondeur, c.lfo), c.attendu, 0.01f);
  }
  // Running: over an LFO cycle the left chain's frequency sweeps 1000..4000 Hz,
  // passing 1750 Hz (250 Hz folded) where the LFO is lowest.
  ph->setParametre(1000.0f, 1.0f, 0.5f, 2.0f, 0.5f);
  Silence(0.5);
  float bas = 1e9f, haut = 0.0f, auMinimum = 0.0f;
  double lfoMin = 2.0;
  for (int t = 0; t < 600; ++t) {
    std::vector<float> l(1), r(1);
    ph->TraitementStereo(l.data(), r.data(), l.data(), r.data(), 1);
    const float f = ph->Frequence(0);
    bas = std::min(bas, f), haut = std::max(haut, f);
    const double phase = ph->Lfo().Phase();
    const double v = std::sin(2.0 * M_PI * phase / 8192.0);
    if (v < lfoMin) lfoMin = v, auMinimum = f;
    for (int k = 0; k < 36; ++k) ph->TraitementStereo(l.data(), r.data(), l.data(), r.data(), 1);
  }
  EXPECT_NEAR(haut, 4000.0f, 5.0f);
  EXPECT_NEAR(bas, 1000.0f, 5.0f);
  EXPECT_NEAR(auMinimum, 1750.0f, 5.0f);
}

// Resonance 0 removes the feedback: a pure six-stage allpass, flat within
// 0.01 dB (wet only, stereo phase 1, the sweep held still).
TEST_F(PhaserTest, ResonanceZeroIsAPureAllpass) {
  ph->SetModeDryWet(1);
  ph->setParametre(1000.0f, 0.0f, 0.0f, 0.5f, 1.0f);
  Silence(0.5);
  for (double f : {100.0, 700.0, 1000.0, 3000.0, 9000.0}) {
    SCOPED_TRACE(f);
    std::vector<float> l = Sinus(f, 0.5), r(l.size());
    Rend(l, r);
    const std::vector<float> y(l.begin() + static_cast<long>(l.size() / 2), l.end());
    EXPECT_NEAR(kit::Db(kit::MagnitudeA(y, f, kRate) / (0.75 * 0.5)), 0.0, 0.01);
  }
}

TEST_F(PhaserTest, DryWetZeroPassesTheInputOnceSettled) {
  ph->setParametre(2000.0f, 0.8f, 0.9f, 1.0f, 0.5f);
  ph->SetDryWet(0.0f);
  Silence(2.0);  // the 30 ms glide reaches the 1e-20 flush after about 1.4 s
  ASSERT_EQ(ph->Wet(), 0.0f);
  std::vector<float> l = Sinus(440.0, 0.2), r = Sinus(660.0, 0.2), l0 = l, r0 = r;
  Rend(l, r);
  EXPECT_EQ(l, l0);
  EXPECT_EQ(r, r0);
}

// Stereo phase 1: full width, each output carries only its own chain; at 0 both
// outputs carry the two chains alike.
TEST_F(PhaserTest, StereoPhaseOneKeepsTheChannelsApart) {
  for (float phase : {1.0f, 0.0f}) {
    SCOPED_TRACE(phase);
    SetUp();
    ph->setParametre(1000.0f, 0.5f, 0.5f, 1.0f, phase);
    Silence(0.5);
    std::vector<float> l = Sinus(500.0, 0.3), r(l.size(), 0.0f);
    Rend(l, r);
    if (phase == 1.0f)
      EXPECT_EQ(kit::Crete(r), 0.0);
    else
      EXPECT_GT(kit::Crete(r), 0.1);
    TearDown();
  }
}

// Restart clears every state: with silence after it, the output is silent at
// once (no old audio rings out of the allpasses or the feedback loop).
TEST_F(PhaserTest, RestartClearsEveryState) {
  ph->setParametre(1000.0f, 0.5f, 3.0f, 1.0f, 0.5f);
  std::vector<float> l = Sinus(300.0, 0.3), r = Sinus(350.0, 0.3);
  Rend(l, r);
  ph->Restart();
  std::vector<float> l2(10 * kTrame), r2(l2.size());
  Rend(l2, r2);
  EXPECT_EQ(kit::Crete(l2), 0.0);
  EXPECT_EQ(kit::Crete(r2), 0.0);
}

TEST_F(PhaserTest, RateAndSweepLists) {
  float un[kTrame];
  std::fill(un, un + kTrame, 1.0f);
  stEchangeAudio source;
  RemplitEchange(source, un, kRythmeTrame, kUnipolaire);
  ph->setParametre(1000.0f, 0.0f, 0.0f, 1.0f, 0.5f);
  ASSERT_EQ(ph->ConnectionEntree(CPhaser::kEntreeRate, &source, 7051, 1, 1), 0);
  ph->AmountConnectionEntree(7051, CPhaser::kEntreeRate, 0, 12.0f);
  ph->ConnectionEntree(CPhaser::kEntreeBalayage, &source, 7052, 0, 0);
  ph->AmountConnectionEntree(7052, CPhaser::kEntreeBalayage, 0, 36.0f);  // 8 kHz, held at the 8 kHz top
  Silence(1.0);
  EXPECT_NEAR(ph->Lfo().Frequence(), 2.0f, 1e-4f);
  EXPECT_NEAR(ph->Frequence(0), 8000.0f, 1.0f);
  EXPECT_EQ(ph->Liste(CPhaser::kEntreeRate).slot[0].opt1, 0);  // options are not kept
  ph->DeconnectionEntree(CPhaser::kEntreeRate, 7051);
  ph->DeconnectionEntree(CPhaser::kEntreeBalayage, 7052);
  Silence(1.0);
  EXPECT_FLOAT_EQ(ph->Lfo().Frequence(), 1.0f);
  EXPECT_NEAR(ph->Frequence(0), 1000.0f, 1.0f);
}

// The swept frequency is the float of centre x pow(semitone base, 24 depth
// lfo), bit for bit, over a dense sweep of settings and LFO values, one value
// at a time and four side by side.
TEST_F(PhaserTest, SweptFrequencyIsThePowersFloat) {
  int ecarts = 0, ecartsLot = 0;
  std::vector<float> centres, profondeurs, lfos, lot;
  for (float centre : {20.0f, 300.0f, 1000.0f, 1234.5f, 6000.0f, 15000.0f, 22000.0f, 0.0f, -50.0f})
    for (float profondeur : {0.0f, 0.1f, 0.5f, 0.77f, 1.0f, 3.0f, 40.0f}) {
      centres.clear(), profondeurs.clear(), lfos.clear();
      for (int k = -100000; k <= 100000; k += 7) {
        const float lfo = static_cast<float>(k) * 1e-5f;
        centres.push_back(centre), profondeurs.push_back(profondeur), lfos.push_back(lfo);
      }
      lot.resize(lfos.size());
      CPhaser::FrequencesBalayees(centres.data(), profondeurs.data(), lfos.data(), lot.data(),
                                  static_cast<int>(lot.size()));
      for (size_t i = 0; i < lfos.size(); ++i) {
        float f = static_cast<float>(centre * COptimFunction::PowDouziemeDeux(24.0 * profondeur * lfos[i]));
        if (f < 1000.0f) f = 2000.0f - f;
        if (f > 15000.0f) f = 30000.0f - f;
        f = std::clamp(f, 20.0f, 22000.0f);
        const float g = CPhaser::FrequenceBalayee(centre, profondeur, lfos[i]);
        ecarts += std::memcmp(&f, &g, sizeof f) != 0;
        ecartsLot += std::memcmp(&f, &lot[i], sizeof f) != 0;
      }
    }
  EXPECT_EQ(ecarts, 0);
  EXPECT_EQ(ecartsLot, 0);
}

// Known bits of strong and gentle settings, both output modes, a mono input
// and several frame lengths, for the exact form of the chains (the bits they
// have always had) and the fast one; work saved per frame must leave every
// sample as it was, and the fast form stays within -120 dBFS of the exact one.
TEST_F(PhaserTest, SettingsRenderTheirKnownBits) {
  struct Cas {
    float centre, profondeur, resonance, rate, phase, dryWet;
    int stereo, trame;
    bool mono;
    float gain;  // of the input
    uint64_t hashExact, hash;
  };
  const Cas cas[] = {
      {1000.0f, 0.6f, 0.8f, 0.3f, 0.5f, 0.5f, 1, 44, false, 1.0f, 7120991331474003689ull,
       7120991331474003689ull},
      {6000.0f, 1.0f, 1.0f, 4.0f, 0.1f, 1.0f, 1, 128, false, 1.0f, 7946684591069308053ull,
       7946684591069308053ull},
      {300.0f, 0.2f, 0.0f, 0.05f, 1.0f, 0.3f, 0, 37, false, 1.0f, 8736253798908465728ull,
       8736253798908465728ull},
      {12000.0f, 0.9f, 0.6f, 9.0f, 0.7f, 0.8f, 0, 1, true, 1.0f, 7339092373722220278ull,
       7339092373722220278ull},
      {3000.0f, 0.8f, 1.0f, 2.0f, 0.5f, 1.0f, 1, 44, false, 24.0f, 13397852956514652079ull,
       12284535362952497211ull},
  };
  double pire = 0.0;
  for (const Cas& c : cas) {
    std::vector<float> rendus[2][2];
    for (int exacte : {1, 0}) {
      CPhaser p;
      p.Init(kRate, tables.GetPtrTable(kTableSinus8192), c.trame, c.stereo);
      p.SetFormeExacte(exacte);
      p.setParametre(c.centre, c.profondeur, c.resonance, c.rate, c.phase);
      p.SetDryWet(c.dryWet);
      const uint64_t h =
          test::HashRendu(kRate, 1.5, c.trame, [&](std::vector<float>& l, std::vector<float>& r) {
            for (size_t i = 0; i < l.size(); ++i) l[i] *= c.gain, r[i] *= c.gain;
            for (size_t q = 0; q + c.trame <= l.size(); q += c.trame) {
              if (q == l.size() / 2)
                p.setParametre(0.5f * c.centre, c.profondeur, 1.0f - c.resonance, c.rate, c.phase);
              p.TraitementStereo(l.data() + q, c.mono ? nullptr : r.data() + q, l.data() + q, r.data() + q,
                                 c.trame);
            }
            rendus[exacte][0] = l, rendus[exacte][1] = r;
          });
      EXPECT_EQ(h, exacte ? c.hashExact : c.hash) << c.centre << " " << c.trame << " exact " << exacte;
      p.Fin();
    }
    for (int canal = 0; canal < 2; ++canal)
      for (size_t i = 0; i < rendus[0][canal].size(); ++i)
        pire = std::max(pire, std::fabs(static_cast<double>(rendus[0][canal][i]) - rendus[1][canal][i]));
  }
  EXPECT_LT(pire, 1e-6) << kit::Db(pire) << " dBFS";
}

// Silence into chains at rest skips the chains: the same bits as the full path,
// over bursts and long silences (with -0 in them), for a gentle and a strong
// setting.
TEST_F(PhaserTest, SilentPathRendersTheSameBits) {
  struct Cas {
    float centre, profondeur, resonance, rate, phase, dryWet;
  };
  for (const Cas& c :
       {Cas{1000.0f, 0.6f, 0.4f, 0.3f, 0.5f, 0.5f}, Cas{6000.0f, 1.0f, 1.0f, 4.0f, 0.1f, 1.0f}}) {
    CPhaser a, b;
    for (CPhaser* p : {&a, &b}) {
      p->Init(kRate, tables.GetPtrTable(kTableSinus8192), kTrame, 1);
      p->setParametre(c.centre, c.profondeur, c.resonance, c.rate, c.phase);
      p->SetDryWet(c.dryWet);
    }
    b.SetRaccourcis(0);
    uint64_t ha = 0, hb = 0;
    test::CompareSilences(
        kRate, kTrame, a, b, [](CPhaser& p, float* l, float* r, int k) { p.TraitementStereo(l, r, l, r, k); },
        ha, hb);
    EXPECT_EQ(ha, hb) << c.centre;
    EXPECT_GT(a.TramesSilencieuses(), 5000u) << c.centre;  // some 6 s at least
    EXPECT_EQ(b.TramesSilencieuses(), 0u);
    EXPECT_EQ(a.Frequence(0), b.Frequence(0));
    EXPECT_EQ(a.Frequence(1), b.Frequence(1));
  }
}

}  // namespace
}  // namespace tolv
