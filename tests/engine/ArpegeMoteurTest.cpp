// Arpeggios played through the whole engine, measured from the rendered audio:
// note onsets from the frame levels, pitches from zero crossings or, for
// chords, from the magnitudes at the expected fundamentals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "dsp/foundation/EtatProcessus.h"
#include "engine/AlgoSyntheVorn.h"
#include "host/signal/SignalKit.h"
#include "tools/ProgrammationDemo.h"

namespace tolv {
namespace {

constexpr float kRate = 44100.0f;
// Samples per rendered frame, about 1 ms at kRate; onsets are counted in these frames.
constexpr int kTrame = 44;

// Equal temperament from key 60, each key a factor of 2^(1/12): key 64 gives about 329.6 Hz.
double Frequence(int cle) { return 261.62 * std::pow(2.0, (cle - 60) / 12.0); }

class ArpegeMoteurTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ReinitialiseEtatsProcessus();
    moteur = std::make_unique<CAlgoSyntheVorn>();
    moteur->Init(kRate);
    stProgrammeDemo p;
    p.release = 10.0f;  // short tails: every onset stands clear of the last note
    p.gain = 0.5f;
    ProgrammationDemo(*moteur, p);
    LaisseReposer(*moteur);
  }
  // Fin runs while the engine still exists; the unique_ptr destroys it only afterwards.
  void TearDown() override { moteur->Fin(); }

  // Call this before Appuie, so that the keys arrive at an arpeggiator that is already running.
  // The audio rendered here is dropped, but it still moves the engine's time on.
  void Arpege(int direction, int octaves, int poly, float rate, float swing) {
    moteur->SetArpeggiator(0, 1, poly, direction, octaves, 0, kArpLibre);
    moteur->SetArpeggiatorRate(0, rate, 0.0, 120.0f, 0, swing, 0.5f);
    Rend(0.05);  // the arpeggiator starts running at the next frame
  }
  void Appuie(std::initializer_list<int> cles) {
    for (int cle : cles) moteur->TraitementNoteMidi(cle, 1, 100, 0);
  }
  std::vector<float> Rend(double secondes) {
    // The length is rounded down to whole frames, so that full-frame calls fill the buffer
    // exactly: 0.05 s is 2205 samples, cut to 50 frames or 2200 samples.
    std::vector<float> l(static_cast<size_t>(secondes * kRate) / kTrame * kTrame), r(l.size());
    for (size_t pos = 0; pos < l.size();)
      pos += static_cast<size_t>(
          moteur->Replace(nullptr, nullptr, l.data() + pos, r.data() + pos, kTrame, 0, 2));
    return l;
  }
  static std::vector<int> Attaques(const std::vector<float>& x) {
    std::vector<int> a;
    for (size_t k : kit::Attaques(x, kTrame)) a.push_back(static_cast<int>(k));
    return a;
  }
  // Cuts out the samples from de to a seconds after the onset at frame trame. The end is limited
  // to the recording, but the start has to lie inside it.
  static std::vector<float> Tranche(const std::vector<float>& x, int trame, double de, double a) {
    const size_t debut = static_cast<size_t>(trame) * kTrame + static_cast<size_t>(de * kRate);
    const size_t fin =
        std::min(x.size(), static_cast<size_t>(trame) * kTrame + static_cast<size_t>(a * kRate));
    return std::vector<float>(x.begin() + static_cast<long>(debut), x.begin() + static_cast<long>(fin));
  }
  // Counting zero crossings suits one note at a time, so the chord tests compare magnitudes
  // instead.
  static int Cle(const std::vector<float>& x) {
    return kit::CleDeFrequence(kit::FrequenceParPassagesParZero(x, kRate));
  }

  std::unique_ptr<CAlgoSyntheVorn> moteur;
};

TEST_F(ArpegeMoteurTest, UpOverTwoOctavesWithSwing) {
  Arpege(kArpMonte, 2, 0, 2.0f, 0.5f);
  Appuie({60, 64, 67});
  const std::vector<float> x = Rend(3.3);
  kit::EcrireWav(kit::CheminSortie("arpege_montant.wav"), x.data(), nullptr, x.size(),
                 static_cast<int>(kRate));
  const std::vector<int> a = Attaques(x);
  // At 2 steps per second the mean step is 500 ms, and swing 0.5 moves every other onset by 125
  // ms: 0, 625, 1000, 1625, 2000, 2625 and 3000 ms fall within the 3.3 s, the next at 3625 ms does
  // not.
  ASSERT_EQ(a.size(), 7u);
  EXPECT_LE(a[0], 4);  // the first step strikes when the keys arrive (heard after the path's latency)
  std::vector<int> cles;
  // The slice skips the attack and ends at 200 ms, well before the shortest gap of 375 ms.
  for (int t : a) cles.push_back(Cle(Tranche(x, t, 0.02, 0.2)));
  EXPECT_EQ(cles, (std::vector<int>{60, 64, 67, 72, 76, 79, 60}));
  const double msParTrame = 1000.0 * kTrame / kRate;
  for (size_t i = 1; i < a.size(); ++i)
    EXPECT_NEAR((a[i] - a[i - 1]) * msParTrame, i % 2 ? 625.0 : 375.0, msParTrame) << i;
}

