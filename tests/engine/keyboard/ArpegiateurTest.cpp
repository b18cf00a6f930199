// The arpeggiator of a keyboard: walks, chords, step timing with swing, gates,
// switching, the edge cases of its settings.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/engine/keyboard/BancClavier.h"

namespace tolv::test {
namespace {

// A frame is 44 samples, so at 44.1 kHz it lasts about 0.998 ms. The factor holds for tests
// started at 44100 Hz with that frame size.
constexpr double kMsParTrame = 44.0 / 44.1;

struct Pas {
  int trame;
  std::vector<int> cles;  // keys triggered in that frame, in voice order
};

// Drives the arpeggiator through the manager one frame at a time and records which keys strike in
// which frame. Arpege must come before the keys are pressed, because it assigns the voices and
// sets the mode.
class Arp : public BancClavier {
 public:
  // LOWER with 8 voices in mode 0, the arpeggiator on in free run.
  void Arpege(int direction, int octaves, int poly = 0, double rate = 2.0, float swing = 0.0f,
              float gate = 0.5f, int typeJeu = kArpLibre) {
    Prepare(8, kPolyCirculaire);
    g.SetArpegiatorAutonome(1);
    g.SetArpeggiator(0, 1, poly, 0, 0, direction, octaves, 0, typeJeu);
    g.SetArpeggiatorRate(0, rate, 0.0, 0.0, 0, swing, gate);
  }
  // Runs frames and notes every frame in which some voice is triggered.
  std::vector<Pas> Joue(int trames, int pulsation = 0) {
    std::vector<Pas> pas;
    for (int t = 0; t < trames; ++t) {
      // A trigger lasts one frame, so it is read after the pass that raises it and before
      // ReInitTrigg clears it. In the other order no step would be seen.
      g.LissageControles(pulsation, 0);
      Pas p{trame_, {}};
      for (int v = 0; v < kVoix; ++v)
        if (Trigger(v) == 1.0f) p.cles.push_back(K().CleVoix(v));
      if (!p.cles.empty()) pas.push_back(p);
      g.ReInitTrigg();
      ++trame_;
    }
    return pas;
  }
  static std::vector<int> Premieres(const std::vector<Pas>& pas) {
    std::vector<int> cles;
    // Joue drops frames without a trigger, so front() has a key to return.
    for (const Pas& p : pas) cles.push_back(p.cles.front());
    return cles;
  }
  int Gates() {
    int n = 0;
    for (int v = 0; v < kVoix; ++v) n += Gate(v) == 1.0f ? 1 : 0;
    return n;
  }
  // Runs on across calls of Joue, and Demarre does not reset it. Compare differences between
  // steps, or count from the first Joue of a test.
  int trame_ = 0;
};

TEST_F(Arp, MonophonicWalks) {
  struct Cas {
    int direction, octaves;
    std::vector<int> attendu;
  };
  // Keys are pressed as 67, 60, 64, so these lists also show that the walk follows pitch and not
  // press order. Up-and-down does not repeat its end keys, and the descending walk over two
  // octaves still plays the lower octave first.
  const Cas cas[] = {
      {kArpMonte, 2, {60, 64, 67, 72, 76, 79, 60, 64}},
      {kArpMonteDescend, 1, {60, 64, 67, 64, 60, 64, 67, 64}},
      {kArpDescend, 1, {67, 64, 60, 67, 64, 60}},
      {kArpDescend, 2, {67, 64, 60, 79, 76, 72, 67}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << "direction " << c.direction << " octaves " << c.octaves);
    Demarre(44100.0f);
    Arpege(c.direction, c.octaves, 0, 20.0);
    for (int cle : {67, 60, 64}) Appuie(cle);
    // At 20 Hz a step takes about 50.1 frames. Eight steps give 390 frames: the eighth strikes
    // near frame 351 and a ninth would need frame 401.
    const std::vector<Pas> pas = Joue(static_cast<int>(c.attendu.size()) * 50 - 10);
    EXPECT_EQ(Premieres(pas), c.attendu);
    for (const Pas& p : pas) EXPECT_EQ(p.cles.size(), 1u);
  }
}

TEST_F(Arp, SwingAlternatesStepLengthsAndTheGateKeepsItsLength) {
  Arpege(kArpMonte, 2, 0, 2.0, 0.5f, 0.5f);
  for (int cle : {60, 64, 67}) Appuie(cle);
  // The first step strikes in the frame the keys arrive.
  std::vector<int> gate;
  std::vector<Pas> pas;
  // One frame per call, so that gate[t] holds the open gates of frame t and can be indexed with
  // Pas::trame.
  for (int t = 0; t < 3100; ++t) {
    const std::vector<Pas> p = Joue(1);
    pas.insert(pas.end(), p.begin(), p.end());
    gate.push_back(Gates());
  }
  ASSERT_GE(pas.size(), 6u);
  EXPECT_EQ(pas[0].trame, 0);
  for (size_t i = 1; i < pas.size(); ++i) {
    const double ms = (pas[i].trame - pas[i - 1].trame) * kMsParTrame;
    // Swing 0.5 moves a quarter of the 500 ms step from one interval to the next: 625 then 375 ms,
    // still 1000 ms a pair. Strikes fall on whole frames, hence the tolerance of one frame.
    EXPECT_NEAR(ms, i % 2 ? 625.0 : 375.0, kMsParTrame) << "step " << i;
  }
  // 0.5 of a 500 ms step: 250 ms of gate after every step, whatever the swing.
  for (size_t i = 0; i < pas.size() && pas[i].trame + 300 < static_cast<int>(gate.size()); ++i) {
    int ouvert = 0;
    for (int t = pas[i].trame; t < static_cast<int>(gate.size()) && gate[t]; ++t) ++ouvert;
    EXPECT_NEAR(ouvert * kMsParTrame, 250.0, 2 * kMsParTrame) << "step " << i;
  }
}

TEST_F(Arp, PolyphonicChordRaisesEveryKeyByEachInterval) {
  Arpege(kArpMonte, 1, 1, 20.0);
  // Each character is an interval in semitones added to both held keys, one interval per step: 60
  // and 64 become 64 and 68 with 4, then 67 and 71 with 7.
  g.SetArpeggiatorChordSequence(0, "047");
  Appuie(60);
  Appuie(64);
  const std::vector<Pas> pas = Joue(6 * 50 - 10);
  const std::vector<std::vector<int>> attendu = {{60, 64}, {64, 68}, {67, 71}, {60, 64}, {64, 68}, {67, 71}};
  ASSERT_EQ(pas.size(), attendu.size());
  for (size_t i = 0; i < pas.size(); ++i) {
    std::vector<int> cles = pas[i].cles;
    // Joue lists keys in voice order, which depends on the allocation, so they are sorted before
    // the comparison.
    std::sort(cles.begin(), cles.end());
    EXPECT_EQ(cles, attendu[i]) << "step " << i;
  }
}

TEST_F(Arp, ChordTextIsFilteredAndBounded) {
  Prepare(2, kPolyCirculaire);
  struct Cas {
    const char* texte;
    std::string garde;
  };
  // Named so that it outlives the table, which keeps a bare pointer to its text.
  const std::string long40(40, '5');
  const Cas cas[] = {
      {"047", "047"}, {"", "0"}, {"0x4!7c", "047c"}, {"zz", "0"}, {long40.c_str(), long40.substr(0, 31)}};
  for (const Cas& c : cas) {
    g.SetArpeggiatorChordSequence(0, c.texte);
    const stArpegiateur& a = K().Arpegiateur();
    EXPECT_EQ(std::string(a.accord, static_cast<size_t>(a.longueurAccord)), c.garde) << c.texte;
  }
}

TEST_F(Arp, RateSyncGateAndStepListSettings) {
  Prepare(2, kPolyCirculaire);
  struct Cas {
    double rate, ratio, tempo;
    int synchro;
    float gate;
    double periode, msGate;
  };
  // 120 BPM is 2 Hz; a negative ratio divides it and a positive one multiplies it. Without sync
  // the rate of 3 Hz counts, and ratio and tempo are ignored.
  const Cas cas[] = {
      {3.0, -2.0, 120.0, 1, 0.5f, 1000.0, 500.0},  // 120 BPM / 2 = 1 Hz
      {3.0, 4.0, 120.0, 1, 0.5f, 125.0, 62.5},     // x 4 = 8 Hz
      {3.0, 4.0, 120.0, 0, 0.5f, 1000.0 / 3.0, 1000.0 / 6.0},
      {2.0, 0.0, 0.0, 0, 0.0f, 500.0, 5.0},    // gate 0 acts as 0.01
      {2.0, 0.0, 0.0, 0, 1.0f, 500.0, 485.0},  // gate 1 as 0.97
  };
  for (const Cas& c : cas) {
    g.SetArpeggiatorRate(0, c.rate, c.ratio, c.tempo, c.synchro, 0.0f, c.gate);
    const stArpegiateur& a = K().Arpegiateur();
    EXPECT_NEAR(a.longueur[0], c.periode, 1e-9);
    EXPECT_NEAR(a.msGate, c.msGate, 1e-3);
    // The frame count is truncated: 62.5 ms is 62.64 frames and gives 62.
    EXPECT_EQ(a.tramesGate, static_cast<int>(static_cast<float>(c.msGate) * 44.1f / 44.0f));
  }
  // Step lists copy at most their 32 entries.
  std::vector<float> valeurs(40, 0.25f);
  // Forty values are offered to a list of 32, so index 31 is the last one that may be written.
  g.SetStepArp(valeurs.data(), 40, 0, 0);
  EXPECT_FLOAT_EQ(K().Arpegiateur().pasA[31], 0.25f);
  g.SetNbrStepArp(40, 0);
  EXPECT_EQ(K().Arpegiateur().nombrePas, 0);
  g.SetNbrStepArp(5, 0);
  EXPECT_EQ(g.GetNbrStepArpActif(0), 5);
}

TEST_F(Arp, RateZeroPlaysNoStepAndKeepsFiniteGates) {
  Arpege(kArpMonte, 1, 0, 0.0);
  // Zero, a negative rate and NaN have no usable period, and dividing by them must not reach the
  // gate length.
  for (double r : {0.0, -3.0, std::nan("")}) {
    g.SetArpeggiatorRate(0, r, 0.0, 0.0, 0, 0.5f, 0.5f);
    EXPECT_TRUE(std::isfinite(K().Arpegiateur().msGate));
  }
  g.SetArpeggiatorRate(0, 1.0, 0.0, 120.0, 1, 0.0f, 0.5f);  // synced with ratio 0
  Appuie(60);
  EXPECT_TRUE(Joue(2000).empty());
  g.SetArpeggiatorRate(0, 20.0, 0.0, 0.0, 0, 0.0f, 0.5f);
  // A strike at once would be followed by another some 50 frames later. A single 60 in 100 frames
  // therefore means that the first step waits after the rate becomes usable.
  EXPECT_EQ(Premieres(Joue(100)), (std::vector<int>{60}));
}

TEST_F(Arp, KeysAbove127AreSkippedAndKeyZeroIsReleasedByItsGate) {
  Arpege(kArpMonte, 2, 0, 20.0);
  Appuie(120);
  // Steps fall near frames 0, 50 and 100. The skipped 132 still uses up the middle one, otherwise
  // three strikes would be listed.
  EXPECT_EQ(Premieres(Joue(150)), (std::vector<int>{120, 120}));  // 132 is skipped
  EXPECT_EQ(K().NotesSonnantes(), 0);
  Relache(120);
  // Lets the pass see the keyboard empty, so that key 0 starts a new walk and strikes within the
  // next ten frames.
  Joue(2);
  Appuie(0);
  const std::vector<Pas> pas = Joue(10);
  ASSERT_EQ(Premieres(pas), (std::vector<int>{0}));
  EXPECT_EQ(Gates(), 1);
  Joue(20);  // 25 ms of gate at 20 Hz and 0.5
  EXPECT_EQ(Gates(), 0);
  EXPECT_EQ(K().NotesSonnantes(), 0);
}

TEST_F(Arp, LastKeyUpStopsAtOnceAndSwitchingOffPlaysTheHeldKeys) {
  // A gate of 0.9 lasts 450 ms here, so a gate found closed after a few frames was closed by the
  // release and not by its own end.
  Arpege(kArpMonte, 1, 0, 2.0, 0.0f, 0.9f);
  Appuie(60);
  Appuie(64);
  Joue(5);
  EXPECT_EQ(Gates(), 1);
  Relache(60);
  Relache(64);
  Joue(1);
  EXPECT_EQ(Gates(), 0);
  EXPECT_EQ(K().NotesSonnantes(), 0);

  for (int cle : {60, 64, 67}) Appuie(cle);
  Joue(5);
  g.SetArpeggiator(0, 0, 0, 0, 0, kArpMonte, 1, 0, kArpLibre);
  const std::vector<Pas> pas = Joue(1);
  ASSERT_EQ(pas.size(), 1u);
  std::vector<int> cles = pas[0].cles;
  std::sort(cles.begin(), cles.end());
  EXPECT_EQ(cles, (std::vector<int>{60, 64, 67}));
  EXPECT_EQ(Gates(), 3);
  for (int cle : {60, 64, 67}) Relache(cle);
  Joue(1);
  EXPECT_EQ(Gates(), 0);
  EXPECT_EQ(K().NotesSonnantes(), 0);

  // Keys played as ordinary notes end when the arpeggiator starts.
  Appuie(50);
  Appuie(53);
  EXPECT_EQ(Gates(), 2);
  g.SetArpeggiator(0, 1, 0, 0, 0, kArpMonte, 1, 0, kArpLibre);
  EXPECT_EQ(Premieres(Joue(1)), (std::vector<int>{50}));
  // Both keys are still held and start the walk, but a single gate shows that their ordinary notes
  // have ended.
  EXPECT_EQ(Gates(), 1);
}

TEST_F(Arp, ChangedByCycleWaitsForTheEndOfTheCycle) {
  Arpege(kArpMonte, 2, 0, 20.0, 0.0f, 0.5f, kArpChangeParCycle);
  Appuie(60);
  Appuie(64);
  EXPECT_EQ(Premieres(Joue(60)), (std::vector<int>{60, 64}));
  Appuie(62);  // mid-cycle: the walk finishes both octaves first
  // Strikes come near frames 100 to 351. The first two complete the old pair an octave up; 62
  // joins when the next cycle starts at 60.
  EXPECT_EQ(Premieres(Joue(300)), (std::vector<int>{72, 76, 60, 62, 64, 72}));
}

TEST_F(Arp, SequencerPulseStepsWithoutFreeRun) {
  Arpege(kArpMonte, 1, 0, 20.0);
  g.SetArpegiatorAutonome(0);
  Appuie(60);
  Appuie(64);
  // In free run 200 frames would hold about four steps; here the rate alone moves nothing, and
  // each pulse passed to the frame plays one step.
  EXPECT_TRUE(Joue(200).empty());
  EXPECT_EQ(Premieres(Joue(1, 1)), (std::vector<int>{60}));
  EXPECT_EQ(Premieres(Joue(1, 1)), (std::vector<int>{64}));
}

TEST_F(Arp, NotPermittedWithoutAModeAndOnlyFollowsAtTheNextPass) {
  g.AffectationSEM(0, 0);  // no TypeClavier yet: not permitted
  g.SetArpeggiator(0, 1, 0, 0, 0, kArpMonte, 1, 0, kArpLibre);
  Trame();
  EXPECT_EQ(K().ArpEnCours(), 0);
  g.TypeClavier(0, kPolyCirculaire, 1);
  // The request is made again now that a mode is set, and the running state still changes in the
  // next pass, not in this call.
  g.SetArpeggiator(0, 1, 0, 0, 0, kArpMonte, 1, 0, kArpLibre);
  EXPECT_EQ(K().ArpEnCours(), 0);
  Trame();
  EXPECT_EQ(K().ArpEnCours(), 1);
}

}  // namespace
}  // namespace tolv::test
