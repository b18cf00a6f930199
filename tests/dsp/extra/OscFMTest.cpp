#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dsp/extra/OscFM.h"
#include "dsp/foundation/EtatProcessus.h"
#include "dsp/foundation/TablesStatiques.h"
#include "host/signal/SignalKit.h"
#include "tests/dsp/extra/BancExtra.h"

namespace tolv {
namespace {

constexpr float kFs = 44100.0f;
constexpr int kN = COscFM::kTrame;
using Op = stContextOp;

struct Banc {
  CTablesStatiques tables;
  std::unique_ptr<COscFM> fm;
  const stEchangeAudio* sortie = nullptr;
  test::Source porte{kN, kRythmeTrame, 0.0f};
  Banc() {
    ReinitialiseEtatsProcessus();
    fm = std::make_unique<COscFM>();
    fm->Init(kFs, 1, tables.GetPtrTable(kTableSinus8192));
    sortie = fm->GetStructureEchangeSortie(0);
    fm->ConnectionEntree(COscFM::kEntreeGate, &porte.rec, 12);
  }
  // Operator op as a plain sine at `ratio` of bank 0, sent to output 0.
  void Sinus(int op, float ratio, float niveau = 1.0f) {
    fm->RatioOperator(op, ratio);
    fm->DetuneOperator(op, 0.0f);
    fm->LevelOperator(op, 8, niveau);
  }
  std::vector<float> Rendu(int trames) {
    std::vector<float> y;
    for (int t = 0; t < trames; ++t) {
      fm->Traitement();
      y.insert(y.end(), sortie->buffer, sortie->buffer + kN);
    }
    return y;
  }
};

// One operator at ratio 1 on key 69: middle C (261.62 Hz) and +9 semitones on
// the pitch input give 440 Hz.
TEST(OscFM, OperatorAtRatioOnePlaysTheKey) {
  Banc b;
  b.Sinus(0, 1.0f);
  b.fm->SetFrequence(261.62f, 0);
  test::Source pitch(kN, kRythmeTrame, 9.0f);
  b.fm->ConnectionEntree(COscFM::kEntreePitch, &pitch.rec, 2);
  b.fm->AmountConnectionEntree(2, COscFM::kEntreePitch, 0, 1.0f);
  b.fm->SetKeyScaleNumMidi(69);
  b.fm->Actif(1);
  const std::vector<float> y = b.Rendu(1000);
  EXPECT_NEAR(kit::FrequenceParPassagesParZero(y, kFs), 440.0, 0.5);
  EXPECT_NEAR(kit::Crete(y), 1.0, 0.01);
}

// Times at which the continuous model of the envelope (two cascaded one-poles,
// the second at 0.75 of the first's rate, neither below 0) crosses a threshold.
struct Modele {
  double A = 0.0, E = 0.0;
  // Seconds until E crosses `seuil` while both chase `cible` with time constant tau.
  double Vers(double cible, double tau, double seuil) {
    const double dt = 1e-6;
    const bool monte = E < seuil;
    double t = 0.0;
    while (monte ? E < seuil : E > seuil) {
      A += (cible - A) * dt / tau;
      if (A < 0.0) A = 0.0;
      E += (A - E) * 0.75 * dt / tau;
      t += dt;
    }
    return t;
  }
};

// Attack (to 1, aiming at 1.3) and decay (to the sustain level, aiming 10 %
// below it) end when the model says, and the release (aiming 0.2 below the
// start level) falls as it says, then ends at exactly the start level; the
// delay holds the envelope at 0 before the attack.
TEST(OscFM, EnvelopeStagesReachTheirTargetsInTime) {
  Banc b;
  b.Sinus(0, 1.0f);
  b.fm->AmountEnvOperator(0, 1.0f, 0);
  b.fm->DelayOperator(0, 20.0f);
  b.fm->AttackOperator(0, 100.0f);
  b.fm->DecayOperator(0, 200.0f);
  b.fm->SustainOperator(0, 0.5f);
  b.fm->SustainTimeOperator(0, 0.0f);  // holds the sustain (the default fades it over 1 ms)
  b.fm->ReleaseOperator(0, 300.0f);
  b.fm->Actif(1);
  const Op& o = *b.fm->Operateur(0);
  b.porte.Fixe(1.0f);
  auto trames = [&](int etage) {
    int t = 0;
    do {
      b.fm->Traitement();
      ++t;
    } while (o.etage == etage && t < 100000);
    return t * kN / static_cast<double>(kFs);
  };
  Modele m;
  const double attaque = m.Vers(1.3, 0.1, 1.0);
  const double decay = m.Vers(0.45, 0.2, 0.5);
  b.fm->Traitement();
  EXPECT_EQ(o.etage, Op::kDelai);
  EXPECT_EQ(o.E, 0.0);
  EXPECT_NEAR(trames(Op::kDelai) + kN / kFs, 0.020, kN / kFs);
  EXPECT_NEAR(trames(Op::kAttaque), attaque, 0.02 * attaque + kN / kFs);
  EXPECT_NEAR(trames(Op::kDecay), decay, 0.02 * decay + kN / kFs);
  for (int t = 0; t < 2000; ++t) b.fm->Traitement();
  EXPECT_NEAR(o.E, 0.5, 1e-4);
  m.A = m.E = 0.5;
  const double release = m.Vers(-0.2, 0.3, 0.01);
  b.porte.Fixe(0.0f);
  int t = 0;
  while (o.E >= 0.01 && t < 100000) {
    b.fm->Traitement();
    ++t;
  }
  EXPECT_NEAR(t * kN / kFs, release, 0.02 * release + kN / kFs);
  EXPECT_LT(trames(Op::kRelease), 10.0);
  EXPECT_EQ(o.etage, Op::kRepos);
  EXPECT_EQ(o.E, 0.0);
}

TEST(OscFM, RetriggerRestartsWithinOneFrame) {
  Banc b;
  b.Sinus(0, 1.0f);
  b.fm->AmountEnvOperator(0, 1.0f, 0);
  b.fm->SustainOperator(0, 0.5f);
  b.fm->SustainTimeOperator(0, 0.0f);
  test::Source retrig(kN, kRythmeTrame, 0.0f);
  b.fm->ConnectionEntree(COscFM::kEntreeRetrig, &retrig.rec, 13);
  b.fm->Actif(1);
  b.porte.Fixe(1.0f);
  b.Rendu(500);
  const Op& o = *b.fm->Operateur(0);
  ASSERT_EQ(o.etage, Op::kSustain);
  retrig.Fixe(1.0f);
  const double avant = o.E;
  b.Rendu(1);
  EXPECT_EQ(o.etage, Op::kAttaque);
  EXPECT_GT(o.E, avant);
  b.Rendu(1);  // held high, it restarts at every frame
  EXPECT_EQ(o.etage, Op::kAttaque);
}

// Two operators, a modulator at ratio 0.3 into a carrier at ratio 1 (1 kHz):
// sidebands at 1000 +- 300 k Hz with Bessel amplitudes of the modulation index
// (0.56 rad at matrix value 0.2), nothing between them.
TEST(OscFM, CrossModulationMakesSidebandsAtTheRatioSpacing) {
  Banc b;
  b.Sinus(0, 1.0f);
  b.fm->RatioOperator(1, 0.3f);
  b.fm->DetuneOperator(1, 0.0f);
  b.fm->LevelOperator(1, 0, 0.2f);
  b.fm->SetFrequence(1000.0f, 0);
  b.fm->DeTuneFreq(0.0f, 0.01f);
  b.fm->Actif(1);
  const std::vector<float> y = b.Rendu(2000);
  const double j0 = kit::MagnitudeA(y, 1000.0, kFs);
  EXPECT_NEAR(j0, std::cyl_bessel_j(0.0, 0.56), 0.01);
  for (const double f : {700.0, 1300.0})
    EXPECT_NEAR(test::Db(kit::MagnitudeA(y, f, kFs) / j0), test::Db(std::cyl_bessel_j(1.0, 0.56) / 0.9237),
                0.5)
        << f;
  for (const double f : {400.0, 1600.0})
    EXPECT_NEAR(test::Db(kit::MagnitudeA(y, f, kFs) / j0), test::Db(std::cyl_bessel_j(2.0, 0.56) / 0.9237),
                1.0)
        << f;
  for (const double f : {850.0, 1150.0}) EXPECT_LT(test::Db(kit::MagnitudeA(y, f, kFs) / j0), -60.0) << f;
}

TEST(OscFM, LevelMatrixAndOutputLevels) {
  struct Cas {
    int source, destination;
    float valeur, attendu;
  };
  const Cas cas[] = {{3, 3, 1.0f, 10.0f}, {2, 3, 1.0f, 14.0f}, {2, 3, 0.55f, 4.235f},
                     {2, 3, 0.0f, 0.0f},  {5, 3, NAN, 0.0f},   {11, 7, 0.1f, 0.14f}};
  for (const Cas& c : cas) {
    Banc b;
    b.fm->LevelOperator(c.source, c.destination, c.valeur);
    EXPECT_NEAR(b.fm->Operateur(c.destination)->matrice[c.source], c.attendu, 1e-5)
        << c.source << " -> " << c.destination << " at " << c.valeur;
  }
  Banc b;
  b.fm->LevelOperator(2, 8, 0.7f);
  EXPECT_FLOAT_EQ(b.fm->Operateur(2)->niveauSortie[0], 0.7f);
  EXPECT_EQ(b.fm->Operateur(2)->actif, 1);
  b.fm->LevelOperator(9, 8, 0.7f);  // only sine operators and the first external one have levels
  b.fm->LevelOperator(12, 3, 1.0f);
  b.fm->LevelOperator(-1, 3, 1.0f);
  b.fm->LevelOperator(2, 10, 1.0f);
  EXPECT_EQ(b.fm->Operateur(9)->niveauSortie[0], 0.0f);
  b.fm->LevelOperator(2, 8, 0.0f);  // its only level removed: inactive, reads 0
  EXPECT_EQ(b.fm->Operateur(2)->actif, 0);
  EXPECT_EQ(b.fm->Operateur(2)->sortie, 0.0);
}

TEST(OscFM, OperatorSettersAndTheirLimits) {
  Banc b;
  COscFM& fm = *b.fm;
  fm.RatioOperator(0, 1.234567f);
  EXPECT_DOUBLE_EQ(fm.Operateur(0)->ratio, 1.23456);
  fm.AttackOperator(0, 0.0f);
  EXPECT_FLOAT_EQ(fm.Operateur(0)->attaqueMs, 0.1f);
  fm.DecayOperator(0, 0.1f);
  EXPECT_FLOAT_EQ(fm.Operateur(0)->decayMs, 0.2f);
  fm.SustainTimeOperator(0, 0.0f);
  EXPECT_EQ(fm.Operateur(0)->sustainTempsMs, 0.0f);
  fm.DetuneOperator(0, 0.5f);
  EXPECT_NEAR(fm.Operateur(0)->detune, 1.0594631, 1e-6);
  // Indices outside 0..11 name no operator.
  for (int op : {-1, 12, 1000}) {
    fm.RatioOperator(op, 2.0f);
    fm.KeybScaleOperator(op, 36, nullptr, 1);
    int n = 5;
    fm.GetKeybScaleOperator(op, &n);
    EXPECT_EQ(n, 0);
  }
  EXPECT_EQ(fm.IndexCle(), 39);
  fm.SetKeyScaleNumMidi(20);
  fm.SetKeyScaleNumMidi(127);
  EXPECT_EQ(fm.IndexCle(), 39);
  fm.SetKeyScaleNumMidi(60);
  EXPECT_EQ(fm.IndexCle(), 39);
  fm.SetKeyScaleNumMidi(100);
  EXPECT_EQ(fm.IndexCle(), 79);
}

// Thirty-six values fill the curve three keys each; more are not read.
TEST(OscFM, KeyScalingCurves) {
  Banc b;
  std::vector<float> v(40);
  for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<float>(i);
  b.fm->KeybScaleOperator(4, 40, v.data(), 1);
  const Op& o = *b.fm->Operateur(4);
  for (int i = 0; i < Op::kCourbe; ++i) EXPECT_EQ(o.courbe[i], static_cast<float>(i / 3)) << i;
  int n = 0;
  const float* copie = b.fm->GetKeybScaleOperator(4, &n);
  EXPECT_EQ(n, 36);
  EXPECT_EQ(copie[35], 35.0f);
  b.fm->KeybScaleOperator(4, 36, v.data(), 0);
  EXPECT_EQ(o.courbe[50], 1.0f);
  EXPECT_EQ(o.keyScale, 0);

  // Without bends the curve is two straight lines: a at key 0, d at the
  // breakpoint's key, then on toward b.
  float courbe[Op::kCourbe];
  CalculDroitesArc(-1.0f, 0.5f, 0.0f, 1.0f, 0.0f, 0.0f, courbe);
  EXPECT_NEAR(courbe[0], -1.0f, 1e-6f);
  for (int i = 0; i <= 53; ++i) EXPECT_NEAR(courbe[i], -1.0f + 2.0f * (i / 54.0f), 1e-4f) << i;
  for (int i = 55; i < Op::kCourbe; ++i) EXPECT_NEAR(courbe[i], 1.0f - 0.5f * (i / 54.0f - 1.0f), 1e-4f) << i;
  // A bend moves the middle of a rising segment toward its higher end.
  float courbee[Op::kCourbe];
  CalculDroitesArc(-1.0f, 0.5f, 0.0f, 1.0f, 0.8f, 0.0f, courbee);
  EXPECT_GT(courbee[27], courbe[27] + 0.2f);
  EXPECT_NEAR(courbee[0], -1.0f, 1e-4f);
  EXPECT_NEAR(courbee[53], courbe[53], 0.05f);
}

// Frequencies above 10 kHz silence the operator; an operator whose detune was
// never set stays at 0 Hz.
TEST(OscFM, FrequencyLimits) {
  Banc haut;
  haut.Sinus(0, 50.0f);  // 13 kHz
  haut.fm->Actif(1);
  EXPECT_EQ(kit::Crete(haut.Rendu(50)), 0.0);
  Banc arrete;
  arrete.fm->LevelOperator(0, 8, 1.0f);
  arrete.fm->Actif(1);
  const std::vector<float> y = arrete.Rendu(50);
  EXPECT_EQ(y.front(), y.back());
}

// Very deep modulation, negative as well as positive, reads inside the sine
// table (floor-based wrap; the sanitizer build checks every read).
TEST(OscFM, DeepModulationReadsInsideTheTable) {
  Banc b;
  b.Sinus(0, 1.0f);
  b.fm->SetFrequence(100.0f, 0);
  b.fm->RatioOperator(8, 1.0f);
  b.fm->LevelOperator(8, 0, 1.0f);
  test::Source audio(kN, kRythmeEchantillon);
  b.fm->ConnectionEntree(COscFM::kEntreeExterne, &audio.rec, 3);
  b.fm->AmountConnectionEntree(3, COscFM::kEntreeExterne, 0, 1.0f);
  b.fm->Actif(1);
  for (int t = 0; t < 500; ++t) {
    for (int i = 0; i < kN; ++i)
      audio.buffer[static_cast<size_t>(i)] = (t % 2 ? -1.0f : 1.0f) * 1e6f * (i + 1);
    b.fm->Traitement();
    for (int i = 0; i < kN; ++i) ASSERT_LE(std::fabs(b.sortie->buffer[i]), 1.0f);
  }
}

TEST(OscFM, LastReaderRestoresTheDefaults) {
  Banc b;
  b.Sinus(0, 3.0f);
  b.fm->Actif(1);
  b.Rendu(10);
  b.fm->LibereStructureEchangeSortie(0);
  EXPECT_EQ(b.fm->OnOff(), 0);
  EXPECT_DOUBLE_EQ(b.fm->Operateur(0)->ratio, 1.0);
  EXPECT_EQ(b.fm->Operateur(0)->actif, 0);
  // The note stays active: taken again, the module renders what it is given.
  b.sortie = b.fm->GetStructureEchangeSortie(0);
  b.Sinus(0, 1.0f);
  EXPECT_GT(kit::Crete(b.Rendu(50)), 0.9);
}

}  // namespace
}  // namespace tolv
