// Amplifiers and mixers: audio lists, levels, version and mode branches, activation.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/foundation/EtatProcessus.h"
#include "engine/Vca1.h"
#include "engine/Vca2.h"
#include "engine/VcaMixeur.h"

namespace tolv {
namespace {

constexpr float kFs = 44100.0f;
constexpr int kN = 44;

// A source record over its own frame: per sample or one value per frame.
struct Source {
  // Connections keep the address of rec, so in these tests sources are declared before the modules
  // and are destroyed after them.
  std::vector<float> buf = std::vector<float>(kN, 0.0f);
  stEchangeAudio rec;
  explicit Source(float v = 0.0f, int rythme = kRythmeEchantillon) {
    RemplitEchange(rec, buf.data(), rythme, kBipolaire);
    Fixe(v);
  }
  void Fixe(float v) { std::fill(buf.begin(), buf.end(), v); }
};

// Amounts move once per frame, so the 10 ms constant is applied over 44 samples at a time: 1 -
// exp(-44 / 441), about 0.095.
float CoefTrame() { return static_cast<float>(1.0 - std::exp(-kN / (10.0 * kFs / 1000.0))); }

// Construction follows the order a module needs: Init with rate and frame size, then fetching the
// output record, which counts as taking a reader, then activation. Trame renders one frame and
// returns the module's own buffer, so a value needed after the next call must be copied first.
template <class V>
struct Module {
  V v;
  stEchangeAudio* out = nullptr;
  Module() {
    v.Init(kFs, kN);
    out = v.GetStructureEchangeSortie();
    v.Actif(1);
  }
  const float* Trame() {
    v.Traitement();
    return out->buffer;
  }
};

class Vca : public ::testing::Test {
 protected:
  // The reset runs before a test builds its modules, so that process-wide state left by an earlier
  // test does not carry over.
  void SetUp() override { ReinitialiseEtatsProcessus(); }
};

TEST_F(Vca, EmptyAudioListGivesSilenceWhateverTheModulation) {
  Source mod(0.7f), s(1.0f);
  Module<CVca1> a;
  // The modulation and general lists are filled on purpose: a level or modulation value that
  // reached the output without an audio source would show up as a nonzero sample.
  a.v.ConnectionEntree(CVca1::kModulation, &mod.rec, 1);
  a.v.ConnectionEntree(CVca1::kGeneral, &mod.rec, 2);
  a.v.AmountConnectionEntree(1, CVca1::kModulation, 0, 1.0f);
  Module<CVca3> m;
  m.v.ConnectionEntree(0, &mod.rec, 1);
  m.v.ConnectionEntree(CVca3::kGeneral, &mod.rec, 2);
  for (int f = 0; f < 3; ++f) {
    const float* x = a.Trame();
    const float* y = m.Trame();
    for (int i = 0; i < kN; ++i) {
      ASSERT_EQ(x[i], 0.0f);
      ASSERT_EQ(y[i], 0.0f);
    }
  }
}

TEST_F(Vca, FullListRefusesTheSixteenthConnection) {
  // The sizes make a wrongly accepted source obvious: fifteen inputs at 0.01 sum to 0.15, while
  // the refused one would add 100.
  Source petit(0.01f), grand(100.0f);
  Module<CVca1> a;
  Module<CVca3> m;
  for (int k = 0; k < 15; ++k) {
    EXPECT_EQ(a.v.ConnectionEntree(CVca1::kAudio, &petit.rec, k), 0);
    EXPECT_EQ(m.v.ConnectionEntree(4, &petit.rec, k), 0);
  }
  // ConnectionEntree returns 0 when it accepts a source and 1 when the list is full. The refused
  // key 99 gets an amount further down, which must change nothing.
  EXPECT_EQ(a.v.ConnectionEntree(CVca1::kAudio, &grand.rec, 99), 1);
  EXPECT_EQ(m.v.ConnectionEntree(4, &grand.rec, 99), 1);
  EXPECT_EQ(a.v.Liste(CVca1::kAudio).nombre, 15);
  for (int k = 0; k < 15; ++k) {
    a.v.AmountConnectionEntree(k, CVca1::kAudio, 0, 1.0f);
    m.v.AmountConnectionEntree(k, 4, 0, 1.0f);
  }
  a.v.AmountConnectionEntree(99, CVca1::kAudio, 0, 1.0f);
  m.v.AmountConnectionEntree(99, 4, 0, 1.0f);
  a.v.Actif(0);
  a.v.Actif(1);  // amounts jump to their targets
  m.v.Actif(0);
  m.v.Actif(1);
  EXPECT_NEAR(a.Trame()[5], 0.15f, 1e-5f);
  EXPECT_NEAR(m.Trame()[5], 0.15f, 1e-5f);
}

TEST_F(Vca, NewSourceIsSilentUntilItsAmountThenFadesInPerFrame) {
  Source s(1.0f);
  Module<CVca1> a;
  Module<CVca3> m;
  a.v.ConnectionEntree(CVca1::kAudio, &s.rec, 7);
  // In these mixers the audio inputs are numbered from the channel count plus one: 4 for CVca3, 3
  // for CVca2, 5 for CVca4 and 7 for CVca6.
  m.v.ConnectionEntree(5, &s.rec, 7);  // audio input 1
  EXPECT_EQ(a.Trame()[10], 0.0f);
  EXPECT_EQ(m.Trame()[10], 0.0f);
  a.v.AmountConnectionEntree(7, CVca1::kAudio, 0, 1.0f);
  m.v.AmountConnectionEntree(7, 5, 0, 1.0f);
  const double cF = CoefTrame();
  EXPECT_NEAR(cF, 0.0949574, 1e-6);
  double attendu = 0.0;
  for (int f = 0; f < 200; ++f) {
    // The snap is tested before the step. The gap shrinks by a factor of about 0.905 per frame and
    // falls under 1e-4 after 93 frames, so 200 frames leave ample room for the exact 1 checked
    // below.
    attendu = std::fabs(attendu - 1.0) <= 1e-4 ? 1.0 : attendu + (1.0 - attendu) * cF;
    const float* x = a.Trame();
    const float* y = m.Trame();
    ASSERT_NEAR(x[0], attendu, 1e-5) << "frame " << f;
    ASSERT_EQ(x[0], x[kN - 1]);  // one amount per frame
    ASSERT_NEAR(y[kN - 1], attendu, 1e-5) << "frame " << f;
  }
  EXPECT_EQ(a.Trame()[3], 1.0f);  // snapped within 1e-4
}

TEST_F(Vca, Vca1OutputRateFollowsItsInputsInTheSameFrame) {
  Source lent1(0.5f, kRythmeTrame), lent2(0.25f, kRythmeTrame), rapide(0.0f);
  // The ramp is written after construction and still reaches the module, because the record points
  // at this buffer.
  for (int i = 0; i < kN; ++i) rapide.buf[i] = 0.01f * i;
  Module<CVca1> a;
  a.v.ConnectionEntree(CVca1::kAudio, &lent1.rec, 1);
  a.v.ConnectionEntree(CVca1::kAudio, &lent2.rec, 2);
  a.v.AmountConnectionEntree(1, CVca1::kAudio, 0, 1.0f);
  a.v.AmountConnectionEntree(2, CVca1::kAudio, 0, 2.0f);
  a.v.Actif(0);
  a.v.Actif(1);
  const float* x = a.Trame();
  EXPECT_EQ(a.out->rythme, kRythmeTrame);
  EXPECT_FLOAT_EQ(x[0], 1.0f);  // 0.5 + 2 * 0.25
  EXPECT_FLOAT_EQ(x[kN - 1], 1.0f);

  a.v.ConnectionEntree(CVca1::kAudio, &rapide.rec, 3);
  a.v.AmountConnectionEntree(3, CVca1::kAudio, 0, 1.0f);
  // Switching off and on makes the new amount jump to 1; otherwise the ramp would fade in at about
  // 9.5% in the first frame.
  a.v.Actif(0);
  a.v.Actif(1);
  x = a.Trame();
  EXPECT_EQ(a.out->rythme, kRythmeEchantillon);
  // The per-frame sum is already reached (its glide state is 1), the ramp rides on it.
  for (int i = 0; i < kN; ++i) ASSERT_NEAR(x[i], 1.0f + 0.01f * i, 1e-5f);
}

// Steady modulation frame: one frame-rate product term, jumped to on activation.
struct CasVca1 {
  int version, mode;
  float m, L0;
  float gain;  // expected factor on the signal
};

TEST_F(Vca, Vca1LevelModulationBranches) {
  // The source value is 1, so the modulation equals the amount m. With 0.5 and 0.8 the three
  // formulas give 1.2, 1.3 and 0.4, far enough apart to tell which branch ran.
  const CasVca1 cas[] = {
      {1, 0, 0.5f, 0.8f, (0.5f + 1.0f) * 0.8f},  // version 1
      {0, 0, 0.5f, 0.8f, 0.5f + 0.8f},           // mode 0
      {2, 0, 0.5f, 0.8f, 0.5f + 0.8f},           // mode 0, additive evaluation
      {0, 1, 0.5f, 0.8f, 0.5f * 0.8f},           // mode != 0
  };
  for (const CasVca1& c : cas) {
    Source audio(1.0f, kRythmeTrame), mod(1.0f, kRythmeTrame);
    Module<CVca1> a;
    a.v.SetVersion(c.version, c.mode);
    a.v.SetVolume(c.L0, CVca1::kNiveauEntree);
    a.v.ConnectionEntree(CVca1::kAudio, &audio.rec, 1);
    a.v.AmountConnectionEntree(1, CVca1::kAudio, 0, 1.0f);
    a.v.ConnectionEntree(CVca1::kModulation, &mod.rec, 2);
    a.v.AmountConnectionEntree(2, CVca1::kModulation, 0, c.m);
    // Reactivation also jumps the modulation to its target, so the first frame is already steady
    // here, whereas the mixer test further down has to wait for its glide.
    a.v.Actif(0);
    a.v.Actif(1);
    EXPECT_NEAR(a.Trame()[0], c.gain, 1e-6f) << "version " << c.version << " mode " << c.mode;
  }
}

TEST_F(Vca, Vca1GeneralLevelAndGeneralList) {
  Source audio(1.0f, kRythmeTrame), env(0.6f, kRythmeTrame);
  Module<CVca1> a;
  a.v.SetVersion(2, 0);
  // With an empty general list the general level alone is the factor, so 0 mutes CVca1. Once the
  // list is filled its value is added to the level, and 0.6 + 0 lets the signal through again.
  a.v.SetVolume(0.0f, CVca1::kNiveauGeneral);
  a.v.ConnectionEntree(CVca1::kAudio, &audio.rec, 1);
  a.v.AmountConnectionEntree(1, CVca1::kAudio, 0, 1.0f);
  a.v.Actif(0);
  a.v.Actif(1);
  EXPECT_EQ(a.Trame()[0], 0.0f);  // general level 0, nothing on the general list
  a.v.ConnectionEntree(CVca1::kGeneral, &env.rec, 2);
  a.v.AmountConnectionEntree(2, CVca1::kGeneral, 0, 1.0f);
  a.v.Actif(0);
  a.v.Actif(1);
  EXPECT_FLOAT_EQ(a.Trame()[0], 0.6f);  // m1 + 0
}

TEST_F(Vca, Vca1OutputLevelRampsPerSampleUntrimmed) {
  Source audio(1.0f);
  Module<CVca1> a;
  a.v.ConnectionEntree(CVca1::kAudio, &audio.rec, 1);
  a.v.AmountConnectionEntree(1, CVca1::kAudio, 0, 1.0f);
  // This setting scales the input level and the general level by 0.9 each, so the signal settles
  // at 0.81 before the output level is applied.
  a.v.SetReglage(1);
  a.v.Actif(0);
  a.v.Actif(1);
  EXPECT_NEAR(a.Trame()[0], 0.9f * 0.9f, 1e-6f);  // input and general levels trimmed
  // There is no reactivation after this call, so the output level glides from 1 towards 0.5
  // instead of jumping.
  a.v.SetVolume(0.5f, CVca1::kNiveauSortie);
  const float* x = a.Trame();
  // This is the per-sample step of a 10 ms constant, about 0.00227, unlike the per-frame
  // CoefTrame. The first sample is therefore 0.81 * 0.99887, about 0.809.
  const float c10 = static_cast<float>(1.0 - std::exp(-1.0 / (10.0 * kFs / 1000.0)));
  EXPECT_NEAR(x[0], 0.81f * (1.0f - 0.5f * c10), 1e-6f);
  EXPECT_LT(x[kN - 1], x[0]);
  // 400 frames are 17600 samples, about 40 time constants, which leaves nothing measurable of the
  // glide.
  for (int f = 0; f < 400; ++f) a.Trame();
  EXPECT_NEAR(a.Trame()[7], 0.81f * 0.5f, 1e-6f);  // output level not trimmed
}

TEST_F(Vca, DeactivationZeroesAtOnceAndReactivationJumps) {
  Source audio(1.0f);
  Module<CVca3> m;
  m.v.ConnectionEntree(4, &audio.rec, 1);
  m.v.AmountConnectionEntree(1, 4, 0, 1.0f);
  m.v.SetVolume(0.25f, 0);
  m.Trame();
  m.v.Actif(0);
  // The buffer is read directly, without Trame, because Actif(0) has to clear it by itself before
  // another Traitement runs.
  for (int i = 0; i < kN; ++i) ASSERT_EQ(m.out->buffer[i], 0.0f);
  m.v.Actif(1);
  EXPECT_FLOAT_EQ(m.Trame()[0], 0.25f);  // amount and level at their targets at once
  EXPECT_FLOAT_EQ(m.v.NiveauCourant(0), 0.25f);
}

TEST_F(Vca, MixerLevelTypesAndGeneralList) {
  Source a(1.0f), b(0.5f), g(0.5f);
  Module<CVca3> m;
  m.v.ConnectionEntree(4, &a.rec, 1);
  m.v.ConnectionEntree(6, &b.rec, 2);
  m.v.AmountConnectionEntree(1, 4, 0, 1.0f);
  m.v.AmountConnectionEntree(2, 6, 0, 1.0f);
  m.v.SetVolume(0.0f, 3);  // not a level of CVca3
  m.v.SetVolume(0.0f, 7);  // ignored while the general list is empty
  // Input 6 is the third channel, so level 2 applies to it: 1 * 1 + 0.5 * 0.5 = 1.25. The two zero
  // levels set above must leave that sum alone.
  m.v.SetVolume(0.5f, 2);
  m.v.Actif(0);
  m.v.Actif(1);
  EXPECT_FLOAT_EQ(m.Trame()[3], 1.25f);
  m.v.SetVolume(1.0f, 7);
  m.v.SetVersion(2, 0);
  m.v.ConnectionEntree(CVca3::kGeneral, &g.rec, 3);
  m.v.AmountConnectionEntree(3, CVca3::kGeneral, 0, 1.0f);
  m.v.SetVolume(0.0f, 6);
  m.v.Actif(0);
  m.v.Actif(1);
  // A per-sample additive term: the general factor is Lgen + m = 0 + 0.5.
  EXPECT_FLOAT_EQ(m.Trame()[0], 1.25f * 0.5f);
}

struct CasMix {
  int version, mode;
  float a;  // amount of the frame-rate modulation source (value 1, bipolar)
  float L;
  float gain;  // expected steady factor on input 0
};

TEST_F(Vca, MixerVersionAndModeBranches) {
  // CVca3 does not share the formulas of CVca1: in version 2, mode 0, it uses (m + 1) L where
  // CVca1 uses m + L. The -3 row gives m + 1 = -2, which would invert the signal if it were not
  // held at 0.
  const CasMix cas[] = {
      {0, 0, 0.5f, 0.8f, 0.5f + 0.8f},           // product term, (m + L)
      {1, 0, 0.5f, 0.8f, (0.5f + 1.0f) * 0.8f},  // product term, (m + 1) L
      {2, 0, 0.5f, 0.8f, (0.5f + 1.0f) * 0.8f},  // additive term, max(0, m + 1) L
      {2, 0, -3.0f, 0.8f, 0.0f},                 // clipped at 0
      {0, 1, 0.25f, 0.8f, 1.0f * 0.8f},          // MURMEL: depth of a full source is 1
  };
  for (const CasMix& c : cas) {
    Source audio(1.0f), mod(1.0f, kRythmeTrame);
    Module<CVca3> m;
    m.v.SetVersion(c.version, c.mode);
    m.v.SetVolume(c.L, 0);
    m.v.ConnectionEntree(4, &audio.rec, 1);
    m.v.AmountConnectionEntree(1, 4, 0, 1.0f);
    m.v.ConnectionEntree(0, &mod.rec, 2);
    m.v.AmountConnectionEntree(2, 0, 0, c.a);
    m.v.Actif(0);
    m.v.Actif(1);
    // Sixty frames are 2640 samples, about 30 time constants of the glide.
    for (int f = 0; f < 60; ++f) m.Trame();  // let the 2 ms glide settle
    EXPECT_NEAR(m.Trame()[kN - 1], c.gain, 1e-4f) << "version " << c.version << " mode " << c.mode;
  }
}

TEST_F(Vca, Vca4AndVca6SumAllTheirInputs) {
  Source s(0.1f);
  Module<CVca4> q;
  Module<CVca6> h;
  for (int k = 0; k < 4; ++k) {
    q.v.ConnectionEntree(5 + k, &s.rec, k);
    q.v.AmountConnectionEntree(k, 5 + k, 0, 1.0f);
  }
  for (int k = 0; k < 6; ++k) {
    h.v.ConnectionEntree(7 + k, &s.rec, k);
    h.v.AmountConnectionEntree(k, 7 + k, 0, 1.0f);
  }
  // Halving the last channel checks the highest input and level numbers together: 3 * 0.1 + 0.05 =
  // 0.35 for four channels and 5 * 0.1 + 0.05 = 0.55 for six.
  q.v.SetVolume(0.5f, 3);
  h.v.SetVolume(0.5f, 5);
  q.v.Actif(0);
  q.v.Actif(1);
  h.v.Actif(0);
  h.v.Actif(1);
  EXPECT_NEAR(q.Trame()[0], 0.35f, 1e-6f);
  EXPECT_NEAR(h.Trame()[0], 0.55f, 1e-6f);
}

TEST_F(Vca, Vca2PerFrameInputsAndClampedVersion) {
  Source lent(0.5f, kRythmeTrame), mod(1.0f, kRythmeTrame), rapide(0.25f);
  Module<CVca2> d;
  d.v.ConnectionEntree(3, &lent.rec, 1);
  d.v.AmountConnectionEntree(1, 3, 0, 1.0f);
  d.v.Actif(0);
  d.v.Actif(1);
  EXPECT_FLOAT_EQ(d.Trame()[0], 0.5f);
  EXPECT_EQ(d.out->rythme, kRythmeTrame);
  // Version 2 = version 0 with its factor (m + L) clamped to 1.
  d.v.SetVersion(2, 0);
  // Version 2 is not stored as such: it reads back as version 0 with the separate Borne flag set.
  EXPECT_EQ(d.v.Version(), 0);
  EXPECT_EQ(d.v.Borne(), 1);
  d.v.ConnectionEntree(0, &mod.rec, 2);
  // The factor heads for 0.9 + 1 = 1.9 and is held at 1, so the output stays at 0.5 rather than
  // rising to 0.95.
  d.v.AmountConnectionEntree(2, 0, 0, 0.9f);
  for (int f = 0; f < 60; ++f) d.Trame();
  EXPECT_FLOAT_EQ(d.Trame()[0], 0.5f);
  // A single per-sample input switches the whole output to the sample rate, and the per-frame 0.5
  // is added to each sample: 0.5 + 0.25 = 0.75.
  d.v.ConnectionEntree(4, &rapide.rec, 3);
  d.v.AmountConnectionEntree(3, 4, 0, 1.0f);
  d.v.Actif(0);
  d.v.Actif(1);
  EXPECT_FLOAT_EQ(d.Trame()[9], 0.75f);
  EXPECT_EQ(d.out->rythme, kRythmeEchantillon);
}

TEST_F(Vca, IdleModuleClearsOnceWhenItsReaderLetsGo) {
  Source audio(1.0f);
  Module<CVca1> a;
  a.v.ConnectionEntree(CVca1::kAudio, &audio.rec, 1);
  a.v.AmountConnectionEntree(1, CVca1::kAudio, 0, 1.0f);
  a.v.Actif(0);
  a.v.Actif(1);
  // This frame fills the buffer with nonzero samples, so the zeros checked at the end can only
  // come from the clearing.
  a.Trame();
  // Giving back the one reader that Module took switches the module off. The buffer is then
  // cleared by the next Traitement, and the record must stay readable through out after the
  // release.
  a.v.LibereStructureEchangeSortie();
  EXPECT_EQ(a.v.OnOff(), 0);
  a.v.Traitement();
  for (int i = 0; i < kN; ++i) ASSERT_EQ(a.out->buffer[i], 0.0f);
}

}  // namespace
}  // namespace tolv
