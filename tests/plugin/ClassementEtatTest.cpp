// A project whose program, pattern and layer are user items that the user
// folder lacks (a project brought from another computer, a folder cleared)
// files each of them once as it opens, however many instances open it at
// once (in one process or in several), and a reopen finds them; and items
// that instances of several processes save at the same moments each get a
// number of their own: the instrument's module through the test host, over an
// empty user folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/SyntheVorn.h"
#include "core/state/ZoneChunk.h"
#include "host/InstanceVst3.h"
#include "plugin/MessagesTolv.h"
#include "plugin/TolvController.h"
#include "presets/DossiersPreset.h"
#include "presets/EchecsEcriture.h"
#include "presets/GestionPreset.h"
#include "tests/kit/DossierTemp.h"
#include "tests/plugin/InstanceVarnolt.h"

namespace tolv::vst::test {
namespace {

using namespace Steinberg;

constexpr const char* kNoms[3] = {"Dup Test", "Dup Pattern", "Dup Layer"};

class ClassementEtat : public Varnolt {
 protected:
  // The instances of each test start on an empty user folder of their own.
  void SetUp() override {
    ASSERT_FALSE(donnees.Chemin().empty());
    const char* avant = getenv("XDG_DATA_HOME");
    if (avant != nullptr) xdgAvant = avant;
    setenv("XDG_DATA_HOME", donnees.Chemin().c_str(), 1);
    utilisateur = DossierUtilisateurPresets();
    Varnolt::SetUp();
  }
  void TearDown() override {
    if (xdgAvant.empty())
      unsetenv("XDG_DATA_HOME");
    else
      setenv("XDG_DATA_HOME", xdgAvant.c_str(), 1);
  }

  // Loaded as a DAW opens a project: the processor's state, then the controller's.
  static void Ouvre(hote::CInstanceVst3& i, const std::vector<uint8_t>& etat) {
    ASSERT_EQ(i.ChargeEtatProcesseur(etat), kResultOk);
    ASSERT_EQ(i.EtatVersControleur(etat), kResultOk);
  }
  static ParamProgramme_2_0& Courant(ZoneChunk_2_0& zone) {
    return zone.programmes[zone.selecteurAB < 0.5f ? 0 : 1];
  }

  // The state an instance offers from creation, its current program, pattern
  // and layers named as user items (with `identificateur`, and the numbers
  // they had on the computer the project was made on).
  std::vector<uint8_t> EtatAvecItemsUtilisateur(int identificateur) {
    auto i = Instance();
    std::vector<uint8_t> etat = i->EtatProcesseur();
    ZoneChunk_2_0 zone;
    EXPECT_EQ(etat.size(), sizeof zone);
    std::memcpy(&zone, etat.data(), sizeof zone);
    ParamProgramme_2_0& p = Courant(zone);
    auto nomme = [&](InfoPreset& info, const char* nom, int ident) {
      CopieChamp(info.nom, sizeof info.nom, nom);
      CopieChamp(info.banque, sizeof info.banque, "Travels");
      info.usine = 0;
      info.numero = 1007;
      info.identificateur = ident;
    };
    nomme(p.infoProgramme, kNoms[0], identificateur);
    nomme(p.infoSequenceur, kNoms[1], identificateur > 0 ? identificateur + 1 : 0);
    for (InfoPreset& l : p.infoLayers) nomme(l, kNoms[2], identificateur > 0 ? identificateur + 2 : 0);
    std::memcpy(etat.data(), &zone, sizeof zone);
    i.reset();
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Numeros(k, kNoms[k]), std::vector<int>{}) << k;
    return etat;
  }

