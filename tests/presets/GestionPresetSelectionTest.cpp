/*
 * Checks how the preset manager turns a place (sub-group, group, position) into an item, loads it,
 * and answers queries by place, name or number. All tests but the empty-library one read a fresh
 * example library from disk, then compare the manager's answers, the owner's current record and
 * the text handed to the owner. State carries over between calls: the shorthands for the current
 * item need a place chosen first, and lookups in the selected list need the column filter to have
 * run. The filter takes one flag array per tag column.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BancPresets.h"
#include "presets/GestionPreset.h"

namespace tolv {
namespace {

// The example library grouped by bank, then type (the tree of the grouping test):
// group 3 is "My Bank", its sub-group 1 "Keys": Alpha 10 #1016, Alpha 2 #1014,
// Keys A #1000, alpha 10 #1015.
struct Exemple {
  // The example files must be on disk before InitImageDisquePresets reads them. Menu index 0
  // groups by bank and 3 by type, which fixes the places named in the tests.
  Exemple() : b(dossiers) {
    banc::EcritBibliothequeExemple(dossiers);
    b.gestion.ChangementTriGroupe(kNiveauGroupe, 0);
    b.gestion.ChangementTriGroupe(kNiveauSousGroupe, 3);
    b.gestion.InitImageDisquePresets();
  }
  // Declared before b because members are built in declaration order and b's constructor takes
  // dossiers; destruction runs the other way, b first.
  banc::DossierTemporaire dossiers;
  banc::Bibliotheque b;
  CGestionPreset& g() { return b.gestion; }
  InfoPreset& courant() { return b.proprietaire.courant; }
};

// Arguments run sub-group, group, position, so {1, 3, 0} is My Bank / Keys, first item, #1016.
// There are five groups, and My Bank has five sub-groups, so index 5 is the first stale one at
// either level. A stale or negative index gives -1 and is not clamped to a neighbour.
TEST(Selection, PlacesNameItemsAndStalePlacesNameNone) {
  Exemple e;
  struct Cas {
    int s, g, p, numero;
  };
  const Cas cas[] = {
      {1, 3, 0, 1016}, {1, 3, 3, 1015}, {0, 0, 0, 15},
      {0, 4, 0, 1013}, {1, 3, 4, -1},  // just past the end of the sub-group
      {5, 3, 0, -1},                   // no such sub-group
      {0, 5, 0, -1},                   // no such group
      {-1, 0, 0, -1},  {0, -1, 0, -1},  {0, 0, -1, -1},
  };
  for (const Cas& c : cas) EXPECT_EQ(e.g().SelectionPreset(c.s, c.g, c.p), c.numero) << c.s << c.g << c.p;
}

TEST(Selection, LoadingReadsTheTagsAndHandsTheParameterFileToTheOwner) {
  Exemple e;
  e.courant().optionNegatifs = 1;
  ASSERT_EQ(e.g().ChangeGroupePreset(1, 3, 2), 0);
  EXPECT_STREQ(e.courant().nom, "Keys A");
  EXPECT_STREQ(e.courant().banque, "My Bank");
  EXPECT_EQ(e.courant().numero, 1000);
  EXPECT_EQ(e.courant().identificateur, 2000);
  EXPECT_EQ(e.courant().optionNegatifs, 1);  // the browser options travel with the program
  // lu is the parameter text that reached the owner. A later load replaces it: after 1000, 1013
  // and 1015 the check at the end finds the p1015 line alone.
  EXPECT_EQ(e.b.proprietaire.lu, "!CORPS#p1000#\n");
  EXPECT_STREQ(e.g().RetourneNomChampCourant(kChampNom), "Keys A");
  EXPECT_STREQ(e.g().RetourneNomChampCourant(kChampType), "Keys");
  EXPECT_EQ(e.g().RetourneNomChampCourant(kChampTous), nullptr);
  EXPECT_EQ(e.g().RetourneGroupeCourant(kNiveauGroupe), 3);
  EXPECT_EQ(e.g().RetourneGroupeCourant(kNiveauSousGroupe), 1);
  EXPECT_EQ(e.g().RetournePresetCourant(), 2);

  // Keep: the current tag values stay.
  ASSERT_EQ(e.g().LecturePreset(1013, 1), 0);
  // With 1 as second argument the record takes the new item's tags while the current tag values
  // keep those of Keys A, so the two differ from here on.
  EXPECT_STREQ(e.courant().nom, "zeta");
  EXPECT_STREQ(e.g().RetourneNomChampCourant(kChampNom), "Keys A");
  EXPECT_EQ(e.g().RetourneGroupeCourant(kNiveauGroupe), 3);  // loading by number moves no place

  // Next position in the current sub-group.
  ASSERT_EQ(e.g().ChangePreset(3), 0);
  // ChangePreset is given a position only; group 3 and sub-group 1 still stand from the first
  // load, because loading 1013 by number left them alone. Position 3 there is #1015.
  EXPECT_STREQ(e.courant().nom, "alpha 10");
  EXPECT_EQ(e.g().RetournePresetCourant(), 3);

  // A stale place loads nothing (never the first item).
  EXPECT_EQ(e.g().ChangePreset(4), 1);
  EXPECT_EQ(e.g().LoadGroupePreset(0, 9, 0), 1);
  EXPECT_STREQ(e.courant().nom, "alpha 10");
  EXPECT_EQ(e.b.proprietaire.lu, "!CORPS#p1015#\n");
}

TEST(Selection, LoadFailures) {
  Exemple e;
  ASSERT_EQ(e.g().LecturePreset(1015, 0), 0);
  EXPECT_EQ(e.g().LecturePreset(1004, 0), 1);  // a tombstone
  EXPECT_EQ(e.g().LecturePreset(1300, 0), 1);  // nothing there
  EXPECT_EQ(e.g().LecturePreset(-1, 0), 1);
  EXPECT_STREQ(e.courant().nom, "alpha 10");
  // No parameter file: the tags read stay in the current record.
  std::remove(banc::Chemin(e.dossiers.Utilisateur(), 1014, ".prt").c_str());
  // Otherwise the text from loading 1015 would still be in lu and the empty check below would fail
  // whatever this load did.
  e.b.proprietaire.lu.clear();
  // A result of 1 does not promise an untouched record: the tags are read before the missing
  // parameter file is noticed, so the name has already gone from "alpha 10" to "Alpha 2".
  EXPECT_EQ(e.g().LecturePreset(1014, 0), 1);
  EXPECT_STREQ(e.courant().nom, "Alpha 2");
  EXPECT_EQ(e.b.proprietaire.lu, "");
}

TEST(Selection, FindingAPlaceCopiesTheNumbersButNotTheTags) {
  Exemple e;
  InfoPreset& c = e.courant();
  CopieChamp(c.nom, 64, "Mine");
  c.usine = 5;
  c.stereo = 9;
  c.freqEch = 9;
  c.pitch = 9.0f;
  // Looks the number up in the tree, moves the current place to it (group 3, sub-group 1, position
  // 2) and copies the numeric fields over the 5s and 9s set above. The texts are left alone, hence
  // "Mine".
  e.g().MiseAJourIndexCourant(1000);
  EXPECT_EQ(e.g().RetourneGroupeCourant(kNiveauGroupe), 3);
  EXPECT_EQ(e.g().RetourneGroupeCourant(kNiveauSousGroupe), 1);
  EXPECT_EQ(e.g().RetournePresetCourant(), 2);
  EXPECT_EQ(c.numero, 1000);
  EXPECT_EQ(c.usine, 0);
  EXPECT_EQ(c.stereo, 0);
  EXPECT_EQ(c.freqEch, 0);
  EXPECT_EQ(c.pitch, 0.0f);
  EXPECT_STREQ(c.nom, "Mine");

  // A number that is not shown: the first place, the record unchanged.
  c.stereo = 9;
  e.g().MiseAJourIndexCourant(1004);
  EXPECT_EQ(e.g().RetourneGroupeCourant(kNiveauGroupe), 0);
  EXPECT_EQ(e.g().RetournePresetCourant(), 0);
  // Falling back to the first place copies nothing from the item there, so this 9 survives,
  // whereas finding 1000 had turned it to 0.
  EXPECT_EQ(c.stereo, 9);
  e.g().MiseAJourIndexCourant(-1);
  EXPECT_EQ(e.g().RetourneGroupeCourant(kNiveauGroupe), 0);
}

TEST(Queries, ItemAtAPlace) {
  Exemple e;
  const CGestionPreset& g = e.g();
  char t[64];
  struct Cas {
    void (CGestionPreset::*f)(char*, int, int, int) const;
    const char* valeur;  // at sub-group 1, group 0, position 0 (Arp Seq #13)
  };
  const Cas cas[] = {
      {&CGestionPreset::RetourneNomBanque, "Classics"},
      {&CGestionPreset::RetourneNomAuteur, "VORN-lab"},
      {&CGestionPreset::RetourneNomProjet, "Retro"},
      {&CGestionPreset::RetourneNomFeeling, "Warm"},
      {&CGestionPreset::RetourneNomGenre, "Synth"},
      {&CGestionPreset::RetourneNomType, "Lead"},
      {&CGestionPreset::RetourneDateCreation, " 01/02/2020"},
      {&CGestionPreset::RetourneDateModification, " 03/04/2021"},
      {&CGestionPreset::RetourneNomFichier, "p0013:113"},
  };
  for (const Cas& c : cas) {
    (g.*c.f)(t, 1, 0, 0);
    EXPECT_STREQ(t, c.valeur);
    const int ailleurs[3][3] = {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}};  // Classics / Keys holds one item only
    // One index is wrong at a time. The accessor has to write "-" itself: the buffer still holds
    // the good answer from the lookup before, which could pass for a result.
    for (const auto& place : ailleurs) {
      (g.*c.f)(t, place[0], place[1], place[2]);
      EXPECT_STREQ(t, "-");
    }
  }
  EXPECT_EQ(g.RetourneIdentificateur(1, 0, 0), 113);
  EXPECT_EQ(g.RetourneIdentificateur(0, 0, 1), -1);
  EXPECT_EQ(g.RetourneIdentificateur(-1, 0, 0), -1);

  char sg[64], gr[64], nom[64];
  // Names come out in the order of the indices: sub-group, group, item. Sub-group 2 of Factory is
  // Lead, with Lead 2 at position 0 and Lead Saw at 1, so position 2 is one past its end.
  g.RetourneNomPreset(sg, gr, nom, 2, 1, 1);
  EXPECT_STREQ(sg, "Lead");
  EXPECT_STREQ(gr, "Factory");
  EXPECT_STREQ(nom, "Lead Saw");
  g.RetourneNomPreset(sg, gr, nom, 2, 1, 2);
  EXPECT_STREQ(nom, "-");
  g.RetourneNomGroupe(sg, gr, 0, 2);
  EXPECT_STREQ(sg, "");  // the empty type has its own sub-group
  EXPECT_STREQ(gr, "Live Set");
}

TEST(Queries, CurrentPlaceShorthands) {
  Exemple e;
  CGestionPreset& g = e.g();
  char t[64] = "unchanged";
  g.RetourneNomCourant(t, kChampBanque);
  EXPECT_STREQ(t, "-");  // nothing chosen yet
  ASSERT_EQ(g.ChangeGroupePreset(1, 3, 1), 0);
  g.RetourneNomCourant(t, kChampType);
  EXPECT_STREQ(t, "Keys");
  // Refilled because kChampTous must leave the buffer as it was, writing neither "-" nor an empty
  // text.
  strcpy(t, "unchanged");
  g.RetourneNomCourant(t, kChampTous);
  EXPECT_STREQ(t, "unchanged");
  g.RetourneNomPresetCourant(t);
  EXPECT_STREQ(t, "Alpha 2");
  g.RetourneNomGroupeCourant(t, kNiveauGroupe);
  EXPECT_STREQ(t, "My Bank");
  g.RetourneNomGroupeCourant(t, kNiveauSousGroupe);
  EXPECT_STREQ(t, "Keys");
  // The name joins p, the number padded to four digits, a colon and the identifier: 1014 with 2014
  // here, p0013:113 for the factory item above.
  g.RetourneNomFichierCourant(t);
  EXPECT_STREQ(t, "p1014:2014");
  g.RetourneDateCreationCourant(t);
  EXPECT_STREQ(t, " 01/02/2020");
  EXPECT_EQ(g.RetourneIdentificateurCourant(), 2014);
  EXPECT_EQ(g.RetourneNombrePresetCourant(), 4);
  EXPECT_EQ(g.RetourneUsineCourant(), 0);
}

TEST(Queries, CountsOfTheTree) {
  Exemple e;
  const CGestionPreset& g = e.g();
  EXPECT_EQ(g.RetourneNombreGroupe(kNiveauGroupe, 0), 5);
  EXPECT_EQ(g.RetourneNombreGroupe(kNiveauSousGroupe, 3), 5);
  EXPECT_EQ(g.RetourneNombreGroupe(kNiveauSousGroupe, 9), -1);
  EXPECT_EQ(g.RetourneNombreSousGroupe(kNiveauGroupe, 1), 5);
  EXPECT_EQ(g.RetourneNombreSousGroupe(kNiveauGroupe, 5), -1);
  EXPECT_EQ(g.RetourneNombreSousGroupe(kNiveauSousGroupe, 1), 0);
  // At group level all sub-groups are summed: 1 + 4 + 1 + 1 + 1 = 8 for My Bank. Below, a missing
  // sub-group counts 0 items but a missing group gives -1, so callers can tell them apart.
  EXPECT_EQ(g.RetourneNombrePreset(kNiveauGroupe, 0, 3), 8);
  EXPECT_EQ(g.RetourneNombrePreset(kNiveauSousGroupe, 1, 3), 4);
  EXPECT_EQ(g.RetourneNombrePreset(kNiveauSousGroupe, 5, 3), 0);  // at or past the sub-group count
  EXPECT_EQ(g.RetourneNombrePreset(kNiveauSousGroupe, 0, 9), -1);
}

TEST(Queries, EmptyLibraryAnswersNothing) {
  banc::DossierTemporaire dossiers;
  banc::Bibliotheque b(dossiers);
  b.gestion.InitImageDisquePresets();
  const CGestionPreset& g = b.gestion;
  EXPECT_EQ(g.SelectionPreset(0, 0, 0), -1);
  // No groups is reported as -1, not 0. A loop that runs while its index is below the count still
  // does nothing.
  EXPECT_EQ(g.RetourneNombreGroupe(kNiveauGroupe, 0), -1);
  EXPECT_EQ(g.RetourneNombreSousGroupe(kNiveauGroupe, 0), -1);
  EXPECT_EQ(g.RetourneNombrePreset(kNiveauGroupe, 0, 0), -1);
  char sg[64], gr[64], nom[64];
  g.RetourneNomPreset(sg, gr, nom, 0, 0, 0);
  EXPECT_STREQ(sg, "-");
  EXPECT_STREQ(gr, "-");
  EXPECT_STREQ(nom, "-");
  g.RetourneNomBanque(nom, 0, 0, 0);
  EXPECT_STREQ(nom, "-");
  EXPECT_EQ(g.RetourneIdentificateurCourant(), -1);
  EXPECT_EQ(b.gestion.LoadGroupePreset(0, 0, 0), 1);
}

TEST(Queries, ByNameAndByNumber) {
  Exemple e;
  CGestionPreset& g = e.g();
  EXPECT_STREQ(g.RetourneNomChampPreset(kChampNom, 1018), "Bell");
  EXPECT_STREQ(g.RetourneNomChampPreset(kChampFeeling, 1018), "Bright");
  // An unknown number gives an empty text, but a field with no text to offer, as in the next two
  // checks, gives a null pointer.
  EXPECT_STREQ(g.RetourneNomChampPreset(kChampBanque, 4444), "");
  EXPECT_EQ(g.RetourneNomChampPreset(kChampTous, 1018), nullptr);
  EXPECT_EQ(g.RetourneNomChampPreset(kChampFavori, 1018), nullptr);

  EXPECT_EQ(g.RetourneIndexListeChamp(kChampBanque, "My Bank", -1), 3);
  EXPECT_EQ(g.RetourneIndexListeChamp(kChampBanque, "my bank", -1), -1);
  EXPECT_EQ(g.RetourneIndexListeChamp(kChampTous, "x", -1), 0);
  EXPECT_EQ(g.RetourneIndexChampCourant(kChampType, 1017), 0);  // the empty type comes first
  EXPECT_EQ(g.RetourneIndexChampCourant(kChampGenre, 4444), -1);
  EXPECT_EQ(g.RetourneIndexChampCourant(kChampFavori, -1), -1);

  // Code 9 looks in the selected list: by identifier, else by name.
  EXPECT_EQ(g.RetourneIndexListeChamp(kChampNom, "Keys A", -1), -1);  // no selected list yet
  const int tous[16] = {1};
  ASSERT_EQ(g.RetourneNbrListePresetSelect(tous, tous, tous, tous, tous, tous), 28);
  // The selected list follows the tree: Classics (3), Factory (9) and Live Set (7) fill indices 0
  // to 18, Bass Drop of My Bank is 19, then come Alpha 10, Alpha 2 and Keys A at 22.
  EXPECT_EQ(g.RetourneIndexListeChamp(kChampNom, "Keys A", -1), 22);
  EXPECT_EQ(g.RetourneIndexListeChamp(kChampNom, "whatever", 2000), 22);
  // The name counts only when the identifier is -1. Identifier 1 matches no item, and the search
  // does not fall back to "Keys A" although it is listed.
  EXPECT_EQ(g.RetourneIndexListeChamp(kChampNom, "Keys A", 1), -1);
  EXPECT_EQ(g.RetourneIndexChampCourant(kChampNom, 1000), 22);
  EXPECT_EQ(g.RetourneIndexChampCourant(kChampNom, 4444), -1);
  ASSERT_EQ(g.ChangeGroupePreset(1, 3, 2), 0);
  // Number -1 stands for the current item, so a place has to be chosen first.
  EXPECT_EQ(g.RetourneIndexChampCourant(kChampNom, -1), 22);
  EXPECT_EQ(g.RetourneIndexChampCourant(kChampBanque, -1), 3);
  EXPECT_EQ(g.RetourneNumPresetListSelect(22), 1000);
  EXPECT_STREQ(g.RetourneNomPresetListSelect(22)->nom, "Keys A");
  EXPECT_EQ(g.RetourneNumPresetListSelect(28), -1);
  EXPECT_EQ(g.RetourneNumPresetListSelect(-1), -1);
  EXPECT_EQ(g.RetourneNomPresetListSelect(28), nullptr);
}

TEST(Queries, ValueListEntriesAndCurrentTagValues) {
  Exemple e;
  CGestionPreset& g = e.g();
  char t[64] = "x";
  g.RetourneNomListeChamp(kChampAuteur, t, 2);
  EXPECT_STREQ(t, "VORN-lab");
  for (int i : {-1, 4}) {
    strcpy(t, "x");
    g.RetourneNomListeChamp(kChampAuteur, t, i);
    EXPECT_STREQ(t, "");
  }
  strcpy(t, "x");
  g.RetourneNomListeChamp(kChampNom, t, 0);
  EXPECT_STREQ(t, "");
  // Sets the current author by its index in the value list, 0 to 3 here. The two calls below, one
  // past the end and one without a list, change nothing.
  g.setListeChamp(kChampAuteur, 3);
  EXPECT_STREQ(g.RetourneNomChampCourant(kChampAuteur), "you");
  g.setListeChamp(kChampAuteur, 4);
  g.setListeChamp(kChampTous, 0);
  EXPECT_STREQ(g.RetourneNomChampCourant(kChampAuteur), "you");
  CopieChamp(e.courant().feeling, 64, "Warm");
  g.MajNomChunk();
  EXPECT_STREQ(g.RetourneNomChampCourant(kChampFeeling), "Warm");
}

// Selection arrays are laid out as the editor does: element 0 "All", element
// k the value k - 1 of the field's list.
struct Colonnes {
  explicit Colonnes(int tous) {
    for (auto& c : v) {
      c.assign(16, 0);
      c[0] = tous;
    }
  }
  std::vector<int> v[6];  // bank, author, type, genre, feeling, project
  int* operator[](int i) { return v[i].data(); }
};

TEST(ColumnFilter, EnabledEntriesAndSelectedList) {
  Exemple e;
  CGestionPreset& g = e.g();
  Colonnes tous(1);
  // The result has one flag per value and no "All" slot: flag k belongs to value k, which element
  // k + 1 of the input column selects.
  int* actives = g.getListChampEnable(kChampBanque, tous[0], tous[1], tous[2], tous[3], tous[4], tous[5]);
  ASSERT_NE(actives, nullptr);
  EXPECT_EQ(std::vector<int>(actives, actives + 5), (std::vector<int>{1, 1, 1, 1, 1}));
  EXPECT_EQ(g.RetourneNbrListePresetSelect(tous[0], tous[1], tous[2], tous[3], tous[4], tous[5]), 28);
  EXPECT_EQ(g.getListChampEnable(kChampTous, tous[0], tous[1], tous[2], tous[3], tous[4], tous[5]), nullptr);
  EXPECT_EQ(g.getListChampEnable(kChampNom, tous[0], tous[1], tous[2], tous[3], tous[4], tous[5]), nullptr);

  // Author "J. Doe" only (value 0 of the author list): the banks it has are
  // enabled; the author column keeps every author that matches the others.
  Colonnes c(1);
  c.v[1][0] = 0;
  c.v[1][1] = 1;
  actives = g.getListChampEnable(kChampBanque, c[0], c[1], c[2], c[3], c[4], c[5]);
  EXPECT_EQ(std::vector<int>(actives, actives + 5), (std::vector<int>{0, 1, 0, 0, 0}));
  actives = g.getListChampEnable(kChampAuteur, c[0], c[1], c[2], c[3], c[4], c[5]);
  EXPECT_EQ(std::vector<int>(actives, actives + 4), (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(g.RetourneNbrListePresetSelect(c[0], c[1], c[2], c[3], c[4], c[5]), 2);
  // Tree order again: #3 is in Factory / Bass and #7 in Factory / Lead. By name alone "Lead 2"
  // would come before "bass 303".
  EXPECT_EQ(g.RetourneNumPresetListSelect(0), 3);
  EXPECT_EQ(g.RetourneNumPresetListSelect(1), 7);

  // Nothing selected in the author column: it still shows its entries.
  Colonnes aucun(1);
  aucun.v[1][0] = 0;
  actives = g.getListChampEnable(kChampAuteur, aucun[0], aucun[1], aucun[2], aucun[3], aucun[4], aucun[5]);
  EXPECT_EQ(std::vector<int>(actives, actives + 4), (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(g.RetourneNbrListePresetSelect(aucun[0], aucun[1], aucun[2], aucun[3], aucun[4], aucun[5]), 0);

  // Type "Pad" (value 6) and feeling "Calm" (value 1).
  Colonnes pad(1);
  pad.v[2][0] = 0;
  // Value 6 is element 7, since element 0 is "All". An item must pass every column: of the five
  // pads 0, 2, 10, 14 and 1002, #14 is Warm and drops out, leaving 4.
  pad.v[2][7] = 1;
  pad.v[4][0] = 0;
  pad.v[4][2] = 1;
  EXPECT_EQ(g.RetourneNbrListePresetSelect(pad[0], pad[1], pad[2], pad[3], pad[4], pad[5]), 4);
}

TEST(ColumnFilter, FavouriteOptions) {
  Exemple e;
  CGestionPreset& g = e.g();
  Colonnes tous(1);
  auto compte = [&] {
    return g.RetourneNbrListePresetSelect(tous[0], tous[1], tous[2], tous[3], tous[4], tous[5]);
  };
  e.courant().optionFavoris = 1;
  EXPECT_EQ(compte(), 2);  // favourites 1 and 2
  EXPECT_EQ(g.RetourneNomPresetListSelect(0)->favori, 1);
  EXPECT_EQ(g.RetourneUseFactory(kOptionFavoris), 1);
  // Cleared so that the next count depends on optionNegatifs alone: 28 items less one.
  e.courant().optionFavoris = 0;
  e.courant().optionNegatifs = 1;
  EXPECT_EQ(compte(), 27);  // the item at -1 leaves, items at 0 stay
  EXPECT_EQ(g.RetourneUseFactory(kOptionNegatifs), 1);
  EXPECT_EQ(g.RetourneUseFactory(kOptionUsine), 1);
  EXPECT_EQ(g.RetourneUseFactory(99), 0);
}

}  // namespace
}  // namespace tolv
