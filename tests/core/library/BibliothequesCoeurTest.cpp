#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/core/BibliothequesFixture.h"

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

}  // namespace
}  // namespace tolv
