// The preset menus of the toolbar (groups 383, sub-groups 384, presets 385),
// the sequencer-pattern menu 386 and the look-for-patch menu 390: built from
// the library on request, their picks decoded through what was built, and
// their check marks; the option menu's check marks.
//
// Sub-menu tags, N = 594: group g's sub-menu in 383 is (g + 2) N, its
// sub-group s (g + 2) N + s; sub-group s of the current group in 384 is
// N + s; in 390 group g is (g + 2) N^2, its sub-group s (g + 2) N^2 +
// (s + 2) N and its preset p that plus p. Every level lists at most
// kMaxEntreesListe (< N) entries, so the tags never collide and stay below
// 2^31; they are computed in 64 bits all the same and a tag that does not
// fit is not built.

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "editor/SyntheVornEdit.h"
#include "editor/SyntheVornInterfaceGUI.h"
#include "gui/Choix.h"
#include "gui/TypesComposants.h"

namespace tolv {

using namespace ui;

namespace {
// Sub-menu keys are mixed-radix numbers in these two bases. With N = 594, N2 is 352836, so the 384
// keys run from 594, the 383 keys from 1188 and the 390 keys from 705672. OublieSousMenus relies
// on these ranges staying apart to drop one menu's records and leave the others.
constexpr int64_t N = SyntheVornEdit::kPasTagsMenus;
constexpr int64_t N2 = N * N;
// The sub-menus of 386 share tag 577; their records are keyed above 2^32
// (kCleSequencer).
// The look-for-patch tree builds at most this many preset sub-menus.
constexpr int kMaxPresetsLookFor = 4096;
// Title of the row that ends a list cut short. It stands for no item, so its index is kept apart,
// in a record's plus field or in the menu's row map.
const char* const kPlus = "more ...";

// A negative count from the library is taken as zero, so the loops and comparisons below start
// from a usable number.
int positif(int n) { return n < 0 ? 0 : n; }
// Limits one level to kMaxEntreesListe rows. Callers keep the uncut count too, since a difference
// between the two is what adds the "more ..." row.
int borne(int n) { return n < SyntheVornEdit::kMaxEntreesListe ? n : SyntheVornEdit::kMaxEntreesListe; }

// " " + name, cut to the 64-byte field.
void titre(char* dst, const char* nom) { std::snprintf(dst, 66, " %.63s", nom); }

// Unticks a menu and its sub-menus down to depth 4, the root being 0; a row without a sub-menu
// ends its branch through the null test. The sort sub-menus and the "User Preset Only" row are
// cleared along with the presets, so callers must set those marks after this call.
void decocheTout(COptionMenu* m, int profondeur) {
  if (!m || profondeur > 4) return;
  for (int i = 0; i < m->getNbEntries(); ++i) {
    m->checkEntry(i, false);
    decocheTout(m->getSubMenu(i), profondeur + 1);
  }
}

// Sort codes to entries of the sort sub-menus.
int entreeTri(int code) {
  // The sort rows are in another order than the library's codes: code 3 ticks row 6 ("All
  // Presets") and code 6 ticks row 3 ("Type Name"). A code outside 0..6 has no row and gives -1.
  static const int kEntrees[7] = {0, 1, 2, 6, 5, 4, 3};
  return code >= 0 && code < 7 ? kEntrees[code] : -1;
}

// Name queries into cleared buffers: the library writes no terminator past
// what it has.
void nomGroupe(CSyntheVornInterface* ie, int banque, char (&nomSG)[64], char (&nomG)[64], int s, int g) {
  std::memset(nomSG, 0, sizeof nomSG);
  std::memset(nomG, 0, sizeof nomG);
  // The library takes the sub-group before the group, the reverse of the g, s order that
  // ConstructionSousMenuPresets uses. Both are ints, so a swap would compile unnoticed.
  ie->RetourneNomGroupe(banque, nomSG, nomG, s, g);
}

// Fills three names at once: sub-group, group and preset. Callers that want just the preset name
// still have to supply the other two buffers.
void nomPreset(CSyntheVornInterface* ie, int banque, char (&nomSG)[64], char (&nomG)[64], char (&nomP)[64],
               int s, int g, int p) {
  std::memset(nomP, 0, sizeof nomP);
  std::memset(nomSG, 0, sizeof nomSG);
  std::memset(nomG, 0, sizeof nomG);
  ie->RetourneNomPreset(banque, nomSG, nomG, nomP, s, g, p);
}

// A place with no item current: another instance deleted the item that
// plays. The menu's face names what plays, for which no entry stands;
// nothing is ticked, and what plays cannot be deleted from the menu.
bool sansCourant(CSyntheVornInterface* ie, int banque) {
  // Both tests are needed: a negative sub-group means that nothing is selected at all, as in an
  // empty library, which is a different case from a selected place whose item has gone. In the
  // library's calls level 7 is the sub-group and level 8 the group.
  return ie->RetourneGroupeCourant(banque, 7) >= 0 && ie->RetournePresetCourant(banque) < 0;
}

// The name the entries that act on the current item give it: the item's, or
// with no item current the name of what plays.
void nomCourant(CSyntheVornInterface* ie, int banque, char (&nomP)[64]) {
  char nomSG[64], nomG[64];
  // The query also runs when no item is current; whatever it leaves in nomP is then replaced by
  // the name of what plays, cut to 63 characters.
  nomPreset(ie, banque, nomSG, nomG, nomP, ie->RetourneGroupeCourant(banque, 7),
            ie->RetourneGroupeCourant(banque, 8), ie->RetournePresetCourant(banque));
  if (sansCourant(ie, banque)) std::snprintf(nomP, sizeof nomP, "%s", ie->RetourneNomPresetEdite(banque));
}

// The face of a preset menu: the ticked entry, or with no item current the name of what plays.
void faceCourant(CChoix* m, CSyntheVornInterface* ie, int banque) {
  char t[80];
  // The text is handed over in both cases and the first argument of SetOtherString tells whether
  // it applies, so a later call with an item current switches it off again.
  titre(t, ie->RetourneNomPresetEdite(banque));
  m->SetOtherString(sansCourant(ie, banque) ? 1 : 0, t);
}
}  // namespace

// Makes a sub-menu in the look of choice type 3, or gives null when the tag does not fit an int or
// the look cannot be had. The caller owns the one reference: it must add the menu to a parent and
// then call forget, in that order, as forgetting first would destroy it.
CChoix* SyntheVornEdit::NouveauSousMenu(int64_t tag) {
  if (tag < 0 || tag > INT_MAX || !interfaceGUI_) return nullptr;
  CTypeChoix* d = interfaceGUI_->GetTypeChoix(3);
  if (!d) return nullptr;
  // Not registered under its tag and never on the frame: it lives in its
  // parent's entry, which holds the only reference once the caller forgets it.
  auto* m = new CChoix(CRect(), this, static_cast<int>(tag), d->fond, d->fondPresse, d->extra, d->style,
                       d->reglage, interfaceEffet_);
  m->setFont(d->police);
  m->setFontColor(d->couleurTexte);
  return m;
}

// Stores a copy of the record, so its plus field must be final before the call. emplace does not
// replace an earlier record, which is why each rebuild first clears its key range with
// OublieSousMenus.
void SyntheVornEdit::EnregistreSousMenu(int64_t tag, const stSousMenu& s) { sousMenus_.emplace(tag, s); }

// Finds a record by key and by menu pointer together. The key alone is not enough: group g and its
// sub-group 0 both have (g + 2) N, 1188 for group 0. The result points into sousMenus_ and is good
// until that record is erased.
const SyntheVornEdit::stSousMenu* SyntheVornEdit::SousMenu(int64_t cle, const CControl* control) const {
  auto plage = sousMenus_.equal_range(cle);
  for (auto it = plage.first; it != plage.second; ++it)
    if (it->second.menu == control) return &it->second;
  return nullptr;
}

// Erases the records whose keys lie between the two bounds, both included. erase returns the
// following iterator, so the loop goes on without touching the erased one. It must go with the
// removal of the menu's entries, or records would keep pointers to destroyed sub-menus.
void SyntheVornEdit::OublieSousMenus(int64_t premier, int64_t dernier) {
  for (auto it = sousMenus_.begin(); it != sousMenus_.end();)
    it = it->first >= premier && it->first <= dernier ? sousMenus_.erase(it) : std::next(it);
}

// Builds the preset list of one sub-group, records it and hangs it under parent. tag is what the
// control carries and key is where its record goes; they are equal for 383 and 384 but differ for
// 386, whose sub-menus share one tag.
CChoix* SyntheVornEdit::ConstructionSousMenuPresets(CChoix* parent, int banque, int64_t tag, int64_t cle,
                                                    int g, int s) {
  CChoix* ms = NouveauSousMenu(tag);
  if (!ms) return nullptr;
  CSyntheVornInterface* ie = interfaceEffet_;
  char nomSG[64], nomG[64], nomP[64], t[80];
  int np = positif(ie->RetourneNombrePreset(banque, 7, s, g));
  // The record holds the menu, its group and sub-group, a preset (-1, as this menu lists presets
  // rather than standing for one), the number of preset rows and the row of "more ..." (-1 for
  // none).
  stSousMenu r{ms, g, s, -1, borne(np), -1};
  for (int p = 0; p < r.nombre; ++p) {
    nomPreset(ie, banque, nomSG, nomG, nomP, s, g, p);
    titre(t, nomP);
    ms->AjoutMenu(t, 1);
  }
  if (np > r.nombre) {
    // Preset rows are numbered from 0, so the row added next has the index nombre. A test of p <
    // nombre therefore leaves "more ..." out.
    r.plus = r.nombre;
    ms->AjoutMenu(kPlus, 1);
  }
  EnregistreSousMenu(cle, r);
  nomGroupe(ie, banque, nomSG, nomG, s, g);
  titre(t, nomSG);
  parent->AjoutSousMenu(ms, t);
  // The parent's entry holds it from here on.
  ms->forget();
  // The pointer returned is borrowed: it lives as long as the parent's entry. Code that keeps it,
  // as the 386 menu does, must drop it when the parent is emptied.
  return ms;
}

// ---- 383 ----

void SyntheVornEdit::RemoveAllMenuGroupe2() {
  // Emptying the menu destroys its sub-menus, so the row map, the borrowed pointer to the sort
  // sub-menu and the records of 383 go in the same step.
  if (!editeurOuvert_ || !menuGroupe_) return;
  menuGroupe_->removeAllEntry();
  carteGroupe_.vide();
  menuTriGroupe_ = nullptr;
  OublieSousMenus(2 * N, N2 - 1);
}

void SyntheVornEdit::ConstructionMenuGroupe2() {
  if (!editeurOuvert_ || !menuGroupe_) return;
  // The counter is a number of calls to let pass. With 2, the next two calls only count down and
  // the third builds; reconstruireMenuGroupe_ is left as it was meanwhile, so the request is not
  // lost.
  if (compteurReconstruction_ >= 1) {
    --compteurReconstruction_;
    return;
  }
  // Cleared before the build because CheckMenuGroupe2, called at the end, returns at once while
  // this flag is set.
  reconstruireMenuGroupe_ = 0;
  RemoveAllMenuGroupe2();
  CSyntheVornInterface* ie = interfaceEffet_;
  int total = positif(ie->RetourneNombreGroupe(1, 8, -1));
  int groupes = borne(total);
  char nomSG[64], nomG[64], t[80];
  for (int g = 0; g < groupes; ++g) {
    CChoix* mg = NouveauSousMenu((g + 2) * N);
    // Stopping at the first failure, rather than skipping a group, keeps row g equal to group g,
    // on which the ticks and the records depend.
    if (!mg) break;
    int ns = positif(ie->RetourneNombreSousGroupe(1, 8, g));
    int sousGroupes = borne(ns);
    for (int s = 0; s < sousGroupes; ++s) {
      nomGroupe(ie, 1, nomSG, nomG, s, g);
      int64_t tag = (g + 2) * N + s;
      if (!ConstructionSousMenuPresets(mg, 1, tag, tag, g, s)) break;
    }
    // The row count stays 0 here because the rows are sub-menus and not presets; only the group
    // number and the place of "more ..." matter.
    stSousMenu rg{mg, g, -1, -1, 0, -1};
    if (ns > sousGroupes) {
      // Read before the row is added, so it is that row's index: after three sub-groups it is 3.
      // It uses the rows really built, which may be fewer than sousGroupes if a sub-menu failed.
      rg.plus = mg->getNbEntries();
      mg->AjoutMenu(kPlus, 1);
    }
    EnregistreSousMenu((g + 2) * N, rg);
    // The group's own title, read afresh (a group without sub-groups gets its
    // name, not the previous group's).
    nomGroupe(ie, 1, nomSG, nomG, 0, g);
    titre(t, nomG);
    menuGroupe_->AjoutSousMenu(mg, t);
    mg->forget();
    carteGroupe_.ajoute(kEntreeListe);
  }
  // Taken before "more ..." and the fixed rows go into the map, so it counts group rows alone.
  // CheckMenuGroupe2 and FacesMenusGroupe use it as the limit for the current group.
  nombreGroupes_ = carteGroupe_.nombre;
  if (total > groupes) {
    menuGroupe_->AjoutMenu(kPlus, 1);
    carteGroupe_.ajoute(kEntreePlus);
  }
  carteGroupe_.nombreListe = nombreGroupes_;
  nomGroupe(ie, 1, nomSG, nomG, ie->RetourneGroupeCourant(1, 7), ie->RetourneGroupeCourant(1, 8));
  char efface[96];
  std::snprintf(efface, sizeof efface, "Delete : %s", nomG);
  // Text and action stand side by side so that each row goes into the menu and into carteGroupe_
  // together. The two must stay in step, since a row's action is found by its index.
  const struct {
    const char* texte;
    ActionMenu action;
  } fixes[] = {{"-", kEntreeAucune}, {"Rename ...", kEntreeRenomme},  {efface, kEntreeEfface},
               {"-", kEntreeAucune}, {"Export Bank", kEntreeExporte}, {"Import Bank", kEntreeImporte},
               {"-", kEntreeAucune}};
  // Offered only for a group that holds a user item (factory items are never
  // deleted), as "Delete Preset" on a factory program.
  const int effacable =
      nombreGroupes_ > 0 && ie->RetourneNombreEffacables(8, ie->RetourneGroupeCourant(1, 8)) > 0;
  for (const auto& f : fixes) {
    menuGroupe_->AjoutMenu(f.texte, f.action == kEntreeEfface ? effacable : 1);
    carteGroupe_.ajoute(f.action);
  }
  // If this sub-menu cannot be built, its row is left out of both menu and map. The rows after it
  // then move up by one, so they are looked up by action instead of by a fixed index.
  if ((menuTriGroupe_ = NouveauSousMenu(238))) {
    for (const char* e : {"Bank Name", "Author Name", "Project Name", "Type Name", "Style Name",
                          "Feeling Name", "All Presets"})
      menuTriGroupe_->AjoutMenu(e, 1);
    menuGroupe_->AjoutSousMenu(menuTriGroupe_, "Sort By ...");
    menuTriGroupe_->forget();
    carteGroupe_.ajoute(kEntreeTri);
  }
  menuGroupe_->AjoutMenu("-", 1);
  carteGroupe_.ajoute(kEntreeAucune);
  menuGroupe_->AjoutMenu("User Preset Only", 1);
  carteGroupe_.ajoute(kEntreeUsineSeule);

  // The sub-group and preset menus show the contents of the current group, so they are rebuilt
  // with it. The check marks come after them because CheckMenuGroupe2 reads the counts and
  // sub-menus these calls leave.
  ConstructionMenuGroupe1();
  ConstructionMenuPresets();
  ConstructionMenusChamps();
  CheckMenuGroupe2();
  MiseAJourInfoPresets();
}

// ---- 384 ----

void SyntheVornEdit::ConstructionMenuGroupe1() {
  if (!editeurOuvert_ || !menuSousGroupe_) return;
  menuSousGroupe_->removeAllEntry();
  carteSousGroupe_.vide();
  menuTriSousGroupe_ = nullptr;
  // Keys N to 2N - 1 belong to this menu, 594 to 1187, just below the first key of 383.
  OublieSousMenus(N, 2 * N - 1);
  CSyntheVornInterface* ie = interfaceEffet_;
  int total = positif(ie->RetourneNombreGroupe(1, 7, -1));
  int sousGroupes = borne(total);
  // This menu lists the sub-groups of the current group alone, which is why its keys need no group
  // part: the group is kept in each record instead.
  int g0 = ie->RetourneGroupeCourant(1, 8);
  char nomSG[64], nomG[64];
  for (int s = 0; s < sousGroupes; ++s) {
    if (!ConstructionSousMenuPresets(menuSousGroupe_, 1, N + s, N + s, g0, s)) break;
    carteSousGroupe_.ajoute(kEntreeListe);
  }
  // As for the groups, the count is fixed before "more ..." is added, so rows 0 to
  // nombreSousGroupes_ - 1 are the sub-groups.
  nombreSousGroupes_ = carteSousGroupe_.nombre;
  if (total > sousGroupes) {
    menuSousGroupe_->AjoutMenu(kPlus, 1);
    carteSousGroupe_.ajoute(kEntreePlus);
  }
  carteSousGroupe_.nombreListe = nombreSousGroupes_;
  nomGroupe(ie, 1, nomSG, nomG, ie->RetourneGroupeCourant(1, 7), g0);
  char efface[96];
  std::snprintf(efface, sizeof efface, "Delete : %s", nomSG);
  menuSousGroupe_->AjoutMenu("-", 1);
  carteSousGroupe_.ajoute(kEntreeAucune);
  menuSousGroupe_->AjoutMenu("Rename ...", 1);
  carteSousGroupe_.ajoute(kEntreeRenomme);
  // Delete is on only if the list has a sub-group and the library counts at least one item in the
  // current one that may be deleted.
  menuSousGroupe_->AjoutMenu(
      efface, nombreSousGroupes_ > 0 && ie->RetourneNombreEffacables(7, ie->RetourneGroupeCourant(1, 7)) > 0);
  carteSousGroupe_.ajoute(kEntreeEfface);
  menuSousGroupe_->AjoutMenu("-", 1);
  carteSousGroupe_.ajoute(kEntreeAucune);
  if ((menuTriSousGroupe_ = NouveauSousMenu(237))) {
    for (const char* e : {"Bank Name", "Author Name", "Project Name", "Type Name", "Style Name",
                          "Feeling Name", "All Presets"})
      menuTriSousGroupe_->AjoutMenu(e, 1);
    menuSousGroupe_->AjoutSousMenu(menuTriSousGroupe_, "Sort By ...");
    menuTriSousGroupe_->forget();
    carteSousGroupe_.ajoute(kEntreeTri);
  }
}

// ---- 385 ----

void SyntheVornEdit::ConstructionMenuPresets() {
  if (!editeurOuvert_ || !menuPreset_) return;
  menuPreset_->removeAllEntry();
  cartePreset_.vide();
  // Reset before the early return below, so that no preset index passes the p < nombrePresets_
  // tests while the menu shows its placeholder.
  nombrePresets_ = 0;
  CSyntheVornInterface* ie = interfaceEffet_;
  int s0 = ie->RetourneGroupeCourant(1, 7), g0 = ie->RetourneGroupeCourant(1, 8);
  // Without a current sub-group the menu is one inert row. It then has no Delete row either, which
  // is why MiseAjourMenuPreset tests what its search returns.
  if (s0 < 0) {
    menuPreset_->AjoutMenu("No Presets available", 1);
    cartePreset_.ajoute(kEntreeAucune);
    return;
  }
  char nomSG[64], nomG[64], nomP[64], t[96];
  int total = positif(ie->RetourneNombrePreset(1, 7, s0, g0));
  int presets = borne(total);
  for (int p = 0; p < presets; ++p) {
    nomPreset(ie, 1, nomSG, nomG, nomP, s0, g0, p);
    titre(t, nomP);
    // Presets are plain rows here, not sub-menus, so no record is kept: row p is preset p of the
    // current sub-group.
    menuPreset_->AjoutMenu(t, 1);
    cartePreset_.ajoute(kEntreeListe);
  }
  nombrePresets_ = presets;
  if (total > presets) {
    menuPreset_->AjoutMenu(kPlus, 1);
    cartePreset_.ajoute(kEntreePlus);
  }
  cartePreset_.nombreListe = presets;
  nomCourant(ie, 1, nomP);
  // t is reused now that the last title has been copied into the menu. The longest text, 16
  // characters of prefix and 63 of name, takes 80 bytes of its 96 with the terminator.
  std::snprintf(t, sizeof t, "Delete Preset : %s", nomP);
  menuPreset_->AjoutMenu("-", 1);
  cartePreset_.ajoute(kEntreeAucune);
  // Export and Delete act on the current item: off while no listed item is
  // current (another instance deleted it).
  const bool courant = presets > 0 && !sansCourant(ie, 1);
  menuPreset_->AjoutMenu("Export Preset", courant);
  cartePreset_.ajoute(kEntreeExporte);
  menuPreset_->AjoutMenu("-", 1);
  cartePreset_.ajoute(kEntreeAucune);
  // Delete needs a current item that is not a factory one; Export above needs just a current item.
  menuPreset_->AjoutMenu(t, courant && !ie->RetourneUsineCourant(1));
  cartePreset_.ajoute(kEntreeEfface);
}

// ---- 386 ----

void SyntheVornEdit::ConstructionMenuPresetsSequencer() {
  if (!editeurOuvert_ || !menuSequencer_) return;
  menuSequencer_->removeAllEntry();
  carteSequencer_.vide();
  menuTriSequencer_ = nullptr;
  OublieSousMenus(kCleSequencer, kCleSequencer + kMaxEntreesListe);
  // These pointers are borrowed from the entries removed above, so they are cleared before
  // anything can index them again.
  for (CChoix*& m : sousMenusSequencer_) m = nullptr;
  nombreSousMenusSequencer_ = 0;
  CSyntheVornInterface* ie = interfaceEffet_;
  int total = ie->RetourneNombreGroupe(24, 7, 0);
  char nomP[64];
  if (total < 1) {
    menuSequencer_->AjoutMenu(" No Preset", 1);
    carteSequencer_.ajoute(kEntreeAucune);
  } else {
    int sousGroupes = borne(total);
    for (int s = 0; s < sousGroupes; ++s) {
      // All pattern sub-menus carry tag 577, so the tag cannot tell which one a pick came from.
      // Each gets its own key for its record, sub-group 3 having kCleSequencer + 3.
      CChoix* ms = ConstructionSousMenuPresets(menuSequencer_, 24, 577, kCleSequencer + s, 0, s);
      if (!ms) break;
      // Puts the sub-group number on the control itself, beside the shared tag; DumpMenus prints
      // the pair as 577/3 for sub-group 3.
      ms->SetTagGlobal(s);
      // The loop stops at the first failure, so index s in this array remains sub-group s, as
      // CheckMenuSequencer assumes.
      sousMenusSequencer_[nombreSousMenusSequencer_++] = ms;
      carteSequencer_.ajoute(kEntreeListe);
    }
    if (total > sousGroupes) {
      menuSequencer_->AjoutMenu(kPlus, 1);
      carteSequencer_.ajoute(kEntreePlus);
    }
  }
  carteSequencer_.nombreListe = nombreSousMenusSequencer_;
  menuSequencer_->SetSousMenuDisplayMode(1, 0);
  nomCourant(ie, 24, nomP);
  // Save and delete need a current pattern of the user's.
  int utilisateur = nombreSousMenusSequencer_ > 0 && !ie->RetourneUsineCourant(24);
  char sauve[96], efface[96];
  std::snprintf(sauve, sizeof sauve, "Save : %s", nomP);
  std::snprintf(efface, sizeof efface, "Delete : %s", nomP);
  // Save and Delete differ in one case: when the pattern that plays no longer has an item, Save
  // can stay on while Delete is turned off.
  const struct {
    const char* texte;
    int actif;
    ActionMenu action;
  } fixes[] = {{"-", 1, kEntreeAucune},
               {sauve, utilisateur, kEntreeSauve},
               {"Save as ...", 1, kEntreeSauveSous},
               {"-", 1, kEntreeAucune},
               {efface, utilisateur && !sansCourant(ie, 24), kEntreeEfface},
               {"-", 1, kEntreeAucune},
               {"Import Sequence", 1, kEntreeImporte},
               {"-", 1, kEntreeAucune},
               {" View Preset", 1, kEntreeVoir}};
  for (const auto& f : fixes) {
    menuSequencer_->AjoutMenu(f.texte, f.actif);
    carteSequencer_.ajoute(f.action);
  }
  // These rows follow the values of parameter 239 directly, without entreeTri, so their order must
  // not be changed alone.
  if ((menuTriSequencer_ = NouveauSousMenu(239))) {
    for (const char* e : {"Bank", "Author", "Project", "Type", "Style", "Feeling", "All"})
      menuTriSequencer_->AjoutMenu(e, 1);
    menuSequencer_->AjoutSousMenu(menuTriSequencer_, " Sort by :");
    menuTriSequencer_->forget();
    carteSequencer_.ajoute(kEntreeTri);
  }
  // Sets no mark while reconstruireMenuSequencer_ is set, and this method does not clear that
  // flag, so the caller has to do so beforehand.
  CheckMenuSequencer();
}

// ---- 390 ----

void SyntheVornEdit::RemoveAllMenuLookFor() {
  if (!editeurOuvert_ || !menuLookForPatch_) return;
  menuLookForPatch_->removeAllEntry();
  // Covers everything from the first 390 key up to the sequencer's keys, which is why those have
  // to lie above the whole look-for-patch tree.
  OublieSousMenus(2 * N2, kCleSequencer - 1);
}

void SyntheVornEdit::ConstructionMenuLookForPatch() {
  if (!editeurOuvert_ || !menuLookForPatch_) return;
  // Every program change rebuilds this menu: the face stays on the group it
  // showed (the one last picked from), found again by its title since the
  // library may have moved it; a group that is gone leaves the face blank.
  std::string montre;
  // The title is copied into a string because the item that holds it is destroyed by the removal
  // just below.
  if (const CMenuItem* e = menuLookForPatch_->getCurrent()) montre = e->getTitle();
  RemoveAllMenuLookFor();
  ConstruitMenuLookForPatch();
  // With no group shown before, the loop does not run. The sub-menu test keeps the "more ..." row
  // from being taken for a group, and of two groups with one title the first is chosen.
  for (int i = 0; !montre.empty() && i < menuLookForPatch_->getNbEntries(); ++i)
    if (montre == menuLookForPatch_->getEntry(i)->getTitle() && menuLookForPatch_->getSubMenu(i)) {
      menuLookForPatch_->setCurrent(i);
      break;
    }
  menuLookForPatch_->invalid();
}

void SyntheVornEdit::ConstruitMenuLookForPatch() {
  CSyntheVornInterface* ie = interfaceEffet_;
  int total = ie->RetourneNombreGroupe(1, 8, -1);
  if (total < 1) return;
  // construits counts preset sub-menus over the whole tree, not per sub-group, because each preset
  // costs a control of its own here.
  int groupes = borne(total), construits = 0;
  char nomSG[64], nomG[64], nomP[64], t[80];
  for (int g = 0; g < groupes; ++g) {
    int64_t tg = (g + 2) * N2;
    CChoix* mg = NouveauSousMenu(tg);
    if (!mg) break;
    int ns = positif(ie->RetourneNombreSousGroupe(1, 8, g));
    int sousGroupes = borne(ns);
    stSousMenu rg{mg, g, -1, -1, 0, -1};
    for (int s = 0; s < sousGroupes; ++s) {
      // Worked example: group 1, sub-group 2 and preset 5 give 3 x 352836 + 4 x 594 + 5 = 1060889.
      // The + 2 on the sub-group keeps its tags clear of the group's own.
      int64_t ts = tg + (s + 2) * N;
      CChoix* ms = NouveauSousMenu(ts);
      if (!ms) break;
      int np = positif(ie->RetourneNombrePreset(1, 7, s, g));
      int presets = borne(np);
      stSousMenu rs{ms, g, s, -1, 0, -1};
      for (int p = 0; p < presets && construits < kMaxPresetsLookFor; ++p, ++construits) {
        CChoix* mp = NouveauSousMenu(ts + p);
        if (!mp) break;
        // The record of this menu names group, sub-group and preset, so a pick needs just the row
        // to be complete: 0 for Lower, 1 for Upper.
        mp->AjoutMenu("Lower", 1);
        mp->AjoutMenu("Upper", 1);
        EnregistreSousMenu(ts + p, stSousMenu{mp, g, s, p, 2, -1});
        nomPreset(ie, 1, nomSG, nomG, nomP, s, g, p);
        titre(t, nomP);
        ms->AjoutSousMenu(mp, t);
        mp->forget();
      }
      // Compared with the uncut count, so one test covers the limit per list, the limit on the
      // tree and a failed sub-menu. With 4090 presets already built, a sub-group of 20 gets 6 and
      // then "more ..." at row 6. Once the limit is reached, later sub-groups that hold presets
      // show "more ..." alone.
      if (ms->getNbEntries() < np) {
        rs.plus = ms->getNbEntries();
        ms->AjoutMenu(kPlus, 1);
      }
      EnregistreSousMenu(ts, rs);
      nomGroupe(ie, 1, nomSG, nomG, s, g);
      titre(t, nomSG);
      mg->AjoutSousMenu(ms, t);
      ms->forget();
    }
    if (ns > sousGroupes) {
      rg.plus = mg->getNbEntries();
      mg->AjoutMenu(kPlus, 1);
    }
    EnregistreSousMenu(tg, rg);
    nomGroupe(ie, 1, nomSG, nomG, 0, g);
    titre(t, nomG);
    menuLookForPatch_->AjoutSousMenu(mg, t);
    mg->forget();
  }
  // This top row has neither a record nor a sub-menu; it is the one the face search in
  // ConstructionMenuLookForPatch passes over.
  if (total > groupes) menuLookForPatch_->AjoutMenu(kPlus, 1);
}

// ---- Check marks ----

void SyntheVornEdit::CheckMenuGroupe2() {
  // While a rebuild is pending, the built rows may no longer match the library's positions, so
  // ticking is left to the rebuild.
  if (!editeurOuvert_ || reconstruireMenuGroupe_ || !menuGroupe_) return;
  CSyntheVornInterface* ie = interfaceEffet_;
  int g = ie->RetourneGroupeCourant(1, 8), s = ie->RetourneGroupeCourant(1, 7);
  int p = ie->RetournePresetCourant(1);
  if (menuPreset_) {
    decocheTout(menuPreset_, 0);
    if (p >= 0 && p < nombrePresets_) {
      menuPreset_->checkEntry(p, true);
      menuPreset_->setCurrent(p);
    }
    faceCourant(menuPreset_, ie, 1);
  }
  if (menuSousGroupe_) {
    // Clears the whole tree first, as the previous mark may sit in another sub-group's list.
    decocheTout(menuSousGroupe_, 0);
    if (s >= 0 && s < nombreSousGroupes_) {
      menuSousGroupe_->checkEntry(s, true);
      menuSousGroupe_->setCurrent(s);
      COptionMenu* sm = menuSousGroupe_->getSubMenu(s);
      // The record must belong to this very control; otherwise nothing is ticked. Its nombre then
      // keeps the tick off the "more ..." row when the current preset lies beyond the rows listed.
      const stSousMenu* r = sm ? SousMenu(N + s, sm) : nullptr;
      if (r && p >= 0 && p < r->nombre) sm->checkEntry(p, true);
    }
  }
  // Must follow decocheTout on the parent, which has just cleared this sub-menu too. The same
  // holds for the sort marks of 383 and 386.
  if (menuTriSousGroupe_) menuTriSousGroupe_->checkEntry(entreeTri(ie->RetourneTriCourant(1, 7)), true);
  decocheTout(menuGroupe_, 0);
  if (menuTriGroupe_) menuTriGroupe_->checkEntry(entreeTri(ie->RetourneTriCourant(1, 8)), true);
  if (g >= 0 && g < nombreGroupes_) {
    menuGroupe_->checkEntry(g, true);
    menuGroupe_->setCurrent(g);
    COptionMenu* mg = menuGroupe_->getSubMenu(g);
    const stSousMenu* rg = mg ? SousMenu((g + 2) * N, mg) : nullptr;
    // Row s may be "more ..." when the current sub-group is past the limit; that row has no
    // sub-menu, so the last test rejects it.
    if (rg && s >= 0 && s < mg->getNbEntries() && mg->getSubMenu(s)) {
      mg->checkEntry(s, true);
      COptionMenu* ms = mg->getSubMenu(s);
      const stSousMenu* rs = SousMenu((g + 2) * N + s, ms);
      if (rs && p >= 0 && p < rs->nombre) ms->checkEntry(p, true);
    }
  }
  // The row's index depends on the number of groups and on whether "more ..." and the sort
  // sub-menu are there, hence the search by action. The tick is the inverse of the library's flag:
  // 0 for factory use means user presets only.
  int usine = carteGroupe_.cherche(kEntreeUsineSeule);
  if (usine >= 0) menuGroupe_->checkEntry(usine, ie->RetourneUseFactory(1, 11) == 0);
  MiseAJourInfoPresets();
}

void SyntheVornEdit::FacesMenusGroupe() {
  // A rebuild on its way sets the faces itself.
  if (!editeurOuvert_ || reconstruireMenuGroupe_ || !interfaceEffet_) return;
  CSyntheVornInterface* ie = interfaceEffet_;
  const int g = ie->RetourneGroupeCourant(1, 8), s = ie->RetourneGroupeCourant(1, 7);
  // Moves the faces alone and asks for a redraw, leaving the ticks untouched. A position outside
  // the rows built keeps the face as it was.
  if (menuGroupe_ && g >= 0 && g < nombreGroupes_) {
    menuGroupe_->setCurrent(g);
    menuGroupe_->invalid();
  }
  if (menuSousGroupe_ && s >= 0 && s < nombreSousGroupes_) {
    menuSousGroupe_->setCurrent(s);
    menuSousGroupe_->invalid();
  }
}

void SyntheVornEdit::CheckMenuSequencer() {
  if (!editeurOuvert_ || reconstruireMenuSequencer_ || !menuSequencer_) return;
  CSyntheVornInterface* ie = interfaceEffet_;
  int s = ie->RetourneGroupeCourant(24, 7), p = ie->RetournePresetCourant(24);
  decocheTout(menuSequencer_, 0);
  if (s >= 0 && s < nombreSousMenusSequencer_) {
    // The library's current sub-group is used as index only after the test against the sub-menus
    // built, and the record then limits the preset in the same way.
    const stSousMenu* r = SousMenu(kCleSequencer + s, sousMenusSequencer_[s]);
    if (r && p >= 0 && p < r->nombre) {
      menuSequencer_->MiseAJourMenuSousMenu(386, static_cast<float>(s), static_cast<float>(p));
      sousMenusSequencer_[s]->checkEntry(p, true);
    }
  }
  faceCourant(menuSequencer_, ie, 24);
  if (menuTriSequencer_) {
    // The range is tested on the float before the cast, so a value outside 0..6 ticks nothing
    // rather than giving a wrong row.
    float v = ie->getParameter(239);
    if (v >= 0.f && v < 7.f) menuTriSequencer_->checkEntry(static_cast<int>(v), true);
  }
  // A browser showing sequencer patterns re-marks the current one.
  if (viewPreset_ && fenetrePresetOuverte_ && viewPreset_->typePreset() == 24) {
    viewPreset_->ChargeNewPreset(24);
    UpdateMenuField(24);
  }
}

void SyntheVornEdit::CheckMenuOption() {
  if (!menuOption_ || !interfaceEffet_) return;
  CSyntheVornInterface* ie = interfaceEffet_;
  auto P = [ie](int i) { return ie->getParameter(i); };
  menuOption_->checkEntry(3, false);
  menuOption_->checkEntry(5, false);
  if (COptionMenu* d = menuOption_->getSubMenu(0)) {
    // Entries and parameters pair up by index and not by increasing number: entry 6 follows
    // parameter 234 and entry 7 follows 233. Either array must be changed together with the other.
    const int entrees[6] = {0, 2, 3, 5, 6, 7}, params[6] = {235, 230, 231, 232, 234, 233};
    for (int i = 0; i < 6; ++i) d->checkEntry(entrees[i], P(params[i]) >= 0.5f);
    // The size in force (a size the host refused waits for the next opening).
    if (COptionMenu* t = d->getSubMenu(9))
      for (int i = 0; i < 5; ++i) t->checkEntry(i, i == choixTailleGUI_);
  }
  if (COptionMenu* m = menuOption_->getSubMenu(1)) {
    m->checkEntry(0, false);
    m->checkEntry(2, P(227) > 0.5f);
    m->checkEntry(4, P(228) >= 0.5f);
    float w = P(226);
    // Rows 6 to 8 act as one choice: 0 ticks row 6, 1 ticks row 7 and any other value row 8. The
    // loop also unticks the two not chosen.
    int roue = w == 0.f ? 6 : (w == 1.f ? 7 : 8);
    for (int i = 6; i <= 8; ++i) m->checkEntry(i, i == roue);
    m->checkEntry(10, P(224) < 0.5f);
    m->checkEntry(11, P(224) >= 0.5f);
    m->checkEntry(13, P(243) == 0.f);
  }
}

// ---- Requests from the plug-in side ----

void SyntheVornEdit::MiseAjourMenuPreset(int drapeau) {
  // A non-zero drapeau asks for a full rebuild and is noted even while the editor is closed. Zero
  // means that the lists still hold and only the current preset moved, so the Delete row, the tick
  // and the face are updated in place.
  if (drapeau) {
    reconstruireMenuGroupe_ = 1;
    return;
  }
  if (!editeurOuvert_ || !menuPreset_ || reconstruireMenuGroupe_) return;
  CSyntheVornInterface* ie = interfaceEffet_;
  int p = ie->RetournePresetCourant(1);
  // The Delete row comes after the presets, so its index changes with their number; the
  // placeholder menu has none.
  int efface = cartePreset_.cherche(kEntreeEfface);
  if (efface >= 0) {
    char nomP[64] = {}, t[96];
    nomCourant(ie, 1, nomP);
    std::snprintf(t, sizeof t, "Delete : %s", nomP);
    menuPreset_->setEntry(efface, t,
                          nombrePresets_ > 0 && !ie->RetourneUsineCourant(1) && !sansCourant(ie, 1));
  }
  decocheTout(menuPreset_, 0);
  if (p >= 0 && p < nombrePresets_) {
    menuPreset_->checkEntry(p, true);
    menuPreset_->setCurrent(p);
  }
  faceCourant(menuPreset_, ie, 1);
}

void SyntheVornEdit::MiseAjourMenuPresetSequencer(int drapeau) {
  // Unlike MiseAjourMenuPreset, a request made while the editor is closed is dropped here.
  if (!editeurOuvert_) return;
  if (drapeau) {
    reconstruireMenuSequencer_ = 1;
    return;
  }
  if (!menuSequencer_ || reconstruireMenuSequencer_) return;
  CSyntheVornInterface* ie = interfaceEffet_;
  int s = ie->RetourneGroupeCourant(24, 7), p = ie->RetournePresetCourant(24);
  char nomP[64] = {}, t[96];
  nomCourant(ie, 24, nomP);
  int actif = nombreSousMenusSequencer_ > 0 && !ie->RetourneUsineCourant(24);
  // Retitled where they were built, whatever the library counts now.
  int sauve = carteSequencer_.cherche(kEntreeSauve), efface = carteSequencer_.cherche(kEntreeEfface);
  if (sauve >= 0) {
    std::snprintf(t, sizeof t, "Save : %s", nomP);
    menuSequencer_->setEntry(sauve, t, actif);
  }
  if (efface >= 0) {
    std::snprintf(t, sizeof t, "Delete : %s", nomP);
    menuSequencer_->setEntry(efface, t, actif && !sansCourant(ie, 24));
  }
  if (s >= 0 && s < nombreSousMenusSequencer_) {
    CChoix* m = sousMenusSequencer_[s];
    const stSousMenu* r = SousMenu(kCleSequencer + s, m);
    if (r) {
      // Clears this one sub-menu and sets its current row; the call to CheckMenuSequencer at the
      // end clears and ticks the whole menu and renews its face.
      decocheTout(m, 0);
      if (p >= 0 && p < r->nombre) {
        m->checkEntry(p, true);
        m->setCurrent(p);
      }
    }
  }
  CheckMenuSequencer();
}

// Just notes the request, so several changes in a row cost no more than setting a flag; the tree,
// which may hold thousands of controls, is not built here.
void SyntheVornEdit::MiseAJourMenuLookForPatch() { reconstruireMenuLookForPatch_ = 1; }

// ---- Dump ----

namespace {
// Writes one line per row and then, indented below it, the rows of its sub-menu. The first level
// is 1 and levels above 5 are cut; a null sub-menu returns at once, so the recursive call needs no
// test.
void dump(std::string& l, const COptionMenu* m, int niveau) {
  if (!m || niveau > 5) return;
  char ligne[200];
  for (int i = 0; i < m->getNbEntries(); ++i) {
    const CMenuItem* e = m->getEntry(i);
    const COptionMenu* sm = m->getSubMenu(i);
    // The width niveau * 2 applied to an empty string makes the indentation. A ticked first row
    // that opens sub-menu 1188 reads: 0 "name" [x] -> 1188. Longer lines are cut to the buffer.
    std::snprintf(ligne, sizeof ligne, "%*s%d \"%s\"%s%s", niveau * 2, "", i, e->getTitle(),
                  e->isChecked() ? " [x]" : "", e->isEnabled() ? "" : " (off)");
    l += ligne;
    if (sm) {
      std::snprintf(ligne, sizeof ligne, " -> %d", static_cast<int>(sm->getTag()));
      l += ligne;
      if (auto* c = dynamic_cast<const CChoix*>(sm); c && c->getTag() == 577) {
        std::snprintf(ligne, sizeof ligne, "/%d", c->GetTagGlobal());
        l += ligne;
      }
    }
    l += "\n";
    dump(l, sm, niveau + 1);
  }
}
}  // namespace

// Returns the built menus as text, in the order of the array. A negative seul takes them all;
// otherwise only the menu with that tag is written, and the text is empty if there is none.
std::string SyntheVornEdit::DumpMenus(int seul) const {
  std::string l;
  const CChoix* menus[] = {menuGroupe_,    menuSousGroupe_,   menuPreset_,
                           menuSequencer_, menuLookForPatch_, menuOption_};
  for (const CChoix* m : menus) {
    if (!m || (seul >= 0 && m->getTag() != seul)) continue;
    char t[32];
    std::snprintf(t, sizeof t, "menu %d\n", static_cast<int>(m->getTag()));
    l += t;
    dump(l, m, 1);
  }
  return l;
}

}  // namespace tolv
