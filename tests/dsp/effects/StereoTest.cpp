#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "dsp/effects/Stereo.h"
#include "dsp/foundation/EtatProcessus.h"
#include "host/signal/SignalKit.h"
#include "tests/dsp/effects/HashRendu.h"

namespace tolv {
namespace {

constexpr float kRate = 48000.0f;
constexpr int kTrame = 44;
constexpr float kPi = 3.14159265358979323846f;

float Angle(float balance) { return (0.7f * balance + 0.15f) * kPi; }

// The stage as the engine sets it up: room 0, two crossed microphones, every
// source at the centre front, polar placement, a fixed 2.5 ms delay offset.
class StereoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ReinitialiseEtatsProcessus();
    st = std::make_unique<CStereo>();
    st->Init(kRate, kTrame);
    st->SetByPass(0);
    st->SetByPassDiffusion(1);
    st->SetLeveldB(1.0f, 1.0f, 0);
    st->SetPositionMicro(0.55f, 0.5f, 0.45f, 0.5f, 0.8f * kPi);
    st->SetRoom(0, 990.0f, 0, 2.5f, 1);
    for (int v = 0; v < CStereo::kSources; ++v) {
      st->SetPanPot(0, 0.5f, v);
      st->SetPositionSourcePolaire(0.5f, kPi / 2, v);
    }
    st->ChgtFreq(kRate);
    for (auto& p : sources) p = nullptr;
  }
  void TearDown() override { st.reset(); }

  // Renders frames of the given source signals (one buffer per source, or empty)
  // and returns left and right.
  void Rend(const std::vector<std::vector<float>>& signaux, int trames, const int* selection,
            std::vector<float>& l, std::vector<float>& r, bool mono = false) {
    l.assign(static_cast<size_t>(trames) * kTrame, 0.0f);
    r.assign(l.size(), 0.0f);
    float micL[kTrame], micR[kTrame];
    for (int t = 0; t < trames; ++t) {
      for (size_t s = 0; s < signaux.size(); ++s)
        sources[s] = signaux[s].empty() ? nullptr : signaux[s].data() + static_cast<size_t>(t) * kTrame;
      float* outL = l.data() + static_cast<size_t>(t) * kTrame;
      float* outR = mono ? nullptr : r.data() + static_cast<size_t>(t) * kTrame;
      st->Traitement(sources, outL, outR, micL, mono ? nullptr : micR, micL, mono ? nullptr : micR, kTrame,
                     selection);
    }
  }
  // Lets the start-up cross-fade from the dry sum end.
  void FinDuFondu() {
    std::vector<float> l, r;
    Rend({}, 400, nullptr, l, r);
    ASSERT_EQ(st->EnFondu(), 0);
  }
  static std::vector<float> Sinus(float f, int trames, float a = 0.5f) {
    std::vector<float> x(static_cast<size_t>(trames) * kTrame);
    for (size_t i = 0; i < x.size(); ++i) x[i] = a * std::sin(2.0f * kPi * f * static_cast<float>(i) / kRate);
    return x;
  }

  std::unique_ptr<CStereo> st;
  const float* sources[CStereo::kSources];
};

TEST_F(StereoTest, RoomZeroHasOnlyTheDirectPathAndTheSettledGeometry) {
  FinDuFondu();
  st->ActivationSource(0, 1);
  std::vector<float> l, r;
  Rend({Sinus(440, 2)}, 2, nullptr, l, r);
  for (int m = 0; m < 2; ++m) {
    ASSERT_EQ(st->NombreChemins(m, 0), 1);
    EXPECT_EQ(st->Chemin(m, 0, 0).ordre, 0);
    EXPECT_EQ(st->Chemin(m, 0, 0).mur, -1);
  }
  EXPECT_NEAR(st->PositionMicro(0).x, 0.7f, 1e-6f);
  EXPECT_NEAR(st->PositionMicro(1).x, -0.7f, 1e-6f);
  EXPECT_NEAR(st->AxeMicro(0), 0.9f * kPi, 1e-5f);
  EXPECT_NEAR(st->AxeMicro(1), 0.1f * kPi, 1e-5f);
  EXPECT_FLOAT_EQ(st->VitesseSon(), 990.0f);
  EXPECT_FLOAT_EQ(st->DecalageDelai(), 2.5f);
  // Centre front, 3.5 units ahead: distance sqrt(0.7^2 + 3.5^2) at a third of the
  // 330 m/s reference, seen 0.4 pi - atan(3.5 / 0.7) off axis... by both microphones alike.
  const float d = std::sqrt(0.49f + 12.25f) * 330.0f / 990.0f;
  EXPECT_NEAR(st->Chemin(0, 0, 0).delai, d * 3.030303f, 1e-4f);
  EXPECT_NEAR(st->Chemin(0, 0, 0).gain, st->Chemin(1, 0, 0).gain, 1e-6f);
  const float theta = std::atan2(3.5f, -0.7f) - 0.9f * kPi;
  EXPECT_NEAR(st->Chemin(0, 0, 0).gain, std::cos(theta / 2) / d, 1e-5f);
}

