// The envelope's modulation inputs (levels and times, both versions) and its
// trigger, gate and release-trigger inputs.
#include <limits>

#include "tests/dsp/sources/EnveloppeBanc.h"

namespace tolv::test {
namespace {

using EnveloppeEntrees = EnveloppeBanc;
using E = CEnveloppe;

// An amount is matched by key and input together, so one key can serve several inputs with
// different amounts.
constexpr int kCle = 7001;

// Connects `src` to a modulation input with its type and amount.
void Module(E& env, int entree, SourceTest& src, int type, float amount, int cle = kCle) {
  // The connection comes first: the amount is then set on the entry found under this key.
  env.ConnectionEntree(entree, &src.rec, cle, type);
  env.AmountConnectionEntree(cle, entree, 0, amount);
}

TEST_F(EnveloppeEntrees, OutputLevel) {
  struct Cas {
    int version, type;
    float amount, u, attendu;
  };
  // In version 0, type 1 adds to the level (1 + 0.5 = 1.5, with no cap at 1) and type 2 multiplies
  // it (1 x 0.5), with negative results held at 0. Version 1 stops at 1.
  const Cas cas[] = {
      {0, 2, 1.0f, 0.5f, 0.5f},   {0, 1, 1.0f, 0.5f, 1.5f},  {0, 2, 1.0f, -0.5f, 0.0f},
      {1, 1, 1.0f, 0.75f, 1.0f},  {1, 1, 1.0f, 0.25f, 0.5f}, {1, 1, 1.0f, 0.0f, 0.0f},
      {1, 2, 0.5f, -1.0f, 0.75f},
  };
  for (const Cas& c : cas) {
    // A new envelope for each case keeps the connections of earlier cases out of the sum.
    E env;
    env.Init(kFs, kTrame);
    env.SetVersion(c.version);
    SourceTest src;
    src.Met(c.u);
    Module(env, E::kEntreeNiveauSortie, src, c.type, c.amount);
    // No frame is rendered before the check, so the modulation must already count once the note
    // has started.
    env.NoteOn(0);
    EXPECT_FLOAT_EQ(env.NiveauSortieEffectif(), c.attendu)
        << "version " << c.version << " type " << c.type << " amount " << c.amount << " u " << c.u;
  }

  // The scaled output follows: a sustain of 1 at an effective level of 0.5.
  stEchangeAudio* s25 = env->GetStructureEchangeSortie(E::kSortieNiveau);
  SourceTest src;
  src.Met(0.5f);
  Module(*env, E::kEntreeNiveauSortie, src, 2, 1.0f);
  env->NiveauSustain(1.0f);
  BranchePorte(1.0f);
  RendJusqua(E::kSustain);
  // The frame that reaches the sustain may still hold decay samples; one more frame is sustain
  // throughout.
  Rend(1);
  EXPECT_EQ(s25->buffer[kTrame - 1], 0.5f);
}

TEST_F(EnveloppeEntrees, SustainAndAttackLevels) {
  struct Cas {
    int version, type;
    float amount, u, attendu;  // sustain setting 0.8
  };
  // In version 0 the source scales the setting, 0.8 x 0.5 = 0.4, so an amount of 0 gives a sustain
  // of 0 rather than the plain setting.
  const Cas cas[] = {
      {1, 1, 0.0f, 0.5f, 0.0f}, {1, 1, 1.0f, 0.5f, 0.8f}, {1, 2, 0.5f, 0.5f, 1.0f},
      {0, 1, 1.0f, 0.0f, 0.0f}, {0, 1, 1.0f, 0.5f, 0.4f}, {0, 2, 0.0f, 1.0f, 0.0f},
  };
  for (const Cas& c : cas) {
    E env;
    env.Init(kFs, kTrame);
    env.SetVersion(c.version);
    env.NiveauSustain(0.8f);
    SourceTest src;
    src.Met(c.u);
    Module(env, E::kEntreeSustain, src, c.type, c.amount);
    env.NoteOn(0);
    EXPECT_FLOAT_EQ(env.NiveauSustainEffectif(), c.attendu)
        << "version " << c.version << " type " << c.type << " amount " << c.amount << " u " << c.u;
  }

  // The attack level is latched at the note: a peak of exactly 0.5.
  SourceTest src;
  src.Met(0.5f);
  Module(*env, E::kEntreeNiveauAttaque, src, 1, 1.0f);
  // The sustain stays below the attack level, so the maximum found can only come from the attack.
  env->NiveauSustain(0.2f);
  env->NoteOn(0);
  const std::vector<float> v = Rend(6);
  EXPECT_EQ(*std::max_element(v.begin(), v.end()), 0.5f);
}

TEST_F(EnveloppeEntrees, ModulatedTimes) {
  struct Cas {
    int entree, version;
    float baseMs, somme, attenduMs;
  };
  // The time is multiplied by 2^(8 x sum): 0.125 doubles it and 1 makes it 256 times longer.
  // Version 1 caps the release at 20000 ms where version 0 lets 2560000 through. Short results
  // stop at 0.1 ms for the attack and 0.3 ms for decay and release.
  const Cas cas[] = {
      {E::kEntreeAttaque, 0, 10.0f, 0.125f, 20.0f},
      {E::kEntreeAttaque, 1, 10.0f, -1.0f, 0.1f},
      {E::kEntreeAttaque, 0, 10.0f, 0.0f, 10.0f},
      {E::kEntreeDecay, 0, 10.0f, 0.125f, 20.0f},
      {E::kEntreeDecay, 1, 1.0f, -1.0f, 0.3f},
      {E::kEntreeRelease, 1, 10000.0f, 1.0f, 20000.0f},
      {E::kEntreeRelease, 0, 10000.0f, 1.0f, 2560000.0f},
      {E::kEntreeRelease, 0, 10.0f, -1.0f, 0.3f},
  };
  for (const Cas& c : cas) {
    E env;
    env.Init(kFs, kTrame);
    env.SetVersion(c.version);
    env.TempsAttaque(c.baseMs);
    env.TempsDecay(c.baseMs);
    env.TempsRelease(c.baseMs);
    SourceTest src;
    src.Met(0.5f);
    Module(env, c.entree, src, 1, c.somme * 2.0f);  // amount x 0.5 = the sum
    env.NoteOn(0);
    const float coef = c.entree == E::kEntreeAttaque ? env.CoefAttaque()
                       : c.entree == E::kEntreeDecay ? env.CoefDecay()
                                                     : env.CoefRelease();
    // The ratio is compared because the coefficients run from about 0.2 down to 1e-8, where an
    // absolute tolerance would accept nearly anything.
    EXPECT_NEAR(coef / CoefMs(c.attenduMs), 1.0, 1e-5) << "input " << c.entree << " sum " << c.somme;
  }

  // Measured: a 10 ms attack with a sum of 1/8 takes as long as a 20 ms one.
  SourceTest src;
  src.Met(1.0f);
  Module(*env, E::kEntreeAttaque, src, 1, 0.125f);
  env->TempsAttaque(10.0f);
  env->NiveauSustain(1.0f);
  env->NoteOn(0);
  Rend(1);
  // One index counts from 0 and the other from 1, so equality puts the first attack sample at
  // v[1], after the dropped frame and one more sample. The crossing comes after about 25 ms, well
  // within 40 frames.
  EXPECT_EQ(PremierAuDessus(Rend(40), 0.999), PremierDepassement(CoefMs(20.0), false));

  // A disabled release uses the fixed 10 ms coefficient whatever its input says.
  Module(*env, E::kEntreeRelease, src, 1, 0.5f);
  env->ReleaseOn(0);
  env->NoteOn(0);
  EXPECT_FLOAT_EQ(env->CoefRelease(), static_cast<float>(CoefMs(10.0)));
}

TEST_F(EnveloppeEntrees, HoldAndPauseShiftedByOneSecondPerUnit) {
  SourceTest src;
  src.Met(0.05f);
  // The shift is 0.05 x 1 s = 50 ms: the hold goes from 0 to 50 ms and the pause, with the
  // opposite amount, from 200 to 150 ms.
  Module(*env, E::kEntreeHold, src, 1, 1.0f);
  Module(*env, E::kEntreePause, src, 1, -1.0f);
  env->TempsOff(200.0f);
  // A sustain below the peak makes the end of the plateau visible.
  env->NiveauSustain(0.5f);
  env->NoteOn(0);
  const int hold = static_cast<int>(50.0f * (kFs / 1000.0f));
  EXPECT_EQ(env->EchantillonsHold(), hold);
  EXPECT_EQ(env->EchantillonsPause(), static_cast<int>(150.0f * (kFs / 1000.0f)));

  // The peak is held for the hold samples beyond the sample that reaches it.
  const std::vector<float> v = Rend(60);
  const int crete = PremierAuDessus(v, 0.999);
  int plateau = 0;
  while (v[crete + plateau] == 1.0f) ++plateau;
  EXPECT_EQ(plateau, hold + 1);
}

// Times too long (or not numbers) for a sample count, set or modulated, saturate:
// the looping envelope keeps running with finite counts and a bounded output.
TEST_F(EnveloppeEntrees, OutOfRangeTimesSaturate) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Cas {
    float ms, amount;
  } cas[] = {{1e30f, 0.0f}, {inf, 0.0f},    {nan, 0.0f}, {-1e30f, 0.0f},
             {1.0f, 1e30f}, {1.0f, -1e30f}, {1.0f, nan}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << "ms " << c.ms << " amount " << c.amount);
    E e;
    e.Init(kFs, kTrame);
    const stEchangeAudio* s = e.GetStructureEchangeSortie(E::kSortieEnveloppe);
    SourceTest src;
    src.Met(1.0f);
    Module(e, E::kEntreeHold, src, 1, c.amount);
    Module(e, E::kEntreePause, src, 1, c.amount, kCle + 1);
    e.TempsDelay(c.ms, 1.0, 120.0f, 0);
    e.TempsOn(c.ms);
    e.TempsOff(c.ms);
    e.TempsAttaque(1.0f);
    e.TempsDecay(1.0f);
    e.SetLoop(1);
    e.NoteOn(0);
    for (int t = 0; t < 200; ++t) {
      e.Traitement();
      // Converting a float that does not fit an int is undefined in C++, so times have to be
      // limited before the conversion; a negative count would betray a missed limit.
      EXPECT_GE(e.EchantillonsDelai(), 0);
      EXPECT_GE(e.EchantillonsHold(), 0);
      EXPECT_GE(e.EchantillonsPause(), 0);
      // Both comparisons are false for a NaN, so this catches one as well as a value out of range.
      for (int i = 0; i < kTrame; ++i)
        ASSERT_TRUE(s->buffer[i] >= 0.0f && s->buffer[i] <= 1.0f) << s->buffer[i];
    }
  }
}