  std::string Dossier(int k) const {
    return utilisateur + (k == 1 ? kSousDossierSequences : (k == 2 ? kSousDossierLayers : ""));
  }
  // A value of item `numero`'s tag file in library k ("!KEY#value#").
  std::string Tag(int k, int numero, const std::string& cle) const {
    std::ifstream f(Dossier(k) + "preset" + std::to_string(numero) + ".inf");
    std::stringstream texte;
    texte << f.rdbuf();
    const std::string t = texte.str(), debut = "!" + cle + "#";
    const size_t a = t.find(debut);
    if (a == std::string::npos) return "";
    const size_t b = a + debut.size();
    return t.substr(b, t.find('#', b) - b);
  }
  // The numbers of library k's user items named `nom`, each with its tag and
  // its parameter file. (A fresh user folder also gets, as the first
  // instance starts, the starting program's pattern and layer, "- Init -".)
  std::vector<int> Numeros(int k, const char* nom) const {
    std::vector<int> numeros;
    std::error_code e;
    for (const auto& f : std::filesystem::directory_iterator(Dossier(k), e)) {
      const std::string fichier = f.path().filename().string();
      if (fichier.rfind("preset", 0) != 0 || f.path().extension() != ".inf") continue;
      const int numero = std::atoi(fichier.c_str() + 6);
      if (Tag(k, numero, "NOM_PRESET") != nom) continue;
      EXPECT_TRUE(std::filesystem::exists(Dossier(k) + "preset" + std::to_string(numero) + ".prt")) << numero;
      numeros.push_back(numero);
    }
    std::sort(numeros.begin(), numeros.end());
    return numeros;
  }
  // Each library's user folder holds one item under the state's name, and
  // the state each instance's processor offers names it by its number and
  // identifier.
  void ExpectUnItem(const std::vector<hote::CInstanceVst3*>& instances) {
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(kNoms[k]);
      const std::vector<int> numeros = Numeros(k, kNoms[k]);
      ASSERT_EQ(numeros.size(), 1u);
      const int numero = numeros[0];
      EXPECT_GE(numero, 1001);
      const int identificateur = std::atoi(Tag(k, numero, "IDENTIFICATEUR").c_str());
      EXPECT_GT(identificateur, 0);
      for (size_t n = 0; n < instances.size(); ++n) {
        SCOPED_TRACE("instance " + std::to_string(n + 1));
        ZoneChunk_2_0 zone;
        const std::vector<uint8_t> etat = instances[n]->EtatProcesseur();
        ASSERT_EQ(etat.size(), sizeof zone);
        std::memcpy(&zone, etat.data(), sizeof zone);
        const ParamProgramme_2_0& p = Courant(zone);
        // The layer library files the current layer's record, here layer A's.
        const InfoPreset& r = k == 0 ? p.infoProgramme : (k == 1 ? p.infoSequenceur : p.infoLayers[0]);
        EXPECT_STREQ(r.nom, kNoms[k]);
        EXPECT_EQ(r.numero, numero);
        EXPECT_EQ(r.identificateur, identificateur);
      }
    }
  }

  tolv::test::CDossierTemp donnees{"tolv-classement-"};
  std::string xdgAvant, utilisateur;
};

// Two instances made before either loads, as a DAW opens a project holding
// two (both libraries scanned the empty folder), the second one playing (its
// state waits for a fade when the controller's numbers reach it); then the
// project reopened in a third instance and in the first one. With the
// project's own identifiers, and without any (a state of an older version):
// the identifier the filing gives is the one found next.
TEST_F(ClassementEtat, AStateOpenedByTwoInstancesFilesEachMissingItemOnceAndAReopenFindsIt) {
  for (const int identifiant : {4242, 0}) {
    SCOPED_TRACE(identifiant);
    std::filesystem::remove_all(donnees.Chemin() + "/VORN-lab");
    const std::vector<uint8_t> etat = EtatAvecItemsUtilisateur(identifiant);
    auto a = Instance(), b = Instance();
    for (int n = 0; n < 8; ++n) ASSERT_EQ(b->Traite(512), kResultOk);

    Ouvre(*a, etat);
    Ouvre(*b, etat);
    for (int n = 0; n < 40; ++n) {
      ASSERT_EQ(b->Traite(512), kResultOk);
      hote.Boucle().Avance(3);
    }
    ExpectUnItem({a.get(), b.get()});
    if (identifiant > 0) {
      EXPECT_EQ(Tag(0, Numeros(0, kNoms[0]).at(0), "IDENTIFICATEUR"), "4242");
    }
    // Each controller told its processor the numbers once, with the load.
    for (hote::CInstanceVst3* i : {a.get(), b.get()}) EXPECT_EQ(Messages(*i, kChunkInfoPreset).size(), 1u);

    // The processors' rescans after the change notice file nothing either.
    hote.Boucle().Avance(3500);
    auto c = Instance();
    Ouvre(*c, etat);
    Ouvre(*a, etat);
    ExpectUnItem({a.get(), b.get(), c.get()});
  }
}

// Two processes open the project at the same moment, each with its own two
// cores over the one user folder.
TEST_F(ClassementEtat, TwoProcessesOpeningAStateAtOnceFileEachMissingItemOnce) {
  const std::vector<uint8_t> etat = EtatAvecItemsUtilisateur(4242);
  int pret[2], depart[2];
  ASSERT_EQ(pipe(pret), 0);
  ASSERT_EQ(pipe(depart), 0);
  pid_t enfants[2];
  for (pid_t& enfant : enfants) {  // the processes first, while this one runs no other thread
    enfant = fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
      close(pret[0]);
      close(depart[1]);
      hote::CInstanceVst3 i(module, hote);
      if (!i.Cree() || i.Prepare(44100.0) != kResultOk) _exit(2);
      char c = 1;
      if (write(pret[1], &c, 1) != 1) _exit(3);
      if (read(depart[0], &c, 1) != 0) _exit(3);  // both load as the pipe closes
      const bool ok = i.ChargeEtatProcesseur(etat) == kResultOk && i.EtatVersControleur(etat) == kResultOk;
      _exit(ok ? 0 : 1);
    }
  }
  close(pret[1]);
  close(depart[0]);
  // Both instances made, their libraries scanned on the empty folder.
  char c[2];
  EXPECT_EQ(read(pret[0], c, 1) + read(pret[0], c + 1, 1), 2);
  close(pret[0]);
  close(depart[1]);
  for (pid_t enfant : enfants) {
    int statut = -1;
    ASSERT_EQ(waitpid(enfant, &statut, 0), enfant);
    EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0) << statut;
  }
  auto i = Instance();
  Ouvre(*i, etat);
  ExpectUnItem({i.get()});
}

