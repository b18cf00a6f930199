// Saving the program being edited: over the user item it came from (found by
// identifier), or as a new user item at the first free number. The parameter
// file and the tag file are written as one batch (EcritureSure.h): either both
// land or neither does, and the library's memory changes only after they did.

#include <cstring>

#include "presets/EcritureSure.h"
#include "presets/GestionPreset.h"
#include "presets/LignesInfo.h"
#include "presets/OuvertureFichier.h"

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

int CGestionPreset::EcriturePreset(int garderIdent, int toujoursNouveau, int sansParametres) {
  if (courant_ == nullptr) return kSauveEchec;
  if (dossierUtilisateur_.empty() || dossierUtilisateur_.size() > 200) return kSauveDossier;

  // Over an item: the first user item carrying the current identifier. A
  // factory item of that identifier is never written: the save makes a new item.
  int cible = -1;
  if (!toujoursNouveau && nbrPresetTotal_ > 0 && courant_->identificateur > 0) {
    for (const auto& [numero, info] : index_) {
      if (info.identificateur == courant_->identificateur && info.usine == 0 && numero >= 1000) {
        cible = numero;
        break;
      }
    }
  }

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
    const int numero = RechercheNumeroLibre();
    if (numero > kNumeroMax) return kSauvePlein;
    if (BanqueUsine(valeurs[kChampBanque])) {
      CopieChamp(valeurs[kChampBanque], 64, "User");
      if (!auteurChoisi_) CopieChamp(valeurs[kChampAuteur], 64, "User");
      if (!projetChoisi_) CopieChamp(valeurs[kChampProjet], 64, "Any");
    }
    if (ProjetUsine(valeurs[kChampProjet])) CopieChamp(valeurs[kChampProjet], 64, "Any");
    if (!garderIdent || r.identificateur < 1) r.identificateur = CreateIdent();
    r.numero = numero;
    r.favori = 0;
    DateDuJour(r.dateCreation, sizeof r.dateCreation);
    CopieChamp(r.dateModification, sizeof r.dateModification, r.dateCreation);
  }
  for (int code : kCodesCourants) CopieChamp(ChampInfo(r, code), 64, valeurs[code]);
  CopieChamp(r.commentaire, sizeof r.commentaire, "-");
  r.usine = 0;

  CEcritureSure lot;
  if (!sansParametres) {
    lot.Ajoute(CheminItem(dossierUtilisateur_, r.numero, ".prt"), [this](FILE* f) {
      if (proprietaire_ != nullptr) proprietaire_->EcritureParametres(f);
      return true;
    });
  }
  char dateApres[16];
  if (lot.Echec() || !AjouteInfo(lot, &r, 0, dateApres) || !lot.Valide()) return kSauveEchec;
  CopieChamp(r.dateModification, sizeof r.dateModification, dateApres);
  IndiqueModificationDisque();

  *courant_ = r;
  memcpy(champCourant_, valeurs, sizeof valeurs);
  index_[r.numero] = r;
  nbrPresetTotal_ = static_cast<int>(index_.size());
  if (cible >= 0) {
    EcriturePresetFavori();
    InitVecteurPresetTries();
    MiseAJourIndexCourant(r.numero);
  } else {
    InitVecteurPresetTries();
  }
  auteurChoisi_ = 0;
  projetChoisi_ = 0;
  return kSauveOk;
}

int CGestionPreset::NouveauPreset(int garderIdent) {
  const int resultat = EcriturePreset(garderIdent, 1, 0);
  MiseAJourIndexCourant(courant_ ? courant_->numero : -1);
  return resultat;
}

int CGestionPreset::DuplicatePreset(int numero) {
  // Both source files first: a copy of half an item is no copy.
  const std::string& dossier = DossierDe(numero);
  InfoPreset r;
  if (!LitInfo(numero, &r, dossier)) return -1;
  const std::string source = CheminItem(dossier, numero, ".prt");
  FILE* parametres = source.empty() ? nullptr : OuvreLecture(source.c_str(), kBorneProgramme);
  if (parametres == nullptr) return -1;

  const int nouveau = RechercheNumeroLibre();
  if (nouveau > kNumeroMax) {
    fclose(parametres);
    return -1;
  }
  r.numero = nouveau;
  r.usine = 0;
  r.favori = 0;
  // The name keeps its " copy" whole: the name itself is cut to make room.
  char nom[64];
  snprintf(nom, sizeof nom, "%.58s copy", r.nom);
  CopieChamp(r.nom, sizeof r.nom, nom);
  if (BanqueUsine(r.banque)) CopieChamp(r.banque, sizeof r.banque, "User");
  if (ProjetUsine(r.projet)) CopieChamp(r.projet, sizeof r.projet, "Any");
  r.identificateur = CreateIdent();

  CEcritureSure lot;
  lot.Ajoute(CheminItem(dossierUtilisateur_, nouveau, ".prt"), [parametres](FILE* f) {
    char bloc[1024];
    size_t n;
    bool ok = true;
    while ((n = fread(bloc, 1, sizeof bloc, parametres)) > 0) ok = fwrite(bloc, 1, n, f) == n && ok;
    return ok && !ferror(parametres);
  });
  fclose(parametres);
  char dateApres[16];
  if (lot.Echec() || !AjouteInfo(lot, &r, 0, dateApres) || !lot.Valide()) return -1;
  CopieChamp(r.dateModification, sizeof r.dateModification, dateApres);
  IndiqueModificationDisque();

  index_[nouveau] = r;
  nbrPresetTotal_ = static_cast<int>(index_.size());
  InitVecteurPresetTries();
  // The current item keeps its place in the rebuilt tree.
  MiseAJourIndexCourant(courant_ ? courant_->numero : -1);
  return nouveau;
}

}  // namespace tolv
