// Re-finding the item the current record stands for, after the current program
// was replaced from outside the library (a state load, a rescan after another
// instance changed the disk, a name typed in the editor): by identifier first,
// then by name; with the create flag an unknown program is saved as a new
// user item.

#include <cstring>

#include "presets/GestionPreset.h"

namespace tolv {

int CGestionPreset::RechercheNumeroEnCours(int creation) {
  if (courant_ == nullptr) return 0;
  if (!TexteNomValide(courant_->nom) || !TexteNomValide(courant_->banque)) return 0;
  if (strcmp(courant_->nom, "NaP") == 0) return 0;

  if (courant_->identificateur > 0) {
    const int numero = ExistePresetIdentificateur(courant_->identificateur, 1);
    if (numero >= 0) {
      courant_->numero = numero;
      MajNomChunk();
      return 1;
    }
  }
  // By name: the matching item with the highest number wins.
  bool trouve = false;
  if (nbrPresetTotal_ > 0) {
    for (const auto& [numero, info] : index_) {
      if (strcmp(info.nom, courant_->nom) != 0) continue;
      courant_->numero = numero;
      courant_->identificateur = info.identificateur;
      trouve = true;
    }
  }
  if (!creation || trouve) return trouve ? 1 : 0;

  if (strcmp(courant_->nom, "default") == 0) {
    courant_->numero = 0;
    courant_->identificateur = 319735350;
    return 1;
  }
  EcriturePreset(courant_->identificateur > 0 ? 1 : 0, 1, 0);
  return 0;
}

int CGestionPreset::MajAPartirNom(int creation) {
  const int resultat = RechercheNumeroEnCours(creation);
  MiseAJourIndexCourant(courant_ ? courant_->numero : -1);
  return resultat;
}

void CGestionPreset::InitImageDisqueRecherchePreset() {
  InitImageDisquePresets();
  RechercheNumeroEnCours(1);
  MiseAJourIndexCourant(courant_ ? courant_->numero : -1);
}

}  // namespace tolv
