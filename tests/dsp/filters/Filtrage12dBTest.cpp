// The two-pole section as the master equaliser drives it: block filtering,
// bypasses, the design machine and automation.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

#include "dsp/filters/Filtrage12dB.h"
#include "dsp/foundation/EtatProcessus.h"
#include "host/signal/SignalKit.h"
#include "tests/dsp/filters/Reponse12dB.h"

namespace tolv {
namespace {

constexpr float kFs = 44100.0f;
constexpr int kBloc = 44;

std::vector<float> Sinus(double f, int n, double amplitude = 0.5, double fs = kFs) {
  std::vector<float> x(n);
  for (int i = 0; i < n; ++i)
    x[i] = static_cast<float>(amplitude * std::sin(2.0 * 3.14159265358979323846 * f * i / fs));
  return x;
}

std::vector<float> Bruit(int n) {
  std::vector<float> x(n);
  unsigned v = 12345;
  for (float& s : x) {
    v = v * 1664525u + 1013904223u;
    s = static_cast<float>(static_cast<int>(v >> 8) - (1 << 23)) / static_cast<float>(1 << 23) * 0.5f;
  }
  return x;
}

// Filters x in place, block by block.
void Rend(CFiltrage12dB& s, std::vector<float>& x, int bloc = kBloc) {
  for (size_t i = 0; i < x.size(); i += bloc) {
    const int n = static_cast<int>(std::min<size_t>(bloc, x.size() - i));
    s.Filtrage12dB(x.data() + i, x.data() + i, n);
  }
}

// Steady gain in dB at f: a sine through the section, measured after it settled.
double GainDb(CFiltrage12dB& s, double f, int n = 8192) {
  std::vector<float> x = Sinus(f, n);
  Rend(s, x);
  return kit::Db(kit::MagnitudeA(x.data() + n / 2, n / 2, f, kFs) / 0.5);
}

class Section : public testing::Test {
 protected:
  void SetUp() override { ReinitialiseEtatsProcessus(); }
  // As the engine sets up each equaliser section.
  void Egaliseur(CFiltrage12dB& s, int kind, float f, float g, float q,
                 const stJeuGrilles12dB* grilles = nullptr) {
    s.Init(kFs, kBloc);
    if (grilles) s.SetGrilles(grilles);
    s.SetTypeFiltre(kind);
    s.SetTableOn(1);
    s.SetCorrection(1);
    s.SetActif(1);
    s.SetParamFiltre(f, g, q);
  }
};

TEST_F(Section, ProductShelvesFollowTheirDesign) {
  CFiltrage12dB s;
  Egaliseur(s, 10, 1000, 12, 0.7f);
  EXPECT_NEAR(GainDb(s, 15000), 12.0, 0.3);
  EXPECT_NEAR(GainDb(s, 40), 0.0, 0.05);
  // The sine measurements agree with the installed design's transfer function.
  for (double f : {300.0, 1000.0, 3000.0})
    EXPECT_NEAR(GainDb(s, f), kit::Db(test::Module(s.Conception(0), f, kFs)), 0.02);

  CFiltrage12dB b;
  Egaliseur(b, 11, 200, -6, 0.7f);
  EXPECT_NEAR(GainDb(b, 25), -6.0, 0.1);
  EXPECT_NEAR(GainDb(b, 10000), 0.0, 0.02);
}

TEST_F(Section, BellAtExactlyZeroDecibelsIsBitExact) {
  CFiltrage12dB s;
  Egaliseur(s, 14, 1000, 0, 1);
  const std::vector<float> x = Bruit(4400);
  std::vector<float> y(x.size());
  for (size_t i = 0; i < x.size(); i += kBloc) s.Filtrage12dB(x.data() + i, y.data() + i, kBloc);
  EXPECT_EQ(std::memcmp(x.data(), y.data(), x.size() * sizeof(float)), 0);
  // The bypass does not even look at a new frequency.
  const int etat = s.EtatConception();
  s.SetParamFiltre(5000, 0, 3);
  s.Filtrage12dB(x.data(), y.data(), kBloc);
  EXPECT_EQ(s.EtatConception(), etat);

  // A ten-thousandth of a dB designs and filters.
  s.SetParamFiltre(1000, 0.0001f, 1);
  std::vector<float> z = x;
  Rend(s, z);
  EXPECT_NE(std::memcmp(x.data(), z.data(), x.size() * sizeof(float)), 0);
  EXPECT_NEAR(kit::Rms(z), kit::Rms(x), 1e-4 * kit::Rms(x));
}

TEST_F(Section, TableAndCorrectionOffIsTransparent) {
  CFiltrage12dB s;
  s.Init(kFs, kBloc);
  s.SetTableOn(0);
  s.SetCorrection(0);
  s.SetTypeFiltre(10);
  s.SetParamFiltre(3000, 12, 0.7f);
  const std::vector<float> x = Bruit(4400);
  std::vector<float> y = x;
  Rend(s, y);
  EXPECT_EQ(std::memcmp(x.data(), y.data(), x.size() * sizeof(float)), 0);
}

TEST_F(Section, IdentityCorrectionTargetStaysWithinAHundredthOfADecibel) {
  // Table off, correction on: the 50-tap correction of the 501-point sinc runs
  // against identity sections and an identity target.
  CFiltrage12dB s;
  s.Init(kFs, kBloc);
  s.SetTableOn(0);
  s.SetCorrection(1);
  std::vector<float> x = Bruit(kBloc);
  s.Filtrage12dB(x.data(), x.data(), kBloc);
  EXPECT_EQ(s.EtatConception(), CFiltrage12dB::kEtatReponses);
  s.Filtrage12dB(x.data(), x.data(), kBloc);
  EXPECT_EQ(s.EtatConception(), CFiltrage12dB::kEtatFIR);
  s.Filtrage12dB(x.data(), x.data(), kBloc);
  EXPECT_EQ(s.EtatConception(), CFiltrage12dB::kEtatRepos);
  int longueur = 0;
  s.GetCorrection(&longueur);
  EXPECT_EQ(longueur, 50);
  EXPECT_EQ(s.RetourneLongueurSinusCard(), 501);
  // The FIR's own response, added to the direct signal, at 64 frequencies...
  const float* fir = s.GetCorrection(&longueur);
  for (double f : test::SoixanteQuatreFrequences(kFs)) {
    std::complex<double> h = 1.0;
    for (int k = 0; k < longueur; ++k)
      h += static_cast<double>(fir[k]) * std::polar(1.0, -2.0 * 3.14159265358979323846 * f * k / kFs);
    EXPECT_NEAR(kit::Db(std::abs(h)), 0.0, 0.01) << f;
  }
  // ...and measured on sines.
  for (double f : {200.0, 1000.0, 5000.0, 10000.0, 15000.0, 19000.0}) {
    SCOPED_TRACE(f);
    EXPECT_NEAR(GainDb(s, f), 0.0, 0.01);
  }
}

TEST_F(Section, CorrectionInstallsInTheThirdBlockOrAfterTheCrossFade) {
  const stJeuGrilles12dB jeu = test::JeuAvec(&test::ShelfTemoin(), nullptr);
  CFiltrage12dB s;
  Egaliseur(s, 10, 10000, 10, 0.7f, &jeu);
  std::vector<float> x = Bruit(kBloc);
  std::vector<int> etats;
  auto bloc = [&] {
    s.Filtrage12dB(x.data(), x.data(), kBloc);
    etats.push_back(s.EtatConception());
  };
  for (int i = 0; i < 3; ++i) bloc();
  EXPECT_EQ(etats, (std::vector<int>{2, 6, 11}));
  int longueur = 0;
  s.GetCorrection(&longueur);
  EXPECT_EQ(longueur, 14);
  EXPECT_EQ(s.IIREnService(), 0);  // the correction alone at this point
  EXPECT_EQ(s.GetNewCorrection(), 1);
  EXPECT_EQ(s.GetNewCorrection(), 0);

  // A new request while the fresh FIR still fades in: the design waits in state 4
  // and installs its IIR and FIR together.
  s.SetParamFiltre(10000, -10, 0.7f);
  etats.clear();
  const Coefficients12dB avant = s.CibleSection(0);
  bloc();
  bloc();
  EXPECT_EQ(etats, (std::vector<int>{2, 4}));
  while (s.EtatConception() == CFiltrage12dB::kEtatAttente) {
    EXPECT_EQ(std::memcmp(&avant, &s.CibleSection(0), sizeof avant), 0);
    const float fondu = s.FonduCorrection();  // what the next block starts with
    bloc();
    if (s.EtatConception() == CFiltrage12dB::kEtatAttente)
      EXPECT_LE(fondu, 0.99f);
    else
      EXPECT_GT(fondu, 0.99f);
    ASSERT_LT(etats.size(), 40u);
  }
  EXPECT_GT(etats.size(), 4u);
  EXPECT_EQ(s.EtatConception(), CFiltrage12dB::kEtatFIR);
  bloc();
  EXPECT_EQ(s.EtatConception(), CFiltrage12dB::kEtatRepos);
  s.GetCorrection(&longueur);
  EXPECT_EQ(longueur, 13);
  EXPECT_EQ(s.IIREnService(), 1);
  EXPECT_NE(std::memcmp(&avant, &s.CibleSection(0), sizeof avant), 0);

  // A point without correction installs in the block that designs it.
  s.SetParamFiltre(2000, 10, 0.7f);
  etats.clear();
  bloc();
  EXPECT_EQ(etats, (std::vector<int>{11}));
  s.GetCorrection(&longueur);
  EXPECT_EQ(longueur, 0);
}

TEST_F(Section, SettingTheSameRequestAgainStartsNoDesign) {
  CFiltrage12dB s;
  Egaliseur(s, 10, 1000, 6, 0.7f);
  std::vector<float> x = Bruit(kBloc * 2);
  Rend(s, x);
  s.SetParamFiltre(1000, 6, 0.7f);
  s.SetTypeFiltre(10);
  s.GetNewCorrection();
  Rend(s, x);
  EXPECT_EQ(s.GetNewCorrection(), 0);
}

// The request's gain sweeps -12 -> +12 -> -12 dB over 10 s, changing every block,
// at a point where every design carries a correction. The measured gain must
// follow the steady gain of the same request.
TEST_F(Section, SweptShelfGainIsFollowed) {
  const stJeuGrilles12dB jeu = test::JeuAvec(&test::ShelfTemoin(), nullptr);
  CFiltrage12dB s, reference;
  Egaliseur(s, 10, 10000, -12, 0.7f, &jeu);
  Egaliseur(reference, 10, 10000, -12, 0.7f, &jeu);
  const double fSonde = 15000.0;
  const int total = 10 * static_cast<int>(kFs);
  auto gain = [&](int i) {
    const double t = static_cast<double>(i) / total;
    return static_cast<float>(-12.0 + 48.0 * (t < 0.5 ? t : 1.0 - t));
  };
  std::vector<float> x = Sinus(fSonde, total);
  int installations = 0;
  for (int i = 0; i < total; i += kBloc) {
    s.SetParamFiltre(10000, gain(i), 0.7f);
    s.Filtrage12dB(x.data() + i, x.data() + i, std::min(kBloc, total - i));
    installations += s.GetNewCorrection();
  }
  EXPECT_GT(installations, 500);
  const int fenetre = 2048;
  double ecartMax = 0.0, plusBas = 1e9, plusHaut = -1e9;
  for (int debut = 4410; debut + fenetre <= total; debut += 5 * fenetre) {
    const double mesure = kit::Db(kit::MagnitudeA(x.data() + debut, fenetre, fSonde, kFs) / 0.5);
    reference.SetParamFiltre(10000, gain(debut + fenetre / 2), 0.7f);
    const double attendu = GainDb(reference, fSonde, 4096);
    ecartMax = std::max(ecartMax, std::fabs(mesure - attendu));
    plusBas = std::min(plusBas, mesure);
    plusHaut = std::max(plusHaut, mesure);
  }
  EXPECT_LT(ecartMax, 0.25);
  EXPECT_GT(plusHaut - plusBas, 15.0);  // the sweep is heard
}

TEST_F(Section, TinySignalsAreFlushedFromTheTwentyFirstQuietBlock) {
  // A 0 dB shelf: the first pair runs with identity coefficients.
  CFiltrage12dB s;
  Egaliseur(s, 10, 1000, 0, 0.7f);
  std::vector<float> x(kBloc, 0.0f);
  for (int bloc = 1; bloc <= 22; ++bloc) {
    std::fill(x.begin(), x.end(), 0.0f);
    x[0] = -0.5f;  // a negative first sample counts as quiet
    x[1] = 1e-38f;
    s.Filtrage12dB(x.data(), x.data(), kBloc);
    EXPECT_EQ(x[0], -0.5f);
    EXPECT_EQ(x[1], bloc <= 20 ? 1e-38f : 0.0f) << bloc;
  }
  // A loud first sample resets the count.
  std::fill(x.begin(), x.end(), 0.0f);
  x[0] = 0.5f;
  s.Filtrage12dB(x.data(), x.data(), kBloc);
  x[0] = -0.5f;
  x[1] = 1e-38f;
  s.Filtrage12dB(x.data(), x.data(), kBloc);
  EXPECT_EQ(x[1], 1e-38f);
}

TEST_F(Section, LongBlocksAreFilteredInPieces) {
  CFiltrage12dB a, b;
  Egaliseur(a, 11, 300, 8, 1.4f);
  Egaliseur(b, 11, 300, 8, 1.4f);
  std::vector<float> x = Bruit(3 * kBloc * 20);
  std::vector<float> y = x;
  Rend(a, x, 3 * kBloc + 7);  // longer than the capacity, ragged
  Rend(b, y, kBloc);
  EXPECT_EQ(std::memcmp(x.data(), y.data(), x.size() * sizeof(float)), 0);
}

TEST_F(Section, DegenerateRequestsStayFinite) {
  struct Cas {
    int kind;
    float f, g, q;
  } cas[] = {{10, 0, 6, 0.7f}, {11, 1000, 6, 0}, {14, -5, 6, 1},
             {7, 0, 0, 0},     {3, 0, 0, -1},    {10, NAN, NAN, NAN}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.kind);
    CFiltrage12dB s;
    Egaliseur(s, c.kind, c.f, c.g, c.q);
    std::vector<float> x = Bruit(4400);
    Rend(s, x);
    for (float v : x) ASSERT_TRUE(std::isfinite(v));
  }
}

TEST_F(Section, EveryKindRendersWithAndWithoutCorrection) {
  for (int kind = 2; kind <= 20; ++kind)
    for (int correction : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " correction " << correction);
      CFiltrage12dB s;
      Egaliseur(s, kind, 2000, 6, 0.9f);
      s.SetCorrection(correction);
      std::vector<float> x = Bruit(4400);
      Rend(s, x);
      for (float v : x) ASSERT_TRUE(std::isfinite(v));
      EXPECT_GT(kit::Rms(x), 1e-3);
    }
  // Kind 7 low-passes, kind 3 high-passes.
  CFiltrage12dB bas;
  Egaliseur(bas, 7, 1000, 0, 0.7f);
  EXPECT_NEAR(GainDb(bas, 50), 0.0, 0.05);
  EXPECT_LT(GainDb(bas, 10000), -35.0);
  CFiltrage12dB haut;
  Egaliseur(haut, 3, 1000, 0, 0.7f);
  EXPECT_LT(GainDb(haut, 100), -35.0);
  EXPECT_NEAR(GainDb(haut, 15000), 0.0, 0.1);
}

