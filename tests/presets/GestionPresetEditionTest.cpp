#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BancPresets.h"
#include "EtapesDisque.h"
#include "presets/GestionPreset.h"
#include "presets/VerrouDossier.h"
#include "tests/kit/EnfantBorne.h"

namespace tolv {
namespace {

using banc::Chemin;
using banc::Existe;

// The example library grouped by bank, then type (see the grouping test's
// golden tree): groups Classics, Factory, Live Set, My Bank, live set.
struct Exemple {
  explicit Exemple(int type = kTypeProgrammes) : b(dossiers, type) {
    banc::EcritBibliothequeExemple(dossiers);
    g().ChangementTriGroupe(kNiveauGroupe, 0);
    g().ChangementTriGroupe(kNiveauSousGroupe, 3);
    g().InitImageDisquePresets();
    for (auto& c : tous) c.assign(16, 0), c[0] = 1;
  }
  CGestionPreset& g() { return b.gestion; }
  InfoPreset& courant() { return b.proprietaire.courant; }
  std::string Utilisateur(int n, const char* ext) const { return Chemin(dossiers.Utilisateur(), n, ext); }
  bool Tombe(int n) const {
    return kit::LireFichier(Utilisateur(n, ".inf")) == "!removed#" && !Existe(Utilisateur(n, ".prt"));
  }
  // The user folder's files and what they hold, but for the notice, the
  // favourites and the mark the last holder of the lock left in its queue.
  std::map<std::string, std::string> Disque() const {
    std::map<std::string, std::string> m;
    for (const auto& e : std::filesystem::directory_iterator(dossiers.Utilisateur()))
      if (e.path().filename() != "Modif" && e.path().filename() != "Favorite")
        m[e.path().string()] =
            e.path().filename() == CVerrouDossier::kTourniquet ? "" : kit::LireFichier(e.path());
    return m;
  }
  banc::DossierTemporaire dossiers;
  banc::Bibliotheque b;
  std::vector<int> tous[6];
};

TEST(Deleting, ItemAtAPlaceLeavesATombstoneAndLoadsTheFirstItemOfItsSubGroup) {
  Exemple e;
  ASSERT_EQ(e.g().ChangeGroupePreset(1, 3, 2), 0);  // My Bank / Keys / Keys A
  EXPECT_EQ(e.g().EffacePreset(1, 3, 2), 0);
  EXPECT_TRUE(e.Tombe(1000));
  EXPECT_EQ(e.g().RetourneIdentificateurParNum(1000), -1);
  EXPECT_EQ(e.g().RetourneNombrePresetTotal(), 27);
  EXPECT_EQ(e.courant().numero, 1016);  // Alpha 10, first of the same sub-group
  EXPECT_STREQ(e.courant().nom, "Alpha 10");
  EXPECT_EQ(e.b.proprietaire.lu, "!CORPS#p1016#\n");
  EXPECT_EQ(e.g().RetourneGroupeCourant(kNiveauGroupe), 3);
  EXPECT_EQ(e.g().RetourneGroupeCourant(kNiveauSousGroupe), 1);
  EXPECT_EQ(e.g().RetournePresetCourant(), 0);
  EXPECT_EQ(e.g().RechercheNumeroLibre(), 1004);  // the first tombstone from 1001

  // Factory items and places that name nothing are left alone.
  const auto disque = e.Disque();
  EXPECT_EQ(e.g().EffacePreset(0, 0, 0), 1);
  EXPECT_EQ(e.g().EffacePreset(0, 9, 0), 1);
  EXPECT_EQ(e.g().EffacePreset(-1, 0, 0), 1);
  EXPECT_EQ(e.Disque(), disque);
  EXPECT_TRUE(Existe(Chemin(e.dossiers.Usine(), 15, ".inf")));
}

TEST(Deleting, ByNumberAndByTagValue) {
  Exemple e;
  ASSERT_EQ(e.g().ChangeGroupePreset(1, 3, 2), 0);
  EXPECT_EQ(e.g().EffaceChamp(kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1013),
            0);
  EXPECT_TRUE(e.Tombe(1013));
  EXPECT_EQ(e.courant().numero, 1000);  // nothing loaded
  EXPECT_EQ(e.g().EffaceChamp(kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 3),
            1);

  // Type "Lead" in the bank "Live Set" only (value 2 of the bank list).
  std::vector<int> banques(16, 0);
  banques[3] = 1;
  auto& t = e.tous;
  EXPECT_EQ(e.g().EffaceChamp(kChampType, banques.data(), t[1].data(), t[2].data(), t[3].data(), t[4].data(),
                              t[5].data(), "Lead", -1),
            0);
  EXPECT_TRUE(e.Tombe(1020));
  EXPECT_FALSE(e.Tombe(1003));
  EXPECT_EQ(e.courant().numero, 15);  // the first item of the tree, loaded
  EXPECT_EQ(e.g().RetourneGroupeCourant(kNiveauGroupe), 0);

  // Type "Bass" anywhere: the user items go, the factory ones stay.
  EXPECT_EQ(e.g().EffaceChamp(kChampType, t[0].data(), t[1].data(), t[2].data(), t[3].data(), t[4].data(),
                              t[5].data(), "Bass", -1),
            0);
  for (int n : {1001, 1006, 1008}) EXPECT_TRUE(e.Tombe(n)) << n;
  EXPECT_NE(e.g().RetourneIdentificateurParNum(3), -1);
  EXPECT_NE(e.g().RetourneIdentificateurParNum(4), -1);

  // No grouping code: nothing deleted, and nothing loaded either.
  const auto disque = e.Disque();
  e.courant().numero = 1002;
  e.b.proprietaire.lu.clear();
  EXPECT_EQ(e.g().EffaceChamp(kChampTous, t[0].data(), t[1].data(), t[2].data(), t[3].data(), t[4].data(),
                              t[5].data(), "Bass", -1),
            1);
  EXPECT_EQ(e.Disque(), disque);
  EXPECT_EQ(e.courant().numero, 1002);
  EXPECT_EQ(e.b.proprietaire.lu, "");
  EXPECT_EQ(e.g().ChargeParEffacement(), -1);
}

TEST(Deleting, AGroupOrASubGroup) {
  Exemple e;
  // What a delete of each group would remove: its user items only.
  const struct { int groupe, effacables; } groupes[] = {{1, 0} /* Factory */, {2, 7} /* Live Set */};
  for (const auto& c : groupes)
    EXPECT_EQ(e.g().NombreEffacables(kNiveauGroupe, c.groupe), c.effacables) << c.groupe;
  EXPECT_EQ(e.g().EffaceBanque(kNiveauGroupe, 2), 0);  // Live Set
  for (int n : {1006, 1007, 1008, 1017, 1019, 1020, 1021}) EXPECT_TRUE(e.Tombe(n)) << n;
  EXPECT_EQ(e.g().RetourneNombreGroupe(kNiveauGroupe, 0), 4);
  // Factory: nothing to delete, so the current item and its place stay.
  ASSERT_EQ(e.g().ChangeGroupePreset(0, 1, 1), 0);
  const int numero = e.courant().numero;
  e.b.proprietaire.lu.clear();
  EXPECT_EQ(e.g().NombreEffacables(kNiveauGroupe, 1), 0);
  EXPECT_EQ(e.g().EffaceBanque(kNiveauGroupe, 1), 1);
  EXPECT_EQ(e.g().RetourneNombrePresetTotal(), 21);
  EXPECT_EQ(e.courant().numero, numero);
  EXPECT_EQ(e.g().RetournePresetCourant(), 1);
  EXPECT_EQ(e.b.proprietaire.lu, "");
  EXPECT_EQ(e.g().ChargeParEffacement(), -1);

  ASSERT_EQ(e.g().ChangeGroupePreset(1, 2, 0), 0);  // My Bank / Keys
  EXPECT_EQ(e.g().NombreEffacables(kNiveauSousGroupe, 1), 4);
  EXPECT_EQ(e.g().EffaceBanque(kNiveauSousGroupe, 1), 0);
  for (int n : {1000, 1014, 1015, 1016}) EXPECT_TRUE(e.Tombe(n)) << n;
  EXPECT_FALSE(e.Tombe(1001));
}

// Every delete (an item at a place or by number, the items of a tag value, a
// group, a sub-group) writes the change notice, so that another instance's
// library on the same folder reads the folder again and loses the items too;
// the favourites of the items deleted leave the favourites file, and every
// other line of it stays.
TEST(Deleting, EveryDeleteWritesTheChangeNoticeAndTakesItsItemsFavourites) {
  const struct {
    const char* quoi;
    std::vector<int> effaces;
    std::function<int(Exemple&)> efface;
  } cas[] = {
      {"at a place",
       {1002},
       [](Exemple& e) {
         e.g().MiseAJourIndexCourant(1002);
         return e.g().EffacePreset(e.g().RetourneGroupeCourant(kNiveauSousGroupe),
                                   e.g().RetourneGroupeCourant(kNiveauGroupe), e.g().RetournePresetCourant());
       }},
      {"by number",
       {1014},
       [](Exemple& e) {
         return e.g().EffaceChamp(kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  1014);
       }},
      {"a tag value",
       {1000, 1014, 1015, 1016},
       [](Exemple& e) {
         auto& t = e.tous;
         return e.g().EffaceChamp(kChampType, t[0].data(), t[1].data(), t[2].data(), t[3].data(), t[4].data(),
                                  t[5].data(), "Keys", -1);
       }},
      {"a group",
       {1006, 1007, 1008, 1017, 1019, 1020, 1021},
       [](Exemple& e) { return e.g().EffaceBanque(kNiveauGroupe, 2); }},  // Live Set
      {"a sub-group",
       {1000, 1014, 1015, 1016},
       [](Exemple& e) {
         e.g().ChangeGroupePreset(1, 3, 0);  // My Bank / Keys
         return e.g().EffaceBanque(kNiveauSousGroupe, 1);
       }},
  };
  const struct {
    int type;
    const char* nom;
  } genres[] = {{kTypeProgrammes, "GLOBAL"}, {kTypeSequences, "PATTERN"}, {kTypeLayers, "GLOBAL"}};
  for (const auto& genre : genres) {
    for (const auto& c : cas) {
      SCOPED_TRACE(std::to_string(genre.type) + " " + c.quoi);
      Exemple e(genre.type);
      banc::Bibliotheque autre(e.dossiers, genre.type, 2);
      autre.gestion.InitImageDisquePresets();
      const std::string modif = e.dossiers.Utilisateur() + "Modif";
      const std::string favoris = e.dossiers.Utilisateur() + "Favorite";
      const std::string favorisAvant = kit::LireFichier(favoris);
      std::filesystem::remove(modif);  // the first scan's repairs of tag files
      ASSERT_EQ(c.efface(e), 0);
      for (int n : c.effaces) EXPECT_TRUE(e.Tombe(n)) << n;
      EXPECT_EQ(kit::LireFichier(modif), "!NUM_INSTANCE_MOD#000001#\n");
      // The other library hears of it and reads the folder again.
      EXPECT_EQ(autre.gestion.LectureModificationDisque(), 1);
      autre.gestion.InitImageDisquePresets();
      EXPECT_EQ(autre.gestion.RetourneNombrePresetTotal(), e.g().RetourneNombrePresetTotal());
      for (int n : c.effaces) EXPECT_EQ(autre.gestion.RetourneIdentificateurParNum(n), -1) << n;
      // The favourites of the items deleted go; the lines of other items, known or not, stay.
      std::string attendu = favorisAvant;
      bool favori = false;
      for (const char* ligne : {"!NUM#1002#2002#2#\n", "!NUM#1014#2014#-1#\n"}) {
        const int numero = std::atoi(ligne + 5);
        if (std::find(c.effaces.begin(), c.effaces.end(), numero) == c.effaces.end()) continue;
        attendu.erase(attendu.find(ligne), std::strlen(ligne));
        favori = true;
      }
      if (favori) {
        // Written again: the kind's name, then the lines by number.
        attendu = std::string("!TYPE_PRESET#") + genre.nom +
                  "#\n!TYPE_FAVORI#Varnolt#\n!VERSION#2.61#\n!NUM#1#101#1#\n" + "!NUM#1001#9999#1#\n" +
                  (attendu.find("!NUM#1002#") != std::string::npos ? "!NUM#1002#2002#2#\n" : "") +
                  (attendu.find("!NUM#1014#") != std::string::npos ? "!NUM#1014#2014#-1#\n" : "") +
                  "!NUM#1500#1#1#\n";
      }
      EXPECT_EQ(kit::LireFichier(favoris), attendu);
      EXPECT_EQ(autre.gestion.RetourneIndexChampCourant(kChampFavori, 1002),
                std::find(c.effaces.begin(), c.effaces.end(), 1002) == c.effaces.end() ? 2 : 0);
    }
  }
}

TEST(TagEdits, OneItemOnDiskInTheTreeAndInTheCurrentValues) {
  Exemple e;
  e.courant().numero = 1002;  // the item the current program came from
  EXPECT_EQ(e.g().ChangeNomChamp("Studio", "", "Drone", nullptr, "", "", "Sky*Pad", 0, 1002), 0);
  InfoPreset lu;
  ASSERT_EQ(e.g().LectureInformationPreset(1002, &lu, e.dossiers.Utilisateur().c_str()), 0);
  EXPECT_STREQ(lu.banque, "Studio");
  EXPECT_STREQ(lu.type, "Drone");
  EXPECT_STREQ(lu.nom, "Sky Pad");  // cleaned to the allowed set
  EXPECT_STREQ(lu.auteur, "Me");    // empty texts change nothing
  EXPECT_STREQ(lu.genre, "Ambient");
  EXPECT_STREQ(e.g().RetourneNomChampPreset(kChampBanque, 1002), "Studio");
  EXPECT_STREQ(e.g().RetourneNomChampCourant(kChampType), "Drone");
  EXPECT_EQ(e.g().RetourneIndexChampCourant(kChampFavori, 1002), 2);  // the favourite stays
  char gr[64], sg[64];
  e.g().RetourneNomGroupe(sg, gr, 0, 4);
  EXPECT_STREQ(gr, "Studio");

  // A factory item's tags are not edited.
  const auto disque = e.Disque();
  EXPECT_EQ(e.g().ChangeNomChamp("Studio", "", "", "", "", "", "", 0, 1), 1);
  EXPECT_EQ(e.Disque(), disque);

  // Favourite values: a null bank sets one; -2 comes with a tag edit.
  const std::string feeling = e.g().RetourneNomChampCourant(kChampFeeling);
  EXPECT_EQ(e.g().ChangeNomChamp(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 5, 1021), 0);
  EXPECT_NE(kit::LireFichier(e.dossiers.Utilisateur() + "Favorite").find("!NUM#1021#2021#5#\n"),
            std::string::npos);
  EXPECT_EQ(e.g().ChangeNomChamp("", "", "", "", "Sad", "", "", -2, 1019), 0);
  EXPECT_NE(kit::LireFichier(e.dossiers.Utilisateur() + "Favorite").find("!NUM#1019#2019#-2#\n"),
            std::string::npos);
  // Another item's edit leaves the current tag values to the current program.
  EXPECT_STREQ(e.g().RetourneNomChampPreset(kChampFeeling, 1019), "Sad");
  EXPECT_STREQ(e.g().RetourneNomChampCourant(kChampFeeling), feeling.c_str());
  EXPECT_EQ(e.g().RetourneIndexChampCourant(kChampFavori, 1021), 5);
  EXPECT_EQ(e.g().ChangeNomChamp(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 5, 4444), 1);
}

TEST(TagEdits, RenamingANameAndATagValue) {
  Exemple e;
  auto& t = e.tous;
  const std::string avant = kit::LireFichier(e.Utilisateur(1018, ".inf"));
  EXPECT_EQ(e.g().RenameChamp(kChampNom, t[0].data(), t[1].data(), t[2].data(), t[3].data(), t[4].data(),
                              t[5].data(), "Bell", "Bell", 1018),
            0);
  EXPECT_EQ(kit::LireFichier(e.Utilisateur(1018, ".inf")), avant);  // equal texts write nothing
  EXPECT_EQ(e.g().RenameChamp(kChampNom, t[0].data(), t[1].data(), t[2].data(), t[3].data(), t[4].data(),
                              t[5].data(), "Bell", "Bell 2", 1018),
            0);
  EXPECT_STREQ(e.g().RetourneNomChampPreset(kChampNom, 1018), "Bell 2");
  EXPECT_NE(kit::LireFichier(e.Utilisateur(1018, ".inf")).find("!NOM_PRESET#Bell 2#"), std::string::npos);

  ASSERT_EQ(e.g().ChangeGroupePreset(1, 3, 2), 0);  // Keys A, in My Bank
  EXPECT_EQ(e.g().RenameChamp(kChampBanque, t[0].data(), t[1].data(), t[2].data(), t[3].data(), t[4].data(),
                              t[5].data(), "My Bank", "Studio", -1),
            0);
  for (int n : {1000, 1001, 1002, 1003, 1014, 1015, 1016, 1018}) {
    EXPECT_NE(kit::LireFichier(e.Utilisateur(n, ".inf")).find("!NOM_BANQUE#Studio#"), std::string::npos) << n;
    EXPECT_STREQ(e.g().RetourneNomChampPreset(kChampBanque, n), "Studio") << n;
  }
  EXPECT_STREQ(e.courant().banque, "Studio");  // the current item's tag file read again
  EXPECT_EQ(e.g().RetourneGroupeCourant(kNiveauGroupe), 3);
}

TEST(TagEdits, RenameThatCannotWriteEveryFileWritesNone) {
  Exemple e;
  auto& t = e.tous;
  const auto disque = e.Disque();
  // One of the eight tag files cannot be replaced.
  std::filesystem::create_directory(e.Utilisateur(1014, ".inf.tmp"));
  EXPECT_EQ(e.g().RenameChamp(kChampBanque, t[0].data(), t[1].data(), t[2].data(), t[3].data(), t[4].data(),
                              t[5].data(), "My Bank", "Studio", -1),
            CGestionPreset::kEcritureEchec);
  std::filesystem::remove(e.Utilisateur(1014, ".inf.tmp"));
  EXPECT_EQ(e.Disque(), disque);
  EXPECT_STREQ(e.g().RetourneNomChampPreset(kChampBanque, 1000), "My Bank");
}

TEST(TagEdits, RenamingTheCurrentGroup) {
  Exemple e;
  ASSERT_EQ(e.g().ChangeGroupePreset(0, 4, 0), 0);  // zeta, in "live set"
  EXPECT_EQ(e.g().ChangeAllNomGroupe(kNiveauGroupe, "Night"), 0);
  EXPECT_STREQ(e.g().RetourneNomChampPreset(kChampBanque, 1013), "Night");
  EXPECT_STREQ(e.courant().banque, "Night");  // the current item was renamed with the others
  EXPECT_STREQ(e.g().RetourneNomChampPreset(kChampBanque, 1020), "Live Set");

  ASSERT_EQ(e.g().ChangeGroupePreset(3, 2, 0), 0);  // Live Set / Lead / Pulse
  EXPECT_EQ(e.g().ChangeAllNomGroupe(kNiveauSousGroupe, "Solo"), 0);
  EXPECT_STREQ(e.g().RetourneNomChampPreset(kChampType, 1020), "Solo");
  EXPECT_STREQ(e.g().RetourneNomChampPreset(kChampType, 1003), "Lead");  // another group

  // No grouping field: nothing changes.
  e.g().ChangementTriGroupe(kNiveauGroupe, 6);
  const auto disque = e.Disque();
  EXPECT_EQ(e.g().ChangeAllNomGroupe(kNiveauGroupe, "All Mine"), 0);
  EXPECT_EQ(e.Disque(), disque);
}

// A rename that covers the current program's value is what the current record
// holds and what its next save writes; a value it does not cover stays. A case
// without an old text renames the current group (or sub-group), the others a
// value of the browser's column over all the items.
TEST(TagEdits, ARenameCoveringTheCurrentProgramReachesItsNextSave) {
  const struct {
    const char* quoi;
    int sousGroupe, groupe, position;  // the current item
    const char* choisi;                // a type picked for the next save, or null
    int code, niveau;
    const char *ancien, *nouveau;
    const char* propre;   // the current record's value afterwards
    const char* courant;  // the current tag value afterwards
  } cas[] = {
      {"the current group", 0, 4, 0, nullptr, kChampBanque, kNiveauGroupe, nullptr, "Night", "Night",
       "Night"},
      {"the current sub-group", 3, 2, 0, nullptr, kChampType, kNiveauSousGroupe, nullptr, "Solo", "Solo",
       "Solo"},
      {"a type in the column", 3, 2, 0, nullptr, kChampType, 0, "Lead", "Lead X", "Lead X", "Lead X"},
      {"a bank in the column", 0, 4, 0, nullptr, kChampBanque, 0, "live set", "Late Set", "Late Set",
       "Late Set"},
      {"a type picked other than the item's own", 3, 2, 0, "Pad", kChampType, 0, "Lead", "Lead X", "Lead X",
       "Pad"},
      // A factory item keeps its value; a value picked for its next save follows.
      {"a factory item's own type", 2, 1, 0, nullptr, kChampType, 0, "Lead", "Lead X", "Lead", "Lead"},
      {"a type picked for a factory item", 2, 1, 0, "Bass", kChampType, 0, "Bass", "Low End", "Lead",
       "Low End"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.quoi);
    Exemple e;
    auto& t = e.tous;
    ASSERT_EQ(e.g().ChangeGroupePreset(c.sousGroupe, c.groupe, c.position), 0);
    if (c.choisi) e.g().ChangeNomType(c.choisi);
    if (c.ancien == nullptr)
      ASSERT_EQ(e.g().ChangeAllNomGroupe(c.niveau, c.nouveau), 0);
    else
      ASSERT_EQ(e.g().RenameChamp(c.code, t[0].data(), t[1].data(), t[2].data(), t[3].data(), t[4].data(),
                                  t[5].data(), c.ancien, c.nouveau, -1),
                0);
    EXPECT_STREQ(ChampInfo(e.courant(), c.code), c.propre);
    EXPECT_STREQ(e.g().RetourneNomChampCourant(c.code), c.courant);
    const int rang = e.g().RetourneIndexListeChamp(c.code, c.courant, -1);  // the face's entry
    EXPECT_GE(rang, 0);
    EXPECT_EQ(e.g().RetourneIndexChampCourant(c.code, -1), rang);
    if (e.courant().usine != 0) continue;
    // Saved over its item: the tag file says what the faces say.
    const int numero = e.courant().numero;
    ASSERT_EQ(e.g().EcriturePreset(1, 0, 1), CGestionPreset::kSauveOk);
    EXPECT_EQ(e.courant().numero, numero);
    const char* ligne = c.code == kChampBanque ? "!NOM_BANQUE#" : "!NOM_TYPE#";
    EXPECT_NE(kit::LireFichier(e.Utilisateur(numero, ".inf")).find(std::string(ligne) + c.courant + "#"),
              std::string::npos);
  }
}

// Two libraries on one user folder, as two instances hold them. A lists
// "Victim" (1001, a favourite) and "Other Pad" (1002, A's current item) in
// the bank "Pads", and "Keeper" (1003) in "Leads". Then B deletes Victim
// and, in one of the two changes, saves "Beta From B", which takes its
// number; A has not read the folder since.
struct DeuxInstances {
  DeuxInstances() : a(dossiers, kTypeProgrammes, 1), b(dossiers, kTypeProgrammes, 2) {
    const std::string d = dossiers.Utilisateur();
    banc::EcritItem(d, {1001, "Victim", "Pads", "Me", "Live", "Ambient", "Pad", "Calm", 3001, 0});
    banc::EcritItem(d, {1002, "Other Pad", "Pads", "Me", "Live", "Ambient", "Pad", "Calm", 3002, 0});
    banc::EcritItem(d, {1003, "Keeper", "Leads", "Me", "Live", "Synth", "Lead", "Bright", 3003, 0});
    banc::Ecrit(d + "Favorite",
                "!TYPE_PRESET#GLOBAL#\n!TYPE_FAVORI#Varnolt#\n!VERSION#2.61#\n!NUM#1001#3001#1#\n");
    for (banc::Bibliotheque* x : {&a, &b}) {
      x->gestion.ChangementTriGroupe(kNiveauGroupe, kChampBanque);
      x->gestion.ChangementTriGroupe(kNiveauSousGroupe, kChampType);
      x->gestion.InitImageDisquePresets();
    }
    for (auto& c : tous) c.assign(8, 0), c[0] = 1;
    b.proprietaire.corps = "beta";
  }
  // The place of an item in A's tree.
  void Place(int numero, int* sousGroupe, int* groupe, int* position) const {
    for (int g = 0; g < a.gestion.RetourneNombreGroupe(kNiveauGroupe, 0); ++g)
      for (int s = 0; s < a.gestion.RetourneNombreSousGroupe(kNiveauGroupe, g); ++s)
        for (int p = 0; p < a.gestion.RetourneNombrePreset(kNiveauSousGroupe, s, g); ++p)
          if (a.gestion.SelectionPreset(s, g, p) == numero) *sousGroupe = s, *groupe = g, *position = p;
  }
  // B deletes item `numero` (Victim) and, with `reutilise`, saves a program
  // of its own named `nom`, which takes that number: its identifier (-1 without).
  int ChangeParB(bool reutilise, const char* nom = "Beta From B", int numero = 1001) {
    EXPECT_EQ(b.gestion.EffaceChamp(kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    numero),
              0);
    if (!reutilise) return -1;
    b.gestion.ChangeNomPreset(nom);
    b.gestion.ChangeNomBanque("B Bank");
    EXPECT_EQ(b.gestion.NouveauPreset(0), CGestionPreset::kSauveOk);
    EXPECT_EQ(b.proprietaire.courant.numero, numero);  // the number the delete freed
    return b.proprietaire.courant.identificateur;
  }
  // An A/B switch of A's to the other program (the default one) and back, as
  // the core makes it: the library edits each record in turn and finds its
  // item again (MajAPartirNom).
  void BasculeAB() {
    InfoPreset defaut{};
    CopieChamp(defaut.nom, 64, "default");
    CopieChamp(defaut.banque, 64, "default");
    defaut.identificateur = -1;
    for (InfoPreset* r : {&defaut, &a.proprietaire.courant}) {
      a.gestion.SetPtrZoneChunk(r);
      a.gestion.MajNomChunk();
      a.gestion.MiseAJourPlaceCourant();
      a.gestion.MajAPartirNom(1);
    }
  }
  std::string Fichier(int numero, const char* extension) const {
    return banc::Entree(banc::Chemin(dossiers.Utilisateur(), numero, extension));
  }
  std::string Item(int numero) const { return Fichier(numero, ".inf") + "|" + Fichier(numero, ".prt"); }
  banc::DossierTemporaire dossiers;
  banc::Bibliotheque a;
  banc::Bibliotheque b;
  std::vector<int> tous[6];
};

// Each write of A aimed at Victim (its tags, its favourite, its name; a delete
// of it by number, at its place, by its bank, of its group or sub-group; a
// rename of its bank or its group): Victim's number on disk stays as B left
// it, byte for byte (a tombstone, or Beta From B), and so does the favourites
// file; A is told (kElementChange) and follows the disk, so that its lists
// no longer hold Victim; an item the write covers beside Victim ("Other Pad")
// is written.
TEST(TwoInstances, AWriteAimedAtAnItemAnotherInstanceDeletedOrReplacedLeavesItAlone) {
  enum Autre { kRien, kEfface, kRenomme };
  const struct {
    const char* quoi;
    Autre autre;  // what the write does to Other Pad
    std::function<int(DeuxInstances&)> ecrit;
  } cas[] = {
      {"its tags", kRien,
       [](DeuxInstances& d) {
         return d.a.gestion.ChangeNomChamp("A Bank", "", "", "", "", "", "Typed For A", 0, 1001);
       }},
      {"its favourite", kRien,
       [](DeuxInstances& d) {
         return d.a.gestion.ChangeNomChamp(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, -1,
                                           1001);
       }},
      {"its name", kRien,
       [](DeuxInstances& d) {
         auto& t = d.tous;
         return d.a.gestion.RenameChamp(kChampNom, t[0].data(), t[1].data(), t[2].data(), t[3].data(),
                                        t[4].data(), t[5].data(), "Victim", "Renamed By A", 1001);
       }},
      {"a delete by its number", kRien,
       [](DeuxInstances& d) {
         return d.a.gestion.EffaceChamp(kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, 1001);
       }},
      {"a delete at its place", kRien,
       [](DeuxInstances& d) {
         int s = -1, g = -1, p = -1;
         d.Place(1001, &s, &g, &p);
         return d.a.gestion.EffacePreset(s, g, p);
       }},
      {"a delete of its bank", kEfface,
       [](DeuxInstances& d) {
         auto& t = d.tous;
         return d.a.gestion.EffaceChamp(kChampBanque, t[0].data(), t[1].data(), t[2].data(), t[3].data(),
                                        t[4].data(), t[5].data(), "Pads", -1);
       }},
      {"a delete of its group", kEfface,
       [](DeuxInstances& d) {
         return d.a.gestion.EffaceBanque(kNiveauGroupe, d.a.gestion.RetourneGroupeCourant(kNiveauGroupe));
       }},
      {"a delete of its sub-group", kEfface,
       [](DeuxInstances& d) {
         return d.a.gestion.EffaceBanque(kNiveauSousGroupe,
                                         d.a.gestion.RetourneGroupeCourant(kNiveauSousGroupe));
       }},
      {"a rename of its bank", kRenomme,
       [](DeuxInstances& d) {
         auto& t = d.tous;
         return d.a.gestion.RenameChamp(kChampBanque, t[0].data(), t[1].data(), t[2].data(), t[3].data(),
                                        t[4].data(), t[5].data(), "Pads", "Pads Renamed", -1);
       }},
      {"a rename of its group", kRenomme,
       [](DeuxInstances& d) { return d.a.gestion.ChangeAllNomGroupe(kNiveauGroupe, "Pads Renamed"); }},
  };
  for (const bool reutilise : {false, true}) {
    for (const auto& c : cas) {
      SCOPED_TRACE(std::string(c.quoi) + (reutilise ? ", its number reused" : ", deleted"));
      DeuxInstances d;
      int s = -1, g = -1, p = -1;
      d.Place(1002, &s, &g, &p);
      ASSERT_EQ(d.a.gestion.ChangeGroupePreset(s, g, p), 0);  // A's current item: Other Pad
      const std::string autreAvant = d.Item(1002), gardeAvant = d.Item(1003);
      const int identifiant = d.ChangeParB(reutilise);
      const std::string victime = d.Item(1001);
      const std::string favoris = kit::LireFichier(d.dossiers.Utilisateur() + "Favorite");

      EXPECT_EQ(c.ecrit(d), CGestionPreset::kElementChange);
      EXPECT_EQ(d.Item(1001), victime);
      EXPECT_EQ(kit::LireFichier(d.dossiers.Utilisateur() + "Favorite"), favoris);
      EXPECT_EQ(d.Item(1003), gardeAvant);
      switch (c.autre) {
        case kRien:
          EXPECT_EQ(d.Item(1002), autreAvant);
          break;
        case kEfface:
          EXPECT_EQ(d.Item(1002), "file !removed#|nothing");
          break;
        case kRenomme:
          EXPECT_NE(d.Fichier(1002, ".inf").find("!NOM_BANQUE#Pads Renamed#\n"), std::string::npos);
          break;
      }
      // A's lists follow the disk: Victim is gone, Beta From B is there.
      EXPECT_EQ(d.a.gestion.RetourneIdentificateurParNum(1001), identifiant);
      EXPECT_STREQ(d.a.gestion.RetourneNomChampPreset(kChampNom, 1001), reutilise ? "Beta From B" : "");
    }
  }
}

// B moves Victim out of what A's write aims at (its bank "Pads" to "Moved",
// or its type "Pad" to "Drone"), and A (grouped by bank, then type), which
// has not read the folder since,
// deletes or renames that value, or the group or sub-group holding Victim in
// its tree (a sub-group "Pad" of bank "Pads": Victim left it for bank "Moved"
// keeping its type): Victim's files stay byte for byte as B left them, Other Pad (its
// group and sub-group beside it) is deleted or renamed, Keeper is left
// alone, and A is told (kElementChange) and follows the disk.
TEST(TwoInstances, AWriteAimedAtATagValueLeavesAloneAnItemAnotherInstanceMovedOutOfIt) {
  enum Autre { kEfface, kBanque, kType };
  const struct {
    const char* quoi;
    bool banque;  // B moves Victim to another bank (else to another type)
    Autre autre;  // what the write does to Other Pad
    std::function<int(DeuxInstances&)> ecrit;
  } cas[] = {
      {"a delete of its bank", true, kEfface,
       [](DeuxInstances& d) {
         auto& t = d.tous;
         return d.a.gestion.EffaceChamp(kChampBanque, t[0].data(), t[1].data(), t[2].data(), t[3].data(),
                                        t[4].data(), t[5].data(), "Pads", -1);
       }},
      {"a delete of its type", false, kEfface,
       [](DeuxInstances& d) {
         auto& t = d.tous;
         return d.a.gestion.EffaceChamp(kChampType, t[0].data(), t[1].data(), t[2].data(), t[3].data(),
                                        t[4].data(), t[5].data(), "Pad", -1);
       }},
      {"a delete of its group, moved to another bank", true, kEfface,
       [](DeuxInstances& d) {
         int s = -1, g = -1, p = -1;
         d.Place(1002, &s, &g, &p);
         return d.a.gestion.EffaceBanque(kNiveauGroupe, g);
       }},
      {"a delete of its group, moved to another sub-group", false, kEfface,
       [](DeuxInstances& d) {
         int s = -1, g = -1, p = -1;
         d.Place(1002, &s, &g, &p);
         return d.a.gestion.EffaceBanque(kNiveauGroupe, g);
       }},
      {"a delete of its sub-group", false, kEfface,
       [](DeuxInstances& d) {
         return d.a.gestion.EffaceBanque(kNiveauSousGroupe,
                                         d.a.gestion.RetourneGroupeCourant(kNiveauSousGroupe));
       }},
      {"a delete of its sub-group, moved to another bank", true, kEfface,
       [](DeuxInstances& d) {
         return d.a.gestion.EffaceBanque(kNiveauSousGroupe,
                                         d.a.gestion.RetourneGroupeCourant(kNiveauSousGroupe));
       }},
      {"a rename of its bank", true, kBanque,
       [](DeuxInstances& d) {
         auto& t = d.tous;
         return d.a.gestion.RenameChamp(kChampBanque, t[0].data(), t[1].data(), t[2].data(), t[3].data(),
                                        t[4].data(), t[5].data(), "Pads", "Pads Renamed", -1);
       }},
      {"a rename of its group", true, kBanque,
       [](DeuxInstances& d) { return d.a.gestion.ChangeAllNomGroupe(kNiveauGroupe, "Pads Renamed"); }},
      {"a rename of its sub-group", false, kType,
       [](DeuxInstances& d) { return d.a.gestion.ChangeAllNomGroupe(kNiveauSousGroupe, "Pad Renamed"); }},
      {"a rename of its sub-group, moved to another bank", true, kType,
       [](DeuxInstances& d) { return d.a.gestion.ChangeAllNomGroupe(kNiveauSousGroupe, "Pad Renamed"); }},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.quoi);
    DeuxInstances d;
    d.a.gestion.ChangementTriGroupe(kNiveauSousGroupe, 3);  // A's sub-groups: the types
    int s = -1, g = -1, p = -1;
    d.Place(1002, &s, &g, &p);
    ASSERT_EQ(d.a.gestion.ChangeGroupePreset(s, g, p), 0);  // A's current item: Other Pad
    const std::string gardeAvant = d.Item(1003);
    ASSERT_EQ(c.banque ? d.b.gestion.ChangeNomChamp("Moved", "", "", "", "", "", "", 0, 1001)
                       : d.b.gestion.ChangeNomChamp("", "", "Drone", "", "", "", "", 0, 1001),
              0);
    const std::string victime = d.Item(1001);
    ASSERT_NE(victime.find(c.banque ? "!NOM_BANQUE#Moved#\n" : "!NOM_TYPE#Drone#\n"), std::string::npos);

    EXPECT_EQ(c.ecrit(d), CGestionPreset::kElementChange);
    EXPECT_EQ(d.Item(1001), victime);
    EXPECT_EQ(d.Item(1003), gardeAvant);
    switch (c.autre) {
      case kEfface:
        EXPECT_EQ(d.Item(1002), "file !removed#|nothing");
        break;
      case kBanque:
        EXPECT_NE(d.Fichier(1002, ".inf").find("!NOM_BANQUE#Pads Renamed#\n"), std::string::npos);
        break;
      case kType:
        EXPECT_NE(d.Fichier(1002, ".inf").find("!NOM_TYPE#Pad Renamed#\n"), std::string::npos);
        break;
    }
    // A's lists follow the disk: Victim as B left it.
    EXPECT_STREQ(d.a.gestion.RetourneNomChampPreset(kChampBanque, 1001), c.banque ? "Moved" : "Pads");
    EXPECT_STREQ(d.a.gestion.RetourneNomChampPreset(kChampType, 1001), c.banque ? "Pad" : "Drone");
  }
}

// B edits Victim's name and bank; A, which has not read the folder since,
// edits another of Victim's fields, or renames it: Victim's tag file holds
// B's texts beside A's, as A's write found them on disk, not as A listed them.
TEST(TwoInstances, AnEditOfAnItemKeepsWhatAnotherInstanceChangedInItsOtherFields) {
  const struct {
    const char* quoi;
    std::function<int(DeuxInstances&)> ecrit;
    const char* nom;   // Victim's name afterwards
    const char* type;  // and its type
  } cas[] = {
      {"its type",
       [](DeuxInstances& d) { return d.a.gestion.ChangeNomChamp("", "", "Drone", "", "", "", "", 0, 1001); },
       "Named By B", "Drone"},
      {"its name",
       [](DeuxInstances& d) {
         auto& t = d.tous;
         return d.a.gestion.RenameChamp(kChampNom, t[0].data(), t[1].data(), t[2].data(), t[3].data(),
                                        t[4].data(), t[5].data(), "Victim", "Renamed By A", 1001);
       },
       "Renamed By A", "Pad"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.quoi);
    DeuxInstances d;
    ASSERT_EQ(d.b.gestion.ChangeNomChamp("B Bank", "", "", "", "", "", "Named By B", 0, 1001), 0);

    EXPECT_EQ(c.ecrit(d), 0);
    const std::string inf = d.Fichier(1001, ".inf");
    for (const std::string& ligne :
         {std::string("!NOM_PRESET#") + c.nom + "#\n", std::string("!NOM_BANQUE#B Bank#\n"),
          std::string("!NOM_TYPE#") + c.type + "#\n", std::string("!IDENTIFICATEUR#3001#\n")})
      EXPECT_NE(inf.find(ligne), std::string::npos) << ligne << " in " << inf;
    EXPECT_EQ(d.Fichier(1001, ".prt"), "file !CORPS#p1001#\n");
  }
}

// B stands ready to delete Victim and save Beta From B at its number the
// moment the user folder's lock is free, and looks as A's export starts its
// file and as it writes each block: A's export holds the lock until its
// last block is written, so that each block is one program whole (Other
// Pad's, then Victim's tags with Victim's parameters) and B's change waits.
TEST(TwoInstances, AnExportHoldsTheFolderUntilItsLastBlockSoThatAnotherInstancesChangeWaits) {
  DeuxInstances d;
  const std::string u = d.dossiers.Utilisateur();
  int regards = 0;
  bool change = false;
  d.a.proprietaire.pendantEcriture = [&] {
    ++regards;
    if (change) return;
    bool libre;
    {
      const CVerrouDossier essai(u.c_str(), 0);
      libre = !essai.Occupe();
    }
    if (libre) change = d.ChangeParB(true) > 0;
  };
  const std::string chemin = d.dossiers.Racine() + "out.ekvo";
  const int numeros[] = {1002, 1001};
  EXPECT_EQ(d.a.gestion.ExportSelectedItem(chemin.c_str(), "Shared", "GLOBAL", kChampNom, nullptr, nullptr,
                                           nullptr, nullptr, nullptr, nullptr, numeros, 2),
            0);
  d.a.proprietaire.pendantEcriture = nullptr;
  EXPECT_GE(regards, 3);
  EXPECT_FALSE(change);
  EXPECT_EQ(banc::NomsExportes(chemin), (std::vector<std::string>{"Other Pad", "Victim"}));
  const std::string texte = kit::LireFichier(chemin);
  const size_t victime = texte.find("!NOM_PRESET#Victim#");
  ASSERT_NE(victime, std::string::npos);
  EXPECT_NE(texte.find("!CORPS#p1001#", victime), std::string::npos);
  EXPECT_EQ(texte.find("beta"), std::string::npos);
  // The lock let go, B's change lands.
  EXPECT_GT(d.ChangeParB(true), 0);
}

// An export of A's that takes Victim (the browser's selection by number, its
// bank, the whole user folder, A's current item) after B's change: Victim's
// number is left out and counted, whatever B left there; the items beside it
// are exported; A follows the disk. An export left with no item (A's current
// item alone) writes no file: an earlier export at its path stays as it was.
TEST(TwoInstances, AnExportOfAnItemAnotherInstanceDeletedOrReplacedLeavesItOut) {
  const struct {
    const char* quoi;
    std::function<int(DeuxInstances&, const char*)> exporte;
    std::vector<std::string> exportes;
  } cas[] = {
      {"the browser's selection",
       [](DeuxInstances& d, const char* chemin) {
         const int numeros[] = {1001, 1002};
         return d.a.gestion.ExportSelectedItem(chemin, "Shared", "GLOBAL", kChampNom, nullptr, nullptr,
                                               nullptr, nullptr, nullptr, nullptr, numeros, 2);
       },
       {"Other Pad"}},
      {"its bank",
       [](DeuxInstances& d, const char* chemin) {
         int s = -1, g = -1, p = -1;
         d.Place(1001, &s, &g, &p);
         return d.a.gestion.ExportBanque(chemin, "Shared", "GLOBAL", g, -1);
       },
       {"Other Pad"}},
      {"the user folder",
       [](DeuxInstances& d, const char* chemin) {
         return d.a.gestion.ExportUser(chemin, "Shared", "GLOBAL");
       },
       {"Other Pad", "Keeper"}},
      {"the current item",
       [](DeuxInstances& d, const char* chemin) {
         return d.a.gestion.ExportPreset(chemin, "Shared", "GLOBAL");
       },
       {}},
  };
  for (const bool reutilise : {false, true}) {
    for (const auto& c : cas) {
      SCOPED_TRACE(std::string(c.quoi) + (reutilise ? ", its number reused" : ", deleted"));
      DeuxInstances d;
      int s = -1, g = -1, p = -1;
      d.Place(1001, &s, &g, &p);
      ASSERT_EQ(d.a.gestion.ChangeGroupePreset(s, g, p), 0);  // A's current item: Victim
      const int identifiant = d.ChangeParB(reutilise);
      const std::string chemin = d.dossiers.Racine() + "out.ekvo";
      banc::Ecrit(chemin, "an earlier export\n");

      EXPECT_EQ(c.exporte(d, chemin.c_str()), 1);
      EXPECT_EQ(d.a.gestion.NombreExportes(), static_cast<int>(c.exportes.size()));
      if (c.exportes.empty()) {
        EXPECT_EQ(kit::LireFichier(chemin), "an earlier export\n");
      }
      std::vector<std::string> noms = banc::NomsExportes(chemin);
      std::sort(noms.begin(), noms.end());
      std::vector<std::string> attendus = c.exportes;
      std::sort(attendus.begin(), attendus.end());
      EXPECT_EQ(noms, attendus);
      EXPECT_EQ(kit::LireFichier(chemin).find("beta"),
                std::string::npos);  // nothing of B's parameter file either
      EXPECT_EQ(d.a.gestion.RetourneIdentificateurParNum(1001), identifiant);
    }
  }
}

// A plays Victim when B deletes it and saves a program of its own, which
// takes its number: Beta From B, or a program B names Victim too; A has not
// read the folder since. After a write of A's that left Victim's number
// alone (a rename of its bank, which also renames Other Pad's; a rename of
// its group; a delete of it at its place), and after A read the folder again
// as B's change notice asks, and again after an A/B switch there and back:
// A's current program is still Victim, no item is current (B's program is
// not taken for A's, by its number or by its name), a delete at A's current
// place deletes nothing, a change of the sort finds no item for it either,
// and A's next save makes a new item; B's program stays byte for byte as B
// saved it.
TEST(TwoInstances, AfterAWriteThatLeftAnotherInstancesNewItemAloneTheCurrentProgramStaysItsOwn) {
  const struct {
    const char* quoi;
    int reponse;  // what the write answers
    std::function<int(DeuxInstances&)> ecrit;
  } cas[] = {
      {"a rename of its bank", CGestionPreset::kElementChange,
       [](DeuxInstances& d) {
         auto& t = d.tous;
         return d.a.gestion.RenameChamp(kChampBanque, t[0].data(), t[1].data(), t[2].data(), t[3].data(),
                                        t[4].data(), t[5].data(), "Pads", "Pads Renamed", -1);
       }},
      {"a rename of its group", CGestionPreset::kElementChange,
       [](DeuxInstances& d) { return d.a.gestion.ChangeAllNomGroupe(kNiveauGroupe, "Pads Renamed"); }},
      {"a delete at its place", CGestionPreset::kElementChange,
       [](DeuxInstances& d) {
         CGestionPreset& g = d.a.gestion;
         return g.EffacePreset(g.RetourneGroupeCourant(kNiveauSousGroupe),
                               g.RetourneGroupeCourant(kNiveauGroupe), g.RetournePresetCourant());
       }},
      {"the folder read again", 1,
       [](DeuxInstances& d) {
         d.a.gestion.InitImageDisquePresets();
         return d.a.gestion.MajApresRelecture() + 1;  // found: 1, not found: 0
       }},
  };
  for (const char* nomB : {"Beta From B", "Victim"})
    for (const auto& c : cas) {
      SCOPED_TRACE(std::string(c.quoi) + ", B's program named " + nomB);
      DeuxInstances d;
      CGestionPreset& g = d.a.gestion;
      const InfoPreset& courant = d.a.proprietaire.courant;
      int s = -1, gr = -1, p = -1;
      d.Place(1001, &s, &gr, &p);
      ASSERT_EQ(g.ChangeGroupePreset(s, gr, p), 0);  // A plays Victim
      ASSERT_EQ(courant.identificateur, 3001);
      const int beta = d.ChangeParB(true, nomB);
      const std::string item = d.Item(1001);

      EXPECT_EQ(c.ecrit(d), c.reponse);
      for (const bool bascule : {false, true}) {
        SCOPED_TRACE(bascule ? "after an A/B switch there and back" : "after the write");
        if (bascule) d.BasculeAB();
        EXPECT_EQ(d.Item(1001), item);
        EXPECT_STREQ(courant.nom, "Victim");
        EXPECT_EQ(courant.identificateur, 3001);
        EXPECT_STREQ(g.RetourneNomChampCourant(kChampNom), "Victim");
        EXPECT_EQ(g.RetourneIdentificateurParNum(1001), beta);
        EXPECT_EQ(g.RetournePresetCourant(), -1);
        EXPECT_EQ(g.RetourneNombrePresetTotal(), 3);  // nothing filed
      }
      g.ChangementTriGroupe(kNiveauSousGroupe, 0);
      EXPECT_EQ(g.RetournePresetCourant(), -1);
      // The toolbar's delete at the current place: nothing is there.
      EXPECT_EQ(g.EffacePreset(g.RetourneGroupeCourant(kNiveauSousGroupe),
                               g.RetourneGroupeCourant(kNiveauGroupe), g.RetournePresetCourant()),
                1);
      EXPECT_EQ(d.Item(1001), item);

      // The save makes a new item of Victim, which is then current.
      EXPECT_EQ(g.EcriturePreset(1, 0, 0), CGestionPreset::kSauveOk);
      EXPECT_EQ(d.Item(1001), item);
      EXPECT_EQ(courant.numero, 1004);
      EXPECT_EQ(courant.identificateur, 3001);
      EXPECT_NE(d.Fichier(1004, ".inf").find("!NOM_PRESET#Victim#\n"), std::string::npos);
      EXPECT_EQ(g.SelectionPreset(g.RetourneGroupeCourant(kNiveauSousGroupe),
                                  g.RetourneGroupeCourant(kNiveauGroupe), g.RetournePresetCourant()),
                1004);
    }
}

// A files a program of its own at 1004, by each road that files one: a new
// save ("Solo"), an import ("Solo", its identifier 7777 from the file), a
// copy of Keeper ("Keeper copy"), the scan's adoption of a waiting tag file
// ("Solo", 7777), and plays it; B deletes it and saves its own program of
// that name, which takes its number; A follows B's change notice, then
// switches A/B there and back (the switch finds each program's item again).
// A's program is not taken for B's by its name: no item is current, A's
// toolbar delete finds nothing to delete, and A's next save makes a new item
// that keeps A's identifier; B's program stays byte for byte as B saved it.
TEST(TwoInstances, AnABSwitchNeverTakesAnotherInstancesProgramOfTheSameName) {
  const struct {
    const char* quoi;
    const char* nom;  // the program A files
    bool avis;        // the road leaves a change notice
    bool choisi;      // A picks it in its browser (a new save makes it current)
    std::function<void(DeuxInstances&)> classe;
  } cas[] = {
      {"a new save", "Solo", true, false,
       [](DeuxInstances& d) {
         d.a.gestion.ChangeNomPreset("Solo");
         d.a.gestion.ChangeNomBanque("A Bank");
         ASSERT_EQ(d.a.gestion.NouveauPreset(0), CGestionPreset::kSauveOk);
       }},
      {"an import", "Solo", true, true,
       [](DeuxInstances& d) {
         const std::string chemin = d.dossiers.Racine() + "solo.ekvo";
         banc::Ecrit(
             chemin,
             "!TYPE_PRESET#GLOBAL#\n!TYPE_EXPORT#Varnolt#\n!VERSION#2.61#\n"
             "!DEBUT_INFORMATION_PRESET#\n!NOM_PRESET#Solo#\n!NOM_BANQUE#Far#\n!IDENTIFICATEUR#7777#\n"
             "!FIN_INFORMATION_PRESET#\n!DEBUT_PRESET#\n!CORPS#solo#\n!FIN_PRESET#\n");
         ASSERT_EQ(d.a.gestion.ImportBanque(chemin.c_str(), "GLOBAL", 0, "Varnolt", "Varnolt", "Varnolt",
                                            "Varnolt"),
                   CGestionPreset::kImportOk);
       }},
      {"a copy", "Keeper copy", true, true,
       [](DeuxInstances& d) { ASSERT_EQ(d.a.gestion.DuplicatePreset(1003), 1004); }},
      {"the scan's adoption of a waiting tag file", "Solo", false, true,
       [](DeuxInstances& d) {
         const std::string u = d.dossiers.Utilisateur();
         banc::Ecrit(Chemin(u, 1004, ".init"), banc::LignesTag({1004, "Solo", "Waiting", "Me", "Live",
                                                                "Synth", "Lead", "Calm", 7777, 0}));
         banc::Ecrit(Chemin(u, 1004, ".prt"), "!CORPS#solo#\n");
         d.a.gestion.InitImageDisquePresets();
       }},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.quoi);
    DeuxInstances d;
    CGestionPreset& g = d.a.gestion;
    const InfoPreset& courant = d.a.proprietaire.courant;
    d.a.proprietaire.prochainIdent = 5000;
    d.b.proprietaire.prochainIdent = 6000;
    c.classe(d);
    if (c.choisi) {
      int s = -1, gr = -1, p = -1;
      d.Place(1004, &s, &gr, &p);
      ASSERT_EQ(g.ChangeGroupePreset(s, gr, p), 0);  // A plays it
    }
    ASSERT_EQ(courant.numero, 1004);
    ASSERT_STREQ(courant.nom, c.nom);
    const int propre = courant.identificateur;
    if (c.avis) {
      ASSERT_EQ(d.b.gestion.LectureModificationDisque(), 1);
    }
    d.b.gestion.SuitDisque();
    const int autre = d.ChangeParB(true, c.nom, 1004);
    ASSERT_NE(autre, propre);
    const std::string item = d.Item(1004);

    ASSERT_EQ(g.LectureModificationDisque(), 1);
    g.SuitDisque();
    EXPECT_EQ(g.RetournePresetCourant(), -1);
    d.BasculeAB();
    EXPECT_EQ(courant.identificateur, propre);
    EXPECT_STREQ(courant.nom, c.nom);
    EXPECT_EQ(g.RetourneIdentificateurParNum(1004), autre);
    EXPECT_EQ(g.RetournePresetCourant(), -1);
    EXPECT_EQ(g.EffacePreset(g.RetourneGroupeCourant(kNiveauSousGroupe),
                             g.RetourneGroupeCourant(kNiveauGroupe), g.RetournePresetCourant()),
              1);
    EXPECT_EQ(d.Item(1004), item);

    ASSERT_EQ(g.EcriturePreset(1, 0, 0), CGestionPreset::kSauveOk);
    EXPECT_EQ(d.Item(1004), item);
    EXPECT_EQ(courant.numero, 1005);
    EXPECT_EQ(courant.identificateur, propre);
    EXPECT_NE(d.Fichier(1005, ".inf").find(std::string("!NOM_PRESET#") + c.nom + "#\n"), std::string::npos);
    EXPECT_EQ(g.RetourneNombrePresetTotal(), 5);
  }
}

