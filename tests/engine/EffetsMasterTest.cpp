// The master section's routing pass, loop check and equaliser, fed with
// synthetic mixes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "dsp/foundation/EtatProcessus.h"
#include "engine/EffetsMaster.h"
#include "host/signal/SignalKit.h"

namespace tolv {
namespace {

constexpr float kRate = 44100.0f;
constexpr int kTrame = 44;
using M = CEffetsMaster;

class EffetsMasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ReinitialiseEtatsProcessus();
    m = std::make_unique<CEffetsMaster>();
    m->Init(kRate, kTrame, nullptr);
    for (int c = 0; c < 2; ++c) {
      a[c].assign(kTrame, 0.0f);
      b[c].assign(kTrame, 0.0f);
      ab[c].assign(kTrame, 0.0f);
    }
  }
  void TearDown() override { m->Fin(); }

  // One frame of the given mixes; returns left and right.
  void Trame(std::vector<float>& l, std::vector<float>& r) {
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < kTrame; ++i)
        ab[c][static_cast<size_t>(i)] = a[c][static_cast<size_t>(i)] + b[c][static_cast<size_t>(i)];
    const float* mixA[2] = {a[0].data(), a[1].data()};
    const float* mixB[2] = {b[0].data(), b[1].data()};
    const float* mixAB[2] = {ab[0].data(), ab[1].data()};
    l.assign(kTrame, 0.0f);
    r.assign(kTrame, 0.0f);
    m->Traitement(mixA, mixB, mixAB, l.data(), r.data(), kTrame);
  }
  // Frames of silence until every glide of the effects has settled.
  void Repose(int trames = 3000) {
    std::vector<float> l, r;
    for (int c = 0; c < 2; ++c)
      std::fill(a[c].begin(), a[c].end(), 0.0f), std::fill(b[c].begin(), b[c].end(), 0.0f);
    for (int t = 0; t < trames; ++t) Trame(l, r);
  }
  // Every effect neutral (dry/wet 0, no equaliser band) and on as asked.
  void Neutre(bool delai, bool reverbe, bool egaliseur, bool chorus = false, bool phaser = false) {
    m->SetChorus(0.8f, 10.0f, 0.5f, 0.0f, 1.0f, 3, 2, chorus ? 1 : 0);
    m->SetPhaser(phaser ? 1 : 0, 0.0f, 1000.0f, 0.5f, 0.5f, 0.5f, 1.0f);
    m->SetTempsDelai(300.0f, 300.0f, 1.0f, 1.0f, 120.0f, 0);
    m->SetLevelDelai(0.5f, 0.5f);
    m->SetDryWetDelai(0.0f, delai ? 1 : 0);
    m->SetReverbeLevel(0.5f, 0.5f, 0.0f, 0.0f, 80.0f);
    m->SetReverbOn(reverbe ? 1 : 0);
    m->SetEQ(egaliseur ? 1 : 0);
  }
  // Four frames after an impulse of 1 on the left of mix A and -0.5 on the
  // right of mix B in the first; each side's frames one after the other.
  void Impulsion(std::vector<float> (&sortie)[2]) {
    std::vector<float> l, r;
    for (int t = 0; t < 4; ++t) {
      a[0][0] = t == 0 ? 1.0f : 0.0f;
      b[1][0] = t == 0 ? -0.5f : 0.0f;
      Trame(l, r);
      sortie[0].insert(sortie[0].end(), l.begin(), l.end());
      sortie[1].insert(sortie[1].end(), r.begin(), r.end());
    }
  }
  void Remplit(std::vector<float>* mix, float gauche, float droite) {
    for (int i = 0; i < kTrame; ++i) {
      mix[0][static_cast<size_t>(i)] = gauche * static_cast<float>(std::sin(0.3 * i));
      mix[1][static_cast<size_t>(i)] = droite * static_cast<float>(std::cos(0.2 * i));
    }
  }

  std::unique_ptr<CEffetsMaster> m;
  std::vector<float> a[2], b[2], ab[2];
};

