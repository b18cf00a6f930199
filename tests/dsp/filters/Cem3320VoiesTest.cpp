// The voice filter's frame in SIMD lanes against the filter run alone: output
// and state bit-identical over long random runs with every setting and input
// moving, on every instruction set this processor runs.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "dsp/filters/Cem3320Voies.h"
#include "dsp/filters/FiltreDynamique.h"
#include "dsp/foundation/OptimFunction.h"
#include "dsp/foundation/TablesStatiques.h"

namespace tolv::test {
namespace {

using M = CFiltreDynamique;
constexpr int kVoix = 16;
constexpr int kN = 44;

std::vector<EJeuSimd> JeuxMachine() {
  std::vector<EJeuSimd> jeux;
  for (EJeuSimd j : {EJeuSimd::kPlain, EJeuSimd::kAvx2, EJeuSimd::kAvx512})
    if (JeuSimdDisponible(j)) jeux.push_back(j);
  return jeux;
}

// 16 filters fed by per-sample sources on all four inputs.
struct Banc16 {
  explicit Banc16(CTablesStatiques& tables) {
    for (int v = 0; v < kVoix; ++v) {
      CFiltreDynamique& f = filtre[v];
      f.Init(44100.0f, kN, tables.GetPtrTable(kTableAtan14), tables.GetPtrTable(kTablePuissance192));
      sortie[v] = f.GetStructureEchangeSortie();
      for (int p = 0; p < 4; ++p) {
        RemplitEchange(source[v][p], entree[v][p], kRythmeEchantillon, kBipolaire);
        f.ConnectionEntree(M::kEntreeAudio + p, &source[v][p], 10 + p);
        f.AmountConnectionEntree(10 + p, M::kEntreeAudio + p, 0, 1.0f);
      }
      f.Actif(1);
    }
  }
  // One frame: each filter alone, or their models together through `voies`.
  void Trame(CCem3320Voies* voies) {
    if (!voies) {
      for (CFiltreDynamique& f : filtre) f.Traitement();
      return;
    }
    stTrameCem3320* trames[kVoix];
    bool rend[kVoix];
    int n = 0;
    for (int v = 0; v < kVoix; ++v) {
      rend[v] = filtre[v].PrepareTrame();
      if (rend[v] && filtre[v].ModeleConnu()) trames[n++] = &filtre[v].TrameModele();
    }
    voies->Traitement(trames, n);
    for (int v = 0; v < kVoix; ++v)
      if (rend[v]) filtre[v].TermineTrame();
  }