TEST_F(StereoTest, ImpulseArrivesAtThePathDelayLessTheOffsetWithThePathGain) {
  FinDuFondu();
  st->ActivationSource(3, 1);
  std::vector<std::vector<float>> x(4);
  x[3].assign(10 * kTrame, 0.0f);
  x[3][0] = 1.0f;
  std::vector<float> l, r;
  Rend(x, 10, nullptr, l, r);
  // The first frame after silence takes the listed gain and delay at once.
  const Reflexion& c = st->Chemin(0, 3, 0);
  const float delai = c.delai - 2.5f;
  EXPECT_FLOAT_EQ(st->DelaiCourant(0, 3, 0), delai);
  const float niveau = std::pow(10.0f, 0.05f) * std::pow(10.0f, 0.05f);
  double somme = 0.0, centre = 0.0;
  for (size_t i = 0; i < l.size(); ++i) {
    somme += l[i];
    centre += l[i] * static_cast<double>(i);
  }
  EXPECT_NEAR(somme, c.gain * niveau, 1e-4);  // the interpolation keeps the area
  EXPECT_NEAR(centre / somme, delai * kRate / 1000.0f + 1.0, 0.6);
  EXPECT_NEAR(kit::Crete(r), kit::Crete(l), 1e-4);  // the centre is heard alike on both sides
}

TEST_F(StereoTest, BalanceZeroAndOneGiveMirroredChannels) {
  FinDuFondu();
  std::vector<float> niveaux[2][2];
  const float balances[2] = {0.0f, 1.0f};
  for (int k = 0; k < 2; ++k) {
    st->SetPositionSourcePolaire(0.5f, Angle(balances[k]), k);
    st->ActivationSource(k, 1);
    std::vector<std::vector<float>> x(2);
    x[k] = Sinus(500, 40);
    std::vector<float> l, r;
    Rend(x, 40, nullptr, l, r);
    st->ActivationSource(k, 0);
    niveaux[k][0] = std::vector<float>(l.begin() + 20 * kTrame, l.end());
    niveaux[k][1] = std::vector<float>(r.begin() + 20 * kTrame, r.end());
  }
  const double l0 = kit::Rms(niveaux[0][0]), r0 = kit::Rms(niveaux[0][1]);
  const double l1 = kit::Rms(niveaux[1][0]), r1 = kit::Rms(niveaux[1][1]);
  EXPECT_NEAR(l0, r1, 1e-4 * l0);
  EXPECT_NEAR(r0, l1, 1e-4 * r0);
  EXPECT_GT(std::fabs(kit::Db(l0 / r0)), 3.0);  // the two ends are well apart
}

TEST_F(StereoTest, PanModeIsAPlainPanLaw) {
  FinDuFondu();
  const float pans[] = {0.0f, 1.0f};
  for (float p : pans) {
    st->SetPanPot(1, p, 0);
    st->ActivationSource(0, 1);
    std::vector<std::vector<float>> x(1, std::vector<float>(kTrame, 0.4f));
    std::vector<float> l, r;
    Rend(x, 1, nullptr, l, r);
    EXPECT_FLOAT_EQ(l[5], (1.0f - p) * 0.4f * 1.5f);
    EXPECT_FLOAT_EQ(r[5], p * 0.4f * 1.5f);
    st->ActivationSource(0, 0);
  }
}

