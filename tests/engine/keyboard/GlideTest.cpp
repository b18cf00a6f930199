// Per-frame pass of a keyboard: tracking values, glide, controller smoothing,
// pressure and the one-frame triggers.

#include <cmath>

#include "tests/engine/keyboard/BancClavier.h"

namespace tolv::test {
namespace {

using Glide = BancClavier;

// Pitch in keys read back from the OSC1 tracking value (default centre 60, scale 0.25).
float Hauteur(BancClavier& b, int v) { return 60.0f + b.Lit(kSortiePitchOsc1, v) * 48.0f; }

TEST_F(Glide, TrackingValuesOfAKey) {
  Prepare(2, kPolyCirculaire);
  struct Cas {
    int cle;
    float suivi;
  };
  // The value is the distance from key 60 divided by 48: key 72 gives 12 / 48 = 0.25 and key 0
  // gives -1.25.
  for (const Cas c : {Cas{72, 0.25f}, Cas{60, 0.0f}, Cas{36, -0.5f}, Cas{0, -1.25f}}) {
    SCOPED_TRACE(testing::Message() << "key " << c.cle);
    Appuie(c.cle);
    g.LissageControles(0, 0);
    for (int type = kSortiePitchOsc1; type <= kSortiePitch4; ++type) EXPECT_FLOAT_EQ(Lit(type, 0), c.suivi);
    EXPECT_FLOAT_EQ(g.GetStructureEchangeSortie(CClavier::kSortiePitchClavier, 0, 0)->buffer[0], c.suivi);
    Relache(c.cle);
    g.ReInitTrigg();
    // Puts the circular search back at its start. Without it the second key would go to voice 1,
    // while the checks read voice 0.
    g.ReInitCircular();
  }
}

TEST_F(Glide, PortamentoStepAndCurve) {
  Prepare(1, kPolyCirculaire);
  g.SetPortamentoOnOff(1, -1, -1);
  g.SetPortamentoTime(100.0f, -1, -1);
  // The glide time is converted to frames, 100 ms being about 100.2, and the step is 127 over ten
  // times that count.
  const float r = 127.0f / (10.0f * 100.0f * 44.1f / 44.0f);
  EXPECT_NEAR(K().PasGlide(0), 0.1267f, 1e-4f);
  EXPECT_FLOAT_EQ(K().PasGlide(0), r);

  Appuie(72);  // from 60, where every voice starts
  float reste = 12.0f;
  for (int trame = 0; trame < 20; ++trame) {
    Trame();
    // The same fraction is taken from what is left, so the glide slows as it nears the key: of 12
    // keys about 9.3 remain after 20 frames.
    reste *= 1.0f - r / 10.0f;  // 1.267 % of the remaining distance per frame
    EXPECT_NEAR(72.0f - K().PositionGlide(0), reste, 1e-3f) << "frame " << trame;
  }
  EXPECT_NEAR(Hauteur(*this, 0), K().PositionGlide(0), 1e-3f);
}

TEST_F(Glide, GlideTimeZeroJumps) {
  Prepare(1, kPolyCirculaire);
  g.SetPortamentoOnOff(1, -1, -1);
  // A time of zero would put a zero in the divisor of the step, so the position has to reach the
  // key in one frame, on either curve.
  g.SetPortamentoTime(0.0f, -1, -1);
  for (int courbe : {0, 1}) {
    g.SetNewPortamentoLogarithm(0, 0, courbe);
    for (int cle : {84, 36}) {
      Appuie(cle);
      Trame();
      EXPECT_FLOAT_EQ(K().PositionGlide(0), static_cast<float>(cle)) << "curve " << courbe;
      Relache(cle);
    }
  }
}

TEST_F(Glide, ShortestGlideNeverOvershoots) {
  struct Cas {
    float sampleRate;
    int version, courbe;
  };
  // At 1 ms the step is so large that a tenth of it exceeds 1: about 2.53 at 22.05 kHz, 1.27 at
  // 44.1 kHz and 1.16 at 48 kHz. Taking that fraction of the remaining distance would carry the
  // pitch past the key, so the move has to be limited.
  const Cas cas[] = {
      {22050.0f, 2, 0}, {22050.0f, 2, 1}, {22050.0f, 1, 0}, {44100.0f, 2, 1}, {48000.0f, 2, 0}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.sampleRate << " Hz, version " << c.version << ", curve "
                                    << c.courbe);
    Demarre(c.sampleRate);
    Prepare(1, kPolyCirculaire);
    // Comes after Demarre, which sets version 2 again.
    g.SetVersion(c.version);
    g.SetPortamentoOnOff(1, -1, -1);
    g.SetPortamentoTime(1.0f, -1, -1);
    g.SetNewPortamentoLogarithm(0, 0, c.courbe);
    for (int cle : {96, 30, 61}) {
      Appuie(cle);
      float avant = K().PositionGlide(0);
      for (int trame = 0; trame < 40; ++trame) {
        Trame();
        const float p = K().PositionGlide(0);
        ASSERT_TRUE(std::isfinite(p));
        // moves toward the key, never past it
        ASSERT_LE(std::fabs(p - cle), std::fabs(avant - cle) + 1e-4f) << "frame " << trame;
        // The distance check alone is not enough: going from 30 to 61, a landing on 65 would be
        // nearer than before and yet past the key.
        ASSERT_TRUE((avant <= cle && p <= cle + 1e-4f) || (avant >= cle && p >= cle - 1e-4f))
            << "frame " << trame;
        avant = p;
      }
      EXPECT_NEAR(avant, cle, 1e-3f);
      Relache(cle);
    }
  }
}

TEST_F(Glide, GlideTimeModulationScalesTheStep) {
  float signal[44] = {};
  stEchangeAudio source;
  // The source refers to the array, so a value stored in signal[0] after the connection is what
  // the glide reads.
  RemplitEchange(source, signal, kRythmeTrame, kBipolaire);

  struct Cas {
    float m, facteur;
  };
  // The factor is 1 / (1 + m): m = 1 doubles the time and halves the step, and -0.9 gives 10. At
  // -5 the formula would turn negative, and the factor stays at 10.
  for (const Cas c : {Cas{0.0f, 1.0f}, Cas{1.0f, 0.5f}, Cas{-0.9f, 10.0f}, Cas{-5.0f, 10.0f}}) {
    SCOPED_TRACE(testing::Message() << "modulation " << c.m);
    Demarre(44100.0f);
    Prepare(1, kPolyCirculaire);
    g.SetPortamentoOnOff(1, -1, -1);
    g.SetPortamentoTime(100.0f, -1, -1);
    // Demarre sets the manager up again for each case, so the link is made anew. The same number
    // names it in both calls.
    K().ConnectionEntree(CClavier::kEntreeTempsGlide, &source, 7356, 0);
    K().AmountConnectionEntree(7356, CClavier::kEntreeTempsGlide, 2, 1.0f, 0);
    signal[0] = c.m;
    Appuie(72);
    Trame();
    const float r = K().PasGlide(0) * c.facteur;
    // This is the first frame of a glide of 12 keys: about 0.152 keys without modulation, and ten
    // times that with factor 10.
    EXPECT_NEAR(K().PositionGlide(0) - 60.0f, 12.0f * r / 10.0f, 1e-4f);
  }
}

TEST_F(Glide, TriggersLastExactlyOneFrame) {
  Prepare(4, kPolyCirculaire, 2);
  stEchangeAudio* trigClavier = g.GetStructureEchangeSortie(CClavier::kSortieTriggerClavier, 0, 0);
  Appuie(60);
  Appuie(64);
  // The pass runs without ReInitTrigg, unlike Trame, so the triggers can still be read after it.
  // Unison 2 gives voices 0 and 1 to key 60, and 2 and 3 to key 64.
  g.LissageControles(0, 0);
  for (int v = 0; v < 4; ++v) {
    EXPECT_EQ(Trigger(v), 1.0f) << v;
    EXPECT_EQ(g.IsSemNewNote(v), v < 2 ? 60 : 64) << v;
  }
  EXPECT_EQ(trigClavier->buffer[0], 1.0f);
  g.ReInitTrigg();
  for (int trame = 0; trame < 3; ++trame) {
    for (int v = 0; v < 4; ++v) {
      EXPECT_EQ(Trigger(v), 0.0f) << v;
      EXPECT_EQ(g.IsSemNewNote(v), kAucuneCle) << v;
      EXPECT_EQ(Gate(v), 1.0f) << v;
    }
    EXPECT_EQ(trigClavier->buffer[0], 0.0f);
    Trame();
  }
}

TEST_F(Glide, WheelOutputs) {
  stEchangeAudio* bipolaire = g.GetStructureEchangeSortie(CClavier::kSortieMoletteBipolaire, 0, 0);
  g.LissageControles(0, 0);
  // The wheel range 0 to 1 is spread over -1 to 1, so a wheel at rest reads -1. Index 43 is the
  // last sample of a frame.
  EXPECT_EQ(bipolaire->buffer[43], -1.0f);
  g.SetMolette(1.0f, kOmni);
  for (int i = 0; i < 400; ++i) g.LissageControles(0, 0);
  EXPECT_NEAR(bipolaire->buffer[43], 1.0f, 1e-3f);
  EXPECT_FLOAT_EQ(K().GetMoletteCourante(), 1.0f);
}

TEST_F(Glide, PitchBendFollowsFastThenSlowlyThenSnaps) {
  stEchangeAudio* bend = g.GetStructureEchangeSortie(CClavier::kSortiePitchBend, 0, 0);
  // Per-sample coefficients for time constants of 10 and 50 ms at 44.1 samples per millisecond.
  const float c10 = 1.0f - std::exp(-1.0f / (10.0f * 44.1f));
  const float c50 = 1.0f - std::exp(-1.0f / (50.0f * 44.1f));
  g.SetPitchBend(1.0f, kOmni);
  float attendu = 0.0f;
  for (int trame = 0; trame < 200; ++trame) {
    // The model has to take the distance before the inner loop. Choosing the coefficient per
    // sample would switch to the slow one in the middle of a frame and drift from the output. From
    // a distance of 1 the fast one lasts seven frames, each leaving about 90.5 % of the distance.
    const float d = std::fabs(attendu - 1.0f);  // chosen once per frame
    if (d < 1e-4f) {
      attendu = 1.0f;
    } else {
      const float c = d > 0.5f ? c10 : c50;
      for (int n = 0; n < 44; ++n) attendu -= (attendu - 1.0f) * c;
    }
    g.LissageControles(0, 0);
    ASSERT_FLOAT_EQ(bend->buffer[43], attendu) << "frame " << trame;
  }
}

TEST_F(Glide, OutputWithoutReaderIsClearedOnceAndKeepsItsTarget) {
  stEchangeAudio* expr = g.GetStructureEchangeSortie(CClavier::kSortieExpression, 0, 0);
  g.SetFootExp(0.6f, kOmni);
  g.LissageControles(0, 0);
  EXPECT_GT(expr->buffer[0], 0.0f);
  g.LibereStructureEchangeSortie(CClavier::kSortieExpression, 0, 0);
  g.LissageControles(0, 0);
  EXPECT_EQ(expr->buffer[43], 0.0f);
  g.GetStructureEchangeSortie(CClavier::kSortieExpression, 0, 0);
  g.LissageControles(0, 0);
  // The first sample is already at 0.6: a new reader gets the target at once, not a ramp up from
  // the cleared buffer.
  EXPECT_FLOAT_EQ(expr->buffer[0], 0.6f);  // resumes from the target
}

TEST_F(Glide, PressureIsWrittenOnlyWhileRead) {
  Prepare(2, kPolyCirculaire);
  Appuie(60);
  // No key is named, yet the voice sounding 60 receives the pressure. The value is kept while
  // nobody reads it, since the later reader gets 0.8 without a second call.
  g.SetAfterTouch(0.8f, kAucuneCle, kOmni);
  g.LissageControles(0, 0);
  EXPECT_EQ(Lit(kSortiePression, 0), 0.0f);  // nobody reads it

  g.GetStructureEchangeSortie(kSortiePression, -1, 0);
  for (int i = 0; i < 300; ++i) g.LissageControles(0, 0);
  EXPECT_NEAR(g.Sorties().Buffer(kSortiePression, 0)[43], 0.8f, 1e-3f);

  g.LibereStructureEchangeSortie(kSortiePression, -1, 0);
  g.LissageControles(0, 0);
  EXPECT_EQ(g.Sorties().Buffer(kSortiePression, 0)[43], 0.0f);
  // Unlike the expression output above, the voice's pressure target goes back to zero with its
  // last reader.
  EXPECT_EQ(g.Sorties().pressionCible[0], 0.0f);
}

TEST_F(Glide, VelocityValue) {
  Prepare(2, kPolyCirculaire);
  Appuie(60, 127);
  Appuie(62, 0);  // a zero velocity leaves the value alone
  g.LissageControles(0, 0);
  // Velocity is scaled by its MIDI maximum, so 127 gives exactly 1.
  EXPECT_FLOAT_EQ(Lit(kSortieVelocite, 0), 1.0f);
  EXPECT_EQ(Lit(kSortieVelocite, 1), 0.0f);
  EXPECT_EQ(Lit(kSortieReservee, 0), 0.0f);
}

}  // namespace
}  // namespace tolv::test