TEST_F(EffetsMasterTest, AllEffectsOffGiveTheMixSumWhateverTheRoutes) {
  Remplit(a, 0.5f, -0.25f);
  Remplit(b, 0.125f, 0.75f);
  for (int route : {0, 1, 2, 3, 4, 5, 6, 7, 8, 11}) {
    for (int type = 0; type < 5; ++type) m->SetFXRoute(type, (route + type) % 9);
    std::vector<float> l, r;
    Trame(l, r);
    EXPECT_EQ(l, ab[0]);
    EXPECT_EQ(r, ab[1]);
  }
}

// Default routes: mix A + B -> delay -> chorus -> phaser -> equaliser -> reverb.
// The phaser reads the chorus and the reverb the equaliser, each of which runs
// after it: their outputs of the previous frame, so the chain is two frames
// late. With neutral effects an impulse comes out exactly, 88 samples later,
// whichever of them are on (the others pass their input along).
TEST_F(EffetsMasterTest, DefaultChainIsTwoFramesLateAndNeutralEffectsPassExactly) {
  struct Cas {
    bool delai, reverbe, egaliseur;
  };
  for (const Cas& c :
       {Cas{true, true, true}, Cas{false, true, false}, Cas{true, false, false}, Cas{false, false, true}}) {
    SCOPED_TRACE(testing::Message() << c.delai << c.reverbe << c.egaliseur);
    SetUp();
    Neutre(c.delai, c.reverbe, c.egaliseur);
    Repose();
    std::vector<float> sortie[2];
    Impulsion(sortie);
    for (size_t i = 0; i < sortie[0].size(); ++i) {
      EXPECT_EQ(sortie[0][i], i == 88 ? 1.0f : 0.0f) << i;
      EXPECT_EQ(sortie[1][i], i == 88 ? -0.5f : 0.0f) << i;
    }
    TearDown();
  }
}

// The same with all five effects on: the chorus's width glide ends a few bits
// short of its target, so the chain is exact to within 1e-6.
TEST_F(EffetsMasterTest, DefaultChainWithAllFiveEffectsNeutral) {
  Neutre(true, true, true, true, true);
  Repose(10000);
  std::vector<float> sortie[2];
  Impulsion(sortie);
  for (size_t i = 0; i < sortie[0].size(); ++i) {
    EXPECT_NEAR(sortie[0][i], i == 88 ? 1.0f : 0.0f, 1e-6f) << i;
    EXPECT_NEAR(sortie[1][i], i == 88 ? -0.5f : 0.0f, 1e-6f) << i;
  }
}

// Delay on mix A, everything else off with no route: the output is the delayed
// mix A plus mix B; an effect on with route 0 does not run, its output is
// cleared and both mixes still reach the output; a route to the effect's own
// code reads nothing and adds nothing, on or off.
TEST_F(EffetsMasterTest, RoutesDecideWhatReachesTheOutput) {
  for (int type = 0; type < 5; ++type) m->SetFXRoute(type, M::kRouteAucune);
  m->SetFXRoute(M::kTypeDelai, M::kRouteMixA);
  m->SetTempsDelai(1.0f, 1.0f, 1.0f, 1.0f, 120.0f, 0);
  m->SetLevelDelai(0.0f, 0.0f);
  m->SetDryWetDelai(1.0f, 1);
  Repose();
  std::vector<float> l, r;
  a[0][0] = 1.0f;
  Remplit(b, 0.25f, 0.5f);
  Trame(l, r);
  EXPECT_NEAR(l[0], b[0][0], 1e-7f);  // mix A is taken by the delay, mix B passes
  EXPECT_EQ(r, b[1]);
  a[0][0] = 0.0f;
  Trame(l, r);
  double echo = 0.0;
  for (int i = 0; i < 6; ++i) echo += l[static_cast<size_t>(i)] - b[0][static_cast<size_t>(i)];
  EXPECT_NEAR(echo, -1.0, 1e-3);  // the inverted echo 1 ms later

  // The equaliser on with a route writes its output; on with route 0 it does
  // not run and its output is cleared.
  m->SetFXRoute(M::kTypeDelai, M::kRouteAucune);
  Remplit(a, 1.0f, 1.0f);
  m->SetEQ(1);
  m->SetFXRoute(M::kTypeEgaliseur, M::kRouteMixAB);
  Trame(l, r);
  EXPECT_EQ(l, ab[0]);  // the equaliser with no band passes mix A + B
  EXPECT_EQ(m->SortieEcrite(M::kEgaliseur), 1);
  m->SetFXRoute(M::kTypeEgaliseur, M::kRouteAucune);
  Trame(l, r);
  EXPECT_EQ(kit::Crete(m->Sortie(M::kEgaliseur, 0), kTrame), 0.0);
  EXPECT_EQ(l, ab[0]);  // both mixes free again
  EXPECT_EQ(r, ab[1]);

  for (int on : {0, 1}) {
    m->SetEQ(on);
    m->SetFXRoute(M::kTypeEgaliseur, M::kRouteEgaliseur);  // its own code
    Trame(l, r);
    EXPECT_EQ(l, ab[0]);
    EXPECT_EQ(kit::Crete(m->Sortie(M::kEgaliseur, 0), kTrame), 0.0);
  }
}