TEST_F(EnveloppeEntrees, GateHysteresis) {
  env->NiveauSustain(1.0f);
  env->TempsRelease(100.0f);
  // Opening and closing have separate thresholds: 0.3 does not open the gate and 0.5 does, then
  // 0.2 keeps it open and 0.05 closes it.
  BranchePorte(0.3f);
  Rend(3);
  EXPECT_EQ(env->GetEtat(), E::kInactif);

  porte.Met(0.5f);
  // The frame that sees the gate open only enters the delay state, so its first sample is still 0.
  EXPECT_EQ(Rend(1)[0], 0.0f);
  EXPECT_EQ(env->GetEtat(), E::kDelai);
  RendJusqua(E::kSustain);

  porte.Met(0.2f);
  Rend(5);
  EXPECT_EQ(env->GetEtat(), E::kSustain);
  EXPECT_EQ(env->Note(), 1);

  porte.Met(0.05f);
  Rend(1);
  EXPECT_EQ(env->GetEtat(), E::kRelease);
  EXPECT_EQ(env->Note(), 0);
}

TEST_F(EnveloppeEntrees, TriggerAndGate) {
  env->NiveauSustain(0.5f);
  env->TempsRelease(10.0f);
  env->ConnectionTrigg(E::kTrigg, &trigg.rec, 103);
  BranchePorte(1.0f);

  // Key press: trigger and gate in the same frame; the sustain holds.
  trigg.Met(1.0f);
  Rend(1);
  trigg.Met(0.0f);
  RendJusqua(E::kSustain);
  Rend(10);
  EXPECT_EQ(env->GetEtat(), E::kSustain);
  EXPECT_EQ(env->Tenue(), 1);
  // Key release.
  porte.Met(0.0f);
  Rend(1);
  EXPECT_EQ(env->GetEtat(), E::kRelease);
  RendJusqua(E::kArrete);

  // A trigger with the gate low plays a one-shot down to the rest level.
  trigg.Met(1.0f);
  Rend(1);
  trigg.Met(0.0f);
  // The 100-frame limit matters: a note wrongly held at its sustain would stop the loop there and
  // fail the state check.
  const std::vector<float> v = RendJusqua(E::kArrete, 100);
  EXPECT_EQ(env->GetEtat(), E::kArrete);
  EXPECT_EQ(*std::max_element(v.begin(), v.end()), 1.0f);
  EXPECT_EQ(v.back(), 0.0f);
}

