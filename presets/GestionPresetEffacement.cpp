// Deleting user items: one at a place, every item carrying a tag value, or a
// whole group or sub-group. A deleted item's tag file becomes the tombstone
// "!removed#" (its number is free again) and its parameter file is removed;
// factory items are never touched. Each command rescans the folders once, at
// the end, and loads the item that is then first in the tree.

#include <algorithm>
#include <cstring>

#include "presets/EcritureSure.h"
#include "presets/GestionPreset.h"

namespace tolv {

bool CGestionPreset::Tombe(int numero) {
  // The folder length rule of the delete commands; user numbers only.
  if (numero < 1000 || dossierUtilisateur_.size() > 199) return false;
  const std::string inf = CheminItem(dossierUtilisateur_, numero, ".inf");
  if (inf.empty()) return false;
  if (!EcritFichierSur(inf, [](FILE* f) { return fputs("!removed#", f) >= 0; })) return false;
  remove(CheminItem(dossierUtilisateur_, numero, ".prt").c_str());
  return true;
}

void CGestionPreset::ApresEffacement(bool chargePremier) {
  EcriturePresetFavori();
  InitImageDisquePresets();
  if (!chargePremier) return;
  if (tries_.empty()) {
    PlaceVide();
    return;
  }
  place_ = {0, 0, 0};
  const int numero = SelectionPreset(0, 0, 0);
  if (courant_ != nullptr) courant_->numero = numero;
  LecturePreset(numero, 0);
}

int CGestionPreset::EffacePreset(int sousGroupe, int groupe, int position) {
  const InfoPreset* info = EntreeA(sousGroupe, groupe, position);
  if (info == nullptr || info->usine != 0 || !Tombe(info->numero)) return 1;
  EcriturePresetFavori();
  InitImageDisquePresets();
  if (tries_.empty()) {
    PlaceVide();
    return 0;
  }
  // The same group and sub-group when they still exist, at their first item.
  place_.position = 0;
  if (place_.groupe < 0 || place_.groupe >= nbrGroupe_) place_.groupe = 0;
  const int sousGroupes = RetourneNombreGroupe(kNiveauSousGroupe, place_.groupe);
  if (place_.sousGroupe < 0 || place_.sousGroupe >= sousGroupes) place_.sousGroupe = 0;
  const int numero = SelectionPreset(place_.sousGroupe, place_.groupe, 0);
  if (courant_ != nullptr) courant_->numero = numero;
  LecturePreset(numero, 0);
  return 0;
}

int CGestionPreset::EffaceChamp(int code, const int* banque, const int* auteur, const int* type,
                                const int* genre, const int* feeling, const int* projet, const char* texte,
                                int numero) {
  int efface = 0;
  if (code == kChampNom) {
    InfoPreset info;
    if (LitInfo(numero, &info, dossierUtilisateur_) && info.usine == 0 && Tombe(numero)) ++efface;
    ApresEffacement(false);
    return efface ? 0 : 1;
  }
  const Selections selections = {banque, auteur, type, genre, feeling, projet};
  const bool avecListe = code >= kChampBanque && code <= kChampType && code != kChampTous;
  if (avecListe && texte != nullptr) {
    for (const InfoPreset& info : tries_) {
      if (info.usine == 0 && strcmp(ChampInfo(info, code), texte) == 0 && Passe(info, selections, -1) &&
          Tombe(info.numero)) {
        ++efface;
      }
    }
  }
  ApresEffacement(true);
  return efface ? 0 : 1;
}

int CGestionPreset::EffaceBanque(int niveau, int index) {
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
  int efface = 0;
  if (premier >= 0) {
    const int fin = std::min(premier + nombre, static_cast<int>(tries_.size()));
    std::vector<int> numeros;
    for (int i = premier; i < fin; ++i)
      if (tries_[i].usine == 0) numeros.push_back(tries_[i].numero);
    for (int n : numeros) efface += Tombe(n) ? 1 : 0;
  }
  ApresEffacement(true);
  return efface ? 0 : 1;
}

}  // namespace tolv