  CFiltreDynamique filtre[kVoix];
  stEchangeAudio source[kVoix][4];
  float entree[kVoix][4][kN] = {};
  stEchangeAudio* sortie[kVoix] = {};
};

// What carries from one frame to the next.
bool MemeEtat(const stTrameCem3320& a, const stTrameCem3320& b) {
  return std::memcmp(&a.etat, &b.etat, sizeof a.etat) == 0 &&
         std::memcmp(&a.etatDrive, &b.etatDrive, sizeof a.etatDrive) == 0 && a.x1 == b.x1 && a.x2 == b.x2 &&
         a.graine == b.graine && a.niveau == b.niveau && a.driveLisse == b.driveLisse;
}

// A voice's settings for the frame being rendered.
struct Voix {
  int modele;
  int surEch;
  int positionDrive;
};
using Plan = std::function<Voix(int trame, int voix)>;

class Cem3320VoiesTest : public ::testing::Test {
 protected:
  // Renders `trames` frames on the reference and through the lanes of every
  // instruction set and the SSE2 lanes of a processor without AVX2, with the
  // voices' settings from `plan` and random settings and inputs; expects every
  // output sample and state bit-identical.
  void Compare(int trames, unsigned graine, const Plan& plan) {
    const std::vector<EJeuSimd> jeuxMachine = JeuxMachine();
    std::vector<std::unique_ptr<Banc16>> bancs;  // [0]: the reference
    std::vector<CCem3320Voies> voies(jeuxMachine.size() + 1);
    std::vector<std::string> noms;
    for (size_t j = 0; j < jeuxMachine.size(); ++j) {
      voies[j].Init(jeuxMachine[j]);
      ASSERT_EQ(voies[j].Jeu(), jeuxMachine[j]);
      noms.push_back(NomJeuSimd(jeuxMachine[j]));
    }
    voies.back().InitMeilleur(EJeuSimd::kPlain);
    ASSERT_TRUE(voies.back().Portable());
    noms.push_back("SSE2 lanes");
    for (size_t j = 0; j <= voies.size(); ++j) bancs.push_back(std::make_unique<Banc16>(tables));

    std::mt19937 alea(graine);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    float cutoff[kVoix], res[kVoix], niveau[kVoix], drive[kVoix], marche[kVoix] = {};
    for (int v = 0; v < kVoix; ++v) cutoff[v] = 1000.0f, res[v] = 1.0f, niveau[v] = drive[v] = 0.5f;
    for (int t = 0; t < trames; ++t) {
      for (int v = 0; v < kVoix; ++v) {
        // Settings move every few frames; the resonance reaches the
        // self-oscillating top of its range.
        if (t % 5 == v % 5) {
          cutoff[v] = 20.0f * std::pow(1000.0f, 0.5f + 0.5f * u(alea));
          res[v] = 2.0f + 2.1f * u(alea);
          niveau[v] = 0.75f + 0.25f * u(alea);
          drive[v] = 0.5f + 0.5f * u(alea);
        }
        const Voix r = plan(t, v);
        const bool actif = (t + 3 * v) % 97 >= 4;  // off now and then: the clearing frame
        for (auto& b : bancs) {
          CFiltreDynamique& f = b->filtre[v];
          f.SetFiltre(cutoff[v], res[v], 0.0f, r.modele, niveau[v], drive[v], r.positionDrive);
          f.SetSurEch(r.surEch);
          f.Actif(actif ? 1 : 0);
        }
        // Inputs: a loud saw with noise; the cutoff modulated every sample (held
        // for some frames), resonance and drive modulated per frame.
        const bool tenu = (t + v) % 6 == 0;
        const float pente = 0.02f * (v + 1);
        float entrees[4][kN];
        for (int i = 0; i < kN; ++i) {
          const int k = t * kN + i;
          entrees[0][i] = 1.5f * (std::fmod(pente * k, 2.0f) - 1.0f) + 0.1f * u(alea);
          if (!tenu) marche[v] += 0.5f * u(alea);
          entrees[1][i] = marche[v] + 24.0f * std::sin(0.001f * k * (v + 1));
          entrees[2][i] = 0.1f * u(alea);
          entrees[3][i] = v % 3 == 0 ? 0.0f : 0.3f * u(alea);
        }
        if (t == 150 && v == 5) entrees[0][7] = std::numeric_limits<float>::quiet_NaN();
        if (t == 170 && v == 9) entrees[0][0] = std::numeric_limits<float>::infinity();
        if (t == 190 && v == 2) entrees[1][30] = std::numeric_limits<float>::quiet_NaN();
        for (auto& b : bancs) std::memcpy(b->entree[v], entrees, sizeof entrees);
      }

      bancs[0]->Trame(nullptr);
      for (size_t j = 0; j < voies.size(); ++j) {
        bancs[j + 1]->Trame(&voies[j]);
        for (int v = 0; v < kVoix; ++v) {
          ASSERT_EQ(
              std::memcmp(bancs[0]->sortie[v]->buffer, bancs[j + 1]->sortie[v]->buffer, sizeof(float) * kN),
              0)
              << noms[j] << ", frame " << t << ", voice " << v;
          ASSERT_TRUE(MemeEtat(bancs[0]->filtre[v].Trame(), bancs[j + 1]->filtre[v].Trame()))
              << noms[j] << ", frame " << t << ", voice " << v;
        }
      }
    }
  }

