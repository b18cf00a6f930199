// The preset browser's lists over a library held in memory: filters, marks of
// the current preset, the selected tag values found again by their texts and
// the clicked and edited presets by number, the tag and favourite saves, and
// rebuilds asked while the lists are drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "editor/ListesPreset.h"
#include "presets/InfoPreset.h"
#include "tests/editor/BibliothequeMemoire.h"

namespace tolv {
namespace {

constexpr int kProgrammes = 1;
constexpr int kColType = 1, kColBanque = 0;

struct Banc {
  BibliothequeMemoire bib;
  CInterfaceEffetVst interface { &bib };
  CListesPreset listes{&interface};
  // Factory presets 0..n-1 below 1000, then user presets from 1000; every third a bass.
  explicit Banc(int usine = 6, int utilisateur = 6) {
    for (int k = 0; k < usine + utilisateur; ++k) {
      const int numero = k < usine ? k : 1000 + k - usine;
      bib.Ajoute(numero, "P" + std::to_string(numero), k < usine ? "Factory" : "User",
                 k % 3 == 0 ? "Bass" : "Pad");
    }
  }
  void Ouvre() { listes.InitTablePresetMajCurrent(kProgrammes); }
  // Keeps only the entry of a column holding `valeur`.
  void Filtre(int colonne, const char* valeur) {
    for (int e = 0; e < listes.NbrChamp(colonne); ++e)
      listes.SelectionneChamp(colonne, e, std::strcmp(listes.Champ(colonne, e)->nom, valeur) == 0);
    listes.InitListePreset();
  }
  std::vector<int> Numeros() const {
    std::vector<int> n;
    for (int i = 0; i < listes.NbrPreset(); ++i) n.push_back(listes.Preset(i)->numero);
    return n;
  }
  // Highlights the entries of a column holding these values ("All" is entry 0), and only them.
  void Choisit(int colonne, const std::vector<std::string>& valeurs) {
    for (int e = 0; e < listes.NbrChamp(colonne); ++e)
      listes.SelectionneChamp(colonne, e,
                              std::count(valeurs.begin(), valeurs.end(), listes.Champ(colonne, e)->nom) != 0);
    listes.InitListePreset();
  }
  // The texts of a column's highlighted entries, and of its entry marked current ("" for none).
  std::vector<std::string> Surlignes(int colonne) const {
    std::vector<std::string> t;
    for (int e = 0; e < listes.NbrChamp(colonne); ++e)
      if (listes.Champ(colonne, e)->select != 0) t.push_back(listes.Champ(colonne, e)->nom);
    return t;
  }
  std::string Courant(int colonne) const {
    for (int e = 0; e < listes.NbrChamp(colonne); ++e)
      if (listes.Champ(colonne, e)->courant != 0) return listes.Champ(colonne, e)->nom;
    return "";
  }
  // The numbers of the presets whose tags the highlights of all six columns let through.
  std::vector<int> Passent() const {
    std::vector<int> n;
    for (const PresetMemoire& p : bib.presets) {
      bool passe = true;
      for (int c = 0; c < CListesPreset::kNbrColonnesChamp; ++c) {
        const std::vector<std::string> s = Surlignes(c);
        passe = passe && (listes.Champ(c, 0)->select != 0 ||
                          std::count(s.begin(), s.end(), p.tags[CListesPreset::CodeChamp(c)]) != 0);
      }
      if (passe) n.push_back(p.numero);
    }
    return n;
  }
};

TEST(ListesPreset, AnEmptyLibraryGivesAllAloneAndAnEmptyListThatRefusesPresetOperations) {
  BibliothequeMemoire bib;
  CInterfaceEffetVst interface(&bib);
  CListesPreset l(&interface);
  l.InitTablePresetMajCurrent(kProgrammes);
  for (int c = 0; c < CListesPreset::kNbrColonnesChamp; ++c) {
    ASSERT_EQ(l.NbrChamp(c), 1);
    EXPECT_STREQ(l.Champ(c, 0)->nom, "All");
    EXPECT_EQ(l.Champ(c, 0)->courant, 1);  // an unknown value marks "All"
  }
  EXPECT_EQ(l.NbrPreset(), 0);
  EXPECT_EQ(l.IndexPresetCourant(), -1);
  EXPECT_EQ(l.IsPresetSelected(), -1);
  EXPECT_STREQ(l.GetNomPresetEdit(1), "Unknown");
  EXPECT_EQ(l.IsMultiple(1), -1);
  l.MakeFavori(1);
  l.SaveEditPreset("B", "A", "T", "S", "F", "P", "N", 0);
  l.SaveAsEditPreset("B", "A", "T", "S", "F", "P", "N");
  EXPECT_TRUE(bib.appels("ChangeNomChamp").empty());
  EXPECT_EQ(l.TableValide(), 1);
  EXPECT_EQ(l.Flag(11), 1);
}

TEST(ListesPreset, ColumnsFilterThePresetsAndNumbersBelowAThousandAreFactory) {
  Banc b(1000, 2);  // numbers 0..999 and 1000, 1001
  b.Ouvre();
  EXPECT_STREQ(CListesPreset::TitreColonne(kColType), "TYPE");
  EXPECT_EQ(CListesPreset::CodeChamp(kColType), 6);
  ASSERT_EQ(b.listes.NbrChamp(kColType), 3);
  EXPECT_STREQ(b.listes.Champ(kColType, 1)->nom, "Bass");
  EXPECT_EQ(b.listes.NbrPreset(), 1002);
  EXPECT_EQ(b.listes.Preset(999)->usine, 1);
  EXPECT_EQ(b.listes.Preset(1000)->usine, 0);
  b.Filtre(kColBanque, "User");
  EXPECT_EQ(b.Numeros(), (std::vector<int>{1000, 1001}));
  b.Filtre(kColType, "Bass");  // neither user preset is a bass: nothing passes
  EXPECT_TRUE(b.Numeros().empty());
  EXPECT_EQ(b.listes.IndexPresetCourant(), -1);
  b.Filtre(kColBanque, "All");
  EXPECT_EQ(b.listes.NbrPreset(), 334);  // 0, 3 .. 999
}

TEST(ListesPreset, ClickedAndEditedPresetsAreFoundAgainByNumberAfterEveryRebuild) {
  Banc b;  // 0..5 factory, 1000..1005 user; basses: 0, 3, 1000, 1003
  b.Ouvre();
  b.listes.SetPresetClique(9);  // 1003
  b.listes.SetPresetEdite(6);   // 1000
  struct Cas {
    const char* etape;
    int colonne;
    const char* valeur;
    int clique, edite;  // numbers expected, -1 for none
  } cas[] = {
      {"user bank", kColBanque, "User", 1003, 1000},
      {"basses", kColType, "Bass", 1003, 1000},
      {"pads", kColType, "Pad", -1, -1},
  };
  for (const Cas& c : cas) {
    b.Filtre(c.colonne, c.valeur);
    const CListesPreset::EntreePreset* clique = b.listes.Preset(b.listes.IndexPresetClique());
    const CListesPreset::EntreePreset* edite = b.listes.Preset(b.listes.IndexPresetEdite());
    EXPECT_EQ(clique ? clique->numero : -1, c.clique) << c.etape;
    EXPECT_EQ(edite ? edite->numero : -1, c.edite) << c.etape;
  }
  // A favourite set on the clicked preset keeps it clicked, at its new position.
  b.Filtre(kColType, "Bass");
  b.Filtre(kColBanque, "All");
  b.listes.SetPresetClique(2);  // 1000
  b.listes.MakeFavori(1);
  ASSERT_EQ(b.bib.Numero(1000)->favori, 1);
  EXPECT_EQ(b.listes.Preset(b.listes.IndexPresetClique())->numero, 1000);
  EXPECT_EQ(b.listes.Preset(b.listes.IndexPresetClique())->favori, 1);
}

// Whatever rebuilds the list, the clicked preset found again by number is the
// one the list highlights, so the name field and the highlight name the same
// preset and the arrows have a row to move from.
TEST(ListesPreset, TheClickedPresetFoundAgainIsTheOneTheListHighlights) {
  struct Cas {
    const char* nom;
    void (*reconstruit)(Banc&);
    int clique;  // the number expected clicked and highlighted, -1 for none
    const char* champNom;
  } cas[] = {
      {"a favourite", [](Banc& b) { b.listes.MakeFavori(1); }, 1003, "P1003"},
      {"a filter keeping it", [](Banc& b) { b.Filtre(kColType, "Bass"); }, 1003, "P1003"},
      {"a filter leaving it out", [](Banc& b) { b.Filtre(kColType, "Pad"); }, -1, "Unknown"},
      {"the columns rebuilt", [](Banc& b) { b.listes.InitTablePreset(kProgrammes); }, 1003, "P1003"},
      {"a copy saved", [](Banc& b) { b.listes.SaveAsEditPreset("", "", "", "", "", "", "Copy"); }, 1003,
       "P1003"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    Banc b;
    b.Ouvre();
    b.listes.SetPresetClique(9);  // 1003, highlighted alone as a click leaves it
    b.listes.SelectionnePreset(9, 1);
    c.reconstruit(b);
    const CListesPreset::EntreePreset* clique = b.listes.Preset(b.listes.IndexPresetClique());
    EXPECT_EQ(clique ? clique->numero : -1, c.clique);
    EXPECT_EQ(b.listes.NumerosSelectionnes(),
              c.clique >= 0 ? std::vector<int>{c.clique} : std::vector<int>{});
    EXPECT_STREQ(b.listes.GetNomPresetEdit(0), c.champNom);
  }
}

// Another instance's tag change, read by a rescan, moves the values of a
// column: one added or removed before the highlighted one, another renamed
// past it, the highlighted value itself renamed. Each highlight stays on the
// values it marked, found again by their texts, or goes back to "All" when
// none of them is left; the list holds what the highlights let through, and
// each column marks the current preset's value as current.
TEST(ListesPreset, ARebuildFindsTheHighlightedValuesAgainByTheirTexts) {
  const std::vector<int> usine = {0, 1, 2, 3, 4, 5}, basses = {0, 3, 1000, 1003};
  struct Cas {
    const char* nom;
    int colonne;
    std::vector<std::string> avant;
    std::vector<int> numeros;  // the presets whose tag of that column becomes `texte`
    const char* texte;
    std::vector<std::string> apres;
  } cas[] = {
      {"a bank added before", kColBanque, {"User"}, {1001}, "Archive", {"User"}},
      {"a bank removed before", kColBanque, {"User"}, usine, "User", {"User"}},
      {"a type renamed past it", kColType, {"Pad"}, basses, "Sub", {"Pad"}},
      {"its own value renamed", kColType, {"Bass"}, basses, "Sub", {"All"}},
      {"one of its two values renamed", kColType, {"Bass", "Pad"}, basses, "Sub", {"Pad"}},
      {"All alone", kColBanque, {"All"}, {1001}, "Archive", {"All"}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    Banc b;
    b.bib.courant = 1000;
    b.Ouvre();
    b.Choisit(c.colonne, c.avant);
    ASSERT_EQ(b.Surlignes(c.colonne), c.avant);
    for (int n : c.numeros) b.bib.Numero(n)->tags[CListesPreset::CodeChamp(c.colonne)] = c.texte;
    // What a rescan runs: the current preset's marks, then the columns.
    b.listes.ChargeNewPreset(kProgrammes);
    b.listes.InitTablePreset(kProgrammes);
    EXPECT_EQ(b.Surlignes(c.colonne), c.apres);
    EXPECT_EQ(b.Numeros(), b.Passent());
    for (int k = 0; k < CListesPreset::kNbrColonnesChamp; ++k)
      EXPECT_EQ(b.Courant(k), b.bib.Numero(1000)->tags[CListesPreset::CodeChamp(k)]) << "column " << k;
  }
}

// Opening a library again puts every column back on "All" alone, and with
// "All" everywhere every value has presets: none stays greyed, whether the
// values moved since or not.
TEST(ListesPreset, OpeningALibraryAgainLeavesEveryColumnOnAllWithNoValueGreyed) {
  struct Cas {
    const char* nom;
    bool nouveauType;  // a type sorting before "Bass" added in between
  } cas[] = {{"same values", false}, {"a type added before", true}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    Banc b;
    b.Ouvre();
    b.Choisit(kColBanque, {"User"});
    b.listes.SetActif(kColType, 1, 0);  // "Bass", as a filter on another column greys it
    if (c.nouveauType) b.bib.Ajoute(1006, "P1006", "User", "Arp");
    b.Ouvre();
    for (int k = 0; k < CListesPreset::kNbrColonnesChamp; ++k) {
      EXPECT_EQ(b.Surlignes(k), std::vector<std::string>{"All"}) << "column " << k;
      for (int e = 0; e < b.listes.NbrChamp(k); ++e)
        EXPECT_EQ(b.listes.Champ(k, e)->actif, 1) << b.listes.Champ(k, e)->nom;
    }
  }
}

TEST(ListesPreset, TheCurrentPresetScrollsTheListIntoView) {
  struct Cas {
    int presets, courant, debut;
  } cas[] = {{100, 30, 20}, {100, 10, 0}, {100, 99, 83}, {5, 3, 0}, {20, 19, 3}};
  for (const Cas& c : cas) {
    Banc b(c.presets, 0);
    b.bib.courant = c.courant;
    b.Ouvre();
    EXPECT_EQ(b.listes.IndexPresetCourant(), c.courant);
    EXPECT_EQ(b.listes.IndexPresetClique(), c.courant);
    EXPECT_EQ(b.listes.Preset(c.courant)->select, 1);
    EXPECT_EQ(b.listes.DebutListe(6), c.debut) << c.presets << " presets, current " << c.courant;
    EXPECT_STREQ(b.listes.GetNomPresetEdit(1), ("P" + std::to_string(c.courant)).c_str());
  }
}

// The library's bank list gains a value sorting before the current preset's
// ("Aaa" before "Factory") before the columns are rebuilt: the current
// preset's mark is found by its text, so it never stands on the row that
// held another value, neither before the rebuild nor after it.
TEST(ListesPreset, TheCurrentMarksAreFoundByTheirTextsWhenTheLibrarysValuesMove) {
  Banc b;
  b.bib.courant = 0;  // a factory preset: bank "Factory"
  b.Ouvre();
  ASSERT_EQ(b.Courant(kColBanque), "Factory");
  b.bib.presets[6].tags[0] = "Aaa";  // preset 1000
  b.listes.ChargeNewPreset(kProgrammes);
  EXPECT_EQ(b.Courant(kColBanque), "Factory");
  b.listes.InitTablePreset(kProgrammes);
  EXPECT_EQ(b.Courant(kColBanque), "Factory");
}

TEST(ListesPreset, IsMultipleGivesTheSharedValueOfTheSelection) {
  struct Cas {
    const char* nom;
    std::vector<int> selection;
    int attendu;  // author index: "Ann" 0, "Bob" 1
  } cas[] = {{"same author", {0, 2}, 0}, {"two authors", {0, 1}, -1}, {"nothing", {}, -1}, {"one", {1}, 1}};
  for (const Cas& c : cas) {
    Banc b(0, 0);
    for (int k = 0; k < 3; ++k) b.bib.Ajoute(1000 + k, "U", "User", "Bass", k == 1 ? "Bob" : "Ann");
    b.Ouvre();
    b.listes.ClearSelectionPresets();
    for (int i : c.selection) b.listes.SelectionnePreset(i, 1);
    EXPECT_EQ(b.listes.IsMultiple(1), c.attendu) << c.nom;
    EXPECT_EQ(b.listes.SelectionMultiple(), c.selection.size() >= 2 ? 1 : 0) << c.nom;
  }
}

TEST(ListesPreset, SavingTagsKeepsEachColumnsSelectionOnItsValue) {
  Banc b;
  b.bib.courant = 1000;
  b.Ouvre();
  b.Filtre(kColType, "Bass");
  b.listes.SetPresetClique(2);  // 1000
  // A new author for 1000: the type column keeps its filter, the author column grows and starts over.
  b.listes.SaveEditPreset("", "Zoe", "", "", "", "", "", 0);
  EXPECT_EQ(b.bib.Numero(1000)->tags[1], "Zoe");
  EXPECT_EQ(b.Numeros(), (std::vector<int>{0, 3, 1000, 1003}));
  EXPECT_EQ(b.listes.NbrChamp(2), 3);
  EXPECT_EQ(b.listes.Champ(2, 0)->select, 1);
  // A new type value for 1000: the type column grows and keeps "Bass", which 1000 leaves.
  b.listes.SaveEditPreset("", "", "Lead", "", "", "", "", 0);
  EXPECT_EQ(b.listes.NbrChamp(kColType), 4);
  EXPECT_EQ(b.Numeros(), (std::vector<int>{0, 3, 1003}));
  b.Filtre(kColType, "All");
  EXPECT_EQ(b.listes.NbrPreset(), 12);
  // Save as: a copy with the new name and tags, the original untouched.
  b.listes.SetPresetClique(b.listes.IndexPresetCourant());
  b.listes.SaveAsEditPreset("", "", "Keys", "", "", "", "Copy");
  const PresetMemoire* copie = b.bib.Numero(1006);
  ASSERT_NE(copie, nullptr);
  EXPECT_EQ(copie->nom, "Copy");
  EXPECT_EQ(copie->tags[6], "Keys");
  EXPECT_EQ(b.bib.Numero(1000)->tags[6], "Lead");
  // Several at once, and favourites on the selection.
  b.listes.ClearSelectionPresets();
  b.listes.SelectionnePreset(0, 1);
  b.listes.SelectionnePreset(1, 1);
  EXPECT_EQ(b.listes.NumerosSelectionnes(), (std::vector<int>{0, 1}));
  b.listes.MakeFavoriMultiple(-1);
  EXPECT_EQ(b.bib.Numero(0)->favori, -1);
  EXPECT_EQ(b.bib.Numero(1)->favori, -1);
  EXPECT_EQ(b.bib.Numero(2)->favori, 0);
}

TEST(ListesPreset, ARebuildAskedWhileDrawingWaitsForTheDrawingToEnd) {
  Banc b;
  b.Ouvre();
  const int avant = b.bib.appelsListe;
  b.listes.DebutDessin();
  b.listes.SelectionneChamp(kColBanque, 0, 0);
  b.listes.SelectionneChamp(kColBanque, 2, 1);  // "User"
  b.listes.InitListePreset();
  b.listes.InitTablePreset(kProgrammes);
  EXPECT_EQ(b.bib.appelsListe, avant);
  EXPECT_EQ(b.listes.TableValide(), 1);
  EXPECT_EQ(b.listes.NbrPreset(), 12);
  b.listes.FinDessin();
  EXPECT_EQ(b.bib.appelsListe, avant + 1);
  EXPECT_EQ(b.Numeros(), (std::vector<int>{1000, 1001, 1002, 1003, 1004, 1005}));
}

TEST(ListesPreset, PositionsOutsideTheListsAreRefused) {
  Banc b;
  b.Ouvre();
  for (int i : {-2, -1, 12, 1000}) {
    b.listes.SelectionnePreset(i, 1);
    b.listes.SetPresetClique(i);
    EXPECT_EQ(b.listes.IndexPresetClique(), -1) << i;
    EXPECT_EQ(b.listes.Preset(i), nullptr) << i;
  }
  EXPECT_EQ(b.listes.SelectionMultiple(), 0);
  EXPECT_STREQ(b.listes.GetNomChamp(6, 5), "");
  EXPECT_STREQ(b.listes.GetNomChamp(6, -1), "");
  EXPECT_STREQ(b.listes.GetNomChamp(3, 0), "");  // no column for code 3
  EXPECT_STREQ(b.listes.GetNomChamp(6, 0), "Bass");
  EXPECT_EQ(b.listes.Champ(7, 0), nullptr);
  EXPECT_EQ(b.listes.GetIndexChamp(9), -1);
}

}  // namespace
}  // namespace tolv
