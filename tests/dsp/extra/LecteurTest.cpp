/*
 * Loads small samples into the player and compares what it renders with values worked out from the
 * sample itself: pitch, step, channels, start position and end. Banc initialises the module, takes
 * the left and right output records and switches it on; those two pointers are then read again
 * after each Traitement, so they must stay valid for the whole test. Tests load with
 * SetTableSample, set frequency or position, then render through Rendu, or through PlaySample into
 * buffers of their own. The random test relies on the sanitizer for reads and on a range check for
 * the output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/extra/Lecteur.h"
#include "host/signal/SignalKit.h"
#include "tests/dsp/extra/BancExtra.h"

namespace tolv {
namespace {

constexpr float kFs = 44100.0f;
constexpr int kN = CLecteur::kTrame;

struct Banc {
  CLecteur l;
  const stEchangeAudio* gauche = nullptr;
  const stEchangeAudio* droite = nullptr;
  Banc() {
    l.Init(kFs, 0);
    gauche = l.GetStructureEchangeSortie(CLecteur::kSortieGauche);
    droite = l.GetStructureEchangeSortie(CLecteur::kSortieDroite);
    l.Actif(1);
  }
  // Returns the left channel and appends the right one to `d` when it is given; `d` is not cleared
  // first, so a caller that reuses it must empty it.
  std::vector<float> Rendu(int trames, std::vector<float>* d = nullptr) {
    std::vector<float> y;
    for (int t = 0; t < trames; ++t) {
      l.Traitement();
      y.insert(y.end(), gauche->buffer, gauche->buffer + kN);
      if (d) d->insert(d->end(), droite->buffer, droite->buffer + kN);
    }
    return y;
  }
};

// A 1 kHz sample played at its root frequency plays at 1 kHz; twice the root
// frequency, or +12 semitones on the pitch input, an octave up.
TEST(Lecteur, PitchFollowsTheRootFrequency) {
  const std::vector<float> sample = test::Sinus(1000.0, kFs, 44100, 0.8);
  struct Cas {
    float frequence, demiTons;
    double attendu;
  };
  // The expected pitch is 1000 Hz times frequency / 261, times 2 for each 12 semitones: 522 / 261
  // gives 2000 Hz and 130.5 / 261 gives 500 Hz.
  for (const Cas c : {Cas{261.0f, 0.0f, 1000.0}, Cas{522.0f, 0.0f, 2000.0}, Cas{261.0f, 12.0f, 2000.0},
                      Cas{130.5f, 0.0f, 500.0}}) {
    Banc b;
    test::Source pitch(kN, kRythmeTrame, c.demiTons);
    // The amount call names the link by the identifier given here, so the two numbers must agree.
    b.l.ConnectionEntree(CLecteur::kEntreePitch, &pitch.rec, 1);
    b.l.AmountConnectionEntree(1, CLecteur::kEntreePitch, 0, 1.0f);
    b.l.SetTableSample(sample.data(), static_cast<int>(sample.size()), 0, kFs, 261.0f, 0, 7);
    b.l.SetFrequence(c.frequence);
    const std::vector<float> y = b.Rendu(500);
    const std::vector<float> fin(y.begin() + 4410, y.end());  // past the pitch glide
    EXPECT_NEAR(kit::FrequenceParPassagesParZero(fin, kFs), c.attendu, c.attendu * 1e-4)
        << c.frequence << " Hz, " << c.demiTons << " semitones";
    EXPECT_NEAR(kit::Crete(fin), 0.8, 0.01);
  }
}

TEST(Lecteur, StepIsTheFrequencyOverTheRoot) {
  const std::vector<float> sample(1000, 0.5f);
  struct Cas {
    float racine, frequence;
    double pas;
  };
  // The last three cases are limits: 1e6 / 100 would be 10000 but the step is held to 160, a
  // frequency of 0 still advances by 0.001, and a root of 0 falls back to a step of 1 instead of
  // dividing by zero.
  for (const Cas c : {Cas{261.0f, 261.0f, 1.0}, Cas{261.0f, 522.0f, 2.0}, Cas{100.0f, 1e6f, 160.0},
                      Cas{100.0f, 0.0f, 0.001}, Cas{0.0f, 440.0f, 1.0}}) {
    Banc b;
    b.l.SetTableSample(sample.data(), 1000, 0, kFs, c.racine, 0, 0);
    b.l.SetFrequence(c.frequence);
    b.Rendu(1);
    EXPECT_NEAR(b.l.Pas(), c.pas, c.pas * 1e-6) << c.racine << " " << c.frequence;
  }
}

TEST(Lecteur, SlotsRotateAndAStereoLoadSplitsItsChannels) {
  Banc b;
  const std::vector<float> a(200, 0.1f), c(300, 0.2f);
  b.l.SetTableSample(a.data(), 200, 1, 48000.0f, 261.0f, 0, 11);
  EXPECT_EQ(b.l.Emplacement(), 0);
  // The length passed counts values, not frames: 200 interleaved stereo values make 100 frames.
  EXPECT_EQ(b.l.Trames(0), 100);
  EXPECT_EQ(b.l.GetTableStatut(), 11);
  EXPECT_EQ(b.l.GetTableFrequence(), 48000.0f);
  b.l.SetTableSample(a.data(), 200, 1, 44100.0f, 261.0f, 0, 12);  // same size: refilled in place
  EXPECT_EQ(b.l.Emplacement(), 0);
  b.l.SetTableSample(c.data(), 300, 0, 44100.0f, 261.0f, 0, 13);
  EXPECT_EQ(b.l.Emplacement(), 1);
  // Slot 0 took its 200 values as stereo; this mono load of the same length still moves on to the
  // next slot.
  b.l.SetTableSample(a.data(), 200, 0, 44100.0f, 261.0f, 0, 14);
  EXPECT_EQ(b.l.Emplacement(), 2);
  // The next new size comes back to slot 0, so the rotation runs over three slots and this load
  // replaces the oldest one.
  b.l.SetTableSample(c.data(), 250, 0, 44100.0f, 261.0f, 0, 15);
  EXPECT_EQ(b.l.Emplacement(), 0);
  EXPECT_EQ(b.l.GetIndent(), 15);
  // No data: no sample, the slot reads as empty but keeps its buffers.
  b.l.SetTableSample(c.data(), 0, 0, 44100.0f, 261.0f, 0, 16);
  EXPECT_EQ(b.l.GetTableStatut(), -1);
  EXPECT_EQ(b.l.GetTableFrequence(), -1.0f);
  // The frame count of the last load is still there, so the status of -1, not Trames, tells that
  // nothing can be played.
  EXPECT_EQ(b.l.Trames(0), 250);
  for (float v : b.Rendu(3)) EXPECT_EQ(v, 0.0f);
}

// Stereo data are interleaved; a mono sample leaves the right output silent,
// except when rendered straight into the caller's buffers.
TEST(Lecteur, ChannelsOfStereoAndMonoSamples) {
  Banc stereo;
  std::vector<float> lr(2000);
  // Each channel is constant, so the expected value does not depend on which frame is being read
  // or on interpolation.
  for (size_t i = 0; i < lr.size(); ++i) lr[i] = i % 2 ? -0.25f : 0.5f;
  stereo.l.SetTableSample(lr.data(), 2000, 1, kFs, 261.0f, 0, 0);
  std::vector<float> d;
  std::vector<float> g = stereo.Rendu(5, &d);
  EXPECT_FLOAT_EQ(g.back(), 0.5f);
  EXPECT_FLOAT_EQ(d.back(), -0.25f);

  Banc mono;
  const std::vector<float> m(1000, 0.5f);
  mono.l.SetTableSample(m.data(), 1000, 0, kFs, 261.0f, 0, 0);
  // Rendu appends, so the stereo values left in `d` would fail the zero check below.
  d.clear();
  mono.Rendu(5, &d);
  for (float v : d) EXPECT_EQ(v, 0.0f);
  std::vector<float> pg(100), pd(100);
  mono.l.PlaySample(pg.data(), pd.data(), 100);
  EXPECT_FLOAT_EQ(pd[99], 0.5f);
  EXPECT_EQ(pd, pg);
}

// A one-shot sample from the middle in reverse starts at last - trunc(last / 2)
// and stops at position 0; a trigger held high restarts it every frame.
TEST(Lecteur, OneShotReverseAndRetrigger) {
  std::vector<float> rampe(1001);
  // The value is the frame number / 1000, so an output sample shows directly which frame was read.
  for (size_t i = 0; i < rampe.size(); ++i) rampe[i] = static_cast<float>(i) * 1e-3f;
  Banc b;
  b.l.SetTableSample(rampe.data(), 1001, 0, kFs, 261.0f, 1, 0);
  b.l.SetFrequence(261.0f);
  b.l.SetPosRevers(0.5f, 1);
  b.l.TrigPlaySample();
  const std::vector<float> y = b.Rendu(20);
  EXPECT_FLOAT_EQ(y[0], 0.5f);  // frame 500 of 1000
  // Going back one frame per sample from frame 500, sample 499 reads frame 1. Sample 500 would
  // read frame 0, whose value is 0, so silence can be expected from there on.
  EXPECT_FLOAT_EQ(y[499], 0.001f);
  for (size_t i = 500; i < y.size(); ++i) ASSERT_EQ(y[i], 0.0f) << i;
  EXPECT_EQ(b.l.Lecture(), 0);

  test::Source trigg(kN, kRythmeTrame, 1.0f);
  b.l.ConnectionEntree(CLecteur::kEntreeTrigg, &trigg.rec, 2);
  b.l.SetPosRevers(0.0f, 0);
  // Starting forward from frame 0 in each block, the last of its 44 samples reads frame 43, hence
  // 0.043 below.
  const std::vector<float> z = b.Rendu(5);
  for (int t = 0; t < 5; ++t) EXPECT_EQ(z[static_cast<size_t>(t * kN)], 0.0f) << t;  // back at frame 0
  EXPECT_FLOAT_EQ(z[kN - 1], 0.043f);
}

// Random samples (1 to 300 frames), modes, directions, start fractions and
// pitches, a million samples each way: every read stays inside the sample (the
// sanitizer build checks) and the output stays within the sample's range.
TEST(Lecteur, LoopAndReverseStayInsideTheSample) {
  // The seed is fixed, so each run draws the same sequence and the `essai` printed by a failure
  // can be reached again. Adding or moving a call to `tire` changes all the draws after it.
  uint32_t alea = 2024;
  auto tire = [&] {
    alea = alea * 1664525u + 1013904223u;
    // Keeping the top 24 bits makes the value exact in a float and strictly below 1, so `trames`
    // below stays within 1 to 300.
    return static_cast<float>(alea >> 8) / 16777216.0f;
  };
  Banc b;
  test::Source pitch(kN, kRythmeEchantillon), trigg(kN, kRythmeTrame);
  b.l.ConnectionEntree(CLecteur::kEntreePitch, &pitch.rec, 1);
  b.l.AmountConnectionEntree(1, CLecteur::kEntreePitch, 0, 1.0f);
  b.l.ConnectionEntree(CLecteur::kEntreeTrigg, &trigg.rec, 2);
  std::vector<float> sample;
  long rendus = 0;
  for (int essai = 0; essai < 800; ++essai) {
    const int stereo = tire() < 0.3f;
    const int trames = 1 + static_cast<int>(tire() * 300);
    sample.resize(static_cast<size_t>(trames * (stereo + 1)));
    for (float& v : sample) v = 2.0f * tire() - 1.0f;
    b.l.SetTableSample(sample.data(), static_cast<int>(sample.size()), stereo, kFs, 10.0f + 500.0f * tire(),
                       tire() < 0.3f, essai);
    // The start fraction runs from -0.1 to just under 1.1, past both ends of the sample on
    // purpose.
    b.l.SetPosRevers(tire() * 1.2f - 0.1f, tire() < 0.5f);
    // The exponent runs from -1 to 4, which gives 0.1 Hz to 10 kHz against roots of 10 to 510 Hz,
    // so very small and very large steps both occur.
    b.l.SetFrequence(std::pow(10.0f, 5.0f * tire() - 1.0f));
    for (int t = 0; t < 30; ++t) {
      for (float& v : pitch.buffer) v = 48.0f * tire() - 24.0f;
      trigg.Fixe(tire() < 0.2f ? 1.0f : 0.0f);
      b.l.Traitement();
      for (int i = 0; i < kN; ++i) {
        ASSERT_LE(std::fabs(b.gauche->buffer[i]), 1.0f) << essai;
        ASSERT_LE(std::fabs(b.droite->buffer[i]), 1.0f) << essai;
      }
      rendus += kN;
    }
    std::vector<float> g(300), d(300);
    // The right buffer is optional; about half the calls pass null.
    b.l.PlaySample(g.data(), tire() < 0.5f ? d.data() : nullptr, 300);
    rendus += 300;
  }
  // 800 rounds of 30 x 44 + 300 samples make 1296000, so cutting the loops much shorter fails
  // here.
  EXPECT_GT(rendus, 1000000);
  // PlaySample leaves the output records on the module's own buffers.
  EXPECT_EQ(b.gauche, b.l.GetStructureEchangeSortie(CLecteur::kSortieGauche));
  b.l.LibereStructureEchangeSortie(CLecteur::kSortieGauche);
  for (int i = 0; i < kN; ++i) ASSERT_TRUE(std::isfinite(b.gauche->buffer[i]));
}

TEST(Lecteur, SyncOutputIsAnEventStreamWithoutEvents) {
  Banc b;
  const stEchangeAudio* s = b.l.GetStructureEchangeSortie(CLecteur::kSortieSynchro);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->type, kTypeEvenements);
  // No frame has been processed yet: the stream must already be filled with the no-event mark when
  // it is handed out.
  for (int i = 0; i < kN; ++i) EXPECT_EQ(s->evenements[i], kPasEvenement);
  b.l.LibereStructureEchangeSortie(CLecteur::kSortieSynchro);
  EXPECT_EQ(b.l.GetStructureEchangeSortie(7), nullptr);
}

}  // namespace
}  // namespace tolv
