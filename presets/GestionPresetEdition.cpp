// Editing the tags of user items (one item, a tag value across the items that
// match the browser's columns, the current group or sub-group), the browser
// options and the name checks. The tag files of one command are written as one
// batch (EcritureSure.h): when one cannot be written none is, the library is
// left as it was and the command answers kEcritureEchec; a writer killed in
// its middle leaves all of them written or none (the batch's journal).
//
// Each item is named as the index holds it, by number and identifier, and is
// read and written through the guarded road (Garde): one that is no longer
// that item on disk (another instance deleted it, or saved a new item at its
// number), or no longer holds the tag value a rename aims at (for a group
// or a sub-group: the value of every level it was listed under), is left
// alone, and the command answers kElementChange once the folders were read
// again.

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "presets/EcritureSure.h"
#include "presets/GestionPreset.h"

namespace tolv {

namespace {

// A typed or given text as a tag: cut to its field and cleaned to the allowed set.
void TexteTag(char* champ, const char* texte) {
  CopieChamp(champ, 64, texte);
  tolv::VerifChainePreset(champ, 63);
}

bool CodeAvecListe(int code) { return code >= kChampBanque && code <= kChampType && code != kChampTous; }

bool Nom(const char* texte, int taille) {
  if (texte == nullptr || taille <= 0) return false;
  const size_t n = strnlen(texte, static_cast<size_t>(taille));
  if (n == 0 || n >= static_cast<size_t>(taille)) return false;
  for (size_t i = 0; i < n; ++i)
    if (!CaractereAutorise(texte[i])) return false;
  return true;
}

}  // namespace

bool CGestionPreset::EcritInfos(std::vector<InfoPreset>& infos) {
  if (infos.empty()) return true;
  CEcritureSure lot(NomTemporaire::kCommun, dossierUtilisateur_);  // journaled under the lock
  std::vector<std::array<char, 16>> dates(infos.size());
  for (size_t i = 0; i < infos.size(); ++i) {
    if (!AjouteInfo(lot, &infos[i], 0, dates[i].data())) return false;
  }
  if (!lot.Valide()) return false;
  for (size_t i = 0; i < infos.size(); ++i) {
    CopieChamp(infos[i].dateModification, sizeof infos[i].dateModification, dates[i].data());
    NoteEcrit(infos[i].numero, true);  // the rescan that may follow reads none of them again
  }
  IndiqueModificationDisque();
  return true;
}

bool CGestionPreset::EstCourant(const InfoPreset& info) const {
  if (courant_ == nullptr) return false;
  // By its number only while the record has no identity of its own.
  return courant_->identificateur > 0 ? info.identificateur == courant_->identificateur
                                      : info.numero == courant_->numero;
}

// A rename the musician confirmed must not be undone by the current program's
// next save, nor leave its faces on a value the lists no longer hold. When its
// own item (its identifier) was among the renamed ones, the current record
// takes the new text and the date its tag file states now. The current tag
// value (what the next save writes) takes it when it held the old text and
// either the program's own item was renamed or that value was picked for the
// next save rather than being the program's own: an item that kept the old
// text (a factory item, one the browser's columns left out) keeps it for its
// next save too.
void CGestionPreset::SuitRenommage(int code, const char* ancien, const char* nouveau, const char* propreAvant,
                                   const std::vector<InfoPreset>& infos) {
  if (courant_ == nullptr || infos.empty()) return;
  const InfoPreset* propre = nullptr;
  for (const InfoPreset& r : infos)
    if (courant_->usine == 0 && EstCourant(r)) propre = &r;
  if (propre != nullptr) {
    CopieChamp(ChampInfo(*courant_, code), 64, nouveau);
    CopieChamp(courant_->dateModification, sizeof courant_->dateModification, propre->dateModification);
  }
  char* valeur = champCourant_[code];
  if (strcmp(valeur, ancien) == 0 && (propre != nullptr || strcmp(valeur, propreAvant) != 0))
    CopieChamp(valeur, 64, nouveau);
}

int CGestionPreset::ChangeNomChamp(const char* banque, const char* auteur, const char* type,
                                   const char* genre, const char* feeling, const char* projet,
                                   const char* nom, int favori, int numero) {
  refusAttente_ = false;
  auto entree = index_.find(numero);
  if (entree == index_.end()) return 1;
  const ItemIndex item{numero, entree->second.identificateur};
  if (banque == nullptr) {
    // The favourite value alone, in the favourites file. A factory item is
    // the installation's, but its favourite is the musician's.
    return Garde({item}, [&](Prise& prise) {
      if (prise.tenus.empty()) return kElementChange;
      return ChangeFavoriSousVerrou(entree->second, favori) ? 0 : kEcritureEchec;
    });
  }
  // No instance changes a factory item's tags.
  if (numero < 1000) return 1;
  const struct {
    int code;
    const char* texte;
  } champs[] = {{kChampBanque, banque},   {kChampAuteur, auteur}, {kChampType, type}, {kChampGenre, genre},
                {kChampFeeling, feeling}, {kChampProjet, projet}, {kChampNom, nom}};
  std::vector<InfoPreset> infos;
  bool favoris = true;
  const int resultat = Garde({item}, [&](Prise& prise) {
    if (prise.tenus.empty()) return kElementChange;
    infos.push_back(prise.tenus[0].info);
    InfoPreset& r = infos[0];
    for (const auto& c : champs) {
      if (c.texte != nullptr && c.texte[0] != '\0') TexteTag(ChampInfo(r, c.code), c.texte);
    }
    if (!EcritInfos(infos)) return kEcritureEchec;
    const int ancienFavori = entree->second.favori;
    entree->second = r;
    entree->second.favori = ancienFavori;
    if (favori == -2) favoris = ChangeFavoriSousVerrou(entree->second, -2);
    return 0;
  });
  if (resultat != 0) return resultat;
  // The current tag values are what the next save of the current program
  // writes: they take the texts given to that program's own item only.
  if (EstCourant(infos[0])) {
    for (const auto& c : champs) {
      if (c.texte != nullptr && c.texte[0] != '\0')
        CopieChamp(champCourant_[c.code], 64, ChampInfo(infos[0], c.code));
    }
  }
  InitVecteurPresetTries();
  MiseAJourPlaceCourant();
  return favoris ? 0 : kEcritureEchec;
}

int CGestionPreset::RenameChamp(int code, const int* banque, const int* auteur, const int* type,
                                const int* genre, const int* feeling, const int* projet, const char* ancien,
                                const char* nouveau, int numero) {
  refusAttente_ = false;
  if (tries_.empty() || nouveau == nullptr) return 0;
  char propre[64];
  TexteTag(propre, nouveau);
  std::vector<ItemIndex> items;

  if (code == kChampNom) {
    std::vector<InfoPreset> infos;
    for (const InfoPreset& e : tries_) {
      if (e.numero != numero || e.usine != 0) continue;
      const bool renomme =
          ancien ? (strcmp(e.nom, ancien) == 0 && strcmp(ancien, propre) != 0) : strcmp(e.nom, propre) != 0;
      if (renomme) items.push_back({e.numero, e.identificateur});
    }
    if (items.empty()) return 0;
    const int resultat = Garde(items, [&](Prise& prise) {
      for (ItemTenu& t : prise.tenus) {
        CopieChamp(t.info.nom, sizeof t.info.nom, propre);
        infos.push_back(t.info);
      }
      if (!EcritInfos(infos)) return kEcritureEchec;
      return prise.changes > 0 ? kElementChange : 0;
    });
    if (resultat != 0) return resultat;
    // Nothing is read again: the lists take the name where they hold the item.
    for (const InfoPreset& r : infos) {
      for (InfoPreset& e : tries_) {
        if (e.numero != r.numero) continue;
        CopieChamp(e.nom, sizeof e.nom, r.nom);
        CopieChamp(e.dateModification, sizeof e.dateModification, r.dateModification);
      }
      auto it = index_.find(r.numero);
      if (it != index_.end()) {
        CopieChamp(it->second.nom, sizeof it->second.nom, r.nom);
        CopieChamp(it->second.dateModification, sizeof it->second.dateModification, r.dateModification);
      }
    }
    // The current program's own item renamed: its record and the name its
    // next save writes take the new name, unless another was typed for that save.
    if (courant_ != nullptr) {
      char propreAvant[64];
      CopieChamp(propreAvant, sizeof propreAvant, courant_->nom);
      SuitRenommage(kChampNom, propreAvant, propre, propreAvant, infos);
    }
    return 0;
  }

  if (!CodeAvecListe(code) || ancien == nullptr || strcmp(ancien, propre) == 0) return 0;
  const Selections selections = {banque, auteur, type, genre, feeling, projet};
  for (const InfoPreset& e : tries_) {
    if (e.usine == 0 && strcmp(ChampInfo(e, code), ancien) == 0 && Passe(e, selections, -1))
      items.push_back({e.numero, e.identificateur});
  }
  char propreAvant[64] = {};
  if (courant_ != nullptr) CopieChamp(propreAvant, sizeof propreAvant, ChampInfo(*courant_, code));
  return RenommeValeur(code, std::move(items), ancien, propre, propreAvant);
}

int CGestionPreset::RenommeValeur(int code, std::vector<ItemIndex> items, const char* ancien,
                                  const char* nouveau, const char* propreAvant) {
  // The value on disk decides, as the tag file holds it now (beside what
  // the caller aims at the item for: a sub-group's group).
  for (ItemIndex& item : items) item.valeurs.push_back({code, ancien});
  std::vector<InfoPreset> infos;
  const int resultat = Garde(items, [&](Prise& prise) {
    for (ItemTenu& t : prise.tenus) {
      CopieChamp(ChampInfo(t.info, code), 64, nouveau);
      infos.push_back(t.info);
    }
    if (!EcritInfos(infos)) return kEcritureEchec;
    // The renamed values are read again with the folders.
    prise.relire = !infos.empty();
    return prise.changes > 0 ? kElementChange : 0;
  });
  if (resultat != kEcritureEchec) SuitRenommage(code, ancien, nouveau, propreAvant, infos);
  return resultat;
}

int CGestionPreset::ChangeAllNomGroupe(int niveau, const char* nouveau) {
  refusAttente_ = false;
  if (courant_ == nullptr || nouveau == nullptr) return 0;
  const int code = niveau == kNiveauGroupe ? triGroupe_ : triSousGroupe_;
  // Level 8 walks every group, the other levels the sub-groups of the current group.
  int premier = 0;
  int fin = static_cast<int>(tries_.size());
  if (niveau == kNiveauGroupe) {
    if (arbre_.empty()) return 0;
  } else {
    auto g = arbre_.find(place_.groupe);
    if (g == arbre_.end() || g->second.nbrSousGroupe == 0) return 0;
    premier = IndiceA(0, place_.groupe, 0);
    if (premier < 0) return 0;
    fin = std::min(fin, premier + g->second.nbrPreset);
  }
  if (code == kChampTous) return 0;
  char ancien[64];
  CopieChamp(ancien, sizeof ancien, ChampInfo(*courant_, code));
  char propre[64];
  TexteTag(propre, nouveau);
  if (strcmp(ancien, propre) == 0) return 0;

  // A sub-group is renamed only in the items still under its group as
  // listed: another instance may have moved one to another group since.
  std::vector<ItemIndex> items;
  for (int i = premier; i < fin; ++i) {
    const InfoPreset& e = tries_[i];
    if (e.usine != 0 || strcmp(ChampInfo(e, code), ancien) != 0) continue;
    items.push_back({e.numero, e.identificateur});
    if (niveau != kNiveauGroupe && triGroupe_ != kChampTous)
      items.back().valeurs.push_back({triGroupe_, Cle(e, triGroupe_)});
  }
  return RenommeValeur(code, std::move(items), ancien, propre, ancien);
}

void CGestionPreset::ChangementUsine(int option) {
  if (courant_ == nullptr) return;
  switch (option) {
    case kOptionUsine: {
      usineVisible_ = usineVisible_ ? 0 : 1;
      courant_->optionUsineCachee = usineVisible_ ? 0 : 1;
      // A list left empty (factory items hidden, no user item) blanks the
      // current record, but its program still plays: it keeps its number,
      // so that its place is found again once the factory items show.
      const int numero = courant_->numero, usine = courant_->usine, favori = courant_->favori;
      InitVecteurPresetTries();
      if (tries_.empty()) {
        courant_->numero = numero;
        courant_->usine = usine;
        courant_->favori = favori;
      }
      if (!usineVisible_ && courant_->usine != 0) {
        if (tries_.empty()) {
          PlaceVide();
        } else {
          place_ = {0, 0, 0};
          LecturePreset(SelectionPreset(0, 0, 0), 0);
        }
      }
      MiseAJourPlaceCourant();
      break;
    }
    case kOptionFavoris:
      courant_->optionFavoris = courant_->optionFavoris ? 0 : 1;
      break;
    case kOptionNegatifs:
      courant_->optionNegatifs = courant_->optionNegatifs ? 0 : 1;
      break;
    default:
      break;
  }
}

bool CGestionPreset::checkName(const char* texte, int taille) { return Nom(texte, taille); }

bool CGestionPreset::checkNameBanque(const char* texte, int taille) { return Nom(texte, taille); }

}  // namespace tolv
