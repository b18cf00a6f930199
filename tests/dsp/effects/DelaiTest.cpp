#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "dsp/effects/Delai.h"
#include "dsp/foundation/EtatProcessus.h"
#include "host/signal/SignalKit.h"
#include "tests/dsp/effects/HashRendu.h"
#include "tests/dsp/effects/Silences.h"

namespace tolv {
namespace {

constexpr int kTrame = 44;

class DelaiTest : public ::testing::Test {
 protected:
  void Nouveau(float rate) {
    rate_ = rate;
    d = std::make_unique<CDelai>();
    d->Init(rate, kTrame);
  }
  void SetUp() override { Nouveau(44100.0f); }
  void TearDown() override { d->Fin(); }

  // Renders the stereo signal in frames; the outputs replace the inputs.
  void Rend(std::vector<float>& l, std::vector<float>& r) {
    for (size_t pos = 0; pos + kTrame <= l.size(); pos += kTrame)
      d->TraitementStereo(nullptr, nullptr, l.data() + pos, r.data() + pos, l.data() + pos, r.data() + pos,
                          nullptr, nullptr, kTrame, 0);
  }
  // Renders silence until every glide has settled.
  void Repose(double secondes = 2.5) {
    std::vector<float> l(static_cast<size_t>(secondes * rate_) / kTrame * kTrame), r(l.size());
    Rend(l, r);
  }
  // An impulse on the left input, and the left output over `secondes`.
  std::vector<float> Impulsion(double secondes) {
    std::vector<float> l(static_cast<size_t>(secondes * rate_) / kTrame * kTrame), r(l.size());
    l[0] = 1.0f;
    Rend(l, r);
    return l;
  }
  // Centre of gravity of the echo near `attendu` (samples).
  static double Position(const std::vector<float>& x, double attendu) {
    double s = 0.0, m = 0.0;
    for (long i = static_cast<long>(attendu) - 20; i <= static_cast<long>(attendu) + 20; ++i) {
      s += x[static_cast<size_t>(i)];
      m += x[static_cast<size_t>(i)] * static_cast<double>(i);
    }
    return m / s;
  }
  static double Aire(const std::vector<float>& x, double attendu) {
    double s = 0.0;
    for (long i = static_cast<long>(attendu) - 20; i <= static_cast<long>(attendu) + 20; ++i)
      s += x[static_cast<size_t>(i)];
    return s;
  }