// An effect that is off passes its input; once its route is taken away its
// output is cleared, so an effect reading it hears silence, not the last frame
// over and over.
TEST_F(EffetsMasterTest, UnfedOutputIsClearedNotRepeated) {
  for (int type = 0; type < 5; ++type) m->SetFXRoute(type, M::kRouteAucune);
  m->SetFXRoute(M::kTypeDelai, M::kRouteMixAB);  // the delay stays off and passes
  m->SetFXRoute(M::kTypeReverbe, M::kRouteDelai);
  m->SetReverbeLevel(0.5f, 0.5f, 0.0f, 0.0f, 80.0f);
  m->SetReverbOn(1);
  Repose();
  std::vector<float> l, r;
  Remplit(a, 1.0f, 1.0f);
  Trame(l, r);
  EXPECT_EQ(l, ab[0]);  // through the passing delay and the neutral reverb
  m->SetFXRoute(M::kTypeDelai, M::kRouteAucune);
  Remplit(a, 0.5f, 0.5f);
  Trame(l, r);
  EXPECT_EQ(kit::Crete(m->Sortie(M::kDelai, 0), kTrame), 0.0);
  EXPECT_EQ(l, ab[0]);  // the mixes are free again; the reverb reads silence
  EXPECT_EQ(r, ab[1]);
}

// Switching every effect off clears the outputs once, so nothing stale reaches
// the output when one comes back on.
TEST_F(EffetsMasterTest, AllOffClearsTheOutputsOnce) {
  Neutre(true, false, false);
  Remplit(a, 1.0f, 1.0f);
  std::vector<float> l, r;
  Trame(l, r);
  EXPECT_GT(kit::Crete(m->Sortie(M::kDelai, 0), kTrame), 0.0);
  m->SetDryWetDelai(0.0f, 0);
  Trame(l, r);
  for (int e = 0; e < M::kEffets; ++e) {
    EXPECT_EQ(kit::Crete(m->Sortie(e, 0), kTrame), 0.0);
    EXPECT_EQ(m->SortieEcrite(e), 0);
  }
}