// B deletes Other Pad, which frees its number; A, which has not read the
// folder since, imports Solo, which lands there: A's lists follow the disk
// (Solo at that number, Other Pad gone), and an import of the same file
// again passes Solo over (no second item of its identifier); the folder
// holds Solo once.
TEST(TwoInstances, AnImportAtANumberAnotherInstanceFreedIsHeldByItsIdentifier) {
  DeuxInstances d;
  ASSERT_EQ(
      d.b.gestion.EffaceChamp(kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1002),
      0);
  const std::string chemin = d.dossiers.Racine() + "solo.ekvo";
  banc::Ecrit(chemin,
              "!TYPE_PRESET#GLOBAL#\n!TYPE_EXPORT#Varnolt#\n!VERSION#2.61#\n"
              "!DEBUT_INFORMATION_PRESET#\n!NOM_PRESET#Solo#\n!NOM_BANQUE#Far#\n!IDENTIFICATEUR#7777#\n"
              "!FIN_INFORMATION_PRESET#\n!DEBUT_PRESET#\n!CORPS#solo#\n!FIN_PRESET#\n");
  CGestionPreset& g = d.a.gestion;
  for (int fois = 0; fois < 2; ++fois) {
    SCOPED_TRACE(fois == 0 ? "the first import" : "the same file again");
    EXPECT_EQ(g.ImportBanque(chemin.c_str(), "GLOBAL", 0, "Varnolt", "Varnolt", "Varnolt", "Varnolt"),
              CGestionPreset::kImportOk);
    EXPECT_EQ(g.RetourneIdentificateurParNum(1002), 7777);
    EXPECT_EQ(g.RechercheNumeroFichierWithIdentificateur(7777), 1002);
    EXPECT_EQ(g.RechercheNumeroFichierWithIdentificateur(3002), -1);
    EXPECT_EQ(banc::Arbre(g).find("Other Pad"), std::string::npos) << banc::Arbre(g);
    EXPECT_NE(d.Fichier(1002, ".inf").find("!IDENTIFICATEUR#7777#\n"), std::string::npos);
    EXPECT_EQ(d.Fichier(1002, ".prt"), "file !CORPS#solo#\n");
    EXPECT_EQ(d.Fichier(1004, ".inf"), "nothing");
  }
}

