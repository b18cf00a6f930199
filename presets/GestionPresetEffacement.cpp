// Deleting user items: one at a place, every item carrying a tag value, or a
// whole group or sub-group. A deleted item's tag file becomes the tombstone
// "!removed#" (its number is free again) and its parameter file is removed,
// the command's items in one batch (EcritureSure.h), whole across a kill of
// its writer; factory items are never touched. Each command that deleted something
// writes the change notice, rescans the folders once, at the end, and loads
// the item that is then first in the tree; one that deleted nothing leaves
// the library and the program as they were.
//
// Each item is named as the index holds it, by number and identifier, and is
// deleted through the guarded road (Garde): one that is no longer that item
// on disk (another instance deleted it, or saved a new item at its number),
// or no longer holds the tag value deleted (for a group or a sub-group: the
// group's and the sub-group's values it was listed under), is left alone,
// the others are deleted, and the command answers kElementChange.
// The folders are read again after every delete, the current program found
// again by its identifier.

#include <algorithm>
#include <cstring>

#include "presets/EcritureSure.h"
#include "presets/GestionPreset.h"

namespace tolv {

int CGestionPreset::Tombe(const std::vector<ItemIndex>& items, int* effaces) {
  *effaces = 0;
  // The folder length rule of the delete commands; user numbers only.
  if (dossierUtilisateur_.size() > 199) return kEcritureEchec;
  return Garde(items, [&](Prise& prise) {
    if (prise.tenus.empty()) return kElementChange;
    // The tombstones and the parameter files' removals are one batch.
    CEcritureSure lot(NomTemporaire::kCommun, dossierUtilisateur_);
    for (const ItemTenu& t : prise.tenus) {
      const std::string inf = CheminItem(dossierUtilisateur_, t.numero, ".inf");
      if (inf.empty() || !lot.Ajoute(inf, [](FILE* f) { return fputs("!removed#", f) >= 0; }))
        return kEcritureEchec;
    }
    for (const ItemTenu& t : prise.tenus)
      if (!lot.Retire(CheminItem(dossierUtilisateur_, t.numero, ".prt"))) return kEcritureEchec;
    if (!lot.Valide()) return kEcritureEchec;
    // The rescan that follows reads none of them again.
    for (const ItemTenu& t : prise.tenus) NoteEcrit(t.numero, false);
    for (const ItemTenu& t : prise.tenus) {
      // Its favourite goes with it.
      auto entree = index_.find(t.numero);
      if (entree != index_.end() && entree->second.favori != 0)
        favorisChanges_[t.numero] = {entree->second.identificateur, 0};
    }
    *effaces = static_cast<int>(prise.tenus.size());
    EcritFavorisSousVerrou();
    // The other running instances read the folder again, and so does this one.
    IndiqueModificationDisque();
    prise.relire = true;
    return prise.changes > 0 ? kElementChange : 0;
  });
}

void CGestionPreset::ChargeApresEffacement(int numero) {
  if (courant_ != nullptr) courant_->numero = numero;
  if (LecturePreset(numero, 0) == 0) chargeParEffacement_ = numero;
}

int CGestionPreset::EffacePreset(int sousGroupe, int groupe, int position) {
  chargeParEffacement_ = -1;
  refusAttente_ = false;
  const InfoPreset* info = EntreeA(sousGroupe, groupe, position);
  if (info == nullptr || info->usine != 0 || info->numero < 1000) return 1;
  int effaces = 0;
  const int resultat = Tombe({{info->numero, info->identificateur}}, &effaces);
  if (effaces == 0 || tries_.empty()) return resultat;
  // The same group and sub-group when they still exist, at their first item.
  place_.position = 0;
  if (place_.groupe < 0 || place_.groupe >= nbrGroupe_) place_.groupe = 0;
  const int sousGroupes = RetourneNombreGroupe(kNiveauSousGroupe, place_.groupe);
  if (place_.sousGroupe < 0 || place_.sousGroupe >= sousGroupes) place_.sousGroupe = 0;
  ChargeApresEffacement(SelectionPreset(place_.sousGroupe, place_.groupe, 0));
  return resultat;
}

int CGestionPreset::EffaceItems(const std::vector<ItemIndex>& items, bool chargePremier) {
  if (items.empty()) return 1;
  int effaces = 0;
  // Nothing is deleted when one tombstone cannot be written.
  const int resultat = Tombe(items, &effaces);
  if (effaces > 0 && chargePremier) {
    if (tries_.empty()) {
      PlaceVide();
    } else {
      place_ = {0, 0, 0};
      ChargeApresEffacement(SelectionPreset(0, 0, 0));
    }
  }
  return resultat;
}

int CGestionPreset::EffaceChamp(int code, const int* banque, const int* auteur, const int* type,
                                const int* genre, const int* feeling, const int* projet, const char* texte,
                                int numero) {
  chargeParEffacement_ = -1;
  refusAttente_ = false;
  std::vector<ItemIndex> items;
  if (code == kChampNom) {
    const InfoPreset* info = EntreeIndex(numero);
    if (numero >= 1000 && info != nullptr && info->usine == 0)
      items.push_back({numero, info->identificateur});
  } else if (code >= kChampBanque && code <= kChampType && code != kChampTous && texte != nullptr) {
    const Selections selections = {banque, auteur, type, genre, feeling, projet};
    for (const InfoPreset& info : tries_) {
      if (info.usine == 0 && info.numero >= 1000 && strcmp(ChampInfo(info, code), texte) == 0 &&
          Passe(info, selections, -1))
        items.push_back({info.numero, info.identificateur, {{code, texte}}});
    }
  }
  return EffaceItems(items, code != kChampNom);
}

std::vector<CGestionPreset::ItemIndex> CGestionPreset::NumerosEffacables(int niveau, int index) const {
  int premier = -1;
  int nombre = 0;
  if (niveau == kNiveauGroupe) {
    premier = IndiceA(0, index, 0);
    nombre = RetourneNombrePreset(kNiveauGroupe, 0, index);
  } else {
    premier = IndiceA(index, place_.groupe, 0);
    auto g = arbre_.find(place_.groupe);
    if (g != arbre_.end()) {
      auto s = g->second.sousGroupes.find(index);
      if (s != g->second.sousGroupes.end()) nombre = s->second.nbrPreset;
    }
  }
  std::vector<ItemIndex> items;
  if (premier >= 0) {
    const int fin = std::min(premier + nombre, static_cast<int>(tries_.size()));
    for (int i = premier; i < fin; ++i) {
      const InfoPreset& info = tries_[i];
      if (info.usine != 0 || info.numero < 1000) continue;
      // Each item as it was listed: the group's value and its sub-group's.
      items.push_back({info.numero, info.identificateur, {}});
      for (int code : {triGroupe_, triSousGroupe_})
        if (code != kChampTous) items.back().valeurs.push_back({code, Cle(info, code)});
    }
  }
  return items;
}

int CGestionPreset::NombreEffacables(int niveau, int index) const {
  return static_cast<int>(NumerosEffacables(niveau, index).size());
}

int CGestionPreset::EffaceBanque(int niveau, int index) {
  chargeParEffacement_ = -1;
  refusAttente_ = false;
  return EffaceItems(NumerosEffacables(niveau, index), true);
}

}  // namespace tolv