  std::unique_ptr<CDelai> d;
  float rate_ = 44100.0f;
};

TEST_F(DelaiTest, TempoSyncTimes) {
  struct Cas {
    float temps;
    double facteur, tempo;
    int synchro;
    float attendu;
  };
  for (const Cas& c : {Cas{300, 1.0, 120, 1, 500}, Cas{300, -2.0, 120, 1, 250}, Cas{300, 1.5, 120, 1, 750},
                       Cas{300, 1.0, 0, 1, 300}, Cas{300, 1.0, 120, 0, 300}, Cas{20000, 1.0, 120, 0, 10000},
                       Cas{300, 40.0, 120, 1, 10000}}) {
    d->SetTemps(c.temps, c.temps, 0.0f, c.facteur, c.facteur, 0.0, c.tempo, c.synchro, 0);
    EXPECT_FLOAT_EQ(d->Temps(0), c.attendu);
    EXPECT_FLOAT_EQ(d->Temps(1), c.attendu);
  }
}

// Each line's feedback plus the cross level into it stays within 0.99 in
// magnitude, whatever is asked.
TEST_F(DelaiTest, LevelsKeepTheLoopGainBelowOne) {
  struct Cas {
    float retourG, retourD, croiseGD, croiseDG;
    float attendu[4];  // left, right, right-to-left, left-to-right
  };
  for (const Cas& c : {Cas{0.8f, 0.5f, 0.5f, 0.5f, {0.8f, 0.5f, 0.19f, 0.49f}},
                       Cas{1.5f, 0.0f, 0.0f, 0.0f, {0.99f, 0.0f, 0.0f, 0.0f}},
                       Cas{0.3f, 0.2f, 0.1f, 0.4f, {0.3f, 0.2f, 0.4f, 0.1f}},
                       Cas{-3.0f, 0.5f, -0.9f, 0.5f, {-0.99f, 0.5f, 0.0f, -0.49f}}}) {
    d->SetLevel(c.retourG, c.retourD, c.croiseGD, c.croiseDG);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(d->NiveauCible(k), c.attendu[k], 1e-6f) << k;
  }
  // After Init nothing has been set: the feedback starts at the bound, no cross.
  Nouveau(44100.0f);
  EXPECT_FLOAT_EQ(d->Niveau(CDelai::kRetourG) + d->Niveau(CDelai::kCroiseDG), 0.99f);
}

// At 120 BPM with factor 1 the first echo of an impulse comes half a second
// later, inverted; with feedback 0.5 each echo is 6 dB below the one before and
// of the opposite sign.
TEST_F(DelaiTest, EchoesAtTheTempoAndSixDecibelsApart) {
  struct Cas {
    float rate;
    double echo;
  };
  for (const Cas& c : {Cas{44100.0f, 22050.0}, Cas{48000.0f, 24000.0}}) {
    SCOPED_TRACE(c.rate);
    Nouveau(c.rate);
    d->SetTemps(1000.0f, 1000.0f, 0.0f, 1.0, 1.0, 0.0, 120.0, 1, 0);
    d->SetLevel(0.5f, 0.5f, 0.0f, 0.0f);
    d->SetDryWet(1.0f);
    Repose();
    const std::vector<float> y = Impulsion(1.6);
    size_t premier = 0;
    while (premier < y.size() && y[premier] == 0.0f) ++premier;
    EXPECT_NEAR(static_cast<double>(premier), c.echo, 3.0);
    EXPECT_NEAR(Position(y, c.echo), c.echo + 1.5, 1.0);
    EXPECT_NEAR(Aire(y, c.echo), -1.0, 1e-4);
    EXPECT_NEAR(Aire(y, 2 * c.echo), 0.5, 1e-4);
    EXPECT_NEAR(kit::Db(Aire(y, 2 * c.echo) / -Aire(y, c.echo)), -6.02, 0.01);
    EXPECT_NEAR(kit::Db(-Aire(y, 3 * c.echo) / Aire(y, 2 * c.echo)), -6.02, 0.01);
  }
}

// The damping filter (1 - d)^2 / (1 - d z^-1)^2 acts on what enters the line:
// a 10 kHz burst comes back lowered by its gain there.
TEST_F(DelaiTest, DampingLowersTheEchoByTheFiltersGain) {
  const double f = 10000.0;
  for (float x : {0.0f, 0.3f, 0.9f}) {
    SCOPED_TRACE(x);
    Nouveau(44100.0f);
    d->SetTemps(300.0f, 300.0f, 0.0f, 1.0, 1.0, 0.0, 0.0, 0, 0);
    d->SetLevel(0.0f, 0.0f, 0.0f, 0.0f);
    d->SetDamp(x);
    Repose();
    const size_t n = 4400;  // 100 ms of tone
    std::vector<float> l(static_cast<size_t>(0.6 * rate_) / kTrame * kTrame), r(l.size());
    for (size_t i = 0; i < n; ++i) l[i] = static_cast<float>(std::sin(2.0 * M_PI * f * i / rate_));
    const std::vector<float> ton(l.begin(), l.begin() + static_cast<long>(n));
    Rend(l, r);
    const size_t debut = 13230 + 1000;  // inside the echo, past its edges
    const double mesure = kit::MagnitudeA(l.data() + debut, 2000, f, rate_) /
                          kit::MagnitudeA(ton.data() + 1000, 2000, f, rate_);
    const double dd = x < 0.8f ? x : 0.8 + 0.8 * (x - 0.8);
    const double w = 2.0 * M_PI * f / rate_;
    const double module = (1.0 - dd) * (1.0 - dd) / (1.0 - 2.0 * dd * std::cos(w) + dd * dd);
    // The spline read adds its own high-frequency loss; the ratio against the
    // undamped echo isolates the filter.
    static double sansAmortissement = 0.0;
    if (x == 0.0f) sansAmortissement = mesure;
    EXPECT_NEAR(kit::Db(mesure / sansAmortissement), kit::Db(module), 0.05);
  }
}

// Feedback at its bound, both cross levels asked at their most and the
// feedback input pushing toward 1: a burst of noise still dies away.
TEST_F(DelaiTest, StrongestSettingsStayBounded) {
  d->SetTemps(50.0f, 73.0f, 0.0f, 1.0, 1.0, 0.0, 0.0, 0, 0);
  d->SetLevel(1.0f, 1.0f, 1.0f, 1.0f);
  float un[kTrame];
  std::fill(un, un + kTrame, 1.0f);
  stEchangeAudio source;
  RemplitEchange(source, un, kRythmeEchantillon, kBipolaire);
  ASSERT_EQ(d->ConnectionEntree(3, &source, 7001, 0, 0), 0);
  d->AmountConnectionEntree(7001, 3, 0, 1.0f);
  std::vector<float> l(static_cast<size_t>(20 * rate_) / kTrame * kTrame), r(l.size());
  unsigned graine = 1;
  for (size_t i = 0; i < 4410; ++i) {
    graine = graine * 1103515245u + 12345u;
    l[i] = static_cast<float>((graine >> 8) & 0xffff) / 32768.0f - 1.0f;
    r[i] = -l[i];
  }
  Rend(l, r);
  const double debut = kit::Rms(l.data() + 4410, 44100);
  const double fin = kit::Rms(l.data() + l.size() - 44100, 44100);
  EXPECT_LT(kit::Crete(l), 4.0);
  EXPECT_LT(fin, debut * 0.5);
}

TEST_F(DelaiTest, OffsetLengthensOneSide) {
  struct Cas {
    float offset, gauche, droite;
  };
  for (const Cas& c : {Cas{500.0f, 1000.0f, 1500.0f}, Cas{-500.0f, 500.0f, 1000.0f}}) {
    Nouveau(44100.0f);
    d->SetTemps(1000.0f, 1000.0f, c.offset, 1.0, 1.0, 0.0, 0.0, 0, 0);
    Repose(3.0);
    EXPECT_NEAR(d->TempsLisse(0), c.gauche, 0.01f);
    EXPECT_NEAR(d->TempsLisse(1), c.droite, 0.01f);
  }
}

TEST_F(DelaiTest, RestartStopsEveryEcho) {
  d->SetTemps(100.0f, 100.0f, 0.0f, 1.0, 1.0, 0.0, 0.0, 0, 0);
  d->SetLevel(0.9f, 0.9f, 0.0f, 0.0f);
  Repose();
  Impulsion(0.5);
  d->Restart();
  std::vector<float> l(44100 / kTrame * kTrame), r(l.size());
  Rend(l, r);
  EXPECT_EQ(kit::Crete(l), 0.0);
  EXPECT_EQ(kit::Crete(r), 0.0);
}

// Restart leaves the old samples in the lines (clearing 30 MB would not fit in
// an audio block) but never reads them: delays whose lines were full of
// different echoes, or of silence, play the same afterwards, bit for bit,
// before and after every position has been written again (Taille samples).
TEST_F(DelaiTest, RestartForgetsWhatTheLinesHeldWithoutClearingThem) {
  auto Joue = [this](int passe) {
    ReinitialiseEtatsProcessus();
    Nouveau(44100.0f);
    d->SetTemps(700.0f, 10000.0f, 0.0f, 1.0, 1.0, 0.0, 0.0, 0, 0);
    d->SetLevel(0.9f, 0.5f, 0.05f, 0.05f);
    std::vector<float> l(11 * 44100 / kTrame * kTrame), r(l.size());
    for (size_t i = 0; i < l.size(); ++i) {
      const double x = static_cast<double>(i);
      l[i] = passe == 0 ? static_cast<float>(std::sin(0.01 * x))
                        : (passe == 1 ? ((i * 7919) % 13 < 6 ? 0.7f : -0.7f) : 0.0f);
      r[i] = passe == 0 ? 0.5f : l[i];
    }
    Rend(l, r);
    d->Restart();
    l.assign(24 * 44100 / kTrame * kTrame, 0.0f);
    r.assign(l.size(), 0.0f);
    for (size_t i = 0; i < 100; ++i) l[i] = r[i] = 1.0f;
    Rend(l, r);
    l.insert(l.end(), r.begin(), r.end());
    return l;
  };
  const std::vector<float> silence = Joue(2);
  EXPECT_LT(silence[30870 + 50], -0.5f);  // the first echo, inverted, 700 ms later
  for (int passe : {0, 1}) EXPECT_TRUE(Joue(passe) == silence) << passe;
}

// Dry/wet 0.5 with wet buffers: out = 0.5 in + wet, the wet buffer holding half
// the echo.
TEST_F(DelaiTest, WetBuffersCarryTheEchoAlone) {
  d->SetTemps(10.0f, 10.0f, 0.0f, 1.0, 1.0, 0.0, 0.0, 0, 0);
  d->SetLevel(0.0f, 0.0f, 0.0f, 0.0f);
  d->SetDryWet(0.5f);
  Repose();
  std::vector<float> in(2 * kTrame * 20), out(in.size()), wetL(in.size()), wetR(in.size()), outR(in.size());
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>(std::sin(0.05 * static_cast<double>(i)));
  for (size_t p = 0; p < in.size(); p += kTrame)
    d->TraitementStereo(nullptr, nullptr, in.data() + p, in.data() + p, out.data() + p, outR.data() + p,
                        wetL.data() + p, wetR.data() + p, kTrame, 0);
  for (size_t i = 500; i < in.size(); ++i) {
    EXPECT_NEAR(out[i], 0.5f * in[i] + wetL[i], 1e-4f);
    EXPECT_NEAR(wetL[i], -0.5 * std::sin(0.05 * (static_cast<double>(i) - 441 - 1.5)), 0.01);
  }
}

// A per-frame source on the dry/wet input glides in with the 30 ms constant,
// across frames; the 16th connection is refused into the spare slot.
TEST_F(DelaiTest, FrameSourceGlidesAndSixteenthConnectionIsRefused) {
  d->SetDryWet(0.0f);
  Repose(3.0);
  ASSERT_EQ(d->DryWet(), 0.0f);
  float valeur[kTrame];
  std::fill(valeur, valeur + kTrame, 1.0f);
  stEchangeAudio source;
  RemplitEchange(source, valeur, kRythmeTrame, kUnipolaire);
  ASSERT_EQ(d->ConnectionEntree(2, &source, 7005, 0, 0), 0);
  d->AmountConnectionEntree(7005, 2, 0, 0.5f);
  Repose(0.03);  // 30 ms
  // The target 0.5 is reached by 1 - 1/e through the source glide, then the
  // dry/wet glide (30 ms too) follows it: after 30 ms the two cascaded glides
  // give 1 - 2/e.
  EXPECT_NEAR(d->DryWet(), 0.5f * (1.0f - 2.0f / static_cast<float>(M_E)), 0.01f);
  for (int k = 1; k < 15; ++k) EXPECT_EQ(d->ConnectionEntree(1, &source, 8000 + k, 0, 0), 0);
  EXPECT_EQ(d->ConnectionEntree(1, &source, 9000, 0, 0), 0);
  EXPECT_EQ(d->ConnectionEntree(1, &source, 9001, 0, 0), 1);
  EXPECT_EQ(d->Liste(1).nombre, 15);
  d->ConnectionEntree(0, &source, 7, 0, 0);
  d->ConnectionEntree(0, &source, 7, 0, 0);
  d->DeconnectionEntree(0, 7);
  EXPECT_EQ(d->Liste(0).nombre, 0);
}

// A long render through both lines at their longest times, with a restart in the
// middle and a time glide across most of the line: the lines are sized for the
// rate, so these hashes of the output bits, taken from a build whose lines held
// 10 s at 96 kHz at every rate, show that the sizing leaves every sample as it was.
// A rate change down and up between renders must keep rendering within the lines.
TEST_F(DelaiTest, LinesSizedForTheRateRenderTheSameSamples) {
  struct Cas {
    float rate;
    uint64_t hash;
  };
  auto rendu = [this](float rate) {
    Nouveau(rate);
    d->SetLevel(0.6f, 0.5f, 0.35f, 0.3f);
    d->SetTemps(10000.0f, 9990.0f, 0.0f, 1.0, 1.0, 0.0, 0.0, 0, 0);
    Repose(0.5);
    uint32_t x = 12345u;
    const size_t n = static_cast<size_t>(23.0 * rate) / kTrame * kTrame;
    std::vector<float> l(n), r(n);
    for (size_t i = 0; i < n; ++i) {
      x = x * 1664525u + 1013904223u;
      const float v = (i % 40000 < 6000) ? static_cast<float>(static_cast<int32_t>(x)) * 2e-10f : 0.0f;
      l[i] = v;
      r[i] = 0.5f * v;
    }
    for (size_t pos = 0; pos + kTrame <= n; pos += kTrame) {
      if (pos == n / 2 / kTrame * kTrame) d->Restart();
      if (pos == n / 4 / kTrame * kTrame) d->SetTemps(10000.0f, 300.0f, 0.0f, 1.0, 1.0, 0.0, 0.0, 0, 0);
      d->TraitementStereo(nullptr, nullptr, l.data() + pos, r.data() + pos, l.data() + pos, r.data() + pos,
                          nullptr, nullptr, kTrame, 0);
    }
    return test::HashStereo(l, r);
  };
  for (const Cas& c : {Cas{44100.0f, 16072885510058189426ull}, Cas{48000.0f, 9163479376134302699ull},
                       Cas{96000.0f, 797891160817403020ull}}) {
    EXPECT_EQ(rendu(c.rate), c.hash) << c.rate;
  }
  // Down and up on the same instance: the lines follow the rate and 10 s echoes
  // still fall at 10 s.
  for (float rate : {96000.0f, 22050.0f, 192000.0f, 48000.0f}) {
    d->ChgtFreq(rate);
    rate_ = rate;
    d->Restart();
    d->SetLevel(0.0f, 0.0f, 0.0f, 0.0f);
    d->SetTemps(10000.0f, 10000.0f, 0.0f, 1.0, 1.0, 0.0, 0.0, 0, 0);
    Repose(0.2);
    const std::vector<float> y = Impulsion(10.5);
    const double attendu = 10.0 * std::min(rate, 96000.0f);
    EXPECT_NEAR(Position(y, attendu), attendu, 3.0) << rate;
  }
}

// Silence into lines that read zeros skips the lines: the same bits as the full
// path, with echoes that die within the silences, damping, the wet output alone
// and scaled echoes.
TEST_F(DelaiTest, SilentPathRendersTheSameBits) {
  struct Cas {
    float tempsG, tempsD, retour, dryWet, amorti;
    int wetSeul, echelle, separe;
  };
  for (const Cas& c :
       {Cas{50.0f, 75.0f, 0.2f, 0.5f, 0.3f, 0, 0, 0}, Cas{300.0f, 200.0f, 0.0f, 1.0f, 0.0f, 1, 0, 0},
        Cas{120.0f, 90.0f, 0.1f, 0.3f, 0.0f, 0, 1, 0}, Cas{80.0f, 60.0f, 0.0f, 0.6f, 0.0f, 0, 1, 1}}) {
    CDelai a, b;
    for (CDelai* p : {&a, &b}) {
      p->Init(44100.0f, kTrame);
      p->SetTemps(c.tempsG, c.tempsD, 0.0f, 1.0, 1.0, 0.0, 120.0, 0, 0);
      p->SetLevel(c.retour, c.retour, 0.0f, 0.0f);
      p->SetDryWet(c.dryWet);
      p->SetDamp(c.amorti);
      p->SetModeDryWet(c.wetSeul);
    }
    b.SetRaccourcis(0);
    uint64_t ha = 0, hb = 0;
    const int echelle = c.echelle;
    // With the wet buffers given, the output takes the wet signal added to the dry.
    std::vector<float> wet(2 * kTrame);
    float* wetL = c.separe ? wet.data() : nullptr;
    float* wetR = c.separe ? wet.data() + kTrame : nullptr;
    test::CompareSilences(
        44100.0f, kTrame, a, b,
        [echelle, wetL, wetR](CDelai& p, float* l, float* r, int k) {
          p.TraitementStereo(nullptr, nullptr, l, r, l, r, wetL, wetR, k, echelle);
        },
        ha, hb);
    EXPECT_EQ(ha, hb) << c.tempsG;
    EXPECT_GT(a.TramesSilencieuses(), 5000u) << c.tempsG;  // some 6 s at least
    EXPECT_EQ(b.TramesSilencieuses(), 0u);
    EXPECT_EQ(a.TempsLisse(0), b.TempsLisse(0));
  }
}

// A frame's reads made ahead of its writes give the bits of the sample-by-sample
// loop: with times modulated per sample, feedback, cross levels and damping, and
// with the shortest time in frames longer than it (reads then run in pieces),
// and with every glide at rest.
TEST_F(DelaiTest, ReadsAheadOfWritesRenderTheSameBits) {
  struct Cas {
    int trame;
    float temps, modulation;
  };
  for (const Cas& c : {Cas{44, 40.0f, 0.02f}, Cas{128, 1.0f, 0.0f}, Cas{256, 2.0f, 0.05f}}) {
    SCOPED_TRACE(c.trame);
    uint64_t h[2] = {};
    for (int raccourcis : {0, 1}) {
      CDelai p;
      p.Init(44100.0f, c.trame);
      p.SetRaccourcis(raccourcis);
      p.SetTemps(c.temps, 1.5f * c.temps, 0.0f, 1.0, 1.0, 0.0, 0.0, 0, 0);
      p.SetLevel(0.6f, 0.5f, 0.3f, 0.35f);
      p.SetDamp(0.4f);
      p.SetDryWet(0.7f);
      // 6 s: the unmodulated glides come to rest (then they are not stepped).
      const size_t n = static_cast<size_t>(6 * 44100 / c.trame * c.trame);
      std::vector<float> l(n), r(n), modL(n), modR(n);
      uint32_t x = 99u;
      for (size_t i = 0; i < n; ++i) {
        x = x * 1664525u + 1013904223u;
        l[i] = (i % 9000 < 3000) ? static_cast<float>(static_cast<int32_t>(x)) * 2e-10f : 0.0f;
        r[i] = 0.3f * l[i];
        modL[i] = c.modulation * static_cast<float>(std::sin(0.001 * static_cast<double>(i)));
        modR[i] = -modL[i];
      }
      for (size_t pos = 0; pos < n; pos += static_cast<size_t>(c.trame))
        p.TraitementStereo(c.modulation != 0.0f ? modL.data() + pos : nullptr,
                           c.modulation != 0.0f ? modR.data() + pos : nullptr, l.data() + pos, r.data() + pos,
                           l.data() + pos, r.data() + pos, nullptr, nullptr, c.trame, 0);
      h[raccourcis] = test::HashStereo(l, r);
    }
    EXPECT_EQ(h[0], h[1]);
  }
}

}  // namespace
}  // namespace tolv
