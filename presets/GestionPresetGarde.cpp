// The guarded road of every write of listed items, and following the disk.
//
// Every instance of every process may write the user folder at any time, and
// each library knows it only as its last scan found it: an item it lists may
// have been deleted since, or its number given to a new item of another
// instance. A write, or a read for one, of items the library names by its
// index therefore goes through Garde: under the user folder's lock it checks
// each item on disk with one function (ItemSurDisque: the number's tag file
// still carries the identifier the index holds and the tag values the
// command aims at the item for, and the item would load),
// lets the command act on the items that passed while the lock is still
// held, and leaves the others alone. Afterwards the library follows the disk
// with one function (SuitDisque), which finds the current program again by
// its identifier: a number, or a name, may be another item's now, and the
// current program must never become a program that the musician did not
// pick. A current program whose item is gone plays on under its own name,
// with no item current, and becomes a new item at its next save.

#include <cstring>

#include "presets/GestionPreset.h"
#include "presets/VerrouDossier.h"

namespace tolv {

int CGestionPreset::Garde(const std::vector<ItemIndex>& items, const std::function<int(Prise&)>& agit) {
  Prise prise;
  int resultat;
  {
    const CVerrouDossier verrou(dossierUtilisateur_.c_str());
    refusAttente_ = verrou.TenuParAutre();
    if (verrou.Occupe()) return kEcritureEchec;
    DebutPrise(verrou);
    prise.tenus.reserve(items.size());
    for (const ItemIndex& item : items) {
      ItemTenu tenu{item.numero, {}};
      if (ItemSurDisque(item, &tenu.info))
        prise.tenus.push_back(tenu);
      else
        ++prise.changes;  // left alone
    }
    resultat = agit(prise);
    FinPrise(prise.suivie);
  }
  // An item another instance changed was met: its files may carry the inode
  // numbers of the ones they replaced, so the follow looks at change times.
  if (prise.changes > 0 || prise.relire) SuitDisque(prise.changes > 0);
  return resultat;
}

bool CGestionPreset::ItemSurDisque(const ItemIndex& item, InfoPreset* info) {
  if (item.numero < 0) return false;
  const std::string& dossier = DossierDe(item.numero);
  InfoPreset lu{};
  lu.numero = -1;
  if (LitInformation(item.numero, &lu, dossier.c_str(), nullptr) != 0 || lu.numero != item.numero)
    return false;
  if (item.numero >= 1000 && lu.identificateur != item.identificateur) return false;
  // The values a rename or a delete aims at, as the tag file holds them now.
  for (const ValeurVisee& v : item.valeurs)
    if (strcmp(Cle(lu, v.code), v.texte.c_str()) != 0) return false;
  if (!ParametresEntiers(item.numero, dossier)) return false;
  if (info != nullptr) *info = lu;
  return true;
}

void CGestionPreset::SuitDisque(bool notice) {
  const Saisies saisies = SaisiesCourantes();
  Scanne(true, notice);
  MajApresRelecture();
  RemetSaisies(saisies);
}

int CGestionPreset::MajApresRelecture() {
  int resultat = 0;
  if (courant_ != nullptr)
    resultat = courant_->identificateur > 0 ? RetrouveCourant(false) : RechercheNumeroEnCours(0);
  MiseAJourPlaceCourant();
  return resultat;
}

void CGestionPreset::MiseAJourPlaceCourant() {
  if (courant_ == nullptr) {
    MiseAJourIndexCourant(-1);
    return;
  }
  for (const InfoPreset& info : tries_) {
    if (info.numero != courant_->numero) continue;
    if (courant_->identificateur > 0 && info.identificateur != courant_->identificateur) break;
    MiseAJourIndexCourant(info.numero);
    return;
  }
  PlaceSansCourant();
}

void CGestionPreset::PlaceSansCourant() {
  if (tries_.empty()) {
    PlaceVide();
    return;
  }
  place_ = {0, 0, -1};
  if (courant_ == nullptr) return;
  for (const auto& [g, groupe] : arbre_) {
    if (strcmp(groupe.nom, Cle(*courant_, triGroupe_)) != 0) continue;
    place_.groupe = g;
    for (const auto& [s, sousGroupe] : groupe.sousGroupes)
      if (strcmp(sousGroupe.nom, Cle(*courant_, triSousGroupe_)) == 0) place_.sousGroupe = s;
    break;
  }
}

}  // namespace tolv
