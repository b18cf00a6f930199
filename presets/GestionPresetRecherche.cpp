// Re-finding the item the current record stands for, after the current program
// was replaced from outside the library (a state load, a rescan after another
// instance changed the disk, an A/B switch, a name typed in the editor): by
// identifier first, then by name; with the create flag an unknown program is
// saved as a new user item.
//
// A name may be another item's: another instance may delete the current
// program's item and save its own program under the same name, at the same
// number. The name step is therefore taken only for a record this library
// cannot tell by its identifier: one without an identifier, a state loaded
// from a project, or a record whose identifier this library never listed.
// A record whose item it listed or saved and no longer finds plays on with
// no item current, and becomes a new item at its next save.
//
// Several instances, and both cores of one, may load one project at once, and
// each library only knows the disk as its last scan found it. An item is
// therefore filed under the user folder's lock, and only once the folder's
// tag files, as they are now, hold no item the record stands for: one
// project opened by any number of instances files each missing item once.
// The lock is waited for a bounded time (VerrouDossier.h): a holder that is
// stuck does not freeze a project's load, and past the wait the item is
// filed without it, after the same look at the disk.

#include <dirent.h>

#include <cstring>

#include "presets/GestionPreset.h"
#include "presets/VerrouDossier.h"

namespace tolv {

bool CGestionPreset::RetrouveCourant(bool parNom) {
  if (courant_->identificateur > 0) {
    const int numero = ExistePresetIdentificateur(courant_->identificateur, 1);
    if (numero >= 0) {
      courant_->numero = numero;
      MajNomChunk();
      return true;
    }
  }
  if (!parNom) return false;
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
  return trouve;
}

bool CGestionPreset::RelitItemsDuCourant() {
  bool ajoute = false;
  int trous = 0;
  // The folder as it is now. An entry the last scan read and that is still
  // the same file is in the index as read, or was passed over: the index
  // holds no item the record stands for (RetrouveCourant looked), so only
  // the tag files written since are read.
  const bool releve = listeUtilisateur_.Releve(dossierUtilisateur_);
  for (int n = 1000; trous <= kToleranceTrous; ++n) {
    const bool listee = releve && n < CListeDossier::kNumeroLimite;
    const CListeDossier::Entree inf = listeUtilisateur_.At(n, CListeDossier::kInf);
    const CListeDossier::Entree prt = listeUtilisateur_.At(n, CListeDossier::kPrt);
    if (listee && inf.inode != 0 && inf.type == DT_REG && (prt.inode == 0 || prt.type == DT_REG) &&
        n < static_cast<int>(lus_.size())) {
      const Lu& lu = lus_[static_cast<size_t>(n)];
      if (lu.etat != kLuInconnu && lu.inodeInf == inf.inode && lu.inodePrt == prt.inode) {
        trous = 0;
        continue;
      }
    }
    const int etat =
        listee && inf.inode == 0 ? kTagAbsent : EtatTag(CheminItem(dossierUtilisateur_, n, ".inf"));
    if (etat == kTagAbsent) {
      ++trous;
      continue;
    }
    trous = 0;
    if (etat != kTagValide) continue;
    InfoPreset info{};
    info.numero = -1;
    if (LitInformation(n, &info, dossierUtilisateur_.c_str(), nullptr) != 0 || info.numero != n ||
        info.identificateur < 1 || !ParametresEntiers(n, dossierUtilisateur_))
      continue;
    const bool meme = (courant_->identificateur > 0 && info.identificateur == courant_->identificateur) ||
                      strcmp(info.nom, courant_->nom) == 0;
    if (!meme) continue;
    info.usine = 0;
    index_[n] = info;
    // Read by the library's own parser: the next rescan reads it as the owner does.
    if (n < static_cast<int>(lus_.size())) lus_[static_cast<size_t>(n)].etat = kLuInconnu;
    ajoute = true;
  }
  if (ajoute) {
    nbrPresetTotal_ = static_cast<int>(index_.size());
    InitVecteurPresetTries();
  }
  return ajoute;
}

bool CGestionPreset::Connu(int identificateur) const {
  return identificateur > 0 && connus_.count(identificateur) != 0;
}

int CGestionPreset::RechercheNumeroEnCours(int creation) { return Recherche(creation, true); }

int CGestionPreset::Recherche(int creation, bool parNom) {
  if (courant_ == nullptr) return 0;
  if (!TexteNomValide(courant_->nom) || !TexteNomValide(courant_->banque)) return 0;
  if (strcmp(courant_->nom, "NaP") == 0) return 0;
  if (RetrouveCourant(parNom)) return 1;
  // A record this library knew by its identifier is neither taken for
  // another item nor filed again: its item is gone.
  if (!creation || !parNom) return 0;

  if (strcmp(courant_->nom, "default") == 0) {
    courant_->numero = 0;
    courant_->identificateur = 319735350;
    return 1;
  }
  // Without the lock (another holder kept it past the wait) the item is still
  // looked for on disk first: only a writer filing at this very moment is
  // missed. Its files then take names of their own until they are in place,
  // and its number only where nothing is (the save's own rule).
  bool dessus = false;
  int resultat;
  {
    const CVerrouDossier verrou(dossierUtilisateur_.c_str());
    if (RelitItemsDuCourant() && RetrouveCourant(true)) return 0;
    resultat =
        EcritureSousVerrou(courant_->identificateur > 0 ? 1 : 0, -1, 0,
                           verrou.Occupe() ? NomTemporaire::kParEcrivain : NomTemporaire::kCommun, &dessus);
  }
  if (resultat == kSauveOk) ApresSauve(dessus);
  return 0;
}

int CGestionPreset::MajAPartirNom(int creation) {
  const int resultat = courant_ == nullptr ? 0 : Recherche(creation, !Connu(courant_->identificateur));
  MiseAJourPlaceCourant();
  return resultat;
}

}  // namespace tolv
