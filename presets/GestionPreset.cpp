#include "presets/GestionPreset.h"

#include <cstring>

namespace tolv {

char* ChampInfo(InfoPreset& info, int code) {
  switch (code) {
    case kChampBanque:
      return info.banque;
    case kChampAuteur:
      return info.auteur;
    case kChampProjet:
      return info.projet;
    case kChampFeeling:
      return info.feeling;
    case kChampGenre:
      return info.genre;
    case kChampType:
      return info.type;
    case kChampNom:
      return info.nom;
    default:
      return nullptr;
  }
}

const char* ChampInfo(const InfoPreset& info, int code) {
  return ChampInfo(const_cast<InfoPreset&>(info), code);
}

bool TexteNomValide(const char* texte) {
  if (texte == nullptr) return false;
  size_t n = 0;
  for (; texte[n] != '\0'; ++n) {
    if (n >= 63 || !CaractereAutorise(texte[n])) return false;
  }
  return n >= 1;
}

CGestionPreset::CGestionPreset(CClassePresetCallback* proprietaire, int type)
    : proprietaire_(proprietaire), type_(type) {}

CGestionPreset::~CGestionPreset() {
  // A library whose index is empty (never scanned, or its folders could not be
  // read) knows no favourite: writing then would wipe the ones on disk.
  // Without the memory for the write, the file stays as it was (nothing is
  // thrown out of a destructor).
  try {
    if (!index_.empty()) EcriturePresetFavori();
  } catch (...) {
  }
}

void CGestionPreset::SetPtInstall(const char* dossierUsine, const char* dossierUtilisateur) {
  dossierUsine_ = dossierUsine ? dossierUsine : "";
  dossierUtilisateur_ = dossierUtilisateur ? dossierUtilisateur : "";
  connus_.clear();  // what other folders held says nothing of these
}

int CGestionPreset::CreateIdent() { return proprietaire_ ? proprietaire_->CreateIdent() : 0; }

std::string CGestionPreset::CheminItem(const std::string& dossier, int numero, const char* extension) const {
  // No folder, no file: an empty folder text must not turn into the process's
  // working folder.
  if (dossier.empty() || numero < 0) return std::string();
  char nom[32];
  snprintf(nom, sizeof nom, "preset%.4d%s", numero, extension);
  return dossier + nom;
}

std::string CGestionPreset::CheminUtilisateur(const char* nom) const {
  if (dossierUtilisateur_.empty()) return std::string();
  return dossierUtilisateur_ + nom;
}

void CGestionPreset::Defauts(InfoPreset* info, int numero) {
  CopieChamp(info->nom, sizeof info->nom, "PresetDefault");
  CopieChamp(info->banque, sizeof info->banque, "BankDefault");
  CopieChamp(info->auteur, sizeof info->auteur, "VORN-lab");
  CopieChamp(info->projet, sizeof info->projet, "-Init-");
  CopieChamp(info->genre, sizeof info->genre, "-Init-");
  CopieChamp(info->type, sizeof info->type, "-Init-");
  CopieChamp(info->feeling, sizeof info->feeling, "-Init-");
  CopieChamp(info->dateCreation, sizeof info->dateCreation, "-");
  CopieChamp(info->dateModification, sizeof info->dateModification, "-");
  CopieChamp(info->commentaire, sizeof info->commentaire, "-");
  info->favori = 0;
  info->usine = 0;
  info->numero = numero;
  info->nbrSampleTotal = 0;
  info->stereo = 0;
  info->freqEch = 0;
  info->pitch = 0.0f;
  info->identificateur = 0;
}

void CGestionPreset::NettoieTextes(InfoPreset* info) {
  for (int code :
       {kChampNom, kChampBanque, kChampAuteur, kChampProjet, kChampGenre, kChampType, kChampFeeling}) {
    char* champ = ChampInfo(*info, code);
    champ[63] = '\0';
    tolv::VerifChainePreset(champ, 63);
  }
  info->dateCreation[15] = '\0';
  info->dateModification[15] = '\0';
  tolv::VerifChainePreset(info->dateCreation, 15);
  tolv::VerifChainePreset(info->dateModification, 15);
  info->commentaire[sizeof info->commentaire - 1] = '\0';
}

}  // namespace tolv