// A tag edit or a delete waits for the user folder's lock, which another
// writer holds; past the wait it is refused as a write that failed, and
// nothing is written.
TEST(TwoInstances, ATagEditOrADeleteRefusesPastTheWaitForTheFoldersLock) {
  const struct {
    const char* quoi;
    std::function<int(DeuxInstances&)> ecrit;
  } cas[] = {
      {"tags",
       [](DeuxInstances& d) {
         return d.a.gestion.ChangeNomChamp("A Bank", "", "", "", "", "", "", 0, 1002);
       }},
      {"a delete",
       [](DeuxInstances& d) {
         return d.a.gestion.EffaceChamp(kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, 1002);
       }},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.quoi);
    DeuxInstances d;
    const std::string avant = d.Item(1002);
    {
      const CVerrouDossier autre(d.dossiers.Utilisateur().c_str());
      ASSERT_FALSE(autre.Occupe());
      EXPECT_EQ(c.ecrit(d), CGestionPreset::kEcritureEchec);
    }
    EXPECT_EQ(d.Item(1002), avant);
    EXPECT_EQ(c.ecrit(d), 0);  // the lock let go
  }
}

// A writer killed at any step of a tag edit or a delete (a host that
// crashes): the next reader of the folder finds every item the command wrote
// as it was, or every one as written (renamed, or deleted: a tombstone and no
// parameter file), never some of each, and no temporary file or journal left.
TEST(TagEdits, AWriterKilledAtAnyStepLeavesEveryItemOfItsCommandOldOrEveryOneNew) {
  enum Commande { kValeur, kGroupe, kUnItem, kEffacement };
  const struct {
    const char* nom;
    Commande commande;
    std::vector<int> numeros;  // the items written
  } cas[] = {
      {"a value rename", kValeur, {1001, 1002, 1003}},
      {"a group rename", kGroupe, {1001, 1002, 1003}},
      {"a tag edit of one program", kUnItem, {1001}},
      {"a delete", kEffacement, {1001, 1002, 1003}},
  };
  for (const auto& c : cas) {
    bool avant = false, apres = false;
    for (int etape = 0;; ++etape) {
      ASSERT_LT(etape, 80) << c.nom;
      banc::DossierTemporaire dossiers;
      const std::string u = dossiers.Utilisateur();
      for (int n : {1001, 1002, 1003}) banc::EcritItem(u, {n, "Item", "Bank", "A", "P", "G", "T", "F", n, 0});
      banc::EcritItem(u, {1004, "Other", "Else", "A", "P", "G", "T", "F", 1004, 0});
      std::map<int, std::string> tags;
      for (int n : {1001, 1002, 1003, 1004}) tags[n] = kit::LireFichier(Chemin(u, n, ".inf"));
      const int statut = test::DansUnEnfant(20, [&] {
        banc::Bibliotheque b(dossiers);
        CGestionPreset& g = b.gestion;
        g.ChangementTriGroupe(kNiveauGroupe, 0);
        g.InitImageDisquePresets();
        if (g.LecturePreset(1001, 0) != 0) return 2;
        std::vector<int> t[6];
        for (auto& v : t) v.assign(16, 0), v[0] = 1;
        banc::TueAvantEtape(etape);
        int r = -1;
        if (c.commande == kValeur)
          r = g.RenameChamp(kChampBanque, t[0].data(), t[1].data(), t[2].data(), t[3].data(), t[4].data(),
                            t[5].data(), "Bank", "Moved", -1);
        if (c.commande == kGroupe) r = g.ChangeAllNomGroupe(kNiveauGroupe, "Moved");
        if (c.commande == kUnItem) r = g.ChangeNomChamp("Moved", "", "", "", "", "", "", 0, 1001);
        if (c.commande == kEffacement)
          r = g.EffaceChamp(kChampBanque, t[0].data(), t[1].data(), t[2].data(), t[3].data(), t[4].data(),
                            t[5].data(), "Bank", -1);
        banc::TueAvantEtape(-1);
        return r == 0 ? 0 : 3;
      });
      ASSERT_TRUE(statut == 0 || statut == -1) << c.nom << " step " << etape << ": " << statut;

      // The next reader, a minute later: a writer's own temporary file is
      // then old enough to be no living writer's.
      const time_t plusTot = time(nullptr) - 60;
      const timespec t[2] = {{plusTot, 0}, {plusTot, 0}};
      for (const auto& e : std::filesystem::directory_iterator(u))
        utimensat(AT_FDCWD, e.path().c_str(), t, AT_SYMLINK_NOFOLLOW);
      banc::Bibliotheque lecteur(dossiers);
      lecteur.gestion.InitImageDisquePresets();
      const std::string vu = std::string(c.nom) + " step " + std::to_string(etape);
      bool ancien = true, neuf = true;
      for (int n : c.numeros) {
        const std::string inf = banc::Entree(Chemin(u, n, ".inf")), prt = banc::Entree(Chemin(u, n, ".prt"));
        const std::string prtAvant = "file !CORPS#p" + std::to_string(n) + "#\n";
        ancien = ancien && inf == "file " + tags[n] && prt == prtAvant;
        if (c.commande == kEffacement) {
          neuf = neuf && inf == "file !removed#" && prt == "nothing";
        } else {
          neuf = neuf && lecteur.gestion.RetourneIdentificateurParNum(n) == n &&
                 strcmp(lecteur.gestion.RetourneNomChampPreset(kChampBanque, n), "Moved") == 0 &&
                 prt == prtAvant;
        }
        EXPECT_TRUE(ancien || neuf) << vu << ": " << n << " " << inf << ", parameters " << prt;
      }
      // The others are left alone.
      EXPECT_EQ(kit::LireFichier(Chemin(u, 1004, ".inf")), tags[1004]) << vu;
      EXPECT_EQ(kit::LireFichier(Chemin(u, 1004, ".prt")), "!CORPS#p1004#\n") << vu;
      // Nothing of the batch is left waiting, nor any writer's temporary file.
      for (const auto& e : std::filesystem::directory_iterator(u)) {
        const std::string n = e.path().filename().string();
        EXPECT_FALSE(n == ".Journal" || (n.size() > 4 && n.compare(n.size() - 4, 4, ".tmp") == 0))
            << vu << ": " << n;
      }
      avant = avant || (ancien && !neuf);
      apres = apres || neuf;
      if (statut == 0) {
        EXPECT_TRUE(neuf) << vu;
        break;
      }
    }
    // Killed before its files landed and after.
    EXPECT_TRUE(avant) << c.nom;
    EXPECT_TRUE(apres) << c.nom;
  }
}