TEST_F(EnveloppeEntrees, FastReleaseTrigger) {
  SourceTest release;
  env->NiveauSustain(1.0f);
  env->TempsRelease(2000.0f);
  env->ConnectionTrigg(E::kTriggRelease, &release.rec, 105);
  BranchePorte(1.0f);
  RendJusqua(E::kSustain);

  // The gate stays at 1, so the release trigger has to win over an open gate.
  release.Met(1.0f);
  const std::vector<float> v = RendJusqua(E::kArrete);
  // The fall aims at -0.2 so that it crosses 0.001 in finite time, about 18 ms with the fixed 10
  // ms coefficient in place of the 2000 ms setting. Subtracting 1 turns the sample count into an
  // index.
  const int fin = DureeChute(CoefMs(10.0), 1.0, -0.2, 0.0f) - 1;
  EXPECT_GE(v[fin - 1], 0.001f);
  EXPECT_EQ(v[fin], 0.0f);
}

TEST_F(EnveloppeEntrees, CuttingATriggerEndsTheNote) {
  // Besides the gate's own type, an unknown type such as 99 ends the note too.
  for (const int type : {static_cast<int>(E::kTriggPorte), 99}) {
    SCOPED_TRACE(type);
    // The envelope is rebuilt for each pass, while the gate source belongs to the fixture and
    // outlives it.
    TearDown();
    SetUp();
    env->NiveauSustain(1.0f);
    BranchePorte(1.0f);
    RendJusqua(E::kSustain);
    env->DeconnectionTrigg(type, 104);
    EXPECT_EQ(env->GetEtat(), E::kRelease);
  }
}