// Only selected sources are heard: during the start-up cross-fade, while
// bypassed and during the fade into bypass.
TEST_F(StereoTest, UnselectedSourcesNeverLeakIntoTheMix) {
  st->ActivationSource(0, 1);
  st->ActivationSource(1, 1);
  const int seulement1[CStereo::kSources] = {0, 1};
  std::vector<std::vector<float>> x = {Sinus(300, 400), std::vector<float>(400 * kTrame, 0.0f)};
  std::vector<float> l, r;
  ASSERT_EQ(st->EnFondu(), 1);
  Rend(x, 60, seulement1, l, r);
  EXPECT_EQ(kit::Crete(l), 0.0);
  EXPECT_EQ(kit::Crete(r), 0.0);
  st->SetByPass(1);
  Rend(x, 400, seulement1, l, r);
  ASSERT_EQ(st->EstByPasse(), 1);
  EXPECT_EQ(kit::Crete(l), 0.0);
  EXPECT_EQ(kit::Crete(r), 0.0);
  // The selected source itself passes the bypass as a plain sum.
  const int seulement0[CStereo::kSources] = {1, 0};
  Rend(x, 1, seulement0, l, r);
  EXPECT_FLOAT_EQ(l[10], x[0][10]);
  EXPECT_FLOAT_EQ(r[10], x[0][10]);
}

TEST_F(StereoTest, BypassFadeEndsBypassedWithClearedLinesAndComesBack) {
  FinDuFondu();
  st->ActivationSource(0, 1);
  std::vector<float> l, r;
  Rend({Sinus(300, 20)}, 20, nullptr, l, r);
  st->SetByPass(1);
  int trames = 0;
  while (!st->EstByPasse() && trames < 1000) {
    Rend({Sinus(300, 1)}, 1, nullptr, l, r);
    ++trames;
  }
  // 1 -> -0.1 with the 80 ms per-frame glide: ln(11) * 80 ms = 192 ms.
  EXPECT_NEAR(trames * kTrame / kRate, 0.192, 0.01);
  EXPECT_FLOAT_EQ(st->GainCourant(0, 0, 0), 0.0f);
  st->SetByPass(0);
  EXPECT_EQ(st->EstByPasse(), 0);
  EXPECT_EQ(st->EnFondu(), 1);
  Rend({Sinus(300, 300)}, 300, nullptr, l, r);
  EXPECT_EQ(st->EnFondu(), 0);
}

TEST_F(StereoTest, MonoLeavesTheSecondMicrophoneUntouched) {
  FinDuFondu();
  st->ActivationSource(0, 1);
  std::vector<float> l, r;
  Rend({Sinus(300, 4)}, 4, nullptr, l, r, true);
  EXPECT_GT(kit::Rms(l), 0.01);
  EXPECT_FLOAT_EQ(st->GainCourant(1, 0, 0), 0.0f);
  EXPECT_FLOAT_EQ(st->GainCourant(0, 0, 0), st->Chemin(0, 0, 0).gain);
}

TEST_F(StereoTest, SourceOnAMicrophoneIsMovedHalfAUnitAway) {
  st->SetRoom(0, 990.0f, 0, 2.5f, 0);  // Cartesian placement
  // Microphone 1 stands at (0.7, 0): position (0.55, 0.5) in 0..1 units.
  st->SetPositionSource(0.55f, 0.5f, 2);
  const Coord& c = st->PositionCible(2);
  // The source currently stands at (0, 1): left of and above the microphone.
  EXPECT_NEAR(c.x, 0.7f - 0.5f, 1e-6f);
  EXPECT_FLOAT_EQ(c.y, 0.5f);
}

TEST_F(StereoTest, ReflectionListsOfRoomThree) {
  st->SetRoom(3, 330.0f, 0, 0.0f, 0);
  ASSERT_EQ(st->RetourneNbrMurs(), 3);
  Reflexion liste[CStereo::kCheminsMax];
  const Coord source{0.0f, 2.0f}, micro{0.7f, 0.0f};
  ASSERT_EQ(st->CalculPoints(source, micro, kPi / 2, 3, 2, liste), 13);
  // Entry 2: first-order image in the back wall y = 10, at (0, 18).
  EXPECT_EQ(liste[2].ordre, 1);
  EXPECT_EQ(liste[2].mur, 1);
  EXPECT_NEAR(liste[2].delai, std::sqrt(0.49f + 324.0f) * 3.030303f, 1e-3f);
  EXPECT_GT(liste[2].gain, 0.0f);
  // An image reflected again in its own wall does not exist.
  for (int k = 4; k < 13; ++k) {
    EXPECT_EQ(liste[k].ordre, 2);
    if (liste[k].mur == (k - 4) / 3) {
      EXPECT_EQ(liste[k].gain, 0.0f);
      EXPECT_EQ(liste[k].delai, 0.0f);
    }
  }
  // A source on the microphone: gain 1 and no delay.
  EXPECT_EQ(st->CalculPoints(micro, micro, 0.0f, 3, 0, liste), 1);
  EXPECT_EQ(liste[0].gain, 1.0f);
  EXPECT_EQ(liste[0].delai, 0.0f);
  // Straight along the axis the directivity is capped at 0.99.
  st->CalculPoints(Coord{0.7f, 3.0f}, micro, kPi / 2, 0, 0, liste);
  EXPECT_NEAR(liste[0].gain, 0.99f / 3.0f, 1e-6f);
}

