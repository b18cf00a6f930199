// The browser's and the menus' questions: counts and names of the tree, the
// tags of the item at a place, the value lists and the column filter with its
// list of selected items. Every index is checked: a place or entry the library
// does not hold answers "-" (identifier -1) for an item, -1 for a count or a
// number, an empty text or null for a list entry.

#include <cstring>

#include "presets/GestionPreset.h"

namespace tolv {

namespace {
// Column order of the selection arrays: bank, author, type, genre, feeling, project.
constexpr int kCodesColonnes[6] = {kChampBanque, kChampAuteur,  kChampType,
                                   kChampGenre,  kChampFeeling, kChampProjet};

// Also guards indexing: listes_ is reached by code here only after this test, or after the 0 that
// RetourneNbrListeChamp gives for a code it refuses.
bool CodeAvecListe(int code) { return code >= kChampBanque && code <= kChampType && code != kChampTous; }

// A null target is skipped, which lets a caller ask RetourneNomPreset for one of its three names.
// The size passed is 64 whatever the buffer, so every non-null target must have room for 64 bytes.
void Ecrit(char* texte, const char* valeur) {
  if (texte != nullptr) CopieChamp(texte, 64, valeur);
}

// Has static storage, so RetourneNomChampPreset can hand out its address.
const char kVide[1] = "";
}  // namespace

// ---- counts and names of the tree

int CGestionPreset::RetourneNombreGroupe(int niveau, int groupe) const {
  if (tries_.empty()) return -1;
  // At group level the group argument plays no part; at the other level a negative group stands
  // for the one of the current place.
  if (niveau == kNiveauGroupe) return nbrGroupe_;
  auto g = arbre_.find(groupe < 0 ? place_.groupe : groupe);
  return g != arbre_.end() ? g->second.nbrSousGroupe : -1;
}

int CGestionPreset::RetourneNombreSousGroupe(int niveau, int groupe) const {
  if (tries_.empty()) return -1;
  // The library is tested first: an empty one answers -1 even at a level that would otherwise give
  // 0.
  if (niveau != kNiveauGroupe) return 0;
  auto g = arbre_.find(groupe);
  return g != arbre_.end() ? g->second.nbrSousGroupe : -1;
}

int CGestionPreset::RetourneNombrePreset(int niveau, int sousGroupe, int groupe) const {
  if (tries_.empty()) return -1;
  // With groups sorted by "All", the group level counts the whole sorted list, whatever group was
  // passed.
  if (niveau == kNiveauGroupe && triGroupe_ == kChampTous) return static_cast<int>(tries_.size());
  auto g = arbre_.find(groupe);
  if (g == arbre_.end()) return -1;
  // Without a subgroup sort the group's total serves at both levels. For a group of 12 items split
  // 5 and 7, the group level gives 12 and the first subgroup 5.
  if (niveau == kNiveauGroupe || triSousGroupe_ == kChampTous) return g->second.nbrPreset;
  auto s = g->second.sousGroupes.find(sousGroupe);
  // An unknown subgroup of a known group counts 0 items, while an unknown group gave -1 above.
  return s != g->second.sousGroupes.end() ? s->second.nbrPreset : 0;
}

int CGestionPreset::RetourneNombrePresetCourant() const {
  return RetourneNombrePreset(kNiveauSousGroupe, place_.sousGroupe, place_.groupe);
}

void CGestionPreset::RetourneNomPreset(char* nomSousGroupe, char* nomGroupe, char* nomPreset, int sousGroupe,
                                       int groupe, int position) const {
  const InfoPreset* info = EntreeA(sousGroupe, groupe, position);
  if (info == nullptr) {
    Ecrit(nomSousGroupe, "-");
    Ecrit(nomGroupe, "-");
    Ecrit(nomPreset, "-");
    return;
  }
  // Group names are not stored apart: they are read from the item's own sort keys, so any item of
  // a group can name it.
  Ecrit(nomGroupe, triGroupe_ == kChampTous ? "All" : Cle(*info, triGroupe_));
  Ecrit(nomSousGroupe, triSousGroupe_ == kChampTous ? "All" : Cle(*info, triSousGroupe_));
  Ecrit(nomPreset, info->nom);
}

void CGestionPreset::RetourneNomGroupe(char* nomSousGroupe, char* nomGroupe, int sousGroupe,
                                       int groupe) const {
  // The first item, position 0, speaks for its group; where there is none, both names become "-".
  RetourneNomPreset(nomSousGroupe, nomGroupe, nullptr, sousGroupe, groupe, 0);
}

void CGestionPreset::RetourneNomPresetCourant(char* nomPreset) const {
  RetourneNomPreset(nullptr, nullptr, nomPreset, place_.sousGroupe, place_.groupe, place_.position);
}

void CGestionPreset::RetourneNomGroupeCourant(char* nom, int niveau) const {
  // Same level convention as RetourneGroupeCourant: 8 the group.
  if (niveau == kNiveauGroupe) {
    RetourneNomPreset(nullptr, nom, nullptr, place_.sousGroupe, place_.groupe, place_.position);
  } else {
    RetourneNomPreset(nom, nullptr, nullptr, place_.sousGroupe, place_.groupe, place_.position);
  }
}

// ---- the item at a place

void CGestionPreset::CopieChampA(char* texte, int code, int sousGroupe, int groupe, int position) const {
  const InfoPreset* info = EntreeA(sousGroupe, groupe, position);
  // Null, from a missing item or from ChampInfo, ends as "-"; an empty field is not null and stays
  // empty.
  const char* valeur = info ? ChampInfo(*info, code) : nullptr;
  Ecrit(texte, valeur ? valeur : "-");
}

void CGestionPreset::RetourneNomBanque(char* t, int s, int g, int p) const {
  CopieChampA(t, kChampBanque, s, g, p);
}
void CGestionPreset::RetourneNomAuteur(char* t, int s, int g, int p) const {
  CopieChampA(t, kChampAuteur, s, g, p);
}
void CGestionPreset::RetourneNomProjet(char* t, int s, int g, int p) const {
  CopieChampA(t, kChampProjet, s, g, p);
}
void CGestionPreset::RetourneNomFeeling(char* t, int s, int g, int p) const {
  CopieChampA(t, kChampFeeling, s, g, p);
}
void CGestionPreset::RetourneNomGenre(char* t, int s, int g, int p) const {
  CopieChampA(t, kChampGenre, s, g, p);
}
void CGestionPreset::RetourneNomType(char* t, int s, int g, int p) const {
  CopieChampA(t, kChampType, s, g, p);
}

void CGestionPreset::RetourneDateCreation(char* texte, int s, int g, int p) const {
  const InfoPreset* info = EntreeA(s, g, p);
  Ecrit(texte, info ? info->dateCreation : "-");
}

void CGestionPreset::RetourneDateModification(char* texte, int s, int g, int p) const {
  const InfoPreset* info = EntreeA(s, g, p);
  Ecrit(texte, info ? info->dateModification : "-");
}

void CGestionPreset::RetourneNomFichier(char* texte, int s, int g, int p) const {
  const InfoPreset* info = EntreeA(s, g, p);
  if (info == nullptr) {
    Ecrit(texte, "-");
    return;
  }
  char nom[40];
  // Number 7 with identifier 123 gives "p0007:123". Two full-width ints need at most 25 bytes with
  // the terminator, so 40 is enough.
  snprintf(nom, sizeof nom, "p%.4d:%d", info->numero, info->identificateur);
  Ecrit(texte, nom);
}

int CGestionPreset::RetourneIdentificateur(int s, int g, int p) const {
  const InfoPreset* info = EntreeA(s, g, p);
  return info ? info->identificateur : -1;
}

void CGestionPreset::RetourneNomCourant(char* texte, int code) const {
  // A code without a list leaves the caller's text as it was, with no "-" written.
  if (CodeAvecListe(code)) CopieChampA(texte, code, place_.sousGroupe, place_.groupe, place_.position);
}

void CGestionPreset::RetourneDateCreationCourant(char* texte) const {
  RetourneDateCreation(texte, place_.sousGroupe, place_.groupe, place_.position);
}

void CGestionPreset::RetourneDateModificationCourant(char* texte) const {
  RetourneDateModification(texte, place_.sousGroupe, place_.groupe, place_.position);
}

void CGestionPreset::RetourneNomFichierCourant(char* texte) const {
  RetourneNomFichier(texte, place_.sousGroupe, place_.groupe, place_.position);
}

int CGestionPreset::RetourneIdentificateurCourant() const {
  return RetourneIdentificateur(place_.sousGroupe, place_.groupe, place_.position);
}

// ---- value lists and the column filter

int CGestionPreset::RetourneNbrListeChamp(int code) const {
  return CodeAvecListe(code) ? static_cast<int>(listes_[code].valeurs.size()) : 0;
}

void CGestionPreset::RetourneNomListeChamp(int code, char* texte, int i) const {
  if (texte == nullptr) return;
  // Emptied first, so that an index or code out of range leaves an empty text.
  texte[0] = '\0';
  if (i >= 0 && i < RetourneNbrListeChamp(code)) Ecrit(texte, listes_[code].valeurs[i].texte);
}

// The value chosen here is the one RetourneIndexChampCourant looks up again for a negative number;
// an index out of range changes nothing.
void CGestionPreset::setListeChamp(int code, int i) {
  if (i >= 0 && i < RetourneNbrListeChamp(code))
    CopieChamp(champCourant_[code], 64, listes_[code].valeurs[i].texte);
}

int CGestionPreset::RechercheSelection(int identificateur, const char* nom) const {
  for (size_t i = 0; i < selection_.size(); ++i) {
    const InfoPreset& info = selection_[i];
    // An identifier of 0 or more decides alone and the name is ignored; the name counts only for a
    // negative one, compared exactly. The first match wins, and a null name matches nothing.
    if (identificateur >= 0 ? info.identificateur == identificateur : (nom && strcmp(info.nom, nom) == 0)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int CGestionPreset::RetourneIndexListeChamp(int code, const char* texte, int identificateur) const {
  if (CodeAvecListe(code)) return RangValeur(code, texte);
  // The rank is one in the filtered list, so an item the last filter left out gives -1.
  if (code == kChampNom) return RechercheSelection(identificateur, texte);
  return 0;
}

int CGestionPreset::RetourneIndexChampCourant(int code, int numero) const {
  if (code == kChampFavori) {
    // For the favourite a negative number is refused, while for the other fields it means the
    // current item.
    if (numero < 0) return -1;
    const InfoPreset* info = EntreeIndex(numero);
    return info ? info->favori : 0;
  }
  if (numero < 0) {
    if (CodeAvecListe(code)) return RetourneIndexListeChamp(code, champCourant_[code], -1);
    if (code != kChampNom) return 0;
    const int identificateur = RetourneIdentificateurCourant();
    // With no item at the current place the identifier is -1, and the search falls back on the
    // current name.
    return RechercheSelection(identificateur, champCourant_[kChampNom]);
  }
  if (code == kChampNom) {
    const InfoPreset* info = EntreeIndex(numero);
    return info ? RechercheSelection(info->identificateur, info->nom) : -1;
  }
  // A code without a list yields a null text here, but RetourneIndexListeChamp answers 0 before
  // using it.
  return RetourneIndexListeChamp(code, RetourneNomChampPreset(code, numero), -1);
}

const char* CGestionPreset::RetourneNomChampPreset(int code, int numero) const {
  if (!CodeAvecListe(code) && code != kChampNom) return nullptr;
  const InfoPreset* info = EntreeIndex(numero);
  return info ? ChampInfo(*info, code) : kVide;
}

// An item must pass every column that filters. Each array holds "All" at 0 and the value of rank r
// at r + 1, so it needs one entry more than its list has values.
bool CGestionPreset::Passe(const InfoPreset& info, const Selections& selections, int codeLibre) const {
  for (int c = 0; c < 6; ++c) {
    const int* selection = selections[c];
    const int code = kCodesColonnes[c];
    // "All" set: the field does not filter, and its value need not be looked up.
    if (selection == nullptr || code == codeLibre || selection[0] != 0) continue;
    // Rank 2 is looked up at entry 3. An unlisted value falls on entry 0, which is zero at this
    // point, so the item is refused.
    const int k = RangValeur(code, ChampInfo(info, code)) + 1;  // 0: not in the list
    if (selection[k] == 0) return false;
  }
  return true;
}

int* CGestionPreset::getListChampEnable(int code, const int* banque, const int* auteur, const int* type,
                                        const int* genre, const int* feeling, const int* projet) {
  if (!CodeAvecListe(code)) return nullptr;
  // The order must be that of kCodesColonnes, since Passe pairs the two by index.
  const Selections selections = {banque, auteur, type, genre, feeling, projet};
  ListeChamp& cible = listes_[code];
  // The flags have no "All" entry: rank r is at r, one below its place in the selection arrays.
  // The caller gets a pointer into this vector, which the next call for the same code refills.
  cible.actives.assign(cible.valeurs.size(), 0);
  for (const InfoPreset& info : tries_) {
    // The field's own selection is left out, so its list shows each value still reachable under
    // the other filters, not just those already chosen.
    if (!Passe(info, selections, code)) continue;
    const int rang = RangValeur(code, ChampInfo(info, code));
    if (rang >= 0) cible.actives[rang] = 1;
  }
  return cible.actives.data();
}

int CGestionPreset::RetourneNbrListePresetSelect(const int* banque, const int* auteur, const int* type,
                                                 const int* genre, const int* feeling, const int* projet) {
  selection_.clear();
  const Selections selections = {banque, auteur, type, genre, feeling, projet};
  // Without a current item both options count as off.
  const bool favorisSeuls = courant_ && courant_->optionFavoris != 0;
  const bool sansNegatifs = courant_ && courant_->optionNegatifs != 0;
  for (const InfoPreset& info : tries_) {
    if (!Passe(info, selections, -1)) continue;
    const InfoPreset* entree = EntreeIndex(info.numero);
    // tries_ holds copies made when the list was built; the index record is preferred, so that the
    // favourite tested and kept is the library's present one.
    const InfoPreset& copie = entree ? *entree : info;
    // Of favourites -1, 0 and 2, this option keeps only 2, while the next one keeps 0 and 2.
    if (favorisSeuls && copie.favori <= 0) continue;
    if (sansNegatifs && copie.favori < 0) continue;
    selection_.push_back(copie);
  }
  return static_cast<int>(selection_.size());
}

int CGestionPreset::RetourneNumPresetListSelect(int i) const {
  return (i >= 0 && i < static_cast<int>(selection_.size())) ? selection_[i].numero : -1;
}

// The pointer leads into selection_ and holds only until the list is filtered or built again.
const InfoPreset* CGestionPreset::RetourneNomPresetListSelect(int i) const {
  return (i >= 0 && i < static_cast<int>(selection_.size())) ? &selection_[i] : nullptr;
}

// Equal contents give equal values, because the index is walked in number order; an empty library
// gives the starting constant.
uint64_t CGestionPreset::Empreinte() const {
  uint64_t h = 14695981039346656037ull;  // FNV-1a, 64 bits
  const auto octets = [&h](const void* p, size_t n) {
    for (size_t k = 0; k < n; ++k) h = (h ^ static_cast<const unsigned char*>(p)[k]) * 1099511628211ull;
  };
  // A text up to its end within its field, then a separator: the bytes after it are no part of it.
  const auto texte = [&octets](const char* t, size_t taille) {
    static constexpr char kFin = '\0';
    octets(t, strnlen(t, taille));
    // Without the separator, "ab" then "c" would hash like "a" then "bc".
    octets(&kFin, 1);
  };
  for (const auto& [numero, info] : index_) {
    // Four integers of fixed width leave no padding, so no undefined bytes enter the hash.
    const int32_t nombres[4] = {numero, info.identificateur, info.favori, info.usine};
    octets(nombres, sizeof nombres);
    for (const char* t :
         {info.nom, info.banque, info.auteur, info.projet, info.genre, info.type, info.feeling})
      texte(t, 64);
    texte(info.dateCreation, sizeof info.dateCreation);
    texte(info.dateModification, sizeof info.dateModification);
  }
  return h;
}

}  // namespace tolv
