#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "tests/core/BibliothequesFixture.h"
#include "tests/core/CoeurEditeurFixture.h"
#include "tests/core/FluxMemoire.h"
#include "tests/editor/BibliothequeLongue.h"

namespace tolv {
namespace {

class RappelsBibliotheque : public BibliothequesFixture {};

TEST_F(RappelsBibliotheque, TagLinesAreParsedForTheLibraries) {
  coeur->SetPtrZoneChunk(1.0f);
  coeur->EtatInfo().drapeauAnnee = 1;
  coeur->InitLectureInfo();
  EXPECT_EQ(coeur->EtatInfo().drapeauAnnee, 0);
  // A tag file's reading starts from voices 1-4 and 9-12 on LOWER, the others on UPPER.
  for (int v = 0; v < 16; ++v) {
    const float bas = (v / 4) % 2 == 0 ? 1.0f : 0.0f;
    EXPECT_EQ(LitClavier(P().claviers[0], 5 + v), bas) << v;
    EXPECT_EQ(LitClavier(P().claviers[1], 5 + v), 1.0f - bas) << v;
  }

  std::string texte = "!NOM_PRESET#Lead#\n!DATE_MODIFICATION# 04/05/2012#\n";
  FILE* f = fmemopen(texte.data(), texte.size(), "r");
  InfoPreset info{};
  EXPECT_EQ(coeur->LectureParametresInformation(f, &info), 0);
  EXPECT_EQ(coeur->LectureParametresInformation(f, &info), 0);
  EXPECT_EQ(coeur->LectureParametresInformation(f, &info), -1);
  fclose(f);
  EXPECT_STREQ(info.nom, "Lead");
  EXPECT_EQ(coeur->EtatInfo().drapeauAnnee, 1);  // the parameter reader's year rule
  EXPECT_EQ(coeur->LectureParametresInformation(nullptr, &info), -1);
  EXPECT_EQ(coeur->FinLectureInfo(&info), 0);
}

TEST_F(RappelsBibliotheque, LayerLibraryFollowsTheEditedLayer) {
  CGestionPreset* const bibliotheques[3] = {coeur->Bibliotheque(1), coeur->Bibliotheque(24),
                                            coeur->Bibliotheque(41)};
  coeur->CreationBibliotheques();  // creates only what is missing
  EXPECT_EQ(coeur->Bibliotheque(1), bibliotheques[0]);
  EXPECT_EQ(coeur->Bibliotheque(41), bibliotheques[2]);
  EXPECT_EQ(coeur->Bibliotheque(7), nullptr);

  coeur->MemorisationParametre(257, 2 / 7.0f);
  const int numero = Sauve(41, "Layer C");
  EXPECT_EQ(P().infoLayers[2].numero, numero);
  EXPECT_STREQ(P().infoLayers[2].nom, "Layer C");
  CopieChamp(P().infoLayers[0].nom, 64, "Layer A");

  coeur->MemorisationParametre(257, 0.0f);
  EXPECT_STREQ(coeur->Bibliotheque(41)->RetourneNomChampCourant(kChampNom), "Layer A");
  coeur->MemorisationParametre(257, 2 / 7.0f);
  EXPECT_STREQ(coeur->Bibliotheque(41)->RetourneNomChampCourant(kChampNom), "Layer C");
  EXPECT_EQ(coeur->RetournePresetCourant(41), 0);
  EXPECT_EQ(coeur->RetourneGroupeCourant(41, kNiveauGroupe), 0);
  // A rename goes into the edited layer's record.
  coeur->ChangeNomPreset(41, "Layer C2");
  EXPECT_EQ(coeur->EcriturePreset(0, 41), CGestionPreset::kSauveOk);
  EXPECT_STREQ(P().infoLayers[2].nom, "Layer C2");
  EXPECT_EQ(P().infoLayers[2].numero, numero);
  EXPECT_NE(kit::LireFichier(Fichier(41, numero, ".inf")).find("!NOM_PRESET#Layer C2#\n"), std::string::npos);
}

// Programs A and B hold different items, a user one and a factory one.
// Whichever store switches between them (either A/B button, the selector),
// the libraries edit the program switched to: its tags, its factory flag and
// its place are the ones the menus, the browser and a save go by. A program
// loaded after any switches is known by its own tags in both programs, and
// the save of a factory program writes nothing.
TEST_F(RappelsBibliotheque, ProgramLibraryFollowsEveryABSwitch) {
  ASSERT_TRUE(EcritBibliothequeLongue(racine, 3, 3));
  coeur->InitImageDisquePresets();
  ASSERT_EQ(coeur->LecturePreset(1001), 0);  // "Lead 001" into both
  coeur->MemorisationParametre(481, 1.0f);
  ASSERT_EQ(coeur->LecturePresetAB(2), 0);  // "Factory Tone 002" into B alone
  const InfoPreset* infos[2] = {&coeur->Zone().programmes[0].infoProgramme,
                                &coeur->Zone().programmes[1].infoProgramme};
  EXPECT_STREQ(infos[0]->nom, "Lead 001");
  EXPECT_EQ(infos[0]->usine, 0);
  EXPECT_STREQ(infos[1]->nom, "Factory Tone 002");
  EXPECT_EQ(infos[1]->usine, 1);

  struct Bascule {
    int index;
    float valeur;
    int programme;  // 0 A, 1 B
  };
  const Bascule bascules[] = {{480, 1.0f, 0}, {481, 1.0f, 1}, {481, 0.0f, 0}, {480, 0.0f, 1},
                              {223, 0.0f, 0}, {223, 1.0f, 1}, {223, 1.0f, 1}, {480, 1.0f, 0}};
  CGestionPreset& b = *coeur->Bibliotheque(1);
  for (const Bascule& s : bascules) {
    SCOPED_TRACE(std::to_string(s.index) + " := " + std::to_string(s.valeur));
    coeur->MemorisationParametre(s.index, s.valeur);
    const InfoPreset& info = *infos[s.programme];
    EXPECT_EQ(coeur->InfoBibliotheque(0), &info);
    EXPECT_EQ(coeur->RetourneUsineCourant(1), info.usine);
    for (int code : {kChampNom, kChampBanque, kChampAuteur, kChampProjet, kChampType})
      EXPECT_STREQ(b.RetourneNomChampCourant(code), ChampInfo(info, code)) << code;
    EXPECT_EQ(b.SelectionPreset(b.RetourneGroupeCourant(kNiveauSousGroupe),
                                b.RetourneGroupeCourant(kNiveauGroupe), b.RetournePresetCourant()),
              info.numero);
  }

  for (float selecteur : {1.0f, 0.0f}) {
    SCOPED_TRACE(selecteur);
    coeur->MemorisationParametre(481, 1.0f - selecteur);
    coeur->MemorisationParametre(481, selecteur);
    ASSERT_EQ(coeur->LecturePreset(1), 0);
    for (const InfoPreset* info : infos) {
      EXPECT_STREQ(info->nom, "Factory Tone 001");
      EXPECT_EQ(info->usine, 1);
    }
    const std::vector<std::string> fichiers = Fichiers(Utilisateur(1));
    coeur->SetOrigineGUI(1);
    coeur->setParameter(396, 1.0f);
    coeur->setParameter(396, 0.0f);
    coeur->SetOrigineGUI(0);
    EXPECT_EQ(Fichiers(Utilisateur(1)), fichiers);
    for (int numero = 1000; numero < 1003; ++numero)
      EXPECT_EQ(kit::LireFichier(Fichier(1, numero, ".inf")).find("Factory Tone"), std::string::npos)
          << numero;
  }
}

// The controller's core with its GUI side, where every program load and A/B
// switch ends with the full reprogramming, which re-stores the keyboard
// selection of the program loaded or switched to.
class CoucheCourante : public essai::CoeurEditeurFixture {
 protected:
  // Saves the current program as a new user item; its number.
  int SauveProgramme(const char* nom) {
    coeur->ChangeNomPreset(1, nom);
    coeur->ChangeNomBanque(1, "Bank");
    EXPECT_EQ(coeur->NouveauPreset(1, 0), CGestionPreset::kSauveOk) << nom;
    return P().infoProgramme.numero;
  }
  // Names every layer of the current program "<prefixe> A" .. "<prefixe> H".
  void NommeLayers(const std::string& prefixe) {
    for (int k = 0; k < kNbrLayers; ++k) CopieChamp(P().infoLayers[k].nom, 64, Nom(prefixe, k).c_str());
  }
  static std::string Nom(const std::string& prefixe, int k) { return prefixe + " " + char('A' + k); }
  // The layer library edits the current layer's record and shows its tags.
  void ExpectSuitLayerCourant() {
    const InfoPreset& info = P().infoLayers[coeur->LayerCourant()];
    EXPECT_EQ(coeur->InfoBibliotheque(2), &info);
    CGestionPreset& b = *coeur->Bibliotheque(41);
    for (int code : {kChampNom, kChampBanque, kChampAuteur, kChampProjet, kChampType})
      EXPECT_STREQ(b.RetourneNomChampCourant(code), ChampInfo(info, code)) << code;
  }
};

// LOWER makes layer A the current layer, UPPER layer H. Whichever road the
// keyboard selection takes (either switch clicked, a host value, the
// reprogramming after an A/B switch or a program load), the layer library
// edits the current layer's tag record: the one its menu and browser show and
// a save or a program load goes by.
TEST_F(CoucheCourante, TheLayerLibraryFollowsEveryRoadToTheCurrentLayer) {
  // Program B plays UPPER, program A LOWER; the items saved play one each.
  Edite(149, 1.0f);
  NommeLayers("Upper");
  const int haut = SauveProgramme("Upper Program");
  Edite(150, 1.0f);
  NommeLayers("Lower");
  const int bas = SauveProgramme("Lower Program");
  Edite(481, 1.0f);
  Edite(149, 1.0f);
  NommeLayers("B");
  Edite(480, 1.0f);
  NommeLayers("A");
  ASSERT_EQ(coeur->LayerCourant(), 0);

  struct Route {
    const char* quoi;
    std::function<void()> fait;
    int programme;  // 0 A, 1 B
    int layer;
  };
  const Route routes[] = {
      {"UPPER clicked", [&] { Edite(149, 1.0f); }, 0, 7},
      {"LOWER clicked", [&] { Edite(150, 1.0f); }, 0, 0},
      {"LOWER clicked off", [&] { Edite(150, 0.0f); }, 0, 7},
      {"UPPER clicked off", [&] { Edite(149, 0.0f); }, 0, 0},
      {"host UPPER", [&] { Hote(149, 1.0f); }, 0, 7},
      {"host LOWER", [&] { Hote(150, 1.0f); }, 0, 0},
      {"B by its button", [&] { Edite(481, 1.0f); }, 1, 7},
      {"A by its button", [&] { Edite(480, 1.0f); }, 0, 0},
      {"B by the selector", [&] { Edite(223, 1.0f); }, 1, 7},
      {"A by B's button", [&] { Edite(481, 0.0f); }, 0, 0},
      {"program with UPPER loaded", [&] { ASSERT_EQ(coeur->LecturePreset(haut), 0); }, 0, 7},
      {"program with LOWER loaded", [&] { ASSERT_EQ(coeur->LecturePreset(bas), 0); }, 0, 0},
      {"UPPER clicked in B",
       [&] {
         Edite(481, 1.0f);
         Edite(149, 1.0f);
       },
       1, 7},
      {"program with LOWER loaded in B", [&] { ASSERT_EQ(coeur->LecturePreset(bas), 0); }, 1, 0},
  };
  for (const Route& route : routes) {
    SCOPED_TRACE(route.quoi);
    route.fait();
    ASSERT_EQ(coeur->Zone().selecteurAB > 0.5f, route.programme == 1);
    ASSERT_EQ(coeur->LayerCourant(), route.layer);
    ExpectSuitLayerCourant();
  }
  EXPECT_STREQ(P().infoLayers[0].nom, "Lower A");
}

// A program whose layers carry names the layer library has never seen (a
// session made on another computer), each layer with a sound of its own, is
// loaded while UPPER is selected. The load finds its current layer's record
// among the layer items, or files it as a new one: it files layer H, with
// layer H's sound, and nothing else. The reprogramming then takes the
// program's own LOWER, and the library layer A's record.
TEST_F(CoucheCourante, AProgramLoadAfterUpperFilesOnlyTheCurrentLayerWithItsOwnSound) {
  for (int k = 0; k < kNbrLayers; ++k)
    for (int j = 0; j <= 167; ++j) P().layers[k].valeurs[j] = 0.01f + 0.001f * j + 0.0001f * k;
  NommeLayers("Far");
  for (InfoPreset& info : P().infoLayers) CopieChamp(info.banque, 64, "Elsewhere");
  Edite(150, 1.0f);
  const int numero = SauveProgramme("Far Program");
  Layer_1_0 sons[kNbrLayers];
  for (int k = 0; k < kNbrLayers; ++k) sons[k] = P().layers[k];
  const std::string dossier = this->dossier.Utilisateur() + "Layer/";
  ASSERT_TRUE(essai::Items(dossier).empty());
  Edite(149, 1.0f);
  ASSERT_EQ(coeur->LayerCourant(), 7);

  ASSERT_EQ(coeur->LecturePreset(numero), 0);
  const std::map<std::string, std::string> items = essai::Items(dossier);
  std::set<std::string> noms;
  for (const auto& [fichier, texte] : items) {
    if (fichier.size() < 4 || fichier.compare(fichier.size() - 4, 4, ".inf") != 0) continue;
    const std::string cle = "!NOM_PRESET#";
    const size_t debut = texte.find(cle);
    ASSERT_NE(debut, std::string::npos) << fichier;
    const std::string nom =
        texte.substr(debut + cle.size(), texte.find('#', debut + cle.size()) - debut - cle.size());
    noms.insert(nom);
    SCOPED_TRACE(fichier + " " + nom);
    int k = 0;
    while (k < kNbrLayers && Nom("Far", k) != nom) ++k;
    ASSERT_LT(k, kNbrLayers);
    // The item's layer lines, read alone into the layer buffer.
    Layer_1_0 vide{};
    coeur->MemoChunkLayer(&vide);
    coeur->SetExtractionLayer(1, -1);
    LitFichier(*coeur, 41, items.at(fichier.substr(0, fichier.size() - 4) + ".prt"));
    coeur->SetExtractionLayer(0, -1);
    EXPECT_EQ(memcmp(coeur->getChunkLayer()->valeurs, sons[k].valeurs, 168 * sizeof(float)), 0);
  }
  EXPECT_EQ(noms, std::set<std::string>{"Far H"});
  EXPECT_EQ(coeur->LayerCourant(), 0);
  ExpectSuitLayerCourant();
  EXPECT_STREQ(coeur->Bibliotheque(41)->RetourneNomChampCourant(kChampNom), "Far A");
}

}  // namespace
}  // namespace tolv