TEST_F(ArpegeMoteurTest, UpAndDownOverOneOctave) {
  Arpege(kArpMonteDescend, 1, 0, 8.0f, 0.0f);
  // Pressed out of order on purpose: the steps must follow pitch, not arrival. The turn repeats
  // neither end key, which gives a cycle of four steps, 60 64 67 64.
  Appuie({67, 60, 64});
  const std::vector<float> x = Rend(0.74);
  const std::vector<int> a = Attaques(x);
  // Steps come every 125 ms, so the sixth starts at 625 ms and a seventh, at 750 ms, would fall
  // after the end.
  ASSERT_EQ(a.size(), 6u);
  std::vector<int> cles;
  for (int t : a) cles.push_back(Cle(Tranche(x, t, 0.01, 0.055)));
  EXPECT_EQ(cles, (std::vector<int>{60, 64, 67, 64, 60, 64}));
}

TEST_F(ArpegeMoteurTest, PolyphonicChordPlaysBothKeysAtEachInterval) {
  Arpege(kArpMonte, 1, 1, 4.0f, 0.0f);
  moteur->SetArpeggiatorChordSequence(0, "047");
  Appuie({60, 64});
  const std::vector<float> x = Rend(0.98);
  const std::vector<int> a = Attaques(x);
  ASSERT_EQ(a.size(), 4u);
  const int intervalles[3] = {0, 4, 7};
  for (size_t i = 0; i < a.size(); ++i) {
    const std::vector<float> t = Tranche(x, a[i], 0.02, 0.11);
    // The interval whose two keys carry the most energy is the step's.
    int meilleur = -1;
    double plus = 0.0;
    // Both keys are summed because intervals share pitches: key 64 sounds in interval 0 (60 and
    // 64) and in interval 4 (64 and 68), so one magnitude alone could not tell them apart.
    for (int j : intervalles) {
      const double m =
          kit::MagnitudeA(t, Frequence(60 + j), kRate) + kit::MagnitudeA(t, Frequence(64 + j), kRate);
      if (m > plus) plus = m, meilleur = j;
    }
    EXPECT_EQ(meilleur, intervalles[i % 3]) << "step " << i;
    const double bas = kit::MagnitudeA(t, Frequence(60 + intervalles[i % 3]), kRate);
    const double haut = kit::MagnitudeA(t, Frequence(64 + intervalles[i % 3]), kRate);
    // The sum could be won by one loud key, so the two must also lie within a factor of about two
    // of each other.
    EXPECT_LT(std::fabs(kit::Db(bas / haut)), 6.0) << "both keys sound, step " << i;
  }
}

TEST_F(ArpegeMoteurTest, SwitchingOffPlaysTheHeldKeysAsNotes) {
  Arpege(kArpMonte, 1, 0, 8.0f, 0.0f);
  Appuie({60, 64, 67});
  Rend(0.5);
  moteur->SetArpeggiator(0, 0, 0, kArpMonte, 1, 0, kArpLibre);
  Rend(0.05);
  const std::vector<float> x = Rend(0.5);
  // A running arpeggio would strike about four times in this half second; a single onset is
  // tolerated.
  EXPECT_TRUE(Attaques(x).size() <= 1u);  // one held chord, no steps
  const double m60 = kit::MagnitudeA(x, Frequence(60), kRate);
  for (int cle : {64, 67})
    EXPECT_LT(std::fabs(kit::Db(kit::MagnitudeA(x, Frequence(cle), kRate) / m60)), 6.0);
  // The ratios above say nothing about level, so this makes sure that the chord is really heard.
  EXPECT_GT(kit::Db(m60), -40.0);
  // The keys were pressed while the arpeggiator was on, and their note-offs must still silence the
  // notes it handed over.
  for (int cle : {60, 64, 67}) moteur->TraitementNoteMidi(cle, 0, 0, 0);
  Rend(0.3);
  EXPECT_LT(kit::Db(kit::Crete(Rend(0.1))), -90.0);
}

}  // namespace
}  // namespace tolv