TEST_F(Section, LongestBellCorrectionFitsItsBuffers) {
  const stJeuGrilles12dB jeu = test::JeuAvec(nullptr, &test::BellLongue());
  CFiltrage12dB s;
  Egaliseur(s, 14, 1000, 6, 1, &jeu);
  std::vector<float> x = Bruit(8800);
  Rend(s, x);
  int longueur = 0;
  s.GetCorrection(&longueur);
  EXPECT_EQ(longueur, 59);
  EXPECT_EQ(s.RetourneLongueurSinusCard(), 401);
  for (float v : x) ASSERT_TRUE(std::isfinite(v));
  // An oversized request is clamped, not written past the FIR.
  s.SetTableOn(0);
  s.SetLongueurCorrection(1000, 0, 0.5f);
  s.SetCalageCorrection(0.5f, 5000);
  Rend(s, x);
  s.GetCorrection(&longueur);
  EXPECT_EQ(longueur, CCorrection12dB::kTapsMax);
  EXPECT_EQ(s.RetourneLongueurSinusCard(), 1801);
}

TEST_F(Section, RestartSilencesTheMemoryAndKeepsTheDesign) {
  CFiltrage12dB s;
  Egaliseur(s, 10, 1000, 12, 0.7f);
  std::vector<float> x = Bruit(4400);
  Rend(s, x);
  s.ReStart();
  std::vector<float> zero(kBloc, 0.0f);
  s.Filtrage12dB(zero.data(), zero.data(), kBloc);
  for (float v : zero) EXPECT_EQ(v, 0.0f);
  EXPECT_NEAR(GainDb(s, 15000), 12.0, 0.3);
}