TEST(BrowserOptions, FactoryItemsShownHiddenAndTheFavouriteFilters) {
  Exemple e;
  ASSERT_EQ(e.g().ChangeGroupePreset(1, 1, 0), 0);  // Factory / Brass / Brass Stab
  e.g().ChangementUsine(kOptionUsine);
  EXPECT_EQ(e.g().RetourneUseFactory(kOptionUsine), 0);
  EXPECT_EQ(e.courant().optionUsineCachee, 1);
  EXPECT_EQ(e.g().RetourneNombrePreset(kNiveauGroupe, 0, 0), 7);  // Live Set first now
  EXPECT_EQ(e.courant().numero, 1017);  // a factory item was current: the first item is loaded
  EXPECT_EQ(e.g().RetourneGroupeCourant(kNiveauGroupe), 0);
  e.g().ChangementUsine(kOptionUsine);
  EXPECT_EQ(e.g().RetourneUseFactory(kOptionUsine), 1);
  EXPECT_EQ(e.courant().optionUsineCachee, 0);
  EXPECT_EQ(e.g().RetourneGroupeCourant(kNiveauGroupe), 2);  // the same item, found again

  e.g().ChangementUsine(kOptionFavoris);
  e.g().ChangementUsine(kOptionNegatifs);
  EXPECT_EQ(e.g().RetourneUseFactory(kOptionFavoris), 1);
  EXPECT_EQ(e.g().RetourneUseFactory(kOptionNegatifs), 1);
  e.g().ChangementUsine(kOptionFavoris);
  e.g().ChangementUsine(99);
  EXPECT_EQ(e.g().RetourneUseFactory(kOptionFavoris), 0);
}

TEST(NameChecks, LengthAndCharacterSet) {
  struct Cas {
    const char* texte;
    int taille;
    bool attendu;
  };
  const Cas cas[] = {{"abc", 4, true},          {"abc", 3, false},      {"", 4, false},
                     {"abc", 0, false},         {"Fact.Seq", 64, true}, {"a*b", 64, false},
                     {"Lead [2], 1", 64, true}, {"Lead #1", 64, false}, {nullptr, 64, false}};
  for (const Cas& c : cas) {
    EXPECT_EQ(CGestionPreset::checkName(c.texte, c.taille), c.attendu) << (c.texte ? c.texte : "null");
    EXPECT_EQ(CGestionPreset::checkNameBanque(c.texte, c.taille), c.attendu) << (c.texte ? c.texte : "null");
  }
}

}  // namespace
}  // namespace tolv
