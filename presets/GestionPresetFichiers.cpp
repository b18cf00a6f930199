// Tag files, the favourites file and the change notice of a preset library.
//
// A tag file is a list of "!KEY#value#" lines (LignesInfo.h). Its first token
// tells a sound file from a tombstone ("removed") or a damaged file (anything
// else that is not a tag key): both free their number, and neither is ever
// deleted here. Tag files and the favourites file are written whole or not at
// all (EcritureSure.h); factory items are never written. The favourites file
// is written only when a favourite changed, over the file as it is then (every
// instance writes it), and never over one that is there but could not be read.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "presets/EcritureSure.h"
#include "presets/GestionPreset.h"
#include "presets/LignesInfo.h"
#include "presets/OuvertureFichier.h"
#include "presets/VerrouDossier.h"

namespace tolv {

namespace {

const char* NomType(int type) {
  switch (type) {
    case 2:
      return "KIT";
    case 3:
      return "WAVE";
    case 13:
      return "SONG";
    case 14:
      return "DRUMS";
    case 24:
      return "PATTERN";
    case 36:
      return "FM";
    default:
      return "GLOBAL";
  }
}

// An empty value cannot be written: "!KEY##" would read the next line's key as
// the value. It is written as "-".
const char* Valeur(const char* texte) { return texte[0] != '\0' ? texte : "-"; }

// The first token of a tag file: 0 a tag key, 2 a tombstone or damaged.
int EtatPremierJeton(FILE* f) {
  char jeton[128];
  LectureJeton(f, jeton, sizeof jeton);
  if (strcmp(jeton, "removed") == 0) return 2;
  return CleInfoConnue(jeton) ? 0 : 2;
}

}  // namespace

bool CGestionPreset::EcritLignesInfo(FILE* f, InfoPreset& info, const char* dateAvant,
                                     const char* dateApres) const {
  fprintf(f, "!NOM_PRESET#%.63s#\n", Valeur(info.nom));
  fprintf(f, "!NOM_BANQUE#%.63s#\n", Valeur(info.banque));
  fprintf(f, "!NOM_AUTEUR#%.63s#\n", Valeur(info.auteur));
  fprintf(f, "!NOM_PROJET#%.63s#\n", Valeur(info.projet));
  fprintf(f, "!NOM_GENRE#%.63s#\n", Valeur(info.genre));
  fprintf(f, "!NOM_TYPE#%.63s#\n", Valeur(info.type));
  fprintf(f, "!NOM_FEELING#%.63s#\n", Valeur(info.feeling));
  fprintf(f, "!DATE_CREATION#%.15s#\n", Valeur(info.dateCreation));
  if (dateAvant != nullptr) fprintf(f, "!DATE_MODIFICATION#%.15s#\n", Valeur(dateAvant));
  fprintf(f, "!STEREO#%.2d#\n", info.stereo);
  fprintf(f, "!FREQECH#%d#\n", info.freqEch);
  fprintf(f, "!NBRSAMPLETOTAL#%d#\n", info.nbrSampleTotal);
  char pitch[64];
  TexteFlottant(pitch, sizeof pitch, info.pitch, true, 6);
  fprintf(f, "!PITCH#%s#\n", pitch);
  fprintf(f, "!IDENTIFICATEUR#%d#\n", info.identificateur);
  if (proprietaire_ != nullptr) proprietaire_->EcritureParametresInformationSpecial(f, &info);
  fprintf(f, "!DATE_MODIFICATION#%.15s#\n", Valeur(dateApres));
  fprintf(f, "!USINE#%.2d#\n", info.usine);
  fprintf(f, "!NUMERO_PRESET#%.4d#\n", info.numero);
  return true;
}

int CGestionPreset::LectureChaine(FILE* fichier, char* sortie, int taille) {
  return LectureJeton(fichier, sortie, taille);
}

int CGestionPreset::ExisteInformationPreset(int inf, int numero, const char* dossier) const {
  const int etat = EtatTag(CheminItem(dossier ? dossier : "", numero, inf ? ".inf" : ".init"));
  return etat == kTagIllisible ? kTagAbsent : etat;
}

int CGestionPreset::EtatTag(const std::string& chemin) {
  if (chemin.empty()) return kTagAbsent;
  // The scan and the free-number search ask this for every number: the first
  // bytes are read without a stdio buffer.
  const int fd = OuvreDescripteurLecture(chemin.c_str(), kBorneTexte);
  if (fd < 0) return IllisibleApresEchec(chemin.c_str(), errno) ? kTagIllisible : kTagAbsent;
  char debut[512];
  const ssize_t lus = read(fd, debut, sizeof debut);
  close(fd);
  if (lus < 0) return kTagIllisible;
  const size_t n = static_cast<size_t>(lus);
  size_t position = 0;
  char jeton[128];
  const int fin = LectureJetonTexte(debut, n, &position, jeton, sizeof jeton);
  if (fin && n == sizeof debut) {
    // The first token runs past what was read: read it from the file.
    FILE* f = OuvreLecture(chemin.c_str(), kBorneTexte);
    if (f == nullptr) return kTagIllisible;
    const int etat = EtatPremierJeton(f);
    fclose(f);
    return etat;
  }
  if (strcmp(jeton, "removed") == 0) return kTagLibre;
  return CleInfoConnue(jeton) ? kTagValide : kTagLibre;
}

bool CGestionPreset::NumeroLibre(int numero) const {
  const std::string inf = CheminItem(dossierUtilisateur_, numero, ".inf");
  if (inf.empty()) return true;  // no folder: no file is there to keep
  const int etat = EtatTag(inf);
  return (etat == kTagAbsent || etat == kTagLibre) &&
         !EntreePresente(CheminItem(dossierUtilisateur_, numero, ".prt").c_str());
}

int CGestionPreset::LectureInformationPreset(int numero, InfoPreset* info, const char* dossier) {
  return LitInformation(numero, info, dossier, proprietaire_);
}

int CGestionPreset::LitInformation(int numero, InfoPreset* info, const char* dossier,
                                   CClassePresetCallback* lecteur) {
  numeroDifferent_ = false;
  if (info == nullptr) return 1;
  const std::string chemin = CheminItem(dossier ? dossier : "", numero, ".inf");
  if (chemin.empty()) return 1;
  FILE* f = OuvreLecture(chemin.c_str(), kBorneTexte);
  if (f == nullptr) return 1;
  if (EtatPremierJeton(f) != 0) {
    fclose(f);
    return 2;
  }
  rewind(f);
  const int resultat = LitLignes(f, numero, info, lecteur);
  fclose(f);
  return resultat;
}

int CGestionPreset::LitLignes(FILE* f, int numero, InfoPreset* info, CClassePresetCallback* lecteur) {
  Defauts(info, numero);
  EtatLectureInfo etat;
  if (lecteur != nullptr) lecteur->InitLectureInfo();
  while (!feof(f)) {
    long avant = ftell(f);
    int r = lecteur ? lecteur->LectureParametresInformation(f, info) : LectureLigneInfo(f, info, &etat);
    if (r == 1) numeroDifferent_ = true;
    // A parser that neither ends nor reads on would never get out of here.
    if (r == -1 || ftell(f) == avant) break;
  }
  info->numero = numero;
  NettoieTextes(info);
  return lecteur ? lecteur->FinLectureInfo(info) : 0;
}

int CGestionPreset::LitTagScan(int numero, const std::string& dossier, bool regulier, InfoPreset* info,
                               int* lecture, struct stat* etat, const CLectureAvance::Lu* avance) {
  *etat = {};
  numeroDifferent_ = false;
  const std::string chemin = CheminItem(dossier, numero, ".inf");
  if (chemin.empty()) return kTagAbsent;
  // One opening for the look at the first token and the lines, or the bytes
  // that opening read ahead.
  FILE* f;
  if (avance != nullptr && avance->inf) {
    *etat = avance->etat;
    f = OuvreLectureMemoire(avance->octets.data(), avance->octets.size());
  } else {
    f = OuvreLectureFigee(chemin.c_str(), kBorneTexte, regulier, etat);
  }
  if (f == nullptr) return IllisibleApresEchec(chemin.c_str(), errno) ? kTagIllisible : kTagAbsent;
  const int premier = EtatPremierJeton(f);
  if (ferror(f)) {
    fclose(f);
    return kTagIllisible;
  }
  if (premier != 0) {
    fclose(f);
    return kTagLibre;
  }
  rewind(f);
  *lecture = LitLignes(f, numero, info, proprietaire_);
  fclose(f);
  return kTagValide;
}

bool CGestionPreset::ParametresEntiers(int numero, const std::string& dossier, bool regulier) const {
  const std::string chemin = CheminItem(dossier, numero, ".prt");
  FILE* f = chemin.empty() ? nullptr : OuvreLectureFigee(chemin.c_str(), kBorneProgramme, regulier);
  // An item whose parameters are gone would never load: it is not listed.
  if (f == nullptr) return false;
  const bool entiers = proprietaire_ == nullptr || proprietaire_->ParametresEntiers(f);
  fclose(f);
  return entiers;
}

bool CGestionPreset::AjouteInfo(CEcritureSure& lot, InfoPreset* info, int garderDate, char* dateApres,
                                Place place) {
  const std::string chemin = CheminItem(dossierUtilisateur_, info->numero, ".inf");
  if (chemin.empty() || info->numero < 1000) return false;
  if (info->identificateur < 1 || (info->identificateur == 32766 && info->numero >= 1001)) {
    info->identificateur = CreateIdent();
  }
  if (garderDate) {
    CopieChamp(dateApres, 16, info->dateModification);
  } else {
    DateDuJour(dateApres, 16);
  }
  return lot.Ajoute(
      chemin, [&](FILE* f) { return EcritLignesInfo(f, *info, info->dateModification, dateApres); }, place);
}

int CGestionPreset::EcritureInformationPreset(InfoPreset* info, int indiceNumero, int garderDate) {
  if (info == nullptr) return 1;
  // The factory folder belongs to the installation: only user items (numbers
  // from 1000, in the user folder) are written.
  const int numeroDossier = indiceNumero >= 0 ? indiceNumero : info->numero;
  if (numeroDossier <= 999) return 1;
  CEcritureSure lot;
  char dateApres[16];
  if (!AjouteInfo(lot, info, garderDate, dateApres) || !lot.Valide()) return 1;
  CopieChamp(info->dateModification, sizeof info->dateModification, dateApres);
  IndiqueModificationDisque();
  return 0;
}

int CGestionPreset::EcritureInformationPresetDummy(InfoPreset* info) {
  if (info == nullptr) return 1;
  const std::string chemin = CheminUtilisateur("presetDummy.inf");
  if (chemin.empty()) return 1;
  char aujourdhui[16];
  DateDuJour(aujourdhui, sizeof aujourdhui);
  const bool ok =
      EcritFichierSur(chemin, [&](FILE* f) { return EcritLignesInfo(f, *info, nullptr, aujourdhui); });
  if (!ok) return 1;
  CopieChamp(info->dateModification, sizeof info->dateModification, aujourdhui);
  return 0;
}

bool CGestionPreset::EcriturePresetFavori() {
  // Written only over what this library read: a file with no change of its
  // own is left as it is (another instance may have written it meanwhile).
  if (favorisChanges_.empty()) return true;
  // Every instance writes this file: under the folder's lock it is read again
  // as it is now, and only this library's changes are applied to it, so that
  // the favourites another instance set since this one read it stay.
  const CVerrouDossier verrou(dossierUtilisateur_.c_str());
  if (verrou.Occupe()) return EcritFavorisSousVerrou();
  DebutPrise(verrou);
  const bool ecrit = EcritFavorisSousVerrou();
  FinPrise(true);  // no item file written
  return ecrit;
}

bool CGestionPreset::EcritFavorisSousVerrou() {
  if (favorisChanges_.empty()) return true;
  const std::string chemin = CheminUtilisateur("Favorite");
  if (chemin.empty()) return false;
  // A file that is there but cannot be read is the musician's and was never
  // read: it is not written over, and the changes hold in memory.
  if (favorisIllisibles_) return false;
  std::vector<LigneFavori> lignes;
  if (!LitLignesFavoris(chemin, &lignes)) {
    favorisIllisibles_ = true;
    return false;
  }
  for (const auto& [numero, change] : favorisChanges_) {
    // The lines of this item (its number and identifier) give way to its value.
    lignes.erase(std::remove_if(lignes.begin(), lignes.end(),
                                [numero = numero, identificateur = change.first](const LigneFavori& l) {
                                  return l.numero == numero && l.identificateur == identificateur;
                                }),
                 lignes.end());
    if (change.second != 0) lignes.push_back({numero, change.first, change.second});
  }
  std::stable_sort(lignes.begin(), lignes.end(),
                   [](const LigneFavori& a, const LigneFavori& b) { return a.numero < b.numero; });
  const bool ecrit = EcritFichierSur(
      chemin,
      [&](FILE* f) {
        char version[16];
        TexteFlottant(version, sizeof version, 2.61, false, 2);
        fprintf(f, "!TYPE_PRESET#%s#\n", NomType(type_));
        fprintf(f, "!TYPE_FAVORI#%s#\n", "Varnolt");
        fprintf(f, "!VERSION#%s#\n", version);
        for (const LigneFavori& l : lignes)
          fprintf(f, "!NUM#%d#%d#%d#\n", l.numero, l.identificateur, l.valeur);
        return true;
      },
      NomTemporaire::kParEcrivain);  // every instance writes it
  if (!ecrit) return false;
  favorisChanges_.clear();
  IndiqueModificationDisque();
  return true;
}

bool CGestionPreset::LitLignesFavoris(const std::string& chemin, std::vector<LigneFavori>* lignes) {
  lignes->clear();
  FILE* f = OuvreLecture(chemin.c_str(), kBorneTexte);
  if (f == nullptr) return !IllisibleApresEchec(chemin.c_str(), errno);  // a missing file holds no favourite
  char cle[64];
  char valeur[3][100];
  for (int fin = 0; !fin;) {
    fin = LectureJeton(f, cle, sizeof cle);
    if (fin) break;
    if (strcmp(cle, "NUM") == 0) {
      int n = 0;
      while (n < 3 && !fin) fin = LectureJeton(f, valeur[n++], sizeof valeur[0]);
      if (n == 3 && valeur[2][0] != '\0')
        lignes->push_back({EntierTexte(valeur[0]), EntierTexte(valeur[1]), EntierTexte(valeur[2])});
    } else if (strcmp(cle, "TYPE_PRESET") == 0 || strcmp(cle, "TYPE_FAVORI") == 0 ||
               strcmp(cle, "VERSION") == 0) {
      fin = LectureJeton(f, valeur[0], sizeof valeur[0]);
    }
  }
  const bool lu = ferror(f) == 0;
  fclose(f);
  return lu;
}

bool CGestionPreset::ChangeFavoriSousVerrou(InfoPreset& info, int valeur) {
  if (info.favori == valeur) return true;
  const int ancien = info.favori;
  // What was waiting for this item before, put back if the write fails.
  const auto attente = favorisChanges_.find(info.numero);
  const bool enAttente = attente != favorisChanges_.end();
  const std::pair<int, int> changeAvant = enAttente ? attente->second : std::pair<int, int>{};
  info.favori = valeur;
  favorisChanges_[info.numero] = {info.identificateur, valeur};
  if (EcritFavorisSousVerrou()) return true;
  if (favorisIllisibles_) {
    // Kept while the instance runs; the musician hears of it once.
    if (echecFavorisDit_) return true;
    echecFavorisDit_ = true;
    return false;
  }
  // The write failed: the library says what the disk says.
  info.favori = ancien;
  if (enAttente)
    favorisChanges_[info.numero] = changeAvant;
  else
    favorisChanges_.erase(info.numero);
  return false;
}

void CGestionPreset::InitFavoriPreset() {
  const std::string chemin = CheminUtilisateur("Favorite");
  if (chemin.empty()) return;
  std::vector<LigneFavori> lignes;
  favorisIllisibles_ = !LitLignesFavoris(chemin, &lignes);
  // Line after line: a value is taken by the item of that number and identifier.
  for (const LigneFavori& l : lignes) {
    auto it = index_.find(l.numero);
    if (it != index_.end() && it->second.numero == l.numero && it->second.identificateur == l.identificateur)
      it->second.favori = l.valeur;
  }
  // Changes not written yet stay over what the file says.
  for (const auto& [numero, change] : favorisChanges_) {
    auto it = index_.find(numero);
    if (it != index_.end() && it->second.identificateur == change.first) it->second.favori = change.second;
  }
}

void CGestionPreset::IndiqueModificationDisque() {
  const std::string chemin = CheminUtilisateur("Modif");
  if (chemin.empty()) return;
  EcritFichierSur(
      chemin,
      [&](FILE* f) {
        fprintf(f, "!NUM_INSTANCE_MOD#%.6d#\n", numInstance_);
        return true;
      },
      NomTemporaire::kParEcrivain);  // every instance writes it
}

int CGestionPreset::LectureModificationDisque() {
  const std::string chemin = CheminUtilisateur("Modif");
  if (chemin.empty()) return 0;
  struct stat etat {};
  FILE* f = OuvreLecture(chemin.c_str(), kBorneTexte, &etat);
  if (f == nullptr) return 0;
  char jeton[64];
  int fin = LectureJeton(f, jeton, sizeof jeton);
  if (strcmp(jeton, "removed") == 0) {
    fclose(f);
    remove(chemin.c_str());
    return 0;
  }
  bool auteurConnu = false;
  int auteur = -1;
  bool dejaVu = false;
  while (!fin) {
    const bool mod = strcmp(jeton, "NUM_INSTANCE_MOD") == 0;
    const bool vu = strcmp(jeton, "NUM_INSTANCE") == 0;
    if (mod || vu) {
      char valeur[64];
      fin = LectureJeton(f, valeur, sizeof valeur);
      if (valeur[0] != '\0') {
        if (mod) {
          auteurConnu = true;
          auteur = EntierTexte(valeur);
        } else if (EntierTexte(valeur) == numInstance_) {
          dejaVu = true;
        }
      }
      if (fin) break;
    }
    fin = LectureJeton(f, jeton, sizeof jeton);
  }
  fclose(f);
  if (dejaVu) {
    // Seen here before. Another instance's housekeeping may run slower (a
    // loaded host, another process): the notice stays until it has stood
    // unchanged long enough for every instance to meet it.
    if (time(nullptr) - etat.st_mtime >= kVieNotice) remove(chemin.c_str());
    return 0;
  }
  FILE* a = OuvreEcriture(chemin.c_str(), true);
  if (a != nullptr) {
    fprintf(a, "!NUM_INSTANCE#%.6d#\n", numInstance_);
    fclose(a);
  }
  return (auteurConnu && auteur == numInstance_) ? 0 : 1;
}

}  // namespace tolv