TEST_F(StereoTest, RoomTable) {
  struct Mur4 {
    float x1, y1, x2, y2;
    int cote;
  };
  struct Salle {
    int index;
    float taille;
    std::vector<Mur4> murs;
  };
  const Salle salles[] = {
      {0, 0.0f, {}},
      {1, 0.5f, {{-20, 12.5f, 20, 12.5f, 0}}},
      {2, 0.5f, {{-23, -7, 0, 15, 1}, {0, 15, 23.5f, 7, 0}}},
      {3, 0.0f, {{-20, -10, -7, 10, 1}, {-7, 10, 7, 10, 0}, {7, 10, 20, -10, 0}}},
      {4, 0.5f, {{-25, -10, -12, 15, 1}, {-12, 15, 12, 15, 0}, {12, 15, 25, -10, 0}, {-25, -10, 25, -10, 0}}},
      {5, 0.0f, {{-3, 3, 3, 3, 0}, {3, 3, 3, -1, 0}}},
      {6, 0.0f, {{-3, 3, 3, 3, 0}, {3, 3, 2, -3, 0}, {-3, 3, -2, -3, 1}}},
      {7, 0.0f, {{-3, 3, 3, 3, 0}, {3, 3, 3, -1, 0}, {-3, 1, 0, 1, 1}, {-3, 1, 0, 1, 0}}},
  };
  for (const Salle& sa : salles) {
    st->SetStudioSize(sa.taille);
    st->SetRoom(sa.index, 330.0f, 0, 0.0f, 0);
    ASSERT_EQ(st->RetourneNbrMurs(), static_cast<int>(sa.murs.size())) << sa.index;
    for (size_t w = 0; w < sa.murs.size(); ++w) {
      const Mur& m = st->MursCourants()[w];
      EXPECT_FLOAT_EQ(m.p1.x, sa.murs[w].x1) << sa.index << "/" << w;
      EXPECT_FLOAT_EQ(m.p1.y, sa.murs[w].y1) << sa.index << "/" << w;
      EXPECT_FLOAT_EQ(m.p2.x, sa.murs[w].x2) << sa.index << "/" << w;
      EXPECT_FLOAT_EQ(m.p2.y, sa.murs[w].y2) << sa.index << "/" << w;
      EXPECT_EQ(m.cote, sa.murs[w].cote) << sa.index << "/" << w;
    }
  }
  // The room display queries: metres at the room's speed of sound, walls' lines.
  EXPECT_FLOAT_EQ(st->MetreToPosition(st->PositionToMetre(3.0f)), 3.0f);
  EXPECT_EQ(st->Verification(0.0f, 2.95f), 1);  // within 0.1 of room 7's top wall line
  EXPECT_EQ(st->Verification(0.0f, 2.5f), 0);
  EXPECT_EQ(st->Verification(0.5f, 0.0f), 0);
  Coord a, b;
  EXPECT_EQ(st->RetournePointsMur(4, &a, &b), 1);
  EXPECT_EQ(st->RetournePointsMur(0, &a, &b), 0);
}

TEST_F(StereoTest, PartitionOfRoomSevenHidesTheDirectPath) {
  st->SetRoom(7, 330.0f, 0, 0.0f, 0);
  Reflexion liste[CStereo::kCheminsMax];
  st->CalculPoints(Coord{-1.5f, 2.5f}, Coord{-1.5f, -1.0f}, kPi / 2, 4, 2, liste);
  EXPECT_EQ(liste[0].gain, 0.0f);
  st->CalculPoints(Coord{1.5f, 2.5f}, Coord{1.5f, -1.0f}, kPi / 2, 4, 2, liste);
  EXPECT_GT(liste[0].gain, 0.0f);
}

TEST_F(StereoTest, SpeedOfSoundGlidesOnlyWhileSomethingSounds) {
  FinDuFondu();
  st->ActivationSource(0, 1);
  std::vector<float> l, r;
  Rend({Sinus(300, 2)}, 2, nullptr, l, r);
  st->SetRoom(0, 500.0f, 0, 2.5f, 1);
  Rend({Sinus(300, 2)}, 2, nullptr, l, r);
  EXPECT_GT(st->VitesseSon(), 503.0f);
  EXPECT_LT(st->VitesseSon(), 990.0f);
  Rend({Sinus(300, 600)}, 600, nullptr, l, r);
  EXPECT_FLOAT_EQ(st->VitesseSon(), 500.0f);
  for (const float v : l) ASSERT_TRUE(std::isfinite(v));
}