TEST_F(Section, HistoryWrapsAtItsEnd) {
  // Block lengths that end exactly at the end of the history and straddle it give
  // the same output as single samples.
  CFiltrage12dB a, b;
  Egaliseur(a, 10, 10000, 10, 0.7f);
  Egaliseur(b, 10, 10000, 10, 0.7f);
  const stJeuGrilles12dB jeu = test::JeuAvec(&test::ShelfTemoin(), nullptr);
  a.SetGrilles(&jeu);
  b.SetGrilles(&jeu);
  std::vector<float> x = Bruit(44 * 200);
  std::vector<float> y = x;
  // Warm both up with identical blocks until the designs have installed.
  for (int i = 0; i < 20 * kBloc; i += kBloc) {
    a.Filtrage12dB(x.data() + i, x.data() + i, kBloc);
    b.Filtrage12dB(y.data() + i, y.data() + i, kBloc);
  }
  const int longueurs[] = {kBloc, 1, 43, 44, 30, 44, 17, 44, 44, 2};
  int i = 20 * kBloc, k = 0;
  while (i + kBloc <= static_cast<int>(x.size())) {
    const int n = longueurs[k++ % 10];
    a.Filtrage12dB(x.data() + i, x.data() + i, n);
    i += n;
  }
  for (int j = 20 * kBloc; j < i; j += kBloc)
    b.Filtrage12dB(y.data() + j, y.data() + j, std::min(kBloc, i - j));
  for (int j = 20 * kBloc; j < i; ++j) ASSERT_NEAR(x[j], y[j], 1e-6f) << j;
}

}  // namespace
}  // namespace tolv