TEST_F(EffetsMasterTest, LoopCheckReportsExactlyTheCycles) {
  // Routes of the phaser, delay, chorus, equaliser and reverb; an effect reads
  // the effect whose code (phaser 4, chorus 5, delay 6, equaliser 7, reverb 8)
  // is its route.
  struct Cas {
    int phaser, delai, chorus, egaliseur, reverbe;
    int boucle;
  };
  const Cas cas[] = {
      {5, 1, 6, 4, 7, 0},      // the default chain
      {0, 0, 0, 0, 0, 0},      // nothing read
      {1, 2, 3, 1, 2, 0},      // only the mixes
      {4, 6, 5, 7, 8, 0},      // every effect on its own code: no input, no loop
      {4, 6, 4, 5, 7, 0},      // reverb -> equaliser -> chorus -> phaser, which reads nothing
      {5, 7, 6, 1, 0, 0},      // phaser -> chorus -> delay -> equaliser -> mix A + B
      {9, 12, -1, 100, 4, 0},  // codes outside 0..8 read nothing
      {5, 1, 4, 0, 0, 1},      // phaser <-> chorus
      {5, 2, 4, 3, 1, 1},      // the same, whatever the others
      {6, 4, 0, 0, 0, 1},      // phaser <-> delay
      {0, 0, 0, 8, 7, 1},      // equaliser <-> reverb
      {5, 0, 4, 0, 4, 1},      // reverb -> phaser -> chorus -> phaser
      {5, 1, 7, 4, 0, 1},      // three: phaser -> chorus -> equaliser -> phaser
      {5, 3, 7, 4, 2, 1},      // the same with other routes outside it
      {5, 4, 7, 6, 0, 1},      // four: phaser -> chorus -> equaliser -> delay -> phaser
      {5, 8, 6, 1, 4, 1},      // four: phaser -> chorus -> delay -> reverb -> phaser
      {0, 5, 7, 8, 6, 1},      // four: delay -> chorus -> equaliser -> reverb -> delay
      {6, 5, 7, 8, 4, 1},      // five: phaser -> delay -> chorus -> equaliser -> reverb -> phaser
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.phaser << ' ' << c.delai << ' ' << c.chorus << ' ' << c.egaliseur
                                    << ' ' << c.reverbe);
    EXPECT_EQ(M::VerifBouclageEffet(c.phaser, c.delai, c.chorus, c.egaliseur, c.reverbe), c.boucle);
  }
  // Restricted to the chain of reads that starts at the phaser.
  EXPECT_EQ(M::VerifBouclagePhaser(5, 1, 4, 0, 0), 1);  // phaser <-> chorus
  EXPECT_EQ(M::VerifBouclagePhaser(6, 5, 7, 8, 7), 1);  // phaser -> delay -> chorus -> equaliser <-> reverb
  EXPECT_EQ(M::VerifBouclagePhaser(5, 1, 6, 8, 7), 0);  // phaser -> chorus -> delay -> mix
  EXPECT_EQ(M::VerifBouclagePhaser(1, 0, 0, 8, 7), 0);  // a cycle the phaser does not reach
}

// Band 0 is a low shelf, band 1 a high shelf: at +12 dB each raises a tone two
// octaves inside its shelf by 12 dB and leaves a tone two octaves on the other
// side within 1 dB; at its own frequency a shelf gives half its gain.
TEST_F(EffetsMasterTest, EqualiserShelvesRaiseTheirSide) {
  struct Cas {
    int bande;
    double dedans, dehors;
  };
  for (const Cas& c : {Cas{0, 250.0, 4000.0}, Cas{1, 4000.0, 250.0}}) {
    SCOPED_TRACE(c.bande);
    SetUp();
    for (int type = 0; type < 5; ++type) m->SetFXRoute(type, M::kRouteAucune);
    m->SetFXRoute(M::kTypeEgaliseur, M::kRouteMixAB);
    m->SetEQ(1);
    m->SetFiltre(c.bande, 1000.0f, 0.707f, 12.0f, 1);
    auto gain = [this](double f) {
      std::vector<float> l, r, y;
      for (int t = 0; t < 600; ++t) {
        for (int i = 0; i < kTrame; ++i)
          a[0][static_cast<size_t>(i)] =
              static_cast<float>(std::sin(2.0 * M_PI * f * (t * kTrame + i) / kRate));
        Trame(l, r);
        if (t >= 300) y.insert(y.end(), l.begin(), l.end());
      }
      return kit::Db(kit::MagnitudeA(y, f, kRate));
    };
    EXPECT_NEAR(gain(c.dedans), 12.0, 0.5);
    EXPECT_NEAR(gain(c.dehors), 0.0, 1.0);
    EXPECT_NEAR(gain(1000.0), 6.0, 0.1);
    TearDown();
  }
}