// The reflection sums have their own accumulators: the microphone sums hold
// the direct path and the reflections once. Unless the diffusion is bypassed,
// the send feeds the network, whose tail joins the microphone sums.
TEST_F(StereoTest, DiffusionSendAddsTheNetworkTailToTheMix) {
  double queue[2] = {};
  for (int diffusion : {0, 1}) {
    SetUp();
    st->SetRoom(3, 990.0f, 0, 2.5f, 1);  // a room with reflections
    st->SetByPassDiffusion(diffusion ? 0 : 1);
    st->SetDiffusion(0.5f, 1.0f);
    FinDuFondu();
    st->ActivationSource(0, 1);
    std::vector<float> x(200 * kTrame, 0.0f), l(x.size()), r(x.size());
    x[0] = 1.0f;
    float micL[kTrame], micR[kTrame], envoiL[kTrame], envoiR[kTrame];
    double reflexions = 0.0;
    for (int t = 0; t < 200; ++t) {
      sources[0] = x.data() + t * kTrame;
      st->Traitement(sources, l.data() + t * kTrame, r.data() + t * kTrame, micL, micR, envoiL, envoiR,
                     kTrame, nullptr);
      for (int i = 0; i < kTrame; ++i) reflexions += std::fabs(envoiL[i]);
    }
    EXPECT_GT(reflexions, 0.0);
    queue[diffusion] = kit::Rms(l.data() + 100 * kTrame, 100 * kTrame);  // after 100 ms
  }
  EXPECT_LT(queue[0], 1e-6);  // the room alone is over by then
  EXPECT_GT(queue[1], 1e-4);
}

// A source frame holding NaN and infinities, with the diffusion on: the next
// frame is finite and the stage still sounds; without the guard the NaN stays
// in the paths and the diffusion network for good.
TEST_F(StereoTest, NonFiniteSourceFrameLeavesTheStageFiniteAndSounding) {
  st->SetRoom(3, 990.0f, 0, 2.5f, 1);
  st->SetByPassDiffusion(0);
  st->SetDiffusion(0.5f, 1.0f);
  FinDuFondu();
  st->ActivationSource(0, 1);
  std::vector<float> x = Sinus(440.0f, 400);
  x[100 * kTrame + 3] = std::numeric_limits<float>::quiet_NaN();
  x[100 * kTrame + 9] = std::numeric_limits<float>::infinity();
  x[100 * kTrame + 20] = -std::numeric_limits<float>::infinity();
  std::vector<float> l, r;
  Rend({x}, 400, nullptr, l, r);
  for (size_t i = 101 * kTrame; i < l.size(); ++i)
    ASSERT_TRUE(std::isfinite(l[i]) && std::isfinite(r[i])) << i;
  EXPECT_GT(kit::Rms(l.data() + 300 * kTrame, 100 * kTrame),
            0.5 * kit::Rms(l.data() + 50 * kTrame, 50 * kTrame));
}