  CTablesStatiques tables;
};

TEST_F(Cem3320VoiesTest, EachModelOnAllVoicesAtEveryFactor) {
  // Full vectors of one model; the oversampling factor and drive position
  // change during the run.
  for (int modele = M::kModeleLP24; modele <= M::kModeleBP6; ++modele) {
    SCOPED_TRACE(modele);
    Compare(120, 100 + modele, [modele](int t, int) { return Voix{modele, 1 + t / 30, (t / 15) % 2}; });
  }
}

TEST_F(Cem3320VoiesTest, MixedModelsFactorsAndDrivePositions) {
  // Every voice in its own mix of model, factor and drive position, changing
  // as it plays: groups of every size, and unknown codes left alone.
  Compare(400, 7, [](int t, int v) {
    const int k = v + t / 40;
    const int modele = k % 11 == 10 ? 7 : M::kModeleLP24 + k % 5;
    return Voix{modele, 1 + (k / 5) % 4, (k / 3) % 2};
  });
}

// The calculator's semitone ratios are the C library's pow to the last bit,
// also next to the limits of the kernels' own computation and for the values
// they leave to the C library.
TEST(Cem3320Voies, SemitoneRatiosAreTheCLibraryBits) {
  std::vector<float> m = {0.0f,
                          -0.0f,
                          1.0f,
                          -1.0f,
                          12.0f,
                          -96.0f,
                          1e-30f,
                          -1e-30f,
                          1e-45f,
                          0.0234375f,
                          0.046875f,
                          -0.046875f,
                          2047.9999f,
                          2048.0f,
                          -2048.0f,
                          2048.0002f,
                          -2048.0002f,
                          3000.0f,
                          -3000.0f,
                          1e30f,
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()};
  std::mt19937 alea(3);
  std::uniform_real_distribution<float> large(-2100.0f, 2100.0f), proche(-24.0f, 24.0f);
  std::uniform_int_distribution<int> exposant(-40, 11);
  for (int k = 0; k < 100000; ++k) {
    m.push_back(proche(alea));
    m.push_back(large(alea));
    m.push_back(std::ldexp(proche(alea) / 24.0f, exposant(alea)));
  }
  std::vector<std::pair<std::string, const stNoyauxCem3320*>> noyaux = {{"SSE2 lanes", NoyauxCem3320Sse2()}};
  for (EJeuSimd jeu : JeuxMachine()) {
    CCem3320Voies voies;
    voies.Init(jeu);
    noyaux.emplace_back(NomJeuSimd(jeu), &voies.Noyaux());
  }
  for (const auto& [nom, n] : noyaux) {
    std::vector<double> r(m.size());
    n->rapports(m.data(), r.data(), static_cast<int>(m.size()));
    for (size_t i = 0; i < m.size(); ++i) {
      const double attendu = m[i] == 0.0f ? 1.0 : COptimFunction::PowDouziemeDeux(m[i]);
      ASSERT_EQ(std::memcmp(&attendu, &r[i], sizeof attendu), 0)
          << nom << ": m = " << m[i] << ", " << r[i] << " instead of " << attendu;
    }
  }
}

TEST(Cem3320Voies, PicksTheWidestSetAndFallsBack) {
  CCem3320Voies voies;
  voies.InitMeilleur();
  EXPECT_EQ(voies.Jeu(), JeuSimdMachine());
  EXPECT_EQ(voies.Portable(), JeuSimdMachine() == EJeuSimd::kPlain);
  voies.InitMeilleur(EJeuSimd::kPlain);  // as a processor without AVX2
  EXPECT_EQ(voies.Jeu(), EJeuSimd::kPlain);
  EXPECT_TRUE(voies.Portable());
  voies.InitMeilleur(EJeuSimd::kAvx2);
  EXPECT_EQ(voies.Jeu(), JeuSimdDisponible(EJeuSimd::kAvx2) ? EJeuSimd::kAvx2 : EJeuSimd::kPlain);
  for (EJeuSimd j : {EJeuSimd::kAvx2, EJeuSimd::kAvx512}) {
    voies.Init(j);
    if (JeuSimdDisponible(j))
      EXPECT_EQ(voies.Jeu(), j);
    else
      EXPECT_LT(static_cast<int>(voies.Jeu()), static_cast<int>(j));
  }
}

}  // namespace
}  // namespace tolv::test
