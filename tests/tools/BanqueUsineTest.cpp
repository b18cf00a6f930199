// The factory bank as it ships: tolv_usine writes it into a folder, and every
// program read back from its file plays a held chord through the core and the
// engine at a sane level, and falls silent after the release.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/SyntheVorn.h"
#include "engine/AlgoSyntheVorn.h"
#include "host/signal/SignalKit.h"
#include "tests/kit/DossierTemp.h"
#include "tools/ProgrammationDemo.h"

namespace {

constexpr float kFrequence = 48000.0f;
constexpr double kTenue = 2.5;    // seconds the chord is held
constexpr double kSilence = 4.0;  // seconds after the release by which it is silent
constexpr int kAccord[] = {48, 55, 60, 64};

// Each test runs in a process of its own, in parallel with the others: each
// writes the bank into a folder of its own, so none reads a file another is
// rewriting.
std::string DossierBanque() {
  static const tolv::test::CDossierTemp temporaire("banque_usine");
  static const std::string dossier = [] {
    const std::string d = temporaire.Chemin();
    EXPECT_FALSE(d.empty());
    const std::string commande = std::string(TOLV_OUTIL_USINE) + " " + d;
    EXPECT_EQ(std::system(commande.c_str()), 0) << commande;
    return d;
  }();
  return dossier;
}

std::string Chemin(int n, const char* extension) {
  char nom[32];
  std::snprintf(nom, sizeof nom, "/preset%.4d%s", n, extension);
  return DossierBanque() + nom;
}

int NombreProgrammes() {
  int n = 0;
  while (FILE* f = std::fopen(Chemin(n, ".prt").c_str(), "rb")) {
    std::fclose(f);
    ++n;
  }
  return n;
}

// A tag's value in a tag file ("!NOM_TYPE#Bass#").
std::string Tag(const std::string& texte, const std::string& cle) {
  const size_t debut = texte.find("!" + cle + "#");
  if (debut == std::string::npos) return "";
  const size_t valeur = debut + cle.size() + 2;
  return texte.substr(valeur, texte.find('#', valeur) - valeur);
}

struct Rendu {
  std::vector<float> tenue, apres;  // both channels, interleaved
};

// Program n read from its file into a fresh core, which programs the engine;
// the chord is held, then released.
Rendu Joue(int n) {
  auto moteur = std::make_unique<tolv::CAlgoSyntheVorn>();
  moteur->Init(44100.0f);
  moteur->ChgtFreq(kFrequence);
  auto coeur = std::make_unique<tolv::CSyntheVorn>();
  coeur->InitTotalePresetDefault(1);
  coeur->SetPtrZoneChunk(0.0f);
  coeur->SetGenreCourant(1);
  FILE* f = std::fopen(Chemin(n, ".prt").c_str(), "rb");
  EXPECT_NE(f, nullptr);
  if (f != nullptr) {
    coeur->LectureParametreGen(f, 0);
    std::fclose(f);
  }
  coeur->SetMoteur(moteur.get());
  coeur->SetChangementProgramme(1);
  coeur->ReprogrammationSynchrone();
  tolv::LaisseReposer(*moteur);

  auto rend = [&](double secondes, std::vector<float>& sortie) {
    const long total = static_cast<long>(secondes * kFrequence);
    std::vector<float> l(static_cast<size_t>(total)), r(static_cast<size_t>(total));
    for (long pos = 0; pos < total;) {
      const int k = static_cast<int>(std::min<long>(total - pos, moteur->RetourneLongueurTrame()));
      pos += moteur->Replace(nullptr, nullptr, l.data() + pos, r.data() + pos, k, 0, 2);
    }
    for (long i = 0; i < total; ++i) {
      sortie.push_back(l[static_cast<size_t>(i)]);
      sortie.push_back(r[static_cast<size_t>(i)]);
    }
  };
  Rendu rendu;
  for (int cle : kAccord) moteur->TraitementNoteMidi(cle, 1, 100, 0);
  rend(kTenue, rendu.tenue);
  for (int cle : kAccord) moteur->TraitementNoteMidi(cle, 0, 0, 0);
  rend(kSilence + 0.5, rendu.apres);
  coeur->SetMoteur(nullptr);
  moteur->Fin();
  return rendu;
}

TEST(BanqueUsine, HoldsThirtyTwoProgramsTaggedForBrowsing) {
  const int n = NombreProgrammes();
  ASSERT_GE(n, 32);
  std::map<std::string, std::set<std::string>> valeurs;
  std::set<std::string> noms;
  const char* cles[] = {"NOM_BANQUE", "NOM_AUTEUR", "NOM_PROJET", "NOM_GENRE", "NOM_TYPE", "NOM_FEELING"};
  auto coeur = std::make_unique<tolv::CSyntheVorn>();
  for (int k = 0; k < n; ++k) {
    // Whole to the library's scan, which passes over a program file cut short.
    FILE* f = std::fopen(Chemin(k, ".prt").c_str(), "rb");
    ASSERT_NE(f, nullptr) << k;
    EXPECT_TRUE(coeur->ParametresEntiers(f)) << k;
    std::fclose(f);
    const std::string texte = tolv::kit::LireFichier(Chemin(k, ".inf"));
    EXPECT_EQ(Tag(texte, "USINE"), "01") << k;
    EXPECT_EQ(std::atoi(Tag(texte, "NUMERO_PRESET").c_str()), k);
    EXPECT_TRUE(noms.insert(Tag(texte, "NOM_PRESET")).second) << "name used twice: " << k;
    for (const char* cle : cles) valeurs[cle].insert(Tag(texte, cle));
  }
  EXPECT_EQ(Tag(tolv::kit::LireFichier(Chemin(0, ".inf")), "NOM_PRESET"), "Init Saw");
  // Each browser column has values to filter on.
  for (const char* cle : cles) EXPECT_GE(valeurs[cle].size(), 3u) << cle;
}

TEST(BanqueUsine, EveryProgramSoundsAtASaneLevelAndStops) {
  const int n = NombreProgrammes();
  ASSERT_GE(n, 32);
  double minimum = 0.0, maximum = -200.0;
  for (int k = 0; k < n; ++k) {
    const Rendu r = Joue(k);
    bool fini = true, normal = true;
    for (const std::vector<float>* x : {&r.tenue, &r.apres}) {
      for (float v : *x) {
        fini = fini && std::isfinite(v);
        normal = normal && std::fpclassify(v) != FP_SUBNORMAL;
      }
    }
    EXPECT_TRUE(fini) << k;
    EXPECT_TRUE(normal) << k;
    const double crete = tolv::kit::Db(std::max(tolv::kit::Crete(r.tenue), tolv::kit::Crete(r.apres)));
    const size_t fin = static_cast<size_t>(2 * kSilence * kFrequence);
    const std::vector<float> queue(r.apres.begin() + static_cast<long>(fin), r.apres.end());
    const double reste = tolv::kit::Db(tolv::kit::Crete(queue));
    EXPECT_GE(crete, -12.0) << k;
    EXPECT_LE(crete, -1.0) << k;
    EXPECT_LT(reste, -90.0) << k;

    minimum = std::min(minimum, crete);
    maximum = std::max(maximum, crete);
  }
  std::printf("peaks over the bank: %.1f .. %.1f dBFS\n", minimum, maximum);
}

}  // namespace