void VerifieRaccourcis(int salle) {
  ReinitialiseEtatsProcessus();
  CStereo st[2];
  for (int k = 0; k < 2; ++k) {
    CStereo& e = st[k];
    e.Init(kRate, kTrame);
    e.SetRaccourcis(k == 0);
    e.SetByPass(0);
    e.SetByPassDiffusion(0);  // the reflection sums are heard too
    e.SetLeveldB(1.0f, 0.8f, 0);
    e.SetPositionMicro(0.55f, 0.5f, 0.45f, 0.5f, 0.8f * kPi);
    e.SetRoom(salle, 990.0f, 0, 2.5f, 1);  // 3: second-order reflections, many paths
    for (int v = 0; v < CStereo::kSources; ++v) {
      e.SetPanPot(v == 3 ? 1 : 0, 0.3f, v);
      e.SetPositionSourcePolaire(0.4f + 0.05f * v, Angle(0.1f * v), v);
    }
    e.ChgtFreq(kRate);
  }
  const int trames = 900;
  std::vector<float> signaux[4];
  for (int s = 0; s < 4; ++s) {
    signaux[s].resize(static_cast<size_t>(trames) * kTrame);
    for (size_t i = 0; i < signaux[s].size(); ++i)
      signaux[s][i] = 0.3f * std::sin(0.01f * (s + 1) * static_cast<float>(i)) + 0.01f * (i % 7);
  }
  float sorties[2][6][kTrame] = {};
  for (int t = 0; t < trames; ++t) {
    for (int k = 0; k < 2; ++k) {
      CStereo& e = st[k];
      if (t == 400 || t == 700) e.SetPositionSourcePolaire(0.8f, Angle(t == 400 ? 0.9f : 0.2f), 1);  // moves
      const float* sources[CStereo::kSources] = {};
      for (int s = 0; s < 4; ++s) {
        e.ActivationSource(s, 1);
        const bool silence = s == 2 && t % 200 < 50;  // starts again now and then
        sources[s] = silence ? nullptr : signaux[s].data() + static_cast<size_t>(t) * kTrame;
      }
      float(&o)[6][kTrame] = sorties[k];
      e.Traitement(sources, o[0], o[1], o[2], o[3], o[4], o[5], t % 5 == 0 ? kTrame - 7 : kTrame, nullptr);
    }
    ASSERT_EQ(std::memcmp(sorties[0], sorties[1], sizeof sorties[0]), 0) << "frame " << t;
  }
  EXPECT_GT(st[0].CheminsPoses(), salle == 3 ? 10000 : 4000);
  EXPECT_EQ(st[1].CheminsPoses(), 0);
}

// Paths that sit on their gain and delay skip the glide and read a spline
// prepared once per frame: every output sample is that of the stage doing the
// whole work per sample, with sources still, moving, starting and panned, in a
// room with reflections and in one with direct paths only, in frames of even
// and odd lengths.
TEST(StereoRaccourcis, SettledPathsChangeNoSample) {
  for (int salle : {3, 0}) {
    SCOPED_TRACE(testing::Message() << "room " << salle);
    VerifieRaccourcis(salle);
  }
}

// The stage's source lines and its diffusion network are sized for the rate;
// these hashes, taken from a build whose lines held 200 ms at 96 kHz twice and
// whose network lines held 65,536 samples at every rate, show every sample
// stays as it was, also after a rate change down and back up. Room 3 with its
// reflections, two sources (one moving), the diffusion send on.
TEST(StereoMemoire, LinesSizedForTheRateRenderTheSameSamples) {
  struct Cas {
    float rate;
    uint64_t hash;
  };
  for (const Cas& c : {Cas{44100.0f, 12565730491332709557ull}, Cas{48000.0f, 14781925737151784354ull},
                       Cas{96000.0f, 16507001036152541504ull}}) {
    for (int changement = 0; changement < 2; ++changement) {
      ReinitialiseEtatsProcessus();
      auto st = std::make_unique<CStereo>();
      st->Init(changement ? 192000.0f : c.rate, kTrame);
      if (changement) {
        st->ChgtFreq(22050.0f);
        st->ChgtFreq(c.rate);
      }
      st->SetByPass(0);
      st->SetByPassDiffusion(0);
      st->SetDiffusion(0.5f, 1.0f);
      st->SetLeveldB(1.0f, 1.0f, 0);
      st->SetPositionMicro(0.55f, 0.5f, 0.45f, 0.5f, 0.8f * kPi);
      st->SetRoom(3, 990.0f, 0, 2.5f, 1);
      st->SetPositionSourcePolaire(0.5f, Angle(0.2f), 0);
      st->SetPositionSourcePolaire(0.8f, Angle(0.7f), 1);
      st->ActivationSource(0, 1);
      st->ActivationSource(1, 1);
      const uint64_t h =
          test::HashRendu(c.rate, 2.0, kTrame, [&](std::vector<float>& l, std::vector<float>& r) {
            const std::vector<float> a = l, b = r;
            float micL[kTrame], micR[kTrame], envoiL[kTrame], envoiR[kTrame];
            for (size_t p = 0; p + kTrame <= l.size(); p += kTrame) {
              if (p == 20 * static_cast<size_t>(kTrame) * 100)
                st->SetPositionSourcePolaire(0.3f, Angle(0.9f), 1);
              const float* sources[CStereo::kSources] = {a.data() + p, b.data() + p};
              st->Traitement(sources, l.data() + p, r.data() + p, micL, micR, envoiL, envoiR, kTrame,
                             nullptr);
            }
          });
      EXPECT_EQ(h, c.hash) << c.rate << " " << changement;
    }
  }
}

}  // namespace
}  // namespace tolv
