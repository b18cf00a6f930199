// The envelope's stages, timings, setters and use counting, measured on output 24.
#include <cmath>
#include <cstring>
#include <limits>

#include "tests/dsp/sources/EnveloppeBanc.h"

namespace tolv::test {
namespace {

using EnveloppeEtages = EnveloppeBanc;
using E = CEnveloppe;

TEST_F(EnveloppeEtages, NoteFromRestFrameByFrame) {
  // Settings of Init: attack, decay and release 1 ms, sustain 0, hold flag clear.
  env->NoteOn(0);
  EXPECT_EQ(env->GetEtat(), E::kDemarre);

  // The frame of the note holds the level the envelope stopped at.
  EXPECT_EQ(env->Traitement(), E::kDelai);
  for (int i = 0; i < kTrame; ++i) ASSERT_EQ(sortie->buffer[i], 0.0f);

  std::vector<float> v;
  std::vector<int> etats;
  for (int t = 0; t < 20; ++t) {
    etats.push_back(env->Traitement());
    v.insert(v.end(), sortie->buffer, sortie->buffer + kTrame);
  }
  // One delay sample, then a one-pole attack towards 1.4 that snaps to exactly 1.
  const double c = CoefMs(1.0);
  const int crete = PremierDepassement(c, false);
  EXPECT_EQ(v[0], 0.0f);
  for (int i = 1; i < crete; ++i) {
    ASSERT_GT(v[i], v[i - 1]) << i;
    ASSERT_LE(v[i], 0.999f) << i;
  }
  EXPECT_EQ(v[crete], 1.0f);

  // Decay towards 0 ends below 0.001 with a jump to 0; the sustain is left on
  // the next sample and the release ends at once.
  const int finDecay = crete + DureeChute(c, 1.0, 0.0, 0.0f);
  for (int i = crete + 1; i < finDecay; ++i) ASSERT_LT(v[i], v[i - 1]) << i;
  EXPECT_GE(v[finDecay - 1], 0.001f);
  for (size_t i = finDecay; i < v.size(); ++i) ASSERT_EQ(v[i], 0.0f) << i;
  const int trameArret = (finDecay + 2) / kTrame;
  EXPECT_NE(etats[trameArret - 1], E::kArrete);
  for (size_t t = trameArret; t < etats.size(); ++t) EXPECT_EQ(etats[t], E::kArrete);
}

TEST_F(EnveloppeEtages, TenMsAttackPasses0999AtTheRightSample) {
  for (const bool deuxPoles : {false, true}) {
    SCOPED_TRACE(deuxPoles ? "two-pole" : "one-pole");
    TearDown();
    SetUp();
    env->TempsAttaque(10.0f);
    env->NiveauSustain(1.0f);
    env->SetOrdre(deuxPoles, 0, 0, 0, 0);
    env->NoteOn(0);
    Rend(1);
    const std::vector<float> v = Rend(40);  // v[0] is the delay sample
    const int attendu = PremierDepassement(CoefMs(10.0), deuxPoles);
    if (!deuxPoles) {
      EXPECT_EQ(attendu, 552);
    }
    const int i = PremierAuDessus(v, 0.999);
    EXPECT_EQ(i, attendu);
    EXPECT_EQ(v[i], 1.0f);
  }
}

TEST_F(EnveloppeEtages, ShortestAttackReachesThePeakAtTheFirstSample) {
  env->TempsAttaque(0.0f);
  env->NiveauSustain(1.0f);
  env->NoteOn(0);
  Rend(1);
  const std::vector<float> v = Rend(1);
  EXPECT_EQ(v[0], 0.0f);
  EXPECT_EQ(v[1], 1.0f);
}

TEST_F(EnveloppeEtages, ReleaseFromHalfEndsExactlyAtZero) {
  env->NiveauSustain(0.5f);
  env->TempsRelease(2.0f);  // raised to 10 ms
  BranchePorte(1.0f);
  RendJusqua(E::kSustain);
  for (float x : Rend(2)) ASSERT_EQ(x, 0.5f);

  porte.Met(0.0f);
  const std::vector<float> v = RendJusqua(E::kArrete);
  const int fin = DureeChute(CoefMs(10.0), 0.5, -0.2, 0.0f) - 1;  // v[0] is the first release sample
  EXPECT_LT(v[0], 0.5f);
  EXPECT_GE(v[fin - 1], 0.001f);
  for (size_t i = fin; i < v.size(); ++i) ASSERT_EQ(v[i], 0.0f) << i;
  for (float x : Rend(2)) ASSERT_EQ(x, 0.0f);
}

TEST_F(EnveloppeEtages, SettingMinima) {
  struct Cas {
    void (E::*reglage)(float);
    float (E::*coef)() const;
    float argument, attenduMs;
  };
  const Cas cas[] = {
      {&E::TempsAttaque, &E::CoefBaseAttaque, 0.0f, 0.001f},
      {&E::TempsAttaque, &E::CoefBaseAttaque, 5e-4f, 0.001f},
      {&E::TempsAttaque, &E::CoefBaseAttaque, 0.01f, 0.01f},
      {&E::TempsDecay, &E::CoefBaseDecay, 0.0f, 0.1f},
      {&E::TempsDecay, &E::CoefBaseDecay, -3.0f, 0.1f},
      {&E::TempsDecay, &E::CoefBaseDecay, 0.5f, 0.5f},
      {&E::TempsRelease, &E::CoefBaseRelease, 2.0f, 10.0f},
      {&E::TempsRelease, &E::CoefBaseRelease, 50.0f, 50.0f},
  };
  for (const Cas& c : cas) {
    (env.get()->*c.reglage)(c.argument);
    EXPECT_FLOAT_EQ((env.get()->*c.coef)(), static_cast<float>(CoefMs(c.attenduMs))) << c.argument;
  }
}

TEST_F(EnveloppeEtages, DelaySyncedToTheTempo) {
  struct Cas {
    float ms;
    double ratio;
    float bpm;
    int synchro;
    float attenduMs;
  };
  const Cas cas[] = {
      {5, -2, 120, 1, 250}, {5, 0.5, 120, 1, 250}, {5, 2, 0, 1, 5}, {5, 2, 120, 0, 5}, {0, 4, 60, 1, 4000}};
  for (const Cas& c : cas) {
    env->TempsDelay(c.ms, c.ratio, c.bpm, c.synchro);
    EXPECT_FLOAT_EQ(env->TempsDelayMs(), c.attenduMs) << c.ratio << " " << c.bpm << " " << c.synchro;
    EXPECT_EQ(env->EchantillonsDelai(), static_cast<int>(c.attenduMs * (kFs / 1000.0f)));
  }

  // 250 ms of delay: the level holds for the delay samples + 1, then the attack.
  env->TempsDelay(5.0f, -2.0, 120.0f, 1);
  env->NoteOn(0);
  Rend(1);
  const std::vector<float> v = Rend(260);
  EXPECT_EQ(PremierAuDessus(v, 0.0), 11025 + 1);
}

TEST_F(EnveloppeEtages, NewSampleRateRecomputesTheTimes) {
  env->TempsAttaque(10.0f);
  env->NiveauSustain(1.0f);
  env->TempsDelay(5.0f, -2.0, 120.0f, 1);
  env->ChgtFreq(48000.0f);
  EXPECT_EQ(env->EchantillonsDelai(), 12000);
  EXPECT_FLOAT_EQ(env->CoefBaseAttaque(), static_cast<float>(CoefMs(10.0, 48.0f)));

  // Back at 44.1 kHz every value is as Init made it.
  env->ChgtFreq(kFs);
  EXPECT_EQ(env->EchantillonsParMs(), kFs / 1000.0f);
  EXPECT_EQ(env->EchantillonsDelai(), 11025);
  env->TempsDelay(0.0f, 1.0, 120.0f, 0);
  env->NoteOn(0);
  Rend(1);
  EXPECT_EQ(PremierAuDessus(Rend(20), 0.999), 552);
}

TEST_F(EnveloppeEtages, NoteDuringTheReleaseRestartsFromThePresentValue) {
  env->NiveauSustain(0.5f);
  env->TempsRelease(100.0f);
  env->TempsDelay(0.5f, 1.0, 120.0f, 0);  // 22 samples
  BranchePorte(1.0f);
  RendJusqua(E::kSustain);
  porte.Met(0.0f);
  Rend(3);
  ASSERT_EQ(env->GetEtat(), E::kRelease);
  const float present = static_cast<float>(env->Valeur());
  ASSERT_GT(present, 0.1f);

  porte.Met(1.0f);
  const std::vector<float> v = Rend(1);
  for (int i = 0; i <= 22; ++i) ASSERT_EQ(v[i], present) << i;
  EXPECT_GT(v[23], present);
  EXPECT_EQ(env->GetEtat(), E::kAttaque);

  // A direct NoteOn while releasing goes to the delay state as well.
  env->NoteOff();
  env->NoteOn(0);
  EXPECT_EQ(env->GetEtat(), E::kDelai);
}

TEST_F(EnveloppeEtages, CalibrationLengthensOrShortensEveryTime) {
  for (const float amount : {1.0f, -1.0f}) {
    SCOPED_TRACE(amount);
    TearDown();
    SetUp();
    const double facteur = 1.0 + 0.1 * amount;
    env->TempsAttaque(10.0f);
    env->TempsDecay(20.0f);
    env->TempsRelease(30.0f);
    env->TempsDelay(5.0f, -2.0, 120.0f, 1);
    env->SetReglage(amount);
    EXPECT_NEAR(env->CoefBaseAttaque() / CoefMs(10.0 * facteur), 1.0, 1e-5);
    EXPECT_NEAR(env->CoefBaseDecay() / CoefMs(20.0 * facteur), 1.0, 1e-5);
    EXPECT_NEAR(env->CoefBaseRelease() / CoefMs(30.0 * facteur), 1.0, 1e-5);
    EXPECT_NEAR(env->EchantillonsDelai(), 11025 * facteur, 1.0);

    // Measured: the attack ends 10 % later (or earlier), and so does the fixed
    // 10 ms release that replaces a disabled one.
    env->TempsDelay(0.0f, 1.0, 120.0f, 0);
    env->NiveauSustain(1.0f);
    env->ReleaseOn(0);
    env->NoteOn(0);
    Rend(1);
    const std::vector<float> v = Rend(40);
    EXPECT_NEAR(PremierAuDessus(v, 0.999), PremierDepassement(CoefMs(10.0 * facteur), false), 1);
    EXPECT_NEAR(env->CoefRelease() / CoefMs(10.0 * facteur), 1.0, 1e-5);
  }
}

TEST_F(EnveloppeEtages, CalibrationKeepsAPositiveFactor) {
  for (const float amount : {-10.0f, -1000.0f, std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(amount);
    TearDown();
    SetUp();
    env->TempsAttaque(10.0f);
    env->TempsDelay(100.0f, 1.0, 120.0f, 0);
    env->SetReglage(amount);
    EXPECT_GT(env->EchantillonsParMs(), 0.0f);
    EXPECT_GE(env->EchantillonsDelai(), 0);
    for (float c : {env->CoefBaseAttaque(), env->CoefBaseDecay(), env->CoefBaseRelease()}) {
      EXPECT_GT(c, 0.0f);
      EXPECT_LE(c, 1.0f);
    }
    env->NiveauSustain(0.5f);
    env->NoteOn(0);
    for (float x : Rend(10)) ASSERT_TRUE(x >= 0.0f && x <= 1.0f) << x;
    EXPECT_EQ(env->GetEtat(), E::kArrete);  // a short run through to the end
  }
}

TEST_F(EnveloppeEtages, StopsAndNoteOff) {
  // Stopped or idle: NoteOff and ForceOff rewrite the rest level and keep the state.
  sortie->buffer[3] = 0.7f;
  env->NoteOff();
  EXPECT_EQ(env->GetEtat(), E::kInactif);
  EXPECT_EQ(sortie->buffer[3], 0.0f);
  env->ForceOff();
  EXPECT_EQ(env->GetEtat(), E::kInactif);

  // NoteOff in the attack releases from the present value.
  env->TempsAttaque(10.0f);
  env->TempsRelease(50.0f);
  env->NoteOn(0);
  Rend(4);
  ASSERT_EQ(env->GetEtat(), E::kAttaque);
  const float present = sortie->buffer[kTrame - 1];
  env->NoteOff();
  EXPECT_EQ(env->GetEtat(), E::kRelease);
  const std::vector<float> v = Rend(1);
  EXPECT_LT(v[0], present);
  EXPECT_GT(v[0], present - 0.01f);

  // ForceOff jumps to the rest level and stops.
  env->ForceOff();
  EXPECT_EQ(env->GetEtat(), E::kArrete);
  for (int i = 0; i < kTrame; ++i) ASSERT_EQ(sortie->buffer[i], 0.0f);
  env->NoteOff();
  EXPECT_EQ(env->GetEtat(), E::kArrete);
}

TEST_F(EnveloppeEtages, OutputScalingAndRest) {
  stEchangeAudio* s25 = env->GetStructureEchangeSortie(E::kSortieNiveau);
  stEchangeAudio* s26 = env->GetStructureEchangeSortie(E::kSortieBipolaire);
  stEchangeAudio* s27 = env->GetStructureEchangeSortie(E::kSortieBipolaireNiveau);
  EXPECT_EQ(s25->polarite, kUnipolaire);
  EXPECT_EQ(s27->polarite, kBipolaire);
  env->SetOutLevel(0.5f);
  env->NiveauSustain(1.0f);
  env->TempsRelease(10.0f);
  BranchePorte(1.0f);
  RendJusqua(E::kSustain);
  Rend(1);
  for (int i = 0; i < kTrame; ++i) {
    ASSERT_EQ(s25->buffer[i], 0.5f);
    ASSERT_EQ(s26->buffer[i], 1.0f);
    ASSERT_EQ(s27->buffer[i], 0.5f);
  }
  porte.Met(0.0f);
  RendJusqua(E::kArrete);
  Rend(1);  // the refresh after the stop
  for (int i = 0; i < kTrame; ++i) {
    ASSERT_EQ(s25->buffer[i], 0.0f);
    ASSERT_EQ(s26->buffer[i], -1.0f);
    ASSERT_EQ(s27->buffer[i], -0.5f);
  }
}

TEST_F(EnveloppeEtages, RestartReturnsToRestInOneFrame) {
  stEchangeAudio* s25 = env->GetStructureEchangeSortie(E::kSortieNiveau);
  stEchangeAudio* s26 = env->GetStructureEchangeSortie(E::kSortieBipolaire);
  env->NiveauSustain(0.5f);
  BranchePorte(1.0f);
  RendJusqua(E::kSustain);
  Rend(1);
  env->Restart();
  EXPECT_EQ(env->GetEtat(), E::kInactif);
  EXPECT_EQ(env->Note(), 0);
  EXPECT_EQ(s25->buffer[0], 0.0f);
  EXPECT_EQ(sortie->buffer[0], 0.5f);  // the envelope buffer waits for the next frame

  porte.Met(0.2f);  // between the thresholds: no new note
  Rend(1);
  EXPECT_EQ(env->GetEtat(), E::kInactif);
  EXPECT_EQ(sortie->buffer[0], 0.0f);
  EXPECT_EQ(s26->buffer[0], -1.0f);
}

TEST_F(EnveloppeEtages, WithoutReadersItRests) {
  stEchangeAudio* s26 = env->GetStructureEchangeSortie(E::kSortieBipolaire);
  env->NiveauSustain(1.0f);
  BranchePorte(1.0f);
  Rend(20);
  ASSERT_EQ(s26->buffer[0], 1.0f);

  // Unknown kinds: nothing taken, nothing given back.
  EXPECT_EQ(env->GetStructureEchangeSortie(23), nullptr);
  EXPECT_EQ(env->GetStructureEchangeSortie(28), nullptr);
  env->LibereStructureEchangeSortie(3);
  env->LibereStructureEchangeSortie(28);
  env->LibereStructureEchangeSortie(E::kSortieBipolaire);
  EXPECT_EQ(env->OnOff(), 1);

  // The last reader lets go: one frame writes the rest level into output 24 only.
  env->LibereStructureEchangeSortie(E::kSortieEnveloppe);
  EXPECT_EQ(env->OnOff(), 0);
  EXPECT_EQ(env->Traitement(), E::kInactif);
  for (int i = 0; i < kTrame; ++i) {
    ASSERT_EQ(sortie->buffer[i], 0.0f);
    ASSERT_EQ(s26->buffer[i], 1.0f);
  }
  sortie->buffer[0] = 0.3f;
  env->Traitement();
  EXPECT_EQ(sortie->buffer[0], 0.3f);
  EXPECT_EQ(env->SortieEtatInterne(), E::kInactif);
}

TEST_F(EnveloppeEtages, MultiTriggerRisesAndEnds) {
  // Three attacks rising from the sustain level to the full level, then the
  // release; with a hold at each peak the run ends as well.
  for (const float hold : {0.0f, 1.0f}) {
    SCOPED_TRACE(hold);
    TearDown();
    SetUp();
    env->TypeMulti(1, 2);
    env->NiveauSustain(0.5f);
    env->TempsRelease(10.0f);
    env->TempsOn(hold);
    env->TempsDelay(0.98f, 1.0, 120.0f, 0);  // 43 samples: the first attack starts at a frame start
    env->NoteOn(0);
    env->NoteOff();  // does not release a multi-trigger run
    const std::vector<float> v = RendJusqua(E::kArrete, 200);
    ASSERT_EQ(env->GetEtat(), E::kArrete);
    std::vector<float> cretes;
    for (size_t i = 1; i + 1 < v.size(); ++i)
      if (v[i] > v[i - 1] && v[i] >= v[i + 1]) cretes.push_back(v[i]);
    ASSERT_EQ(cretes.size(), 3u);
    EXPECT_EQ(cretes[0], 0.5f);
    EXPECT_EQ(cretes[1], 0.75f);
    EXPECT_GT(cretes[2], 0.999f);
    EXPECT_LT(cretes[2], 1.02f);  // the last peak releases from where it is, within one step
    EXPECT_EQ(v.back(), 0.0f);
  }
}

}  // namespace
}  // namespace tolv::test

namespace tolv::test {
namespace {

// A settled sustain fills its frames without running the smoothers; the samples
// of every output and the state are those of the envelope that runs them.
TEST(EnveloppeSustain, SettledSustainSkipsTheSmoothersAndChangesNothing) {
  ReinitialiseEtatsProcessus();
  CEnveloppe env[2];
  stEchangeAudio* sorties[2][4];
  SourceTest porte;
  for (int k = 0; k < 2; ++k) {
    env[k].Init(kFs, kTrame);
    env[k].SetRaccourcis(k == 0);
    env[k].NiveauSustain(0.6f);
    env[k].TempsDecay(30.0f);
    env[k].SetOrdre(1, 1, 0, 0, 0);
    for (int s = 0; s < 4; ++s) sorties[k][s] = env[k].GetStructureEchangeSortie(E::kSortieEnveloppe + s);
    env[k].ConnectionTrigg(E::kTriggPorte, &porte.rec, 104);
  }
  porte.Met(1.0f);
  for (int t = 0; t < 600; ++t) {
    if (t == 150 || t == 250)  // a new level: chased, then settled again
      for (CEnveloppe& e : env) e.NiveauSustain(t == 150 ? 0.3f : 0.7f);
    if (t == 400) porte.Met(0.0f);
    if (t == 450) porte.Met(1.0f);  // a note during the release
    const int etat = env[0].Traitement();
    ASSERT_EQ(env[1].Traitement(), etat) << t;
    for (int s = 0; s < 4; ++s)
      ASSERT_EQ(std::memcmp(sorties[0][s]->buffer, sorties[1][s]->buffer, sizeof(float) * kTrame), 0)
          << "frame " << t << ", output " << s;
    ASSERT_EQ(env[0].Valeur(), env[1].Valeur()) << t;
  }
  EXPECT_GT(env[0].TramesStables(), 200);  // settled after the decay and after each new level
  EXPECT_EQ(env[1].TramesStables(), 0);
}

}  // namespace
}  // namespace tolv::test
