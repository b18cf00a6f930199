// Start-up and identity of the core: instance numbers, what the start-up
// leaves in place, the change notice of an earlier run, and the host-style answers.
#include <sys/stat.h>
#include <utime.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "presets/GestionPreset.h"
#include "tests/core/CoeurDemarreFixture.h"
#include "tests/kit/EnfantBorne.h"
#include "tests/kit/EntreesNonRegulieres.h"

namespace tolv::essai {
namespace {

namespace fs = std::filesystem;
using namespace test::entrees;

int TirageNul() { return 0; }
int TirageMax() { return 0x7FFFFFFF; }

TEST(Demarrage, InstanceNumbersLieIn1To131071) {
  CSyntheVorn c;
  for (int i = 0; i < 20; ++i) {
    const int n = c.CreateIdentReduced();
    ASSERT_GE(n, 1);
    ASSERT_LE(n, 131071);
  }
  // The largest draw still lands in range (no overflow into a negative number).
  for (auto tirage : {TirageMax, TirageNul}) {
    c.SetTirage(tirage);
    const int v = c.CreateIdentReduced();
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 131071);
  }
  // Ticks are milliseconds counted in sixtieths of a second.
  const unsigned t0 = CSyntheVorn::getTicks();
  unsigned t1 = t0;
  while (t1 == t0) t1 = CSyntheVorn::getTicks();
  const double pas = static_cast<double>(t1 - t0);  // whole sixtieths, even if the test was held up
  const double soixantiemes = std::round(pas * 60.0 / 1000.0);
  EXPECT_GE(soixantiemes, 1.0);
  EXPECT_NEAR(pas, soixantiemes * 1000.0 / 60.0, 1.0);
}

// With the draw at 0 the number is the low 16 bits of the tick count that
// follows the call's start: one sixtieth (16 or 17 ms) on, not the current one.
TEST(Demarrage, InstanceNumberTakesTheNextTick) {
  CSyntheVorn c;
  c.SetTirage(TirageNul);
  for (int essai = 0; essai < 100; ++essai) {
    const unsigned avant = CSyntheVorn::getTicks();
    const int n = c.CreateIdentReduced();
    if (CSyntheVorn::getTicks() != avant) continue;  // a sixtieth went by meanwhile: again
    const bool suivant =
        n == static_cast<int>((avant + 16u) & 0xFFFFu) || n == static_cast<int>((avant + 17u) & 0xFFFFu);
    EXPECT_TRUE(suivant) << n << " after " << avant;
    return;
  }
  ADD_FAILURE() << "the clock never held still for one call";
}

TEST(Demarrage, StartUpLeavesTheCoreReady) {
  DossierTemp d;
  auto c = CoeurDemarre(d.Utilisateur(), "", true);
  EXPECT_EQ(c->Demarre(), 1);
  EXPECT_GE(c->NumInstance(), 1);
  for (int genre : {1, 24, 41}) ASSERT_NE(c->Bibliotheque(genre), nullptr);
  EXPECT_EQ(c->Bibliotheque(2), nullptr);
  EXPECT_EQ(c->SampleRate(), 44100.0f);
  EXPECT_EQ(c->AttenteReprogrammation(), 1);  // the first 10-tick pass reprograms
  EXPECT_EQ(c->Zone().version, 1.02f);
  EXPECT_EQ(c->Zone().selecteurAB, 0.0f);
  EXPECT_EQ(c->CibleApprentissage(), -1);
  EXPECT_EQ(c->GetChannellMidi(7), 8);
  for (int t = 0; t < 9; ++t) c->IdleFunctionNonGUI();
  EXPECT_EQ(c->AttenteReprogrammation(), 1);
  c->IdleFunctionNonGUI();
  EXPECT_EQ(c->AttenteReprogrammation(), 0);
}

std::vector<uint8_t> Etat(CSyntheVorn& c) {
  std::vector<uint8_t> etat(static_cast<size_t>(CSyntheVorn::GetSizeChunk()));
  EXPECT_EQ(c.CopieEtat(etat.data(), static_cast<int>(etat.size())), CSyntheVorn::GetSizeChunk());
  return etat;
}

// The starting program programmed once: programming writes back what the
// engine plays (both keyboards polyphonic, voice flags from the voice counts),
// and the pass the start-up leaves awaited, made by the 10th tick or by the
// first block at the host's rate, leaves the state as it is. A core without
// engine, programmed with a borrowed one, holds the same values, and nothing
// else of its start-up changes.
TEST(Demarrage, TheStartingProgramIsTheProgrammedOne) {
  DossierTemp d;
  auto c = CoeurDemarre(d.Utilisateur(), "", true);
  const std::vector<uint8_t> demarre = Etat(*c);
  c->ProgrammationDepart();
  const std::vector<uint8_t> programme = Etat(*c);
  EXPECT_NE(programme, demarre);
  EXPECT_EQ(c->getParameter(151), 1.0f);      // the play mode the layout sets
  EXPECT_EQ(c->AttenteReprogrammation(), 1);  // the full pass stays awaited
  for (int t = 0; t < 10; ++t) c->IdleFunctionNonGUI();
  EXPECT_EQ(c->AttenteReprogrammation(), 0);
  EXPECT_EQ(Etat(*c), programme);

  auto bloc = CoeurDemarre(d.Utilisateur(), "", true);
  bloc->ProgrammationDepart();
  const std::vector<uint8_t> programmeBloc = Etat(*bloc);
  bloc->setSampleRate(48000.0f);
  bloc->Activation();
  std::vector<float> l(64), r(64);
  float* sorties[2] = {l.data(), r.data()};
  bloc->processReplacing(nullptr, sorties, 64);
  EXPECT_EQ(bloc->AttenteReprogrammation(), 0);
  EXPECT_EQ(Etat(*bloc), programmeBloc);

  auto sans = CoeurDemarre(d.Utilisateur(), "", false);
  const int attente = sans->AttenteReprogrammation();
  sans->ProgrammationDepart();
  EXPECT_EQ(sans->Moteur(), nullptr);
  EXPECT_EQ(sans->AttenteReprogrammation(), attente);
  for (int p = 0; p < kNbrMarques; ++p) EXPECT_EQ(sans->getParameter(p), c->getParameter(p)) << p;
}

// A starting program that plays UPPER: the programming pass re-stores its
// keyboard selection and layer H becomes the current layer. A core without
// engine, which programs a borrowed one and has no housekeeping to catch its
// libraries up, has its layer library on layer H's record when the pass ends.
TEST(Demarrage, TheLayerLibraryEndsTheStartingPassOnTheCurrentLayer) {
  DossierTemp d;
  for (bool moteur : {false, true}) {
    SCOPED_TRACE(moteur ? "processor" : "controller");
    auto c = CoeurDemarre(d.Utilisateur(), "", moteur);
    ParamProgramme_2_0& p = c->ProgrammeCourant();
    EcritFlottant(p, kPosSelectUpperFlottant, 1.0f);
    EcritFlottant(p, kPosSelectLowerFlottant, 0.0f);
    CopieChamp(p.infoLayers[7].nom, 64, "Layer H");
    ASSERT_EQ(c->LayerCourant(), 0);
    c->ProgrammationDepart();
    EXPECT_EQ(c->LayerCourant(), 7);
    if (moteur)
      for (int t = 0; t < 30; ++t) c->IdleFunctionNonGUI();  // its next housekeeping pass
    EXPECT_EQ(c->InfoBibliotheque(2), &p.infoLayers[7]);
    EXPECT_STREQ(c->Bibliotheque(41)->RetourneNomChampCourant(kChampNom), "Layer H");
  }
}

TEST(Demarrage, AStartingCoreVoidsOnlyANoticeLeftByAnEarlierRun) {
  DossierTemp d;
  std::filesystem::create_directories(d.Utilisateur());
  const std::string notice = d.Utilisateur() + "Modif";
  std::ofstream(notice) << "!NUM_INSTANCE_MOD#000123#\n";
  CoeurDemarre(d.Utilisateur(), "", false);
  EXPECT_TRUE(std::filesystem::exists(notice));  // a running instance may have written it just now

  utimbuf vieux{time(nullptr) - 3600, time(nullptr) - 3600};
  ASSERT_EQ(utime(notice.c_str(), &vieux), 0);
  CoeurDemarre(d.Utilisateur(), "", false);
  EXPECT_FALSE(std::filesystem::exists(notice));
}

TEST(Demarrage, HostStyleAnswers) {
  DossierTemp d;
  auto c = CoeurDemarre(d.Utilisateur(), "", false);
  VornPinProperties p{};
  EXPECT_TRUE(c->getOutputProperties(1, &p));
  EXPECT_STREQ(p.label, "Varnolt 2");
  EXPECT_EQ(p.flags, 3);
  EXPECT_FALSE(c->getOutputProperties(2, &p));
  EXPECT_FALSE(c->getInputProperties(0, &p));
  char texte[64];
  c->getEffectName(texte);
  EXPECT_STREQ(texte, "Varnolt");
  c->getVendorString(texte);
  EXPECT_STREQ(texte, "VORN-lab");
  c->getProductString(texte);
  EXPECT_STREQ(texte, "VORN-lab Varnolt ");
  EXPECT_EQ(c->getVendorVersion(), 1);
  EXPECT_EQ(c->getPlugCategory(), 2);
  for (const char* oui : {"receiveVstEvents", "receiveVstMidiEvent", "2in2out", "1in1out", "1in2out"})
    EXPECT_EQ(c->canDo(oui), 1) << oui;
  EXPECT_EQ(c->canDo("sendVstEvents"), -1);
  EXPECT_EQ(c->canDo(""), -1);
  EXPECT_EQ(c->getVu(), 0.5f);
  EXPECT_TRUE(c->getProgramNameIndexed(0, 0, texte));
  EXPECT_STREQ(texte, "-");  // an empty library names no preset
  EXPECT_FALSE(c->getProgramNameIndexed(0, 1, texte));
  EXPECT_TRUE(c->setBypass(true));
  EXPECT_EQ(c->getParameter(117), 0.0f);
  c->setBypass(false);
  EXPECT_EQ(c->getParameter(117), 1.0f);

  struct Nom {
    const char* texte;
    bool valide;
  };
  for (const Nom& n : {Nom{"Abcd 1", true}, Nom{"", false}, Nom{"Abcdefgh", false}, Nom{"Ab.c", false},
                       Nom{"(A&B)+-/_", false}, Nom{"A&B+-/_", true}})
    EXPECT_EQ(CSyntheVorn::checkName(n.texte, 8), n.valide) << n.texte;
}

// A user folder as an earlier run leaves it: options, default settings, a
// MIDI map, a program, a pattern and a layer of the user's with their
// favourites and change notices.
class DemarrageDossierUtilisateur : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    modele_ = new DossierTemp();
    auto c = CoeurDemarre(modele_->Utilisateur(), "", false);
    c->EcritureOptions();
    c->MiseAJourTableValeurDefaut(1);
    c->SetControlMidi(7, 74, -1);
    ASSERT_EQ(c->EcritureFichierMIDI(nullptr), 1);
    for (int genre : {1, 24, 41}) {
      c->ChangeNomPreset(genre, "Mine");
      ASSERT_EQ(c->NouveauPreset(genre, 0), CGestionPreset::kSauveOk);
      // A favourite set writes the library's favourites file.
      const ParamProgramme_2_0& p = c->ProgrammeCourant();
      const int numero = genre == 1    ? p.infoProgramme.numero
                         : genre == 24 ? p.infoSequenceur.numero
                                       : p.infoLayers[c->LayerCourant()].numero;
      ASSERT_EQ(
          c->ChangeNomChamp(genre, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1, numero),
          0);
    }
  }
  static void TearDownTestSuite() {
    delete modele_;
    modele_ = nullptr;
  }
  static DossierTemp* modele_;
};

