#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/core/BibliothequesFixture.h"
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

}  // namespace
}  // namespace tolv