// Two processes, an instance in each over the one user folder, save a new
// program, pattern and layer at 20 agreed moments (as two musicians press
// Save as in the same second): every save is told saved and no folder error
// is told, and each library's folder holds the 40 items, each at a number of
// its own under its own name with the value it was saved with (beside the
// starting pattern and layer, filed once).
TEST_F(ClassementEtat, TwoProcessesSavingNewItemsAtTheSameMomentsEachSaveTheirOwn) {
  constexpr int kMoments = 20;
  constexpr char kCotes[2] = {'A', 'B'};
  const auto Nom = [&](int moment, int cote) {
    return "Twin " + std::to_string(moment) + " " + std::string(1, kCotes[cote]);
  };
  // Exact in a float and in "%e": the value each save carries.
  const auto Valeur = [](int moment, int cote) { return (moment * 2 + cote + 1) / 64.0; };
  // By library: its kind, the parameter carrying the value and its line in the item's file.
  const struct {
    int genre;
    int index;
    const char* ligne;
  } kBibliotheques[3] = {{1, 6, "!FREQUENCE_FILTRE#0#%e#\n"},
                         {24, 39, "!SEQUENCER_FREQ#39#%e#\n"},
                         {41, 6, "!FREQUENCE_FILTRE#0#%e#\n"}};
  int depart[2][2], fait[2];
  ASSERT_EQ(pipe(fait), 0);
  pid_t enfants[2];
  for (int cote = 0; cote < 2; ++cote) {  // the processes first, while this one runs no other thread
    ASSERT_EQ(pipe(depart[cote]), 0);
    enfants[cote] = fork();
    ASSERT_GE(enfants[cote], 0);
    if (enfants[cote] == 0) {
      close(fait[0]);
      close(depart[cote][1]);
      hote::CInstanceVst3 i(module, hote);
      if (!i.Cree() || i.Prepare(44100.0) != kResultOk) _exit(2);
      CSyntheVorn* coeur = static_cast<TolvController*>(i.Controleur())->Coeur();
      char c = 0;
      // Each moment, in each library: the value, the name, Save as; then how
      // many saves were refused or told as failed.
      for (int moment = 0; read(depart[cote][0], &c, 1) == 1; ++moment) {
        char refusees = 0;
        for (const auto& b : kBibliotheques) {
          i.Controleur()->setParamNormalized(b.index, Valeur(moment, cote));
          coeur->ChangeNomPreset(b.genre, Nom(moment, cote).c_str());
          const int r = coeur->NouveauPreset(b.genre, 0);
          if (r != CGestionPreset::kSauveOk || coeur->PrendEchecEcriture() != kEchecAucun) ++refusees;
        }
        if (write(fait[1], &refusees, 1) != 1) _exit(3);
      }
      _exit(0);
    }
    close(depart[cote][0]);
  }
  close(fait[1]);
  int refus = 0;
  for (int moment = 0; moment < kMoments; ++moment) {
    const char c = 1;
    for (int cote = 0; cote < 2; ++cote) ASSERT_EQ(write(depart[cote][1], &c, 1), 1);
    for (int cote = 0; cote < 2; ++cote) {
      char refusees = 3;
      ASSERT_EQ(read(fait[0], &refusees, 1), 1);
      refus += refusees;
    }
  }
  for (int cote = 0; cote < 2; ++cote) close(depart[cote][1]);
  close(fait[0]);
  for (pid_t enfant : enfants) {
    int statut = -1;
    ASSERT_EQ(waitpid(enfant, &statut, 0), enfant);
    EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0) << statut;
  }
  EXPECT_EQ(refus, 0);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(kBibliotheques[k].genre);
    int items = 0;
    for (const auto& f : std::filesystem::directory_iterator(Dossier(k)))
      if (f.path().extension() == ".inf" && f.path().filename().string().rfind("preset", 0) == 0) ++items;
    const size_t initiaux = k == 0 ? 0 : Numeros(k, "- Init -").size();
    EXPECT_LE(initiaux, 1u);
    EXPECT_EQ(items, 2 * kMoments + static_cast<int>(initiaux));
    for (int moment = 0; moment < kMoments; ++moment)
      for (int cote = 0; cote < 2; ++cote) {
        SCOPED_TRACE(Nom(moment, cote));
        const std::vector<int> numeros = Numeros(k, Nom(moment, cote).c_str());
        ASSERT_EQ(numeros.size(), 1u);
        std::ifstream f(Dossier(k) + "preset" + std::to_string(numeros[0]) + ".prt");
        std::stringstream parametres;
        parametres << f.rdbuf();
        char ligne[64];
        std::snprintf(ligne, sizeof ligne, kBibliotheques[k].ligne, Valeur(moment, cote));
        EXPECT_NE(parametres.str().find(ligne), std::string::npos);
      }
  }
}

}  // namespace
}  // namespace tolv::vst::test
