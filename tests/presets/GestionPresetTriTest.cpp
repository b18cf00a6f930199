/*
 * Checks how the tree of groups and sub-groups is built and how items are ordered inside it. The
 * golden tests write items into temporary folders, choose a tag for each level by menu index, have
 * the folders read, and compare the whole tree, flattened to text, with an expected string. Order
 * is plain byte order throughout, so capitals come before small letters and "10" before "2". The
 * other tests cover the default grouping, the current item when the tree is rebuilt or left empty,
 * and the lists of distinct tag values.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "BancPresets.h"
#include "presets/GestionPreset.h"

namespace tolv {
namespace {

// Menu indices of the grouping menu.
constexpr int kMenuBanque = 0, kMenuAuteur = 1, kMenuProjet = 2, kMenuType = 3, kMenuGenre = 4,
              kMenuFeeling = 5, kMenuAucun = 6;

// One line per group: its name, then the numbers of its items in tree order.
std::string Groupes(const CGestionPreset& g) {
  // Walks the tree through the public queries only, so a wrong count or place shows up as a wrong
  // line, for example "[J. Doe] 7 3". Sub-group borders are not printed. An empty library has a
  // group count of -1 and yields an empty text.
  std::ostringstream s;
  const int groupes = g.RetourneNombreGroupe(kNiveauGroupe, 0);
  for (int gr = 0; gr < groupes; ++gr) {
    char sg[64], nom[64];
    g.RetourneNomGroupe(sg, nom, 0, gr);
    s << "[" << nom << "]";
    // The level argument differs on purpose: sub-groups are counted per group, items per
    // sub-group. At group level the inner loop would run over the whole group's total for each
    // sub-group.
    for (int sgr = 0; sgr < g.RetourneNombreSousGroupe(kNiveauGroupe, gr); ++sgr)
      for (int p = 0; p < g.RetourneNombrePreset(kNiveauSousGroupe, sgr, gr); ++p)
        s << " " << g.SelectionPreset(sgr, gr, p);
    s << "\n";
  }
  return s.str();
}

// Example library grouped by the two given menu indices. The files are written before the folders
// are read, and dossiers is declared before b because b is built from it.
struct Exemple {
  Exemple(int menuGroupe, int menuSousGroupe) : b(dossiers) {
    banc::EcritBibliothequeExemple(dossiers);
    b.gestion.ChangementTriGroupe(kNiveauGroupe, menuGroupe);
    b.gestion.ChangementTriGroupe(kNiveauSousGroupe, menuSousGroupe);
    b.gestion.InitImageDisquePresets();
  }
  banc::DossierTemporaire dossiers;
  banc::Bibliotheque b;
};

TEST(Grouping, ExampleLibraryByBankThenTypeEqualsTheGoldenTree) {
  Exemple e(kMenuBanque, kMenuType);
  // The number after a bracket is an item count: 3 + 9 + 7 + 8 + 1 = 28. "live set" is a separate
  // group from "Live Set" and comes last, as small letters follow capitals. For the same reason
  // "alpha 10" follows "Keys A", and "Alpha 10" precedes "Alpha 2" because '1' is below '2'.
  EXPECT_EQ(banc::Arbre(e.b.gestion),
            "[Classics] 3\n"
            "  [Keys] 1\n    Organ #15\n"
            "  [Lead] 1\n    Arp Seq #13\n"
            "  [Pad] 1\n    Strings 1 #14\n"
            "[Factory] 9\n"
            "  [Bass] 2\n    Bass Sub #4\n    bass 303 #3\n"
            "  [Brass] 1\n    Brass Stab #1\n"
            "  [Lead] 2\n    Lead 2 #7\n    Lead Saw #6\n"
            "  [Pad] 3\n    Choir #10\n    Init #0\n    Warm Pad #2\n"
            "  [Pluck] 1\n    Pluck #11\n"
            "[Live Set] 7\n"
            "  [] 1\n    Empty Type #1017\n"
            "  [Bass] 2\n    Bass Drop 2 #1008\n    Wobble #1006\n"
            "  [FX] 2\n    Hit 9 #1021\n    Sweep #1007\n"
            "  [Lead] 1\n    Pulse #1020\n"
            "  [Pluck] 1\n    Glass #1019\n"
            "[My Bank] 8\n"
            "  [Bass] 1\n    Bass Drop #1001\n"
            "  [Keys] 4\n    Alpha 10 #1016\n    Alpha 2 #1014\n    Keys A #1000\n    alpha 10 #1015\n"
            "  [Lead] 1\n    Lead Hot #1003\n"
            "  [Pad] 1\n    Pad Sky #1002\n"
            "  [Pluck] 1\n    Bell #1018\n"
            "[live set] 1\n"
            "  [Lead] 1\n    zeta #1013\n");
  // The answer is a field code, not the menu index that was passed in.
  EXPECT_EQ(e.b.gestion.RetourneTriCourant(kNiveauGroupe), kChampBanque);
  EXPECT_EQ(e.b.gestion.RetourneTriCourant(kNiveauSousGroupe), kChampType);
}

// The sub-group level is switched off, so each group lists its items by name alone. Under J. Doe,
// #7 "Lead 2" comes before #3 "bass 303", the reverse of their order when types split them.
TEST(Grouping, ExampleLibraryByEveryOtherTagEqualsItsGoldenGroups) {
  struct Cas {
    int menu;
    const char* groupes;
  };
  const Cas cas[] = {
      {kMenuAuteur,
       "[J. Doe] 7 3\n"
       "[Me] 1016 1014 1001 1008 1018 1017 1019 1021 1000 1003 1002 1020 1007 1006 1015\n"
       "[VORN-lab] 13 4 1 10 0 6 15 11 14 2\n"
       "[you] 1013\n"},
      {kMenuProjet,
       "[Acid] 7 3\n"
       "[Core] 4 1 10 0 6 11 2\n"
       "[Live] 1016 1014 1001 1008 1018 1017 1019 1021 1000 1003 1002 1020 1007 1006 1015 1013\n"
       "[Retro] 13 15 14\n"},
      {kMenuType,
       "[] 1017\n"
       "[Bass] 1001 1008 4 1006 3\n"
       "[Brass] 1\n"
       "[FX] 1021 1007\n"
       "[Keys] 1016 1014 1000 15 1015\n"
       "[Lead] 13 7 1003 6 1020 1013\n"
       "[Pad] 10 0 1002 14 2\n"
       "[Pluck] 1018 1019 11\n"},
      {kMenuGenre,
       "[Ambient] 10 1019 1002 1007 2\n"
       "[Keys] 1016 1014 1018 1000 15 1015\n"
       "[Orchestral] 14\n"
       "[Synth] 13 1 1017 0 7 1003 6 11 1013\n"
       "[Techno] 1001 1008 4 1021 1020 1006 3\n"},
      {kMenuFeeling,
       "[Bright] 1018 1 7 1003 6 11 1013\n"
       "[Calm] 10 1017 1019 0 1002 2\n"
       "[Dark] 1001 1008 4 1021 1020 1007 1006 3\n"
       "[Warm] 1016 1014 13 1000 15 14 1015\n"},
      {kMenuAucun,
       "[All] 1016 1014 13 1001 1008 4 1018 1 10 1017 1019 1021 0 1000 7 1003 6 15 1002 11 1020 14 1007 2 "
       "1006 "
       "1015 3 1013\n"},
  };
  for (const Cas& c : cas) {
    // Built anew for each case, so no grouping is left over from the one before.
    Exemple e(c.menu, kMenuAucun);
    EXPECT_EQ(Groupes(e.b.gestion), c.groupes) << c.menu;
  }
}

// By first byte, the names in Zed run: empty, " lead" (space), "10", "B", "_u", "a10", "a9", "b".
// The underscore lies between capitals and small letters, and "a10" beats "a9" on its second byte.
// The group key is compared first, so "A" in zed still comes after all of Zed.
TEST(Sorting, OrderIsByteOrderOfGroupKeyThenName) {
  banc::DossierTemporaire dossiers;
  struct Cas {
    int numero;
    const char* nom;
    const char* banque;
  };
  // "\x01" reads as an empty text.
  const Cas cas[] = {{1001, "b", "Zed"},  {1002, "B", "Zed"},  {1003, "a10", "Zed"},  {1004, "a9", "Zed"},
                     {1005, "A", "zed"},  {1006, "10", "Zed"}, {1007, "\x01", "Zed"}, {1008, "x", "\x01"},
                     {1009, "Y", "\x01"}, {1010, "_u", "Zed"}, {1011, " lead", "Zed"}};
  for (const Cas& c : cas)
    banc::EcritItem(dossiers.Utilisateur(),
                    {c.numero, c.nom, c.banque, "A", "P", "G", "T", "F", c.numero, 0});
  banc::Bibliotheque b(dossiers);
  b.gestion.ChangementTriGroupe(kNiveauGroupe, kMenuBanque);
  b.gestion.InitImageDisquePresets();
  // Empty keys form their own first group; capitals before small letters.
  EXPECT_EQ(Groupes(b.gestion),
            "[] 1009 1008\n"
            "[Zed] 1007 1011 1006 1002 1010 1003 1004 1001\n"
            "[zed] 1005\n");
}

// Names compared past their first bytes (up to the 63 a tag holds), one a
// prefix of another, texts that sort by byte and not by number or case; a
// list of 20 items (std::sort sorts a list of 16 or fewer another way).
TEST(Sorting, NamesAlikeOverManyBytesAndKeysAlikeInCaseOrderByTheirWholeBytes) {
  banc::DossierTemporaire dossiers;
  struct Cas {
    int numero;
    const char* nom;
    const char* banque;
    const char* type;
  };
  // "\x01" reads as an empty text.
  const Cas cas[] = {
      {1001, "Sixteen chars ab", "Bank", "Pad"},
      {1002, "Sixteen chars ab&", "Bank", "Pad"},
      {1003, "Sixteen chars abc", "Bank", "Pad"},
      {1004, "Sixteen chars abC", "Bank", "Lead"},
      {1005, "Sixteen chars ab1", "Bank", "Pad"},
      {1006, "Sixteen chars aa", "Bank 10", "Pad"},
      {1007, "Sixteen chars a", "Bank", "Pad"},
      {1008, "Sixteen chars abc tail 2", "Bank", "Pad"},
      {1009, "Sixteen chars abc tail 10", "Bank", "Pad"},
      {1010, "Sixteen chars abc tail 1", "Bank", "Pad"},
      {1011, "Eight ch", "Bank 2", "Pad"},
      {1012, "Eight chX", "Bank 2", "Pad"},
      {1013, "Eight c", "Bank 2", "pad"},
      {1014, "eight ch", "bank", "Pad"},
      {1015, "A name sixty-three characters long, the widest that a tag holds", "Bank", "Pad"},
      {1016, "A name sixty-three characters long, the widest that a tag holdZ", "Bank", "Pad"},
      {1017, "Sixteen chars abd", "Bank", "Lead"},
      {1018, "Sixteen chars ac", "\x01", "Pad"},
      {1019, "9 lives", "Bank", "\x01"},
      {1020, "(bracketed)", "Bank 10", "Pad"},
  };
  for (const Cas& c : cas)
    banc::EcritItem(dossiers.Utilisateur(),
                    {c.numero, c.nom, c.banque, "A", "P", "G", c.type, "F", c.numero, 0});
  banc::Bibliotheque b(dossiers);
  b.gestion.InitImageDisquePresets();
  // No grouping has been set yet, so this is the name order alone. A prefix comes before the
  // longer name ("Eight ch", "Eight chX"), "abC" before "abc", and "tail 10" before "tail 2". The
  // two 63-character names differ in their last byte only, with 'Z' below 's'.
  EXPECT_EQ(Groupes(b.gestion),
            "[All] 1020 1019 1016 1015 1013 1011 1012 1007 1006 1001 1002 1005 1004 1003 1010 1009 1008 1017 "
            "1018 1014\n");
  // Changing the grouping rebuilds the tree from what is already in memory's list; the test does
  // not read the folders a second time.
  b.gestion.ChangementTriGroupe(kNiveauGroupe, kMenuBanque);
  b.gestion.ChangementTriGroupe(kNiveauSousGroupe, kMenuType);
  // Keys obey the same rule: "Bank" comes before its extensions "Bank 10" and "Bank 2", and "bank"
  // is last. "Pad" and "pad" stay separate sub-groups.
  EXPECT_EQ(banc::Arbre(b.gestion),
            "[] 1\n"
            "  [Pad] 1\n    Sixteen chars ac #1018\n"
            "[Bank] 13\n"
            "  [] 1\n    9 lives #1019\n"
            "  [Lead] 2\n    Sixteen chars abC #1004\n    Sixteen chars abd #1017\n"
            "  [Pad] 10\n"
            "    A name sixty-three characters long, the widest that a tag holdZ #1016\n"
            "    A name sixty-three characters long, the widest that a tag holds #1015\n"
            "    Sixteen chars a #1007\n    Sixteen chars ab #1001\n    Sixteen chars ab& #1002\n"
            "    Sixteen chars ab1 #1005\n    Sixteen chars abc #1003\n    Sixteen chars abc tail 1 #1010\n"
            "    Sixteen chars abc tail 10 #1009\n    Sixteen chars abc tail 2 #1008\n"
            "[Bank 10] 2\n"
            "  [Pad] 2\n    (bracketed) #1020\n    Sixteen chars aa #1006\n"
            "[Bank 2] 3\n"
            "  [Pad] 2\n    Eight ch #1011\n    Eight chX #1012\n"
            "  [pad] 1\n    Eight c #1013\n"
            "[bank] 1\n"
            "  [Pad] 1\n    eight ch #1014\n");
}

TEST(Grouping, MenuIndicesChooseTheFieldAtEitherLevel) {
  const int codes[8] = {kChampBanque, kChampAuteur,  kChampProjet, kChampType,
                        kChampGenre,  kChampFeeling, kChampTous,   -1};
  for (int niveau : {kNiveauGroupe, kNiveauSousGroupe}) {
    banc::DossierTemporaire dossiers;
    banc::Bibliotheque b(dossiers);
    EXPECT_EQ(b.gestion.RetourneTriCourant(niveau), kChampTous);  // a new library
    int attendu = kChampTous;
    // Indices 0 to 6 each select a field. 7 and -1 are out of range and must leave the last
    // choice, kChampTous, in force; the final 2 shows that a valid index still works afterwards.
    for (int menu : {0, 1, 2, 3, 4, 5, 6, 7, -1, 2}) {
      b.gestion.ChangementTriGroupe(niveau, menu);
      if (menu >= 0 && menu < 7) attendu = codes[menu];
      EXPECT_EQ(b.gestion.RetourneTriCourant(niveau), attendu) << niveau << " " << menu;
    }
  }
}

TEST(Grouping, NoGroupingAtBothLevelsGivesOneGroupNamedAll) {
  Exemple e(kMenuAucun, kMenuAucun);
  const CGestionPreset& g = e.b.gestion;
  EXPECT_EQ(g.RetourneNombreGroupe(kNiveauGroupe, 0), 1);
  EXPECT_EQ(g.RetourneNombreSousGroupe(kNiveauGroupe, 0), 1);
  // With a single "All" group the indices are ignored: group 5 and sub-group -1 still count all 28
  // items, where a grouped tree answers 0 or -1 for a missing place.
  for (int s : {0, 3, -1}) EXPECT_EQ(g.RetourneNombrePreset(kNiveauGroupe, s, 5), 28);
  EXPECT_EQ(g.RetourneNombrePreset(kNiveauSousGroupe, 7, 0), 28);
  char sg[64], gr[64], nom[64];
  g.RetourneNomPreset(sg, gr, nom, 0, 0, 0);
  EXPECT_STREQ(sg, "All");
  EXPECT_STREQ(gr, "All");
  EXPECT_STREQ(nom, "Alpha 10");
}

TEST(Grouping, RegroupingKeepsTheCurrentItemCurrent) {
  Exemple e(kMenuBanque, kMenuType);
  CGestionPreset& g = e.b.gestion;
  ASSERT_EQ(g.ChangeGroupePreset(1, 3, 2), 0);  // My Bank / Keys / Keys A
  EXPECT_EQ(e.b.proprietaire.courant.numero, 1000);
  // Item 1000 has the genre Keys, second after Ambient, so its group index goes from 3 to 1 and
  // the old place no longer leads to it. The check feeds the new current place back through
  // SelectionPreset and expects the same item.
  g.ChangementTriGroupe(kNiveauGroupe, kMenuGenre);
  EXPECT_EQ(g.SelectionPreset(g.RetourneGroupeCourant(kNiveauSousGroupe),
                              g.RetourneGroupeCourant(kNiveauGroupe), g.RetournePresetCourant()),
            1000);
  EXPECT_EQ(g.RetourneGroupeCourant(kNiveauGroupe), 1);  // Keys
}

TEST(Grouping, EmptySortedListResetsTheCurrentRecord) {
  banc::DossierTemporaire dossiers;
  banc::EcritItem(dossiers.Usine(), {0, "Init", "Factory", "A", "P", "G", "T", "F", 100, 1});
  banc::Bibliotheque b(dossiers);
  InfoPreset& courant = b.proprietaire.courant;
  // Hides the only item, a factory one. It is set before the folders are read, so the sorted list
  // comes out empty.
  courant.optionUsineCachee = 1;
  CopieChamp(courant.nom, 64, "Mine");
  courant.numero = 7;
  courant.favori = 3;
  b.gestion.InitImageDisquePresets();
  // The total includes the hidden item, while the group count below is -1, as in an empty library.
  EXPECT_EQ(b.gestion.RetourneNombrePresetTotal(), 1);
  EXPECT_STREQ(courant.nom, "-");
  EXPECT_STREQ(courant.banque, "-");
  EXPECT_STREQ(courant.dateCreation, "-");
  EXPECT_EQ(courant.numero, -1);
  EXPECT_EQ(courant.favori, 0);
  // The tags and numbers checked above are reset, but the browser option stays; losing it would
  // bring the hidden item back.
  EXPECT_EQ(courant.optionUsineCachee, 1);
  EXPECT_EQ(b.gestion.RetourneNombreGroupe(kNiveauGroupe, 0), -1);
}

TEST(ValueLists, HoldEachDistinctTextOnceInByteOrder) {
  // Grouped by genre only, yet the lists for all six tags are filled: they do not depend on the
  // grouping.
  Exemple e(kMenuGenre, kMenuAucun);
  auto liste = [&](int code) {
    std::vector<std::string> v;
    char t[64];
    for (int i = 0; i < e.b.gestion.RetourneNbrListeChamp(code); ++i) {
      e.b.gestion.RetourneNomListeChamp(code, t, i);
      v.push_back(t);
    }
    return v;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(liste(kChampBanque), (V{"Classics", "Factory", "Live Set", "My Bank", "live set"}));
  EXPECT_EQ(liste(kChampAuteur), (V{"J. Doe", "Me", "VORN-lab", "you"}));
  // The empty type of #1017 is an entry of its own and takes index 0, which shifts the named types
  // up by one.
  EXPECT_EQ(liste(kChampType), (V{"", "Bass", "Brass", "FX", "Keys", "Lead", "Pad", "Pluck"}));
  EXPECT_EQ(liste(kChampFeeling), (V{"Bright", "Calm", "Dark", "Warm"}));
  EXPECT_EQ(liste(kChampProjet), (V{"Acid", "Core", "Live", "Retro"}));
  EXPECT_EQ(liste(kChampGenre), (V{"Ambient", "Keys", "Orchestral", "Synth", "Techno"}));
  EXPECT_EQ(e.b.gestion.RetourneNbrListeChamp(kChampTous), 0);
  EXPECT_EQ(e.b.gestion.RetourneNbrListeChamp(kChampNom), 0);
}

}  // namespace
}  // namespace tolv
