// The voice filter module around its models: inputs, DC blocker, drive,
// smoothing, activation and the off frame, silence guard.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "dsp/foundation/EtatProcessus.h"
#include "host/signal/SignalKit.h"
#include "tests/dsp/filters/Banc.h"

namespace tolv::test {
namespace {

using M = CFiltreDynamique;
// Exercises what surrounds the models of the voice filter, through the Banc helper. The tests set
// parameters with a Reglage or SetFiltre, connect modulation Sources under an identifier, render
// audio, then read back the output and the smoothed values. Code 7 selects no model, so the
// DC-blocked input comes out and the blocker and silence guard can be observed alone. The last
// test replaces Traitement by PrepareTrame, BloqueursDC, TraitementModele and TermineTrame, in
// that order, and expects the same bits.
constexpr int kSansModele = 7;

// A source holding one frame of values, per sample or per frame.
struct Source {
  // The record refers to this object's own buffer, so a Source must outlive its connection, and a
  // copy's record would still point to the original's buffer.
  explicit Source(int rythme, float v = 0.0f) {
    for (float& x : buffer) x = v;
    RemplitEchange(rec, buffer, rythme, kBipolaire);
  }
  // Changes what a connected input reads, with no need to connect again.
  void Fixe(float v) {
    for (float& x : buffer) x = v;
  }
  float buffer[kTrame];
  stEchangeAudio rec;
};

class FiltreDynamiqueTest : public ::testing::Test {
 protected:
  void SetUp() override { ReinitialiseEtatsProcessus(); }

  // One-pole coefficient for a step of m samples with a time constant of T milliseconds: after T
  // ms a glide has covered 1 - 1/e, about 63%. Use m = 1 for values smoothed per sample and m =
  // kTrame for those smoothed once per frame.
  static float Coef(double m, double T) { return static_cast<float>(1.0 - std::exp(-m / (T * 0.001 * kFs))); }