namespace tolv {
namespace {

TEST_F(Section, DirectDesignRunsAllFourSections) {
  // Low pass 1 kHz twice (code 5 with its second-order section), high pass 1 kHz
  // twice behind the correction, -6 dB: the measured gain is the product of the
  // four designs and the volume.
  CFiltrage12dB s;
  s.Init(kFs, kBloc);
  s.SetTableOn(0);
  s.SetCorrection(0);
  s.SetIIR(1);
  s.SetParamFiltreSepare(0, 1000, 0, 0.7f, 0.7f, 5, -6, 1, 0, 1);
  stCoeffFiltre instantane;
  s.GetCoefficients(&instantane);
  EXPECT_EQ(instantane.second, 1.0f);
  EXPECT_EQ(instantane.arriere, 1.0f);
  for (double f : {300.0, 1000.0, 3000.0}) {
    SCOPED_TRACE(f);
    double attendu = kit::Db(std::pow(10.0, -6.0 / 20.0));
    for (int i = 0; i < 4; ++i) attendu += kit::Db(test::Module(s.Conception(i), f, kFs));
    EXPECT_NEAR(GainDb(s, f), attendu, 0.02);
  }
  EXPECT_EQ(s.SecondEnService(), 1);
  EXPECT_EQ(s.ArriereEnService(), 1);
  // The response curve helper agrees with the transfer function.
  constexpr int n = 64;
  float c1[n], c2[n], s1[n], s2[n], m[n];
  CFiltrage12dB::InitCurveCalculation(0, c1, c2, s1, s2, n);
  CFiltrage12dB::CurveCalculation(&s.Conception(0), m, c1, c2, s1, s2, n, 0);
  CFiltrage12dB::CurveCalculation(&s.Conception(2), m, c1, c2, s1, s2, n, 1);
  for (int i = 1; i < n / 2; ++i) {
    const double f = kFs * i / n;
    EXPECT_NEAR(m[i], test::Module(s.Conception(0), f, kFs) * test::Module(s.Conception(2), f, kFs), 1e-5);
  }
}

TEST_F(Section, SilentPathRendersTheSameBits) {
  // Noise bursts and silences of +0 (as the engine's mixes give) or of mixed
  // +0 and -0, in host blocks of 128 (frames of 44, 44 and 40), the gain
  // moved in the middle of a silence: the section that skips frames at rest
  // and the one that filters every frame write the same bits.
  struct Cas {
    int kind, correction, limitation;
    float f, g, q;
  };
  for (const Cas& c : {Cas{10, 1, 0, 1000, 12, 0.7f}, Cas{11, 0, 0, 200, -6, 0.7f},
                       Cas{14, 1, 1, 3000, 9, 2.0f}, Cas{7, 0, 0, 5000, 0, 4.0f}}) {
    for (bool negatifs : {false, true}) {
      SCOPED_TRACE(testing::Message() << "kind " << c.kind << (negatifs ? " with -0" : ""));
      CFiltrage12dB a, b;
      for (CFiltrage12dB* s : {&a, &b}) {
        Egaliseur(*s, c.kind, c.f, c.g, c.q);
        s->SetCorrection(c.correction);
        s->SetLimitationInterne(c.limitation);
      }
      b.SetRaccourcis(0);
      std::vector<float> x;
      const std::vector<float> bruit = Bruit(4410);
      for (int salve = 0; salve < 3; ++salve) {
        x.insert(x.end(), bruit.begin(), bruit.end());
        for (int i = 0; i < 44100 * (3 - salve); ++i) x.push_back(negatifs && i % 7 == 3 ? -0.0f : 0.0f);
      }
      std::vector<float> ya = x, yb = x;
      const int trames[3] = {44, 44, 40};
      size_t i = 0;
      for (int t = 0; i < x.size(); ++t) {
        if (i > 4410 + 44100 && i < 4410 + 44100 + 128)
          for (CFiltrage12dB* s : {&a, &b}) s->SetParamFiltre(c.f, c.g * 0.5f, c.q);
        const int n = static_cast<int>(std::min<size_t>(trames[t % 3], x.size() - i));
        a.Filtrage12dB(ya.data() + i, ya.data() + i, n);
        b.Filtrage12dB(yb.data() + i, yb.data() + i, n);
        ASSERT_EQ(std::memcmp(ya.data() + i, yb.data() + i, sizeof(float) * static_cast<size_t>(n)), 0) << i;
        i += static_cast<size_t>(n);
      }
      EXPECT_GT(kit::Rms(std::vector<float>(ya.begin(), ya.begin() + 4410)), 1e-3);
      EXPECT_EQ(b.TramesRepos(), 0u);
      if (!negatifs) {
        EXPECT_GT(a.TramesRepos(), 2000u);  // 2 s of the 6 s of silence at least
      }
    }
  }
}

}  // namespace
}  // namespace tolv