DossierTemp* DemarrageDossierUtilisateur::modele_ = nullptr;

TEST_F(DemarrageDossierUtilisateur, AStartEndsWithinSecondsAndLeavesTheRestOfTheFolderAsItWas) {
  const char* const fichiers[] = {
      "options",
      "InitSettings",
      "Favorite",
      "Sequencer/Favorite",
      "Layer/Favorite",
      "testFolder",
      "ControlMIDI2",
      "preset1001.inf",
      "preset1001.prt",
      "Modif",
      "Layer/preset1001.inf",
      "Layer/preset1001.prt",
      "Layer/Modif",
  };
  const std::map<std::string, std::string> modele = Contenu(modele_->Utilisateur());
  for (const char* nom : fichiers)
    ASSERT_EQ(modele.count(nom), 1u) << nom << " is not in the earlier run's folder";
  for (const char* nom : fichiers) {
    for (GenreNonRegulier g : kGenresNonReguliers) {
      SCOPED_TRACE(std::string(nom) + " as a " + NomGenre(g));
      DossierTemp d;
      fs::copy(modele_->Utilisateur(), d.Utilisateur(), fs::copy_options::recursive);
      const std::string chemin = d.Utilisateur() + nom;
      RemplaceEntree(chemin, g);
      const std::map<std::string, std::string> avant = Contenu(d.Utilisateur());
      for (bool moteur : {false, true}) {
        SCOPED_TRACE(moteur ? "the processor's core" : "the controller's core");
        // A start alone: the entry stays what it is, and so does every file.
        EXPECT_EQ(test::DansUnEnfant(10,
                                     [&] {
                                       auto c = CoeurDemarre(d.Utilisateur(), "", moteur);
                                       return c.release()->Demarre() ? 0 : 1;  // no close
                                     }),
                  0);
        EXPECT_TRUE(EstDuGenre(chemin, g));
        EXPECT_EQ(Differences(Contenu(d.Utilisateur()), avant), std::vector<std::string>{});
        // A start and a close: nothing changed, nothing is written, and a
        // file that could not be read is never written over.
        EXPECT_EQ(test::DansUnEnfant(10,
                                     [&] {
                                       auto c = CoeurDemarre(d.Utilisateur(), "", moteur);
                                       return c->Demarre() ? 0 : 1;
                                     }),
                  0);
        EXPECT_TRUE(EstDuGenre(chemin, g));
        EXPECT_EQ(Differences(Contenu(d.Utilisateur()), avant), std::vector<std::string>{});
      }
    }
  }
}

}  // namespace
}  // namespace tolv::essai