  CTablesStatiques tables;
};

TEST_F(FiltreDynamiqueTest, DcBlockerPoleIsTenToTheMinus48OverFs) {
  for (float fs : {44100.0f, 96000.0f}) {
    Reglage r;
    r.modele = kSansModele;
    Banc b(tables, r);
    b.f.ChgtFreq(fs);
    const std::vector<float> y = b.Rend(std::vector<float>(200, 1.0f));  // a step
    // The rate cancels out of the corner: -ln(pole) * fs is 48 * ln 10 = 110.5 at both rates, and
    // 110.5 / (2 pi) is 17.59 Hz. The pole itself is about 0.9975 at 44.1 kHz and 0.99885 at 96
    // kHz.
    const double pole = std::pow(10.0, -48.0 / fs);
    EXPECT_NEAR(b.f.CoefDC(), pole, 1e-7);
    // The step decays by the pole every sample: y[k] = pole^(k + 1).
    EXPECT_NEAR(y[0], pole, 1e-6);
    // The hundredth root gives the mean decay per sample over 100 samples, which exposes a pole
    // error that a single sample would hide.
    EXPECT_NEAR(std::pow(y[100] / y[0], 0.01), pole, 2e-6);
    // Corner near 17.6 Hz at every rate.
    EXPECT_NEAR(-std::log(pole) * fs / (2.0 * M_PI), 17.59, 0.01);
  }
}

TEST_F(FiltreDynamiqueTest, UnknownModelRendersTheDcBlockedInput) {
  Reglage r;
  r.modele = kSansModele;
  Banc b(tables, r);
  const std::vector<float> x = Sinus(1000.0, 0.5, 0.2);
  const std::vector<float> y = b.Rend(x);
  EXPECT_NEAR(kit::MagnitudeA(y, 1000.0, kFs), 0.5, 0.002);
  for (int code : {14, 15}) {  // the comb codes are not built
    b.f.SetFiltre(1000.0f, 0.0f, 0.0f, code, 1.0f, 0.0f, 1);
    EXPECT_NEAR(kit::MagnitudeA(b.Rend(x), 1000.0, kFs), 0.5, 0.002);
  }
}

TEST_F(FiltreDynamiqueTest, DriveMapping) {
  Banc b(tables);
  // The three points lie on 0.1 + 8.9 * drive; 0.5 gives 0.1 + 4.45 = 4.55.
  const float cas[][2] = {{0.0f, 0.1f}, {1.0f, 9.0f}, {0.5f, 4.55f}};
  for (const auto& c : cas) {
    b.f.SetFiltre(1000.0f, 0.0f, 0.0f, M::kModeleLP24, 1.0f, c[0], 1);
    EXPECT_NEAR(b.f.DriveAmount(), c[1], 1e-6f);
  }
  // The smoothed drive follows over 10 ms per frame; port 4 adds ten times its
  // first sample, within 0.1 .. 10.
  b.f.SetFiltre(1000.0f, 0.0f, 0.0f, M::kModeleLP24, 1.0f, 1.0f, 1);
  // The loop above rendered nothing, so the smoothed drive still stands at 0.1 when this single
  // frame moves it.
  b.Rend(std::vector<float>(kTrame, 0.0f));
  const float c10 = Coef(kTrame, 10.0);
  EXPECT_NEAR(b.f.DriveLisse(), 0.1f + (9.0f - 0.1f) * c10, 1e-5f);
  Source mod(kRythmeEchantillon, 0.5f);
  b.f.ConnectionEntree(M::kEntreeDrive, &mod.rec, 7);
  b.f.AmountConnectionEntree(7, M::kEntreeDrive, 0, 1.0f);
  // The target would be 9 + 10 * 0.5 = 14 and is held at 10. With the source at -1 it would be 9 -
  // 10 = -1 and is held at 0.1.
  b.Rend(std::vector<float>(44100, 0.0f));
  EXPECT_NEAR(b.f.DriveLisse(), 10.0f, 1e-3f);
  mod.Fixe(-1.0f);
  b.Rend(std::vector<float>(44100, 0.0f));
  EXPECT_NEAR(b.f.DriveLisse(), 0.1f, 1e-4f);
}

TEST_F(FiltreDynamiqueTest, DriveRaisesThe504HzBand) {
  // Small signals: the band-pass part is multiplied by d / atan(d), the notch
  // part stays near 1; an open low-pass lets both through.
  auto gain = [&](float drive, double freq) {
    Reglage r;
    r.cutoff = 15000.0f;
    r.drive = drive;
    Banc b(tables, r);
    // The amplitude of 0.001 keeps the drive in its small-signal range, where the gain d / atan(d)
    // holds. The first 22050 samples are dropped below, so the smoothing has settled before the
    // measurement.
    const std::vector<float> y = b.Rend(Sinus(freq, 0.001, 1.0));
    return kit::MagnitudeA(std::vector<float>(y.begin() + 22050, y.end()), freq, kFs);
  };
  // 9 / atan(9) is 6.164 and 0.1 / atan(0.1) is 1.003, so the expected ratio is about 6.14.
  EXPECT_NEAR(gain(1.0f, 504.0) / gain(0.0f, 504.0), (9.0 / std::atan(9.0)) / (0.1 / std::atan(0.1)), 0.1);
  EXPECT_LT(gain(1.0f, 8000.0) / gain(0.0f, 8000.0), 1.2);
}

TEST_F(FiltreDynamiqueTest, CutoffAndResonanceSmoothOver30Ms) {
  Reglage r;
  r.cutoff = 1000.0f;
  r.resonance = 1.0f;
  Banc b(tables, r);
  EXPECT_EQ(b.f.Cutoff(), 1000.0f);  // Actif (1) jumped to the targets
  EXPECT_EQ(b.f.Resonance(), 1.0f);
  // Tune multiplies the cutoff: 2000 * 1.5 gives the 3000 Hz target used below.
  b.f.SetTune(1.5f);
  b.f.SetFiltre(2000.0f, 3.0f, 0.0f, M::kModeleLP24, 1.0f, 0.0f, 1);
  const float c30 = Coef(kTrame, 30.0);
  float cutoff = 1000.0f, resonance = 1.0f;
  for (int trame = 0; trame < 3; ++trame) {
    b.Rend(std::vector<float>(kTrame, 0.0f));
    // One update per frame, each covering the fraction c30 of the distance that remains.
    cutoff += (3000.0f - cutoff) * c30;
    resonance += (3.0f - resonance) * c30;
    EXPECT_NEAR(b.f.Cutoff(), cutoff, 0.01f);  // the drift is far smaller
    EXPECT_FLOAT_EQ(b.f.Resonance(), resonance);
  }
  // Switching off and on again skips the rest of the glide.
  b.f.Actif(0);
  b.f.Actif(1);
  EXPECT_EQ(b.f.Cutoff(), 3000.0f);
  EXPECT_EQ(b.f.Resonance(), 3.0f);
}

TEST_F(FiltreDynamiqueTest, OutputLevelGlidesPerSampleOver10Ms) {
  Banc b(tables);
  b.f.SetFiltre(1000.0f, 0.0f, 0.0f, M::kModeleLP24, 0.5f, 0.0f, 1);
  b.Rend(std::vector<float>(kTrame, 0.0f));
  // The level starts at 1 and aims at 0.5. Each sample leaves 1 - c of the distance, so after a
  // frame 0.5 * (1 - c)^kTrame remains above the target.
  EXPECT_NEAR(b.f.NiveauSortie(), 0.5 + 0.5 * std::pow(1.0 - Coef(1.0, 10.0), kTrame), 1e-5);
  // Restart jumps to the target and keeps the models' state.
  Reglage r;
  // This resonance makes the filter oscillate without input, so y1 carries a state that Restart
  // could be seen to lose.
  r.resonance = 4.5f;
  Banc osc(tables, r, false);
  osc.Rend(std::vector<float>(4410, 0.0f));
  const double y1 = osc.f.Trame().etat.y1;
  osc.f.SetFiltre(3000.0f, 4.5f, 0.0f, M::kModeleLP24, 0.5f, 0.0f, 1);
  osc.f.Restart();
  EXPECT_EQ(osc.f.NiveauSortie(), 0.5f);
  EXPECT_EQ(osc.f.Cutoff(), 3000.0f);
  EXPECT_EQ(osc.f.Trame().etat.y1, y1);
  // Restart clears the output buffer even though the oscillation itself goes on.
  EXPECT_EQ(kit::Crete(osc.sortie->buffer, kTrame), 0.0);
}

TEST_F(FiltreDynamiqueTest, RendersOnlyWhenHeldActiveAndForcedOn) {
  Banc b(tables);
  EXPECT_EQ(b.f.OnOff(), 1);
  b.f.ForceOnOf(0);
  EXPECT_EQ(b.f.OnOff(), 0);
  b.f.ForceOnOf(1);
  EXPECT_EQ(b.f.GetStructureEchangeSortie(), b.sortie);
  // The value returned is the number of holders before the release: the bench and the hold taken
  // on the line above make 2. One remains, so the filter stays on.
  EXPECT_EQ(b.f.LibereStructureEchangeSortie(), 2);
  EXPECT_EQ(b.f.OnOff(), 1);
  const std::vector<float> y = b.Rend(Sinus(100.0, 0.3, 0.2));
  EXPECT_GT(kit::Crete(y), 0.3);
}

TEST_F(FiltreDynamiqueTest, DriftStaysSmall) {
  Banc b(tables);
  for (int trame = 0; trame < 5000; ++trame) b.Rend(std::vector<float>(kTrame, 0.0f));
  // Two bounds: the drift must have moved at all, and must remain within 0.02 after 5000 frames.
  EXPECT_NE(b.f.Derive(), 0.0f);
  EXPECT_LT(std::fabs(b.f.Derive()), 0.02f);
}

TEST_F(FiltreDynamiqueTest, PerFrameModulationGlidesOver2Ms) {
  Banc b(tables);
  Source pas(kRythmeTrame, 0.0f);
  b.f.ConnectionEntree(M::kEntreeCutoff, &pas.rec, 3);
  b.f.AmountConnectionEntree(3, M::kEntreeCutoff, 0, 1.0f);
  b.Rend(std::vector<float>(kTrame, 0.0f));
  pas.Fixe(12.0f);
  b.Rend(std::vector<float>(kTrame, 0.0f));
  const double c = Coef(1.0, 2.0);
  // This pointer is read again after a later Rend, so the modulation buffer has to stay at the
  // same address between frames.
  const float* m = b.f.BufferModulation(M::kEntreeCutoff);
  EXPECT_NEAR(m[kTrame - 1], 12.0 * (1.0 - std::pow(1.0 - c, kTrame)), 1e-4);
  // The last value of the frame is kept as the start of the next one; without it each frame would
  // begin with a jump.
  EXPECT_EQ(b.f.GlisseModulation(M::kEntreeCutoff), m[kTrame - 1]);
  EXPECT_EQ(b.f.ModulationParEchantillon(), 0);
  b.Rend(std::vector<float>(kTrame, 0.0f));  // goes on from where it stopped
  EXPECT_NEAR(m[kTrame - 1], 12.0 * (1.0 - std::pow(1.0 - c, 2 * kTrame)), 1e-4);
}

TEST_F(FiltreDynamiqueTest, PerSampleSourcesAddWithTheirAmounts) {
  Banc b(tables);
  Source a(kRythmeEchantillon), s(kRythmeEchantillon);
  for (int i = 0; i < kTrame; ++i) {
    a.buffer[i] = static_cast<float>(i);
    s.buffer[i] = 1.0f;
  }
  b.f.ConnectionEntree(M::kEntreeCutoff, &a.rec, 1);
  b.f.ConnectionEntree(M::kEntreeCutoff, &s.rec, 2);
  // Mind the argument order: here the identifier comes before the port, whereas connecting and
  // disconnecting take the port first. All are integers, so a swap compiles silently.
  b.f.AmountConnectionEntree(1, M::kEntreeCutoff, 0, 0.5f);
  b.f.AmountConnectionEntree(2, M::kEntreeCutoff, 0, -2.0f);
  b.Rend(std::vector<float>(kTrame, 0.0f));
  const float* m = b.f.BufferModulation(M::kEntreeCutoff);
  // Sample 10, for instance, is 0.5 * 10 + (-2) * 1 = 3. These values are exact in float, hence
  // the equality.
  for (int i = 0; i < kTrame; ++i) ASSERT_EQ(m[i], 0.5f * i - 2.0f);
  EXPECT_EQ(b.f.ModulationParEchantillon(), 1);
  b.f.DeconnectionEntree(M::kEntreeCutoff, 1);
  b.f.DeconnectionEntree(M::kEntreeCutoff, 2);
  b.Rend(std::vector<float>(kTrame, 0.0f));
  for (int i = 0; i < kTrame; ++i) ASSERT_EQ(m[i], 0.0f);
  EXPECT_EQ(b.f.GlisseModulation(M::kEntreeCutoff), 0.0f);
}

TEST_F(FiltreDynamiqueTest, ListsHoldFifteenAndIgnoreUnknownKinds) {
  // The bench is built without its audio connection, so all fifteen places are free for this test.
  Banc b(tables, Reglage{}, false);
  Source s(kRythmeEchantillon);
  for (int j = 0; j < 15; ++j) EXPECT_EQ(b.f.ConnectionEntree(M::kEntreeAudio, &s.rec, 100 + j), 0);
  EXPECT_EQ(b.f.ConnectionEntree(M::kEntreeAudio, &s.rec, 200), 1);
  // An unknown port also returns 0, the value of a successful connection; 1 means that the list is
  // full. The return value therefore does not tell whether an unknown port was accepted.
  EXPECT_EQ(b.f.ConnectionEntree(5, &s.rec, 300), 0);
  EXPECT_EQ(b.f.ConnectionEntree(0, &s.rec, 300), 0);
  b.f.AmountConnectionEntree(300, 5, 0, 1.0f);
  b.f.DeconnectionEntree(5, 300);
}

TEST_F(FiltreDynamiqueTest, SetSurEchKeepsOneToFour) {
  Banc b(tables);
  // Values outside 1 to 4 are brought to the nearer bound, not refused.
  const int cas[][2] = {{-3, 1}, {0, 1}, {1, 1}, {2, 2}, {4, 4}, {5, 4}, {1000, 4}};
  for (const auto& c : cas) {
    b.f.SetSurEch(c[0]);
    EXPECT_EQ(b.f.SurEch(), c[1]) << c[0];
  }
}

// The fields are listed by hand, so a new state variable has to be added here or the off-frame
// test will not notice it. A NaN counts as not zero.
bool EtatNul(const stTrameCem3320& t) {
  const stEtatCem3320& e = t.etat;
  const stEtatDrive& d = t.etatDrive;
  for (double v : {e.u1, e.u2, e.hp1, e.hp2, e.h1,  e.h2,  e.y1,  e.y2,  e.op1, e.op2, e.o1,
                   e.o2, t.x1, t.x2,  d.bx1, d.bx2, d.by1, d.by2, d.nx1, d.nx2, d.ny1, d.ny2})
    if (v != 0.0) return false;
  return true;
}

// The filter can go off in two ways, and both must end in the same cleared state.
TEST_F(FiltreDynamiqueTest, OffFrameClearsOutputAndStateOnce) {
  for (bool parLibere : {false, true}) {
    SCOPED_TRACE(parLibere ? "output released" : "voice inactive");
    Reglage r;
    r.modele = M::kModeleBP12;
    r.resonance = 3.5f;
    Banc b(tables, r);
    b.Rend(Sinus(300.0, 0.3, 0.05));
    // Without a state to clear, the checks after the off frame would prove nothing.
    ASSERT_FALSE(EtatNul(b.f.Trame()));
    ASSERT_NE(b.f.EtatDC(), 0.0f);
    if (parLibere) {
      EXPECT_EQ(b.f.LibereStructureEchangeSortie(), 1);
      EXPECT_EQ(b.f.OnOff(), 0);
    } else {
      b.f.Actif(0);
      EXPECT_EQ(kit::Crete(b.sortie->buffer, kTrame), 0.0);  // cleared at once
      // Actif (0) has already emptied the buffer, so a mark is needed to see that the off frame
      // clears it too.
      b.sortie->buffer[3] = 0.25f;
    }
    b.f.Traitement();
    EXPECT_EQ(kit::Crete(b.sortie->buffer, kTrame), 0.0);
    EXPECT_TRUE(EtatNul(b.f.Trame()));
    EXPECT_EQ(b.f.EtatDC(), 0.0f);
    // Later frames do nothing at all.
    b.sortie->buffer[5] = 0.5f;
    // The 0.5 must survive: once cleared, a filter that is off no longer writes to its output.
    b.f.Traitement();
    EXPECT_EQ(b.sortie->buffer[5], 0.5f);
  }
}

TEST_F(FiltreDynamiqueTest, ResumesAfterTheOffFrame) {
  Banc b(tables);
  b.Rend(Sinus(100.0, 0.3, 0.05));
  b.f.Actif(0);
  b.f.Traitement();
  b.f.Actif(1);
  const std::vector<float> y = b.Rend(Sinus(100.0, 0.3, 0.5));
  // The bench's default model has a gain of 2 at 100 Hz, so 0.3 comes out as 0.6. The first 11025
  // samples are left out of the measurement.
  EXPECT_NEAR(kit::MagnitudeA(std::vector<float>(y.begin() + 11025, y.end()), 100.0, kFs), 0.6, 0.03);
}

TEST_F(FiltreDynamiqueTest, WithoutAudioTheModelStillRuns) {
  Reglage r;
  r.resonance = 4.5f;
  Banc b(tables, r, false);
  const std::vector<float> y = b.Rend(std::vector<float>(22050, 0.0f));
  EXPECT_GT(kit::Crete(y), 0.3);  // self-oscillation from the seed
  EXPECT_EQ(b.f.EtatDC(), 0.0f);
}

TEST_F(FiltreDynamiqueTest, SilenceGuardCountsFirstSamples) {
  Reglage r;
  r.modele = kSansModele;
  Banc b(tables, r);
  std::vector<float> trame(kTrame, 0.0f);
  trame[0] = -0.5f;  // a negative first sample counts, whatever its size
  for (int k = 1; k <= 22; ++k) {
    b.Rend(trame);
    // The count grows by one per quiet frame and stays at 20: frames 21 and 22 still read 20.
    EXPECT_EQ(b.f.CompteurSilence(), std::min(k, 20));
  }
  trame[0] = 0.5f;
  b.Rend(trame);
  EXPECT_EQ(b.f.CompteurSilence(), 0);
  // A first sample of exactly 0 changes nothing.
  trame[0] = -0.5f;
  b.Rend(trame);
  b.f.DeconnectionEntree(M::kEntreeAudio, 1);
  // With the input disconnected the first sample is 0, so the count stays at the 1 left by the
  // previous frame.
  b.Rend(trame);
  EXPECT_EQ(b.f.CompteurSilence(), 1);
}

TEST_F(FiltreDynamiqueTest, SilenceGuardFlushesTinyValues) {
  Reglage r;
  r.modele = kSansModele;
  Banc b(tables, r);
  std::vector<float> trame(kTrame, 5e-38f);
  trame[0] = -1e-38f;
  std::vector<float> y;
  for (int k = 0; k < 20; ++k) y = b.Rend(trame);
  // After the loop y holds frame 20. The flush begins with frame 21, once the count has already
  // reached 20.
  EXPECT_EQ(y[1], 5e-38f);  // counted 20 frames, not flushed yet
  y = b.Rend(trame);
  for (int i = 0; i < kTrame; ++i) ASSERT_EQ(y[i], 0.0f);
}

// The DC blockers left waiting and run side by side give each filter the bits
// of its own frame: groups of one, partial and full lanes, more than one
// group, with values that the blocker flushes and a NaN that resets its state.
TEST_F(FiltreDynamiqueTest, DcBlockersSideBySideGiveEachFiltersBits) {
  Reglage r;
  r.modele = kSansModele;  // the output is the DC-blocked input
  for (int nombre : {1, 2, 3, 5, 16, 17}) {
    SCOPED_TRACE(nombre);
    std::vector<std::unique_ptr<Banc>> seuls, ensemble;
    for (int k = 0; k < nombre; ++k) {
      seuls.push_back(std::make_unique<Banc>(tables, r));
      ensemble.push_back(std::make_unique<Banc>(tables, r));
    }
    // Seeded with the group size, so a failure reproduces with the same samples.
    std::mt19937 alea(nombre);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int t = 0; t < 60; ++t) {
      for (int k = 0; k < nombre; ++k)
        for (int i = 0; i < kTrame; ++i) {
          float x = 0.5f + 0.2f * u(alea);
          // Filters 1, 4, 7 and so on receive tiny values for 40 frames and normal ones
          // afterwards, which also covers leaving the flushed range, next to neighbours at full
          // level.
          if (k % 3 == 1 && t < 40) x = 1e-36f * u(alea);  // the blocker's state stays below 1e-37
          // A single NaN in the middle filter, filter 2 of 5 for example; its neighbours in the
          // group must not be touched by it.
          if (t == 20 && k == nombre / 2 && i == 11) x = std::numeric_limits<float>::quiet_NaN();
          seuls[k]->entree[i] = ensemble[k]->entree[i] = x;
        }
      // Sized for the largest group above, 17; a larger one needs a larger array.
      CFiltreDynamique* attente[17];
      int n = 0;
      for (int k = 0; k < nombre; ++k) {
        seuls[k]->f.Traitement();
        ASSERT_TRUE(ensemble[k]->f.PrepareTrame(true));
        if (ensemble[k]->f.DCEnAttente()) attente[n++] = &ensemble[k]->f;
      }
      EXPECT_EQ(n, nombre);
      // Has to run between PrepareTrame and TraitementModele, because it produces the input that
      // the model stage reads.
      CFiltreDynamique::BloqueursDC(attente, n);
      for (int k = 0; k < nombre; ++k) {
        ensemble[k]->f.TraitementModele();
        ensemble[k]->f.TermineTrame();
        EXPECT_FALSE(ensemble[k]->f.DCEnAttente());
        // Bytes are compared because a NaN never equals itself, and because == would accept -0 for
        // +0.
        ASSERT_EQ(std::memcmp(seuls[k]->sortie->buffer, ensemble[k]->sortie->buffer, sizeof(float) * kTrame),
                  0)
            << "frame " << t << ", filter " << k;
        const float a = seuls[k]->f.EtatDC(), b = ensemble[k]->f.EtatDC();
        ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "frame " << t << ", filter " << k;
      }
    }
  }
}

}  // namespace
}  // namespace tolv::test