// A band switched off restarts its sections at once, so it comes back from
// silence: after loud input, a band switched off for one frame and on again
// gives exact silence on silent input, where one left on still rings.
TEST_F(EffetsMasterTest, EqualiserBandRestartsWhenSwitchedOff) {
  for (bool coupe : {false, true}) {
    SCOPED_TRACE(coupe);
    SetUp();
    for (int type = 0; type < 5; ++type) m->SetFXRoute(type, M::kRouteAucune);
    m->SetFXRoute(M::kTypeEgaliseur, M::kRouteMixAB);
    m->SetEQ(1);
    m->SetFiltre(1, 2000.0f, 2.0f, 9.0f, 1);
    std::vector<float> l, r;
    Remplit(a, 1.0f, 1.0f);
    for (int t = 0; t < 50; ++t) Trame(l, r);
    EXPECT_EQ(m->BandeEnService(1), 1);
    Remplit(a, 0.0f, 0.0f);
    if (coupe) {
      m->SetFiltre(1, 2000.0f, 2.0f, 9.0f, 0);
      Trame(l, r);
      EXPECT_EQ(m->BandeEnService(1), 0);
      m->SetFiltre(1, 2000.0f, 2.0f, 9.0f, 1);
    }
    Trame(l, r);
    if (coupe)
      EXPECT_EQ(kit::Crete(l), 0.0);
    else
      EXPECT_GT(kit::Crete(l), 1e-3);
    TearDown();
  }
}

// One frame holding NaN and both infinities reaches the section: the output is
// finite again two frames later (the chain is two frames long) and sounds again
// well within a second, for each effect on alone and for all five on. Without
// the guards the lines of the delay, chorus and reverb and the equaliser's
// sections keep the NaN for good.
TEST_F(EffetsMasterTest, NonFiniteFrameLeavesEveryEffectFiniteAndSounding) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  for (int effet = 0; effet <= M::kEffets; ++effet) {  // kEffets: all five on
    SCOPED_TRACE(effet);
    SetUp();
    const bool tous = effet == M::kEffets;
    m->SetPhaser(tous || effet == M::kPhaser, 0.5f, 1000.0f, 0.5f, 0.5f, 0.5f, 1.0f);
    m->SetTempsDelai(30.0f, 30.0f, 1.0f, 1.0f, 120.0f, 0);
    m->SetLevelDelai(0.5f, 0.5f);
    m->SetDryWetDelai(0.5f, tous || effet == M::kDelai);
    m->SetChorus(0.8f, 10.0f, 0.5f, 0.5f, 1.0f, 3, 2, tous || effet == M::kChorus);
    m->SetReverbeLevel(0.5f, 0.5f, 0.0f, 0.5f, 80.0f);
    m->SetReverbOn(tous || effet == M::kReverbe);
    m->SetEQ(tous || effet == M::kEgaliseur);
    m->SetFiltre(0, 300.0f, 1.0f, 6.0f, 1);
    m->SetFiltre(1, 3000.0f, 1.0f, 6.0f, 1);
    std::vector<float> l, r;
    auto sinus = [&](int t) {
      for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kTrame; ++i)
          a[c][static_cast<size_t>(i)] = 0.5f * static_cast<float>(std::sin(0.05 * (t * kTrame + i)));
    };
    const int seconde = static_cast<int>(kRate) / kTrame;
    double avant = 0.0;
    for (int t = 0; t < seconde; ++t) {
      sinus(t);
      Trame(l, r);
      if (t >= seconde / 2) avant += kit::Rms(l) + kit::Rms(r);
    }
    sinus(0);
    for (int c = 0; c < 2; ++c) a[c][3] = nan, a[c][17] = inf, a[c][30] = -inf;
    Trame(l, r);
    double apres = 0.0;
    for (int t = 1; t <= seconde; ++t) {
      sinus(t);
      Trame(l, r);
      if (t >= 3) {
        for (int i = 0; i < kTrame; ++i)
          ASSERT_TRUE(std::isfinite(l[static_cast<size_t>(i)]) && std::isfinite(r[static_cast<size_t>(i)]))
              << "frame " << t << " sample " << i;
      }
      if (t >= seconde / 2) apres += kit::Rms(l) + kit::Rms(r);
    }
    EXPECT_GT(apres, 0.5 * avant);
    TearDown();
  }
}

}  // namespace
}  // namespace tolv
