// The folder scan: the index of a library is rebuilt from the tag files of its
// two folders, number by number. Numbers 0..999 are read from the factory
// folder, then numbers from 1000 from the user folder; a run of more than
// kToleranceTrous numbers without a tag file ends each phase (tombstones,
// damaged files and tag files that cannot be read do not count as gaps). The
// scan repairs what it can in the user folder (a waiting ".init" tag file is
// adopted, a wrong number or a missing or duplicate identifier is rewritten,
// through the guarded road) and never deletes an item's file. A batch that a
// writer killed in its middle left (EcritureSure.h) is first landed whole or
// dropped, and the temporary files of writers that are gone are removed. An
// item whose parameter file is missing, cannot be read or was cut short is
// passed over as a damaged one, since it would never load; its number stays
// taken, so that no save lands on what is left of it.

#include <cstring>
#include <set>

#include "presets/EcritureSure.h"
#include "presets/GestionPreset.h"
#include "presets/VerrouDossier.h"

namespace tolv {

void CGestionPreset::InitImageDisquePresets() {
  // A batch whose writer died in the middle of it is landed whole or dropped
  // by the next holder of the lock (EcritureSure.h) before the items are read,
  // and what writers that are gone left is cleared.
  if (JournalPresent(dossierUtilisateur_) || TemporairesAbandonnes(dossierUtilisateur_)) {
    const CVerrouDossier verrou(dossierUtilisateur_.c_str());
  }
  CVerrouDossier::PrepareTourniquet(dossierUtilisateur_.c_str());
  index_.clear();
  std::vector<ItemIndex> reparations;  // user items whose tag file is to be written again, as read
  bool phaseUsine = true;
  int trous = 0;
  for (int n = 0;; ++n) {
    if (phaseUsine && n >= 1000) {
      phaseUsine = false;
      trous = 0;
    }
    const std::string& dossier = DossierDe(n);
    int etat = EtatTag(CheminItem(dossier, n, ".inf"));
    // A tag file waiting as ".init" is adopted (user folder only: the factory
    // folder is never written) where nothing is at the ".inf" name, and only
    // there: another instance's new item may land at that number at any
    // moment, and keeps its tag file.
    if (etat == kTagAbsent && !phaseUsine && ExisteInformationPreset(0, n, dossier.c_str()) == 0) {
      const std::string attente = CheminItem(dossier, n, ".init");
      const std::string inf = CheminItem(dossier, n, ".inf");
      etat = RenommeSansRemplacer(attente.c_str(), inf.c_str()) == 0 ? kTagValide : EtatTag(inf);
    }
    if (etat == kTagAbsent) {
      if (++trous > kToleranceTrous) {
        if (!phaseUsine) break;
        phaseUsine = false;
        trous = 0;
        n = 999;  // the user phase starts at 1000
      }
      continue;
    }
    trous = 0;
    // A tombstone, a damaged file, or one that cannot be read (its number stays taken).
    if (etat != kTagValide) continue;

    InfoPreset info{};
    info.numero = -1;
    if (LectureInformationPreset(n, &info, dossier.c_str()) == 2 || info.numero != n) continue;
    if (!ParametresEntiers(n, dossier)) continue;
    bool reecrire = numeroDifferent_;
    const int identifiantLu = info.identificateur;
    if (info.identificateur < 1) {
      info.identificateur = CreateIdent();
      reecrire = true;
    }
    // Factory items keep their repair in memory only (the writer refuses them).
    if (reecrire && n >= 1000) reparations.push_back({n, identifiantLu});
    index_[n] = info;
  }
  nbrPresetTotal_ = static_cast<int>(index_.size());
  if (index_.empty()) {
    ViderListes();
    return;
  }

  // Identifiers must be unique within a library: checked at the first scan of
  // each library object that finds items.
  if (doublonsVerifies_ == 0) {
    std::set<int> vus;
    bool premier = true;
    for (auto& [numero, info] : index_) {
      if (!premier && numero != 0 && vus.count(info.identificateur) != 0) {
        if (numero >= 1000) reparations.push_back({numero, info.identificateur});
        info.identificateur = CreateIdent();
      }
      vus.insert(info.identificateur);
      premier = false;
    }
    doublonsVerifies_ = 1;
  }
  // The repairs are writes like any other: each tag file is written only
  // while it is still the one this scan read (another instance may have
  // saved a new item at its number since). When one changed, the library
  // has followed the disk, read again.
  if (!reparations.empty() && Repare(reparations) == kElementChange) return;
  InitVecteurPresetTries();
}

int CGestionPreset::Repare(const std::vector<ItemIndex>& items) {
  return Garde(items, [&](Prise& prise) {
    for (const ItemTenu& t : prise.tenus) {
      auto it = index_.find(t.numero);
      if (it != index_.end()) EcritureInformationPreset(&it->second, -1, 0);
    }
    return prise.changes > 0 ? kElementChange : 0;
  });
}

void CGestionPreset::InitVecteurPresetTries() {
  InitFavoriPreset();
  usineVisible_ = (courant_ == nullptr || courant_->optionUsineCachee == 0) ? 1 : 0;
  tries_.clear();
  selection_.clear();
  if (index_.empty()) {
    ViderListes();
    return;
  }
  for (const auto& [numero, info] : index_) {
    if (usineVisible_ || info.usine == 0) tries_.push_back(info);
    connus_.insert(info.identificateur);
  }
  TriListePresets();
}

int CGestionPreset::RechercheNumeroLibre(int depuis) const {
  int n = depuis;
  while (n <= kNumeroMax && !NumeroLibre(n)) ++n;
  return n <= kNumeroMax ? n : kNumeroMax + 1;
}

int CGestionPreset::RechercheNumeroFactoryLibre() const {
  int n = 0;
  while (ExisteInformationPreset(1, n, dossierUsine_.c_str()) == 0) ++n;
  return n;
}

int CGestionPreset::ExistePresetIdentificateur(int identificateur, int copie) {
  if (nbrPresetTotal_ < 1) return -1;
  for (const auto& [numero, info] : index_) {
    if (info.identificateur != identificateur) continue;
    if (copie && courant_ != nullptr) {
      for (int code :
           {kChampNom, kChampBanque, kChampAuteur, kChampProjet, kChampGenre, kChampType, kChampFeeling}) {
        CopieChamp(ChampInfo(*courant_, code), 64, ChampInfo(info, code));
      }
    }
    return numero;
  }
  return -1;
}

int CGestionPreset::RechercheNumeroFichierWithIdentificateur(int identificateur) const {
  if (nbrPresetTotal_ < 1) return -1;
  for (const auto& [numero, info] : index_)
    if (info.identificateur == identificateur) return numero;
  return -1;
}

int CGestionPreset::ExistePresetIdentificateurIfNotUsine(int identificateur) const {
  if (nbrPresetTotal_ < 1) return -1;
  for (const auto& [numero, info] : index_)
    if (info.identificateur == identificateur && info.usine == 0) return numero;
  return -1;
}

int CGestionPreset::RetourneIdentificateurParNum(int numero) const {
  const InfoPreset* info = EntreeIndex(numero);
  return info ? info->identificateur : -1;
}

void CGestionPreset::ViderListes() {
  tries_.clear();
  selection_.clear();
  arbre_.clear();
  placesTries_.clear();
  for (ListeChamp& liste : listes_) {
    liste.valeurs.clear();
    liste.actives.clear();
  }
  nbrGroupe_ = -1;
  PlaceVide();
}

}  // namespace tolv
