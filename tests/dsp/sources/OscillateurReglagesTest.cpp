// Settings, inputs, outputs and limits of the dual oscillator.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "host/signal/SignalKit.h"
#include "tests/dsp/sources/BancOscillateur.h"

namespace tolv {
namespace {

using test::BancOscillateur;

class OscillateurReglages : public ::testing::Test {
 protected:
  void SetUp() override { ReinitialiseEtatsProcessus(); }
};

// A producer record for the inputs: one frame, per sample or per frame.
struct Source {
  float buffer[COscillateur::kTrame];
  stEchangeAudio rec;
  explicit Source(float v, int rythme = kRythmeTrame) {
    Remplit(buffer, COscillateur::kTrame, v);
    RemplitEchange(rec, buffer, rythme, kBipolaire);
  }
};

bool Fini(const std::vector<float>& x) {
  for (float v : x)
    if (!std::isfinite(v)) return false;
  return true;
}

TEST_F(OscillateurReglages, FrequencyBounds) {
  struct Cas {
    float fs, f;
    int synchro;
    double jouee;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Cas& c : {Cas{44100, 20000, 0, 7200}, Cas{96000, 20000, 0, 14000}, Cas{96000, 20000, 1, 10000},
                       Cas{44100, 9000, 1, 7200}, Cas{44100, 0, 0, 0.1}, Cas{44100, -3, 0, 0.1},
                       Cas{44100, nan, 0, 0.1}, Cas{87999, 10000, 0, 7200}, Cas{88000, 10000, 0, 10000}}) {
    ReinitialiseEtatsProcessus();
    BancOscillateur b(c.fs);
    b.osc.SetFrequence(1, c.f);
    b.osc.SetSynchro(1, c.synchro);
    b.Rend(2);
    EXPECT_NEAR(b.osc.FrequenceJouee(1), c.jouee, 1e-9) << c.fs << " Hz, " << c.f << " Hz";
  }
  // 20 kHz at 44.1 kHz sounds at 7200 Hz.
  ReinitialiseEtatsProcessus();
  BancOscillateur b(44100.0f);
  b.osc.SetFrequence(0, 20000.0f);
  const std::vector<float> x = b.Rend(1000);
  EXPECT_NEAR(kit::FrequenceParPassagesParZero(x.data() + 200, x.size() - 200, 44100.0), 7200.0, 1.0);
}

// A new sample rate or the short 44.1 kHz table set keep the pitch exact.
TEST_F(OscillateurReglages, NewSampleRateAndQuality) {
  BancOscillateur b(44100.0f);
  b.osc.SetFrequence(0, 441.0f);
  b.Rend(10);
  b.osc.ChgtFreq(96000.0f);
  EXPECT_EQ(b.osc.JeuCourant().N, 81920);
  std::vector<float> x = b.Rend(2200);
  EXPECT_NEAR(kit::FrequenceParPassagesParZero(x.data() + 4400, x.size() - 4400, 96000.0), 441.0, 0.05);
  b.osc.ChgtFreq(44100.0f);
  b.osc.SetQuality(1);
  EXPECT_EQ(b.osc.JeuCourant().N, 9740);
  x = b.Rend(100);
  double ecart = 0.0;
  for (size_t i = 400; i + 100 < x.size(); ++i) ecart = std::max(ecart, std::fabs(double(x[i]) - x[i + 100]));
  EXPECT_LT(ecart, 1e-5);
}

// At 192 kHz near 0.1 Hz a period holds almost 4e9 table steps, more than a
// 32-bit count: it must still be exact and the output sane.
TEST_F(OscillateurReglages, VeryLongPeriodAt192kHz) {
  for (float f : {0.1f, 0.0f, 0.13f}) {
    ReinitialiseEtatsProcessus();
    BancOscillateur b(192000.0f);
    b.osc.SetFrequence(0, f);
    const std::vector<float> x = b.Rend(200);
    EXPECT_TRUE(Fini(x));
    EXPECT_LE(kit::Crete(x), 0.51);
    EXPECT_DOUBLE_EQ(b.osc.PeriodePas(0), std::floor(2048.0 * 192000.0 / std::max(0.1, double(f)) + 0.5));
    EXPECT_GT(b.osc.PeriodePas(0), 2147483647.0 * (f < 0.11f ? 1.0 : 1.4));
  }
}

TEST_F(OscillateurReglages, WaveSwitchesGlide) {
  BancOscillateur b(44100.0f);
  b.osc.SetFrequence(0, 441.0f);
  b.Rend(2);
  b.osc.SetFormeOnde(0, 1, 1, 0, 0, 0, 0);  // pulse on while active: glides
  b.Rend(1);
  const double c = 1.0 - std::exp(-1.0 / 2205.0);
  EXPECT_NEAR(b.osc.GlissementOnde(0, 1), 1.0 - std::pow(1.0 - c, 44), 1e-4);
  b.Rend(200);  // ln(100) x 2205 samples reach 0.01 of the target: then it snaps
  EXPECT_LT(b.osc.GlissementOnde(0, 1), 1.0f);
  b.Rend(40);
  EXPECT_EQ(b.osc.GlissementOnde(0, 1), 1.0f);

  b.osc.Actif(0, 0);
  b.osc.SetFormeOnde(0, 1, 0, 0, 0, 0, 0);  // inactive: at once
  EXPECT_EQ(b.osc.GlissementOnde(0, 1), 0.0f);
}

TEST_F(OscillateurReglages, LevelTakenWithoutGlideThenGlides) {
  BancOscillateur b(44100.0f);
  b.osc.SetFrequence(0, 441.0f);
  b.osc.SetLevel(0, 1.0f, COscillateur::kSortieScie);
  stEchangeAudio* scie = b.osc.GetStructureEchangeSortie(0, COscillateur::kSortieScie);
  ASSERT_NE(scie, nullptr);
  EXPECT_EQ(scie->canal, 0);
  b.Rend(10);
  // Taken at full level at once: the saw output equals the mix (saw only).
  for (int i = 0; i < COscillateur::kTrame; ++i) EXPECT_FLOAT_EQ(scie->buffer[i], b.sortie[0]->buffer[i]);
  b.osc.SetLevel(0, 0.5f, COscillateur::kSortieScie);
  b.Rend(1);
  EXPECT_GT(std::fabs(scie->buffer[43]), 0.5f * std::fabs(b.sortie[0]->buffer[43]) + 1e-4f);
  b.Rend(300);
  for (int i = 0; i < COscillateur::kTrame; ++i)
    EXPECT_FLOAT_EQ(scie->buffer[i], 0.5f * b.sortie[0]->buffer[i]);
}

TEST_F(OscillateurReglages, WidthGlidesInTwentyThreeMilliseconds) {
  BancOscillateur b(44100.0f);
  b.osc.SetWidth(0, 0.5f, 0, 0);
  b.Rend(2);
  EXPECT_EQ(b.osc.LargeurLissee(0), 0.5f);  // started at its target
  b.osc.SetWidth(0, 0.1f, 0, 0);
  b.Rend(23);
  const double c = 1.0 - std::exp(-44.0 / 44100.0);  // per-frame coefficient, applied per sample
  EXPECT_NEAR(b.osc.LargeurLissee(0), 0.1 + 0.4 * std::pow(1.0 - c, 23 * 44), 2e-3);
  b.Rend(300);
  EXPECT_EQ(b.osc.LargeurLissee(0), 0.1f);
}

TEST_F(OscillateurReglages, PitchInput) {
  Source octave(1.0f);  // per frame; 12 semitones with amount 12
  BancOscillateur b(44100.0f);
  b.osc.SetFrequence(0, 440.0f);
  b.osc.ConnectionEntree(0, COscillateur::kEntreePitch, &octave.rec, 7001);
  b.osc.AmountConnectionEntree(0, 7001, COscillateur::kEntreePitch, 0, 12.0f);
  const std::vector<float> x = b.Rend(1000);
  EXPECT_NEAR(kit::FrequenceParPassagesParZero(x.data() + 2000, x.size() - 2000, 44100.0), 880.0, 0.05);

  // A steady per-sample source counts by its first sample, once per frame.
  Source demi(0.5f, kRythmeEchantillon);
  b.osc.DeconnectionEntree(0, COscillateur::kEntreePitch, 7001);
  b.osc.ConnectionEntree(0, COscillateur::kEntreePitch, &demi.rec, 7002);
  b.osc.AmountConnectionEntree(0, 7002, COscillateur::kEntreePitch, 0, 2.0f);
  const std::vector<float> y = b.Rend(1000);
  EXPECT_NEAR(kit::FrequenceParPassagesParZero(y.data() + 2000, y.size() - 2000, 44100.0),
              440.0 * std::pow(1.059463094, 1.0), 0.05);
}

// A per-sample pitch source that rises 1.5 semitones or more above anything seen
// before is followed sample by sample for that frame; the largest magnitude is
// kept, so the same rise later is read once per frame, by its first sample.
TEST_F(OscillateurReglages, AudioPitchOnlyOnANewRisingEdge) {
  Source saut(0.0f, kRythmeEchantillon);
  BancOscillateur b(44100.0f);
  b.osc.SetFrequence(0, 440.0f);
  b.osc.ConnectionEntree(0, COscillateur::kEntreePitch, &saut.rec, 7006);
  b.osc.AmountConnectionEntree(0, 7006, COscillateur::kEntreePitch, 0, 1.0f);
  auto trame = [&](float apres) {
    for (int i = 0; i < COscillateur::kTrame; ++i) saut.buffer[i] = i < 22 ? 0.0f : apres;
    b.Rend(1);
    return b.osc.FrequenceJouee(0);
  };
  EXPECT_DOUBLE_EQ(trame(0.0f), 440.0);
  EXPECT_NEAR(trame(12.0f), 880.0, 1e-3);  // followed within the frame
  EXPECT_DOUBLE_EQ(trame(0.0f), 440.0);
  EXPECT_DOUBLE_EQ(trame(12.0f), 440.0);                                 // steady now: its first sample is 0
  EXPECT_DOUBLE_EQ(trame(13.0f), 440.0);                                 // less than 1.5 above the kept 12
  EXPECT_NEAR(trame(15.0f), 440.0 * std::pow(1.059463094, 15.0), 1e-3);  // a new rise
}

TEST_F(OscillateurReglages, WidthInputByMode) {
  Source ajout(0.2f, kRythmeEchantillon);
  for (int mode : {0, 1}) {
    ReinitialiseEtatsProcessus();
    BancOscillateur b(44100.0f, COscillateur::kSortiePulse);
    b.osc.SetWidth(0, 0.3f, 0, 0);
    b.osc.SetMode(0, mode);
    b.osc.SetFrequence(0, 441.0f);
    b.osc.ConnectionEntree(0, COscillateur::kEntreeWidth, &ajout.rec, 7003);
    b.osc.AmountConnectionEntree(0, 7003, COscillateur::kEntreeWidth, 0, 1.0f);
    const std::vector<float> x = b.Rend(100);
    // Mode 0 reads a per-sample source by its first sample; mode 1 ignores it.
    EXPECT_NEAR(kit::Moyenne(x.data() + 2000, 2000) + 0.5, mode == 0 ? 0.5 : 0.3, 0.005) << mode;
  }
}

TEST_F(OscillateurReglages, FullListsAndUnknownKinds) {
  BancOscillateur b(44100.0f);
  Source s(0.0f);
  for (int k = 0; k < COscillateur::N; ++k)
    EXPECT_EQ(b.osc.ConnectionEntree(0, COscillateur::kEntreePitch, &s.rec, k), 0);
  EXPECT_EQ(b.osc.ConnectionEntree(0, COscillateur::kEntreePitch, &s.rec, 99), 1);
  EXPECT_EQ(b.osc.ConnectionEntree(0, 9, &s.rec, 1), 0);
  EXPECT_EQ(b.osc.ConnectionEntree(0, 10, &s.rec, 1), 0);
  EXPECT_EQ(b.osc.ConnectionEntree(1, COscillateur::kEntreeSynchro, &s.rec, 1), 0);
  EXPECT_EQ(b.osc.GetStructureEchangeSortie(0, 6), nullptr);
  EXPECT_EQ(b.osc.GetStructureEchangeSortie(2, 0), nullptr);

  COscillateur seul;
  seul.Init(44100.0f, 1, nullptr);
  EXPECT_EQ(seul.GetStructureEchangeSortie(0, 7), nullptr);
  EXPECT_EQ(seul.OnOff(), 0);
  stEchangeAudio* synchro = seul.GetStructureEchangeSortie(1, COscillateur::kSortieSynchro);
  ASSERT_NE(synchro, nullptr);
  EXPECT_EQ(synchro->type, kTypeEvenements);
  EXPECT_EQ(synchro->buffer, nullptr);
  EXPECT_EQ(synchro->evenements[0], kPasEvenement);
  EXPECT_EQ(seul.OnOff(), 1);
  seul.Fin();
}

TEST_F(OscillateurReglages, SineAndSyncOutputs) {
  BancOscillateur b(44100.0f);
  b.osc.SetFrequence(0, 441.0f);
  b.osc.SetLevel(0, 1.0f, COscillateur::kSortieSinus);
  stEchangeAudio* sinus = b.osc.GetStructureEchangeSortie(0, COscillateur::kSortieSinus);
  stEchangeAudio* synchro = b.osc.GetStructureEchangeSortie(0, COscillateur::kSortieSynchro);
  b.osc.SetFormeOnde(0, 1, 0, 0, 0, 1, 0);
  b.Rend(20);
  EXPECT_EQ(kit::Crete(sinus->buffer, COscillateur::kTrame), 0.0);  // nothing generates the sine
  EXPECT_EQ(synchro->evenements[0], 0);
  EXPECT_FLOAT_EQ(synchro->gain[0], 1.0f / 441.0f);
  b.osc.LibereStructureEchangeSortie(0, COscillateur::kSortieSynchro);
  EXPECT_EQ(synchro->evenements[0], kPasEvenement);
}

TEST_F(OscillateurReglages, InactiveOsc1RendersNothing) {
  BancOscillateur b(44100.0f);
  b.osc.Actif(0, 0);
  b.osc.SetFrequence(1, 441.0f);
  EXPECT_EQ(kit::Crete(b.Rend(10, 1)), 0.0);
}

TEST_F(OscillateurReglages, ReleasingTheLastUserResets) {
  COscillateur o;
  o.Init(44100.0f, 1, nullptr);
  o.DeTuneFreq(0, 0.0f, 0.0f);
  o.SetFormeOnde(0, 1, 0, 0, 0, 0, 0);
  o.SetFrequence(0, 441.0f);
  stEchangeAudio* mix = o.GetStructureEchangeSortie(0, COscillateur::kSortieMix);
  o.Actif(0, 1);
  o.Actif(1, 1);
  for (int t = 0; t < 10; ++t) o.Traitement();
  EXPECT_GT(kit::Crete(mix->buffer, COscillateur::kTrame), 0.1);
  o.LibereStructureEchangeSortie(0, COscillateur::kSortieMix);
  EXPECT_EQ(o.OnOff(), 0);
  EXPECT_EQ(kit::Crete(mix->buffer, COscillateur::kTrame), 0.0);
  // The released channel stays active: taking the output again resumes at once.
  o.GetStructureEchangeSortie(0, COscillateur::kSortieMix);
  for (int t = 0; t < 3; ++t) o.Traitement();
  EXPECT_GT(kit::Crete(mix->buffer, COscillateur::kTrame), 0.1);
  o.Fin();
}

TEST_F(OscillateurReglages, RingModulation) {
  // N + B is the identity: with a modulator at 1 the mix passes unchanged once the
  // low-pass has settled; with 0 only the band around 2.5 kHz remains.
  auto rend = [](float modulateur, bool anneau) {
    ReinitialiseEtatsProcessus();
    BancOscillateur b(44100.0f);
    b.osc.SetFrequence(0, 220.0f);
    Source m(modulateur, kRythmeEchantillon);
    if (anneau) {
      b.osc.ConnectionEntree(0, COscillateur::kEntreeAnneau, &m.rec, 7004);
      b.osc.AmountConnectionEntree(0, 7004, COscillateur::kEntreeAnneau, 0, 1.0f);
    }
    return b.Rend(200);
  };
  const std::vector<float> seul = rend(0.0f, false), un = rend(1.0f, true), zero = rend(0.0f, true);
  double ecart = 0.0;
  for (size_t i = 4400; i < seul.size(); ++i) ecart = std::max(ecart, std::fabs(double(seul[i]) - un[i]));
  EXPECT_LT(ecart, 1e-4);
  auto a = [](const std::vector<float>& x, double f) {
    return kit::MagnitudeA(x.data() + 4400, 4400, f, 44100.0);
  };
  EXPECT_LT(a(zero, 220.0), 0.25 * a(seul, 220.0));
  EXPECT_NEAR(a(zero, 2420.0) / a(seul, 2420.0), 1.0, 0.15);
}

// Strong cross pulse width at high pitch for 10 s: the pulse stays finite and
// within its range. OSC1's edge follows OSC2's saw; with a narrow pulse the edge
// wraps within a sample now and then, so two edges can fall in one sample.
TEST_F(OscillateurReglages, StrongCrossWidthModulation) {
  auto rend = [](bool croise, int trames) {
    ReinitialiseEtatsProcessus();
    BancOscillateur b(44100.0f, COscillateur::kSortiePulse);
    b.osc.SetFrequence(0, 7000.0f);
    b.osc.SetFrequence(1, 3100.0f);
    b.osc.SetWidth(0, 0.1f, 0, 0);
    stEchangeAudio* autre = b.osc.GetStructureEchangeSortie(1, COscillateur::kSortieMix);
    if (croise) {
      b.osc.ConnectionEntree(0, COscillateur::kEntreeWidth, autre, 7005);
      b.osc.AmountConnectionEntree(0, 7005, COscillateur::kEntreeWidth, 0, 1.0f);
    }
    return b.Rend(trames);
  };
  const std::vector<float> x = rend(true, 10023), y = rend(false, 200);
  EXPECT_TRUE(Fini(x));
  EXPECT_LT(kit::Crete(x), 1.0);
  double ecart = 0.0;  // the edge moves with OSC2
  for (size_t i = 0; i < y.size(); ++i) ecart = std::max(ecart, std::fabs(double(x[i]) - y[i]));
  EXPECT_GT(ecart, 0.2);
  EXPECT_GT(std::fabs(kit::Moyenne(x) - kit::Moyenne(y)), 0.02);
}

TEST_F(OscillateurReglages, SlowDrift) {
  BancOscillateur b(44100.0f);
  b.osc.DeTuneFreq(0, 0.5f, 0.0005f);  // the voice's start-up values
  b.osc.SetFrequence(0, 440.0f);
  const std::vector<float> x = b.Rend(2000);
  EXPECT_NEAR(kit::FrequenceParPassagesParZero(x.data() + 2000, x.size() - 2000, 44100.0), 440.0,
              440.0 * 0.003);
}

// The shared random source is drawn by every oscillator; instances rendering on
// several threads must stay sound.
TEST_F(OscillateurReglages, SeveralRenderThreads) {
  std::vector<std::thread> fils;
  bool sains[4] = {};
  for (int k = 0; k < 4; ++k)
    fils.emplace_back([k, &sains] {
      BancOscillateur b(44100.0f);
      b.osc.DeTuneFreq(0, 0.5f, 0.0005f);
      b.osc.SetFrequence(0, 200.0f + 100.0f * k);
      const std::vector<float> x = b.Rend(500);
      sains[k] = Fini(x) && kit::Crete(x) < 0.6;
    });
  for (std::thread& f : fils) f.join();
  for (bool s : sains) EXPECT_TRUE(s);
}

}  // namespace
}  // namespace tolv