TEST_F(EnveloppeEntrees, FullListsAndUnknownKinds) {
  SourceTest src;
  src.Met(1.0f);
  // Zero amounts fill the list without moving the level from 1.
  for (int k = 0; k < E::N; ++k) Module(*env, E::kEntreeNiveauSortie, src, 1, 0.0f, 100 + k);
  EXPECT_EQ(env->ConnectionEntree(E::kEntreeNiveauSortie, &src.rec, 99, 1), 1);
  // The refused connection left no entry under key 99, so this amount must not reach the level.
  env->AmountConnectionEntree(99, E::kEntreeNiveauSortie, 0, 1.0f);
  env->NoteOn(0);
  EXPECT_FLOAT_EQ(env->NiveauSortieEffectif(), 1.0f);

  // Room again after one removal; the new connection is read.
  env->DeconnectionEntree(E::kEntreeNiveauSortie, 100);
  EXPECT_EQ(env->ConnectionEntree(E::kEntreeNiveauSortie, &src.rec, 98, 1), 0);
  env->AmountConnectionEntree(98, E::kEntreeNiveauSortie, 0, 1.0f);
  env->NoteOn(0);
  EXPECT_FLOAT_EQ(env->NiveauSortieEffectif(), 2.0f);

  // Kinds the inputs do not have change nothing.
  EXPECT_EQ(env->ConnectionEntree(E::kTrigg, &src.rec, 1, 1), 0);
  // A return of 0 does not prove that a connection was made: unknown kinds return it too, and 1
  // reports a full list.
  EXPECT_EQ(env->ConnectionEntree(11, &src.rec, 1, 1), 0);
  env->ConnectionTrigg(E::kEntreeNiveauSortie, &src.rec, 2);
  // Key 98 exists, but on another input; if the key alone were matched, the level would become 1 +
  // 5 = 6.
  env->AmountConnectionEntree(98, 20, 0, 5.0f);
  env->NoteOn(0);
  EXPECT_FLOAT_EQ(env->NiveauSortieEffectif(), 2.0f);
}

}  // namespace
}  // namespace tolv::test
