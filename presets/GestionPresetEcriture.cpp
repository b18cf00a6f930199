// Saving the program being edited: over the user item it came from (found by
// identifier), or as a new user item at the first free number. The parameter
// file and the tag file are written as one batch (EcritureSure.h): either both
// land or neither does, a writer killed between the two included (the batch's
// journal), and the library's memory changes only after they did.
//
// Several instances, in one process or in several, may save into one user
// folder at the same moment, each knowing the folder as its last scan found
// it. A save (and a copy) therefore chooses its number on disk and writes its
// files under the folder's lock (VerrouDossier.h), and a new item's parameter
// file is brought in only where nothing is: two saves never share a number,
// and none is told saved while its files are another's. A lock kept by
// another past the wait refuses the save as a failed write.

#include <cstring>

#include "presets/EcritureSure.h"
#include "presets/GestionPreset.h"
#include "presets/LignesInfo.h"
#include "presets/OuvertureFichier.h"
#include "presets/VerrouDossier.h"

namespace tolv {

namespace {

// Bank texts that a new user item does not keep.
constexpr const char* kBanquesUsine[] = {" Factory",     "Factory",      "FactoryFM",  "FactorySeq",
                                         "Fact.Seq",     "FactoryLayer", "Fact.Layer", "FactoryRW3",
                                         "FactoryVORN4", "FactoryVORN3"};

constexpr int kCodesCourants[] = {kChampNom,   kChampBanque, kChampAuteur, kChampProjet,
                                  kChampGenre, kChampType,   kChampFeeling};

bool BanqueUsine(const char* banque) {
  for (const char* b : kBanquesUsine)
    if (strcmp(banque, b) == 0) return true;
  return false;
}

bool ProjetUsine(const char* projet) {
  return strcmp(projet, " Factory") == 0 || strcmp(projet, "Factory") == 0;
}

}  // namespace

void CGestionPreset::ChangeValeurCourante(int code, const char* texte) {
  char* champ = champCourant_[code];
  CopieChamp(champ, 64, texte);
  tolv::VerifChainePreset(champ, 63);
}

bool CGestionPreset::DossierSauvable() const {
  return !dossierUtilisateur_.empty() && dossierUtilisateur_.size() <= 200;
}

int CGestionPreset::ItemSauve() const {
  if (courant_ == nullptr || nbrPresetTotal_ <= 0 || courant_->identificateur <= 0) return -1;
  for (const auto& [numero, info] : index_)
    if (info.identificateur == courant_->identificateur && info.usine == 0 && numero >= 1000) return numero;
  return -1;
}

void CGestionPreset::AjusteNouvelItem(char (&valeurs)[10][64]) const {
  if (BanqueUsine(valeurs[kChampBanque])) {
    CopieChamp(valeurs[kChampBanque], 64, "User");
    if (!auteurChoisi_) CopieChamp(valeurs[kChampAuteur], 64, "User");
    if (!projetChoisi_) CopieChamp(valeurs[kChampProjet], 64, "Any");
  }
  if (ProjetUsine(valeurs[kChampProjet])) CopieChamp(valeurs[kChampProjet], 64, "Any");
}

void CGestionPreset::ValeursSauvees(char (&valeurs)[10][64]) const {
  memcpy(valeurs, champCourant_, sizeof valeurs);
  if (ItemSauve() < 0) AjusteNouvelItem(valeurs);
}

int CGestionPreset::EcriturePreset(int garderIdent, int toujoursNouveau, int sansParametres) {
  refusAttente_ = false;
  if (courant_ == nullptr) return kSauveEchec;
  if (!DossierSauvable()) return kSauveDossier;
  // Over an item: the first user item carrying the current identifier, while
  // it is still that item on disk. A factory item of that identifier is never
  // written: the save makes a new item; so does one whose files are no longer
  // that item's (another instance deleted it, and its number may be another
  // item's now). Past the wait for the folder's lock the folder is another's
  // for now: the save is refused as a write that failed, and the musician may
  // try again.
  const int sauve = toujoursNouveau ? -1 : ItemSauve();
  std::vector<ItemIndex> items;
  if (sauve >= 0) items.push_back({sauve, courant_->identificateur});
  bool dessus = false;
  const int resultat = Garde(items, [&](Prise& prise) {
    const int cible = prise.tenus.empty() ? -1 : prise.tenus[0].numero;
    const int r = EcritureSousVerrou(garderIdent, cible, sansParametres, NomTemporaire::kCommun, &dessus);
    prise.suivie = r == kSauveOk;  // the item's files, noted
    return r;
  });
  if (resultat == kSauveOk) ApresSauve(dessus);
  return resultat;
}

int CGestionPreset::EcritureSousVerrou(int garderIdent, int cible, int sansParametres,
                                       NomTemporaire temporaire, bool* dessus) {
  if (courant_ == nullptr) return kSauveEchec;
  if (!DossierSauvable()) return kSauveDossier;

  char valeurs[10][64];
  memcpy(valeurs, champCourant_, sizeof valeurs);
  InfoPreset r = *courant_;
  if (cible >= 0) {
    if (cible > kNumeroMax) return kSauvePlein;
    const InfoPreset& ancien = index_[cible];
    r.numero = cible;
    r.favori = ancien.favori;
    CopieChamp(r.dateCreation, sizeof r.dateCreation, ancien.dateCreation);
  } else {
    AjusteNouvelItem(valeurs);
    r.favori = 0;
    DateDuJour(r.dateCreation, sizeof r.dateCreation);
    CopieChamp(r.dateModification, sizeof r.dateModification, r.dateCreation);
  }
  for (int code : kCodesCourants) CopieChamp(ChampInfo(r, code), 64, valeurs[code]);
  CopieChamp(r.commentaire, sizeof r.commentaire, "-");
  r.usine = 0;

  // A new item takes the first free number; a writer that took it meanwhile
  // (one that went on without the folder's lock) moves it to the next one.
  // The identifier is given once, whatever number the item lands on.
  int depuis = 1001;
  bool identifiantDonne = false;
  for (;;) {
    if (cible < 0) {
      const int numero = RechercheNumeroLibre(depuis);
      if (numero > kNumeroMax) return kSauvePlein;
      r.numero = numero;
      if (!identifiantDonne) {
        if (!garderIdent || r.identificateur < 1) r.identificateur = CreateIdent();
        identifiantDonne = true;
      }
    }
    CEcritureSure lot(temporaire, dossierUtilisateur_);  // journaled under the lock
    const Place place = cible >= 0 ? Place::kRemplace : Place::kNeuve;
    if (!sansParametres) {
      lot.Ajoute(
          CheminItem(dossierUtilisateur_, r.numero, ".prt"),
          [this](FILE* f) {
            if (proprietaire_ != nullptr) proprietaire_->EcritureParametres(f);
            return true;
          },
          place);
    }
    char dateApres[16];
    // Without a parameter file, a new item takes its number by its tag file
    // when nothing is there (a tombstone is written over, under the lock).
    const std::string tag = CheminItem(dossierUtilisateur_, r.numero, ".inf");
    const Place placeTag =
        sansParametres && cible < 0 && !EntreePresente(tag.c_str()) ? Place::kNeuve : Place::kRemplace;
    if (!lot.Echec() && AjouteInfo(lot, &r, 0, dateApres, placeTag) && lot.Valide()) {
      CopieChamp(r.dateModification, sizeof r.dateModification, dateApres);
      break;
    }
    if (!lot.Prise()) return kSauveEchec;
    depuis = r.numero + 1;
  }

  *courant_ = r;
  memcpy(champCourant_, valeurs, sizeof valeurs);
  index_[r.numero] = r;
  NoteEcrit(r.numero, true);
  nbrPresetTotal_ = static_cast<int>(index_.size());
  auteurChoisi_ = 0;
  projetChoisi_ = 0;
  if (dessus != nullptr) *dessus = cible >= 0;
  return kSauveOk;
}

void CGestionPreset::ApresSauve(bool dessus) {
  IndiqueModificationDisque();
  if (dessus) EcriturePresetFavori();
  // The lists are built again once the lock is let go: another writer waits
  // for the item's files only, not for a sort of the whole library.
  InitVecteurPresetTries();
  // The item saved is the current one, a new one too.
  MiseAJourPlaceCourant();
}

int CGestionPreset::NouveauPreset(int garderIdent) {
  const int resultat = EcriturePreset(garderIdent, 1, 0);
  MiseAJourPlaceCourant();
  return resultat;
}

int CGestionPreset::EcritCopie(InfoPreset* r, FILE* parametres) {
  int nouveau = RechercheNumeroLibre();
  if (nouveau > kNumeroMax) return -1;
  r->identificateur = CreateIdent();
  while (nouveau <= kNumeroMax) {
    r->numero = nouveau;
    CEcritureSure lot(NomTemporaire::kCommun, dossierUtilisateur_);
    rewind(parametres);
    lot.Ajoute(
        CheminItem(dossierUtilisateur_, nouveau, ".prt"),
        [parametres](FILE* f) {
          char bloc[1024];
          size_t n;
          bool ok = true;
          while ((n = fread(bloc, 1, sizeof bloc, parametres)) > 0) ok = fwrite(bloc, 1, n, f) == n && ok;
          return ok && !ferror(parametres);
        },
        Place::kNeuve);
    char dateApres[16];
    if (!lot.Echec() && AjouteInfo(lot, r, 0, dateApres) && lot.Valide()) {
      CopieChamp(r->dateModification, sizeof r->dateModification, dateApres);
      return nouveau;
    }
    if (!lot.Prise()) return -1;
    nouveau = RechercheNumeroLibre(nouveau + 1);
  }
  return -1;
}

int CGestionPreset::DuplicatePreset(int numero) {
  refusAttente_ = false;
  const InfoPreset* source = EntreeIndex(numero);
  if (source == nullptr) return kCopieEchec;
  // The source's tag record and parameter file are read, and the copy's
  // number chosen and its files written, in one hold of the folder's lock,
  // while the source is still the item the index holds: a copy of half an
  // item, or of another instance's new item at its number, is no copy. A
  // number taken meanwhile moves the copy to the next free one.
  InfoPreset r{};
  int nouveau = -1;
  const int resultat = Garde({{numero, source->identificateur}}, [&](Prise& prise) {
    if (prise.tenus.empty()) return kElementChange;
    r = prise.tenus[0].info;
    const std::string chemin = CheminItem(DossierDe(numero), numero, ".prt");
    FILE* parametres = chemin.empty() ? nullptr : OuvreLecture(chemin.c_str(), kBorneProgramme);
    if (parametres == nullptr) return kEcritureEchec;
    r.usine = 0;
    r.favori = 0;
    // The name keeps its " copy" whole: the name itself is cut to make room.
    char nom[64];
    snprintf(nom, sizeof nom, "%.58s copy", r.nom);
    CopieChamp(r.nom, sizeof r.nom, nom);
    if (BanqueUsine(r.banque)) CopieChamp(r.banque, sizeof r.banque, "User");
    if (ProjetUsine(r.projet)) CopieChamp(r.projet, sizeof r.projet, "Any");
    nouveau = EcritCopie(&r, parametres);
    fclose(parametres);
    if (nouveau >= 0) {
      index_[nouveau] = r;
      NoteEcrit(nouveau, true);
      prise.suivie = true;
    }
    return nouveau < 0 ? kEcritureEchec : 0;
  });
  if (resultat == kElementChange) return kCopieChange;
  if (resultat != 0) return kCopieEchec;
  IndiqueModificationDisque();

  index_[nouveau] = r;
  nbrPresetTotal_ = static_cast<int>(index_.size());
  InitVecteurPresetTries();
  // The current item keeps its place in the rebuilt tree.
  MiseAJourPlaceCourant();
  return nouveau;
}

}  // namespace tolv
