/*
 * Keeps the lists behind the preset browser: six columns of field values that filter, and a
 * seventh with the presets that match. InitTablePreset rebuilds the columns from the library, then
 * InitListePreset sends their selections to it and reads the matching presets back. A rebuild
 * asked for during a drawing or another rebuild is only noted, and run later. Rows move at each
 * rebuild, so the clicked and edited presets are remembered by number and identifier and looked up
 * again. The writing methods check their preset first, write through the interface, then rebuild.
 */
#include "editor/ListesPreset.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gui/InterfaceEffetVst.h"
#include "presets/InfoPreset.h"

namespace tolv {

namespace {

// The library's field code of each column, in display order: column 1, TYPE, is field 6. The
// titles follow the same order, while kOrdreBibliotheque holds column indexes, not codes.
constexpr int kCodes[CListesPreset::kNbrColonnes] = {0, 6, 1, 4, 5, 2, 9};
constexpr const char* kTitres[CListesPreset::kNbrColonnes] = {"BANK",  "TYPE",    "AUTHOR", "FEELING",
                                                              "STYLE", "PROJECT", "PRESET"};
// The library takes the selections as bank, author, type, style, feeling, project.
constexpr int kOrdreBibliotheque[CListesPreset::kNbrColonnesChamp] = {0, 2, 1, 4, 3, 5};
constexpr const char* kInconnu = "Unknown";

// The destination must hold kTailleTexte bytes: longer text is cut and still terminated, and a
// null source gives an empty text.
void Copie(char* destination, const char* source) {
  std::snprintf(destination, CListesPreset::kTailleTexte, "%s", source != nullptr ? source : "");
}

// The column of a field code, -1 for none.
int ColonneDe(int champ) {
  // Stops before the preset column, so its code 9 gives -1 like an unknown one.
  for (int c = 0; c < CListesPreset::kNbrColonnesChamp; ++c)
    if (kCodes[c] == champ) return c;
  return -1;
}

}  // namespace

int CListesPreset::CodeChamp(int colonne) {
  return colonne >= 0 && colonne < kNbrColonnes ? kCodes[colonne] : -1;
}

const char* CListesPreset::TitreColonne(int colonne) {
  return colonne >= 0 && colonne < kNbrColonnes ? kTitres[colonne] : "";
}

// While this is true the vectors must not be rebuilt, as a drawing or a rebuild is walking through
// them.
bool CListesPreset::Occupe() { return dessinEnCours_ != 0 || reconstructionEnCours_ != 0; }

void CListesPreset::FinDessin() {
  dessinEnCours_ = 0;
  if (reconstructionEnCours_ != 0) return;
  // The columns go first because their rebuild ends in InitListePreset, which also clears a
  // waiting list request.
  if (champsEnAttente_ != 0) {
    InitTablePreset(typePreset_);
  } else if (listeEnAttente_ != 0) {
    InitListePreset();
  }
}

void CListesPreset::InitTablePresetMajCurrent(int type) {
  // The type is set before the rebuild, since InitTablePreset ignores a call for any other type.
  // The columns are then put back on "All", so that selections carried over from the former type
  // do not filter the new one.
  tableValide_ = 0;
  typePreset_ = type;
  for (int k = 0; k < 3; ++k) flags_[k] = interface_->RetourneUseFactory(typePreset_, 11 + k);
  InitTablePreset(typePreset_);
  MiseAJourSelectPreset();
  MiseAJourCurrentPreset(typePreset_, -1);
  Redessine();
}

void CListesPreset::InitTablePreset(int type) {
  if (type != typePreset_) return;
  if (Occupe()) {
    champsEnAttente_ = 1;
    return;
  }
  reconstructionEnCours_ = 1;
  champsEnAttente_ = 0;
  ConstruitChamps();
  // Cleared before the list is built: InitListePreset would otherwise find the object busy and put
  // itself off.
  reconstructionEnCours_ = 0;
  InitListePreset();
}

void CListesPreset::ConstruitChamps() {
  tableValide_ = 0;
  for (int c = 0; c < kNbrColonnesChamp; ++c) {
    const int f = kCodes[c];
    // One row more than the library's values, for "All" in row 0; a negative count is taken as no
    // value.
    const int n = std::max(0, interface_->RetourneNbrListeChamp(typePreset_, f)) + 1;
    std::vector<EntreeChamp>& col = champs_[c];
    // A value added, removed or renamed before another moves it to another
    // row: an entry's selection and enabled flag go with its text, and a
    // column none of whose selected values is left goes back to "All". The
    // library gives its values sorted, so one walk over both lists finds them.
    avant_.assign(col.begin(), col.end());
    // The scroll position survives a rebuild only when the number of rows is unchanged.
    if (static_cast<int>(col.size()) != n) debutListe_[c] = 0;
    col.assign(static_cast<size_t>(n), EntreeChamp{{0}, 1, 0, 0});
    Copie(col[0].nom, "All");
    // Gathers the selection flags of the whole column, starting with that of "All"; on a first
    // build there is nothing to carry over.
    int selection = avant_.empty() ? 0 : avant_[0].select;
    col[0].select = selection;
    size_t a = 1;
    for (int k = 1; k < n; ++k) {
      EntreeChamp& e = col[static_cast<size_t>(k)];
      char texte[kTailleTexte] = {0};
      // Row k shows the library's value k - 1, because "All" takes row 0.
      interface_->RetourneNomListeChamp(typePreset_, f, texte, k - 1);
      texte[kTailleTexte - 1] = 0;
      Copie(e.nom, texte);
      while (a < avant_.size() && std::strcmp(avant_[a].nom, e.nom) < 0) ++a;
      // With Bass and Lead before and Bass, Keys, Lead now, Keys finds the walk waiting at Lead:
      // it stays unselected and enabled, and Lead is still matched on the next turn. Values out of
      // strcmp order would lose their selection here.
      if (a < avant_.size() && std::strcmp(avant_[a].nom, e.nom) == 0) {
        e.select = avant_[a].select;
        e.actif = avant_[a].actif;
        ++a;
      }
      selection |= e.select;
    }
    // Without this a column whose selected values have all gone would have nothing selected, not
    // even "All".
    if (selection == 0) col[0].select = 1;
    MarqueCourant(c);
  }
  tableValide_ = 1;
  // The idle pass reads this mark and empties the tag fields being edited.
  listeModifiee_ = 1;
  selectionMultiple_ = 0;
}

// Fills one flag per row, "All" included, and hands out pointers to these vectors in the library's
// order. They belong to this object and are overwritten by the next call.
void CListesPreset::Selections(std::vector<int>* s[6]) {
  for (int c = 0; c < kNbrColonnesChamp; ++c) {
    std::vector<int>& v = selections_[c];
    // At least one element, so the library gets a readable array even before the columns are
    // built; such a column counts as "All".
    v.resize(std::max<size_t>(1, champs_[c].size()));
    std::fill(v.begin(), v.end(), 0);
    if (champs_[c].empty()) v[0] = 1;
    for (size_t k = 0; k < champs_[c].size(); ++k) v[k] = champs_[c][k].select;
  }
  // Here s[1], the author, points to the flags of column 2, and s[2], the type, to those of column
  // 1.
  for (int k = 0; k < kNbrColonnesChamp; ++k) s[k] = &selections_[kOrdreBibliotheque[k]];
}

void CListesPreset::InitListePreset() {
  if (Occupe()) {
    listeEnAttente_ = 1;
    return;
  }
  reconstructionEnCours_ = 1;
  listeEnAttente_ = 0;
  ConstruitListe();
  reconstructionEnCours_ = 0;
  // A column rebuild asked for while the list was being built runs now; it clears its own mark,
  // then comes back through this method for a new list.
  if (champsEnAttente_ != 0) InitTablePreset(typePreset_);
}

void CListesPreset::ConstruitListe() {
  tableValide_ = 0;
  std::vector<int>* s[6];
  Selections(s);
  // This call makes the selection in the library; the loop below reads the result by position, so
  // nothing may change that selection in between.
  const int n = interface_->RetourneNbrListePresetSelect(
      typePreset_, s[0]->data(), s[1]->data(), s[2]->data(), s[3]->data(), s[4]->data(), s[5]->data());
  debutListe_[6] = 0;
  presets_.clear();
  indexPresetCourant_ = -1;
  for (int i = 0; i < n; ++i) {
    EntreePreset e{};
    const InfoPreset* info = interface_->RetourneNomPresetListSelect(typePreset_, i);
    if (info != nullptr) {
      e.identificateur = info->identificateur;
      // One byte more than the record's field, so that a name filling it completely is still
      // terminated.
      char nom[sizeof info->nom + 1];
      std::memcpy(nom, info->nom, sizeof info->nom);
      nom[sizeof info->nom] = 0;
      Copie(e.nom, nom);
      // Both sides are fixed at 16 bytes; the last one is overwritten with the terminator, leaving
      // 15 characters at most.
      auto date = [](char(&d)[16], const char(&source)[16]) {
        std::memcpy(d, source, sizeof d);
        d[sizeof d - 1] = 0;
      };
      date(e.dateModification, info->dateModification);
      date(e.dateCreation, info->dateCreation);
    }
    // Read even when the record is null: such a row keeps its number, with an empty name and
    // identifier 0.
    e.numero = interface_->RetourneNumPresetListSelect(typePreset_, i);
    e.usine = e.numero < kPremierUtilisateur ? 1 : 0;
    // The list's record carries the favourite value the library holds for
    // that number; asking for it by number again costs a lookup per preset.
    e.favori =
        info != nullptr ? info->favori : interface_->RetourneIndexChampCourant(typePreset_, 10, e.numero);
    presets_.push_back(e);
  }
  if (n >= 1) {
    // Field 9 with number -1 asks for the current preset's position in the selected list; a
    // position outside the list becomes -1, no current row.
    const int courant = interface_->RetourneIndexChampCourant(typePreset_, 9, -1);
    indexPresetCourant_ = courant >= 0 && courant < n ? courant : -1;
  }
  // Needs the new entries, and must come before the count because it selects the clicked preset
  // again.
  Retrouve();
  CompteSelection();
  tableValide_ = 1;
  listeModifiee_ = 1;
  Redessine();
}

int CListesPreset::Position(int numero) const {
  if (numero < 0) return -1;
  for (size_t i = 0; i < presets_.size(); ++i)
    if (presets_[i].numero == numero) return static_cast<int>(i);
  return -1;
}

// The number alone is not enough, as it may since have passed to another item; the identifier must
// match too.
int CListesPreset::PositionItem(int numero, int identificateur) const {
  const int i = Position(numero);
  return i >= 0 && presets_[static_cast<size_t>(i)].identificateur == identificateur ? i : -1;
}

// Returns the row where the preset stands now, which may differ from i after a rebuild, or -1 when
// it is gone. Callers must go on with the returned row.
int CListesPreset::VerifieEntree(int i, bool disque) {
  const EntreePreset* e = Preset(i);
  if (e == nullptr) return -1;
  // Copied out because the rebuild below destroys the entry e points to.
  const int numero = e->numero, identificateur = e->identificateur;
  // On disk: the item's files still there, its number not another item's. A
  // change the library had not read yet has it read its folders again.
  const bool present = !disque || interface_->VerifieElement(typePreset_, numero, identificateur) != 0;
  // The library's list is the one this list was built from: the same preset
  // at the same place, unless the library changed since.
  if (present && interface_->RetourneIndexChampCourant(typePreset_, 9, numero) == i) return i;
  InitTablePreset(typePreset_);
  const int j = PositionItem(numero, identificateur);
  if (present && j >= 0 && interface_->RetourneIndexChampCourant(typePreset_, 9, numero) == j) return j;
  // The preset is gone: nothing may stay selected, clicked or edited, or a later write could hit
  // whatever now has that row. The mark makes the idle pass show the message.
  ClearSelectionPresets();
  SetPresetClique(-1);
  SetPresetEdite(-1);
  presetDisparu_ = 1;
  Redessine();
  return -1;
}

void CListesPreset::Retrouve() {
  // Turns the remembered number and identifier back into a row of the new list. A preset that the
  // filter has left out is forgotten, so it does not come back as clicked when the filter opens
  // again.
  indexPresetClique_ = PositionItem(numeroClique_, identifiantClique_);
  if (indexPresetClique_ < 0) numeroClique_ = -1;
  // The rebuilt entries come unselected: the clicked preset, which the name
  // field goes on naming, stays highlighted.
  if (indexPresetClique_ >= 0) presets_[static_cast<size_t>(indexPresetClique_)].select = 1;
  indexPresetEdite_ = PositionItem(numeroEdite_, identifiantEdite_);
  if (indexPresetEdite_ < 0) numeroEdite_ = -1;
}

void CListesPreset::CompteSelection() {
  int n = 0;
  for (const EntreePreset& e : presets_) n += e.select != 0 ? 1 : 0;
  selectionMultiple_ = n >= 2 ? 1 : 0;
}

// Marks the row holding the current preset's value and returns its index without "All": a text
// found in row 4 gives 3. Returns -1 when the library names no value and "All" is marked, and -2
// when no row could be marked.
int CListesPreset::MarqueCourant(int colonne) {
  std::vector<EntreeChamp>& col = champs_[colonne];
  for (EntreeChamp& e : col) e.courant = 0;
  const int j = std::max(-1, interface_->RetourneIndexChampCourant(typePreset_, kCodes[colonne], -1));
  if (j < 0) {
    if (col.empty()) return -2;
    col[0].courant = 1;
    return -1;
  }
  // Found by its text: the library's list may have moved since the column
  // was built (a value added before it), and a row is no value.
  char texte[kTailleTexte] = {0};
  interface_->RetourneNomListeChamp(typePreset_, kCodes[colonne], texte, j);
  texte[kTailleTexte - 1] = 0;
  for (size_t k = 1; k < col.size(); ++k)
    if (std::strcmp(col[k].nom, texte) == 0) {
      col[k].courant = 1;
      return static_cast<int>(k) - 1;
    }
  return -2;
}

// Marks the current preset's values, then clicks row clique and scrolls to it; -1 stands for the
// current preset's row. Does nothing for another type or while the lists are not valid.
void CListesPreset::MiseAJourCurrentPreset(int type, int clique) {
  if (type != typePreset_ || tableValide_ == 0) return;
  for (int c = 0; c < kNbrColonnesChamp; ++c) {
    const int nbr = NbrChamp(c);
    const int j = MarqueCourant(c);
    // Keeps the marked value in view with up to nine rows above it. If kNbrLignes is 17 and the
    // column has 40 rows, value 20 starts the list at 11, and value 38 at 23, since 29 is limited
    // to 40 - 17. A result of -2 leaves the scroll alone.
    if (j >= -1)
      debutListe_[c] = j < kNbrLignes - 2 ? 0 : std::max(0, std::min(std::max(j - 9, 0), nbr - kNbrLignes));
  }
  const int nbrPreset = NbrPreset();
  const int courant = interface_->RetourneIndexChampCourant(typePreset_, 9, -1);
  indexPresetCourant_ = courant >= 0 && courant < nbrPreset ? courant : -1;
  if (clique == -1) clique = indexPresetCourant_;
  SetPresetClique(clique < nbrPreset ? clique : -1);
  // With neither a requested nor a current row, the selection and scroll stay as they were.
  // Otherwise the clicked row replaces the whole selection.
  if (nbrPreset > 0 && clique != -1) {
    for (EntreePreset& e : presets_) e.select = 0;
    if (clique >= 0 && clique < nbrPreset) {
      presets_[static_cast<size_t>(clique)].select = 1;
      debutListe_[6] = clique > kNbrLignes - 2
                           ? std::max(0, std::min(std::max(clique - 10, 0), nbrPreset - kNbrLignes))
                           : 0;
    }
    CompteSelection();
  }
  Redessine();
}

void CListesPreset::MiseAJourSelectPreset() {
  // With every column on "All" every value has presets: none stays greyed.
  for (std::vector<EntreeChamp>& col : champs_)
    for (size_t k = 0; k < col.size(); ++k) {
      // Only the flags change here, the rows stay; the list is then built again unfiltered.
      col[k].select = k == 0 ? 1 : 0;
      col[k].actif = 1;
    }
  InitListePreset();
}

void CListesPreset::ChargeNewPreset(int type) {
  if (type == typePreset_) MiseAJourCurrentPreset(type, -1);
}

int CListesPreset::IsPresetSelected() const {
  // The answer is 1 or -1, never 0, so it must be compared and not used as a truth value.
  return indexPresetClique_ >= 0 || selectionMultiple_ != 0 ? 1 : -1;
}

const char* CListesPreset::GetNomPresetEdit(int drapeau) {
  const int n = NbrPreset();
  // With the flag set, the current preset is asked for, and its name and factory mark are kept.
  // When the filter later hides that preset, the kept name is returned. Without the flag the
  // clicked preset comes first, then the current one. The returned text belongs to the lists and
  // must not be held across a rebuild.
  if (drapeau != 0) {
    const int i = indexPresetCourant_;
    if (i < 0) return nomPresetEdit_;
    if (i >= n) return kInconnu;
    Copie(nomPresetEdit_, presets_[static_cast<size_t>(i)].nom);
    usinePresetEdit_ = presets_[static_cast<size_t>(i)].usine;
    return presets_[static_cast<size_t>(i)].nom;
  }
  const int c = indexPresetClique_;
  if (c >= 0) return c < n ? presets_[static_cast<size_t>(c)].nom : kInconnu;
  if (indexPresetCourant_ >= 0 && indexPresetCourant_ < n)
    return presets_[static_cast<size_t>(indexPresetCourant_)].nom;
  return kInconnu;
}

const char* CListesPreset::GetDatePresetEdit(int drapeau, int quoi) const {
  // The clicked preset is used only when the flag is 0; otherwise, or with nothing clicked, the
  // current one. No such row gives null, not an empty text.
  int i = indexPresetCourant_;
  if (drapeau == 0 && indexPresetClique_ >= 0) i = indexPresetClique_;
  const EntreePreset* e = Preset(i);
  if (e == nullptr) return nullptr;
  return quoi == 0 ? e->dateModification : e->dateCreation;
}

int CListesPreset::GetFactory() const {
  const EntreePreset* e = Preset(indexPresetClique_);
  // With nothing clicked, falls back on the mark GetNomPresetEdit last kept for the current
  // preset.
  return e != nullptr ? e->usine : usinePresetEdit_;
}

int CListesPreset::IsMultiple(int champ) const {
  if (presets_.empty() || ColonneDe(champ) < 0) return -1;
  // Counts the changes of value from one selected preset to the next: 3, 3, 3 counts one and
  // returns 3, while 3, 5 counts two and returns -1. With nothing selected the count is 0, which
  // also gives -1.
  int precedent = -1, differences = 0;
  for (const EntreePreset& e : presets_) {
    if (e.select == 0) continue;
    const int v = interface_->RetourneIndexChampCourant(typePreset_, champ, e.numero);
    if (v != precedent) ++differences;
    precedent = v;
  }
  return differences == 1 ? precedent : -1;
}

int CListesPreset::GetIndexChamp(int champ) const {
  return ColonneDe(champ) >= 0 ? interface_->RetourneIndexChampCourant(typePreset_, champ, -1) : -1;
}

const char* CListesPreset::GetNomChamp(int champ, int i) const {
  // The index i leaves out "All", hence row i + 1; -1 would reach "All" and is refused below.
  const EntreeChamp* e = Champ(ColonneDe(champ), i + 1);
  return e != nullptr && i >= 0 ? e->nom : "";
}

namespace {

// Copies of the tags in the argument order of ChangeNomChamp, each cut to kTailleTexte. A null
// argument becomes an empty text, so a caller that must pass null does so itself.
struct TextesTags {
  char t[7][CListesPreset::kTailleTexte];
  TextesTags(const char* banque, const char* auteur, const char* type, const char* style, const char* feeling,
             const char* projet, const char* nom) {
    const char* s[7] = {banque, auteur, type, style, feeling, projet, nom};
    for (int k = 0; k < 7; ++k) Copie(t[k], s[k]);
  }
};

}  // namespace

void CListesPreset::SaveEditPreset(const char* banque, const char* auteur, const char* type,
                                   const char* style, const char* feeling, const char* projet,
                                   const char* nom, int favori) {
  // The check comes first because it may rebuild the lists and move the row; its answer, not the
  // old index, picks the entry. A preset that is gone ends the save here.
  const EntreePreset* e = Preset(Verifie(indexPresetClique_));
  if (e == nullptr) return;
  TextesTags x(banque, auteur, type, style, feeling, projet, nom);
  // Lives until the method returns, so it spans the rebuild as well as the write.
  const EcritureVue ecriture(*this);
  interface_->ChangeNomChamp(typePreset_, x.t[0], x.t[1], x.t[2], x.t[3], x.t[4], x.t[5], x.t[6], favori,
                             e->numero);
  InitTablePreset(typePreset_);
  // The rebuild has already moved indexPresetEdite_ to the preset's new row; if it has left the
  // list, the index is -1 and the current preset is clicked instead.
  MiseAJourCurrentPreset(typePreset_, indexPresetEdite_);
}

std::vector<int> CListesPreset::Numeros(const std::vector<Item>& items) {
  std::vector<int> numeros;
  for (const Item& item : items) numeros.push_back(item.numero);
  return numeros;
}

std::vector<CListesPreset::Item> CListesPreset::ItemsSelectionnes() const {
  std::vector<Item> items;
  for (const EntreePreset& e : presets_)
    if (e.select != 0) items.push_back({e.numero, e.identificateur});
  return items;
}

std::vector<int> CListesPreset::NumerosRetrouves(const std::vector<Item>& items) {
  // Each found again by number and identifier: a gone one rebuilds the lists,
  // and one the lists dropped since is said gone too.
  std::vector<int> presents;
  // The position is looked up anew on each turn, since checking one item may rebuild the lists and
  // move the others. Working from a copy of the items also matters: a gone preset clears the
  // selection.
  for (const Item& item : items) {
    const int i = PositionItem(item.numero, item.identificateur);
    if (i < 0) MarquePresetDisparu();
    if (i >= 0 && Verifie(i) >= 0) presents.push_back(item.numero);
  }
  return presents;
}

void CListesPreset::SaveMultiple(const char* banque, const char* auteur, const char* type, const char* style,
                                 const char* feeling, const char* projet) {
  // The numbers are gathered before the first write and the lists rebuilt once after the last, so
  // no row index is used while the library changes. The name is passed as null, each preset having
  // its own.
  const std::vector<int> numeros = NumerosPresents();
  TextesTags x(banque, auteur, type, style, feeling, projet, "");
  const EcritureVue ecriture(*this);
  for (int numero : numeros)
    interface_->ChangeNomChamp(typePreset_, x.t[0], x.t[1], x.t[2], x.t[3], x.t[4], x.t[5], nullptr, 0,
                               numero);
  InitTablePreset(typePreset_);
}

void CListesPreset::SaveAsEditPreset(const char* banque, const char* auteur, const char* type,
                                     const char* style, const char* feeling, const char* projet,
                                     const char* nom) {
  const EntreePreset* e = Preset(Verifie(indexPresetClique_));
  if (e == nullptr) return;
  const EcritureVue ecriture(*this);
  // The copy's number, negative on failure. The tags are written to the copy, so the clicked
  // original keeps its own.
  const int n = interface_->DuplicatePreset(typePreset_, e->numero);
  TextesTags x(banque, auteur, type, style, feeling, projet, nom);
  // A copy that could not be made was told by the plug-in; there is nothing to tag.
  if (n >= 0)
    interface_->ChangeNomChamp(typePreset_, x.t[0], x.t[1], x.t[2], x.t[3], x.t[4], x.t[5], x.t[6], 0, n);
  InitTablePreset(typePreset_);
}

void CListesPreset::MakeFavori(int valeur) {
  const EntreePreset* e = Preset(Verifie(indexPresetClique_));
  if (e == nullptr) return;
  const EcritureVue ecriture(*this);
  interface_->ChangeNomChamp(typePreset_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             valeur, e->numero);
  // Rebuilding the list is enough: no column shows the favourite value, so the columns cannot have
  // changed.
  InitListePreset();
}

void CListesPreset::MakeFavoriMultiple(int valeur) {
  // Taken before the writes, as in SaveMultiple, with a single list rebuild at the end.
  const std::vector<int> numeros = NumerosPresents();
  const EcritureVue ecriture(*this);
  for (int numero : numeros)
    interface_->ChangeNomChamp(typePreset_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               valeur, numero);
  InitListePreset();
}

// Sets one flag only: it neither clears "All" nor rebuilds the list, so the caller must settle the
// other rows and call InitListePreset.
void CListesPreset::SelectionneChamp(int colonne, int entree, int on) {
  if (colonne < 0 || colonne >= kNbrColonnesChamp) return;
  std::vector<EntreeChamp>& col = champs_[colonne];
  if (entree < 0 || entree >= static_cast<int>(col.size())) return;
  col[static_cast<size_t>(entree)].select = on != 0 ? 1 : 0;
}

void CListesPreset::SelectionnePreset(int i, int on) {
  if (i < 0 || i >= NbrPreset()) return;
  presets_[static_cast<size_t>(i)].select = on != 0 ? 1 : 0;
  CompteSelection();
  listeModifiee_ = 1;
}

void CListesPreset::ClearSelectionPresets() {
  for (EntreePreset& e : presets_) e.select = 0;
  selectionMultiple_ = 0;
  listeModifiee_ = 1;
}

// Number and identifier are stored along with the row, because Retrouve needs them after a
// rebuild. An invalid row clears all three.
void CListesPreset::SetPresetClique(int i) {
  const EntreePreset* e = Preset(i);
  indexPresetClique_ = e != nullptr ? i : -1;
  numeroClique_ = e != nullptr ? e->numero : -1;
  identifiantClique_ = e != nullptr ? e->identificateur : 0;
}

void CListesPreset::SetPresetEdite(int i) {
  const EntreePreset* e = Preset(i);
  indexPresetEdite_ = e != nullptr ? i : -1;
  numeroEdite_ = e != nullptr ? e->numero : -1;
  identifiantEdite_ = e != nullptr ? e->identificateur : 0;
}

// Changes the displayed entry only; nothing is written to the library.
void CListesPreset::SetFavori(int i, int valeur) {
  if (i >= 0 && i < NbrPreset()) presets_[static_cast<size_t>(i)].favori = valeur;
}

// The reverse of SetFavori: the value is read back from the library for the row showing this
// number, if there is one.
void CListesPreset::SuitFavori(int numero) {
  const int i = Position(numero);
  if (i >= 0)
    presets_[static_cast<size_t>(i)].favori = interface_->RetourneIndexChampCourant(typePreset_, 10, numero);
}

int CListesPreset::NbrChamp(int colonne) const {
  return colonne >= 0 && colonne < kNbrColonnesChamp ? static_cast<int>(champs_[colonne].size()) : 0;
}

const CListesPreset::EntreeChamp* CListesPreset::Champ(int colonne, int entree) const {
  if (colonne < 0 || colonne >= kNbrColonnesChamp) return nullptr;
  const std::vector<EntreeChamp>& col = champs_[colonne];
  return entree >= 0 && entree < static_cast<int>(col.size()) ? &col[static_cast<size_t>(entree)] : nullptr;
}

const CListesPreset::EntreePreset* CListesPreset::Preset(int i) const {
  return i >= 0 && i < NbrPreset() ? &presets_[static_cast<size_t>(i)] : nullptr;
}

int CListesPreset::DebutListe(int colonne) const {
  return colonne >= 0 && colonne < kNbrColonnes ? debutListe_[colonne] : 0;
}

void CListesPreset::SetDebutListe(int colonne, int debut) {
  if (colonne < 0 || colonne >= kNbrColonnes) return;
  const int n = colonne < kNbrColonnesChamp ? NbrChamp(colonne) : NbrPreset();
  // With 17 visible rows and 40 entries the start ranges from 0 to 23; a list shorter than the
  // view gives a negative limit, which the outer max turns into 0.
  debutListe_[colonne] = std::max(0, std::min(debut, n - kNbrLignes));
}

void CListesPreset::SetActif(int colonne, int entree, int actif) {
  // Row 0 is refused, so "All" can never be greyed.
  if (colonne < 0 || colonne >= kNbrColonnesChamp || entree < 1) return;
  std::vector<EntreeChamp>& col = champs_[colonne];
  if (entree < static_cast<int>(col.size())) col[static_cast<size_t>(entree)].actif = actif != 0 ? 1 : 0;
}

// The pointers lead into vectors that the next list rebuild overwrites and may reallocate, so they
// must be used at once.
void CListesPreset::SelectionsBibliotheque(int* s[6]) {
  std::vector<int>* v[6];
  Selections(v);
  for (int k = 0; k < kNbrColonnesChamp; ++k) s[k] = v[k]->data();
}

// Codes 11 to 13 map to entries 0 to 2, as read from the library by InitTablePresetMajCurrent; any
// other code gives 0.
int CListesPreset::Flag(int code) const { return code >= 11 && code <= 13 ? flags_[code - 11] : 0; }

}  // namespace tolv
