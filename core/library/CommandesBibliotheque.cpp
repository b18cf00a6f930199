// The editor's write commands on the preset libraries: saving, deleting,
// scanning, tag edits, browser options, and the exchange files. Each forwards
// to the library of its kind and refreshes the editor; results are the
// library's, passed on unchanged. A write that failed is also told to the
// editor (SignaleEchecEcriture), whichever road the command came by; so is a
// write that left out an item it named because that item had changed on disk
// (another instance deleted it or saved a new item at its number): told as an
// item no longer there, once the browser's lists followed the library, which
// read its folders again. A write refused because the library's user folder
// gives no lock (it cannot be opened) is told as the folder's fault; one
// refused because another holder kept the lock past the wait, as that.
#include <cstddef>
#include <cstring>

#include "core/SyntheVorn.h"
#include "core/parameters/FormatC.h"
#include "presets/EchecsEcriture.h"
#include "presets/GestionPreset.h"
#include "presets/VerrouDossier.h"

namespace tolv {

namespace {

constexpr int kGenres[3] = {kTypeProgrammes, kTypeSequences, kTypeLayers};
constexpr const char* kProduit = "Varnolt";

// What an exchange file says it holds, by library kind.
const char* TexteGenre(int genre) {
  switch (genre) {
    case kTypeProgrammes:
      return "GLOBAL";
    case kTypeSequences:
      return "PATTERN";
    default:
      return "TOLV_LAYER";
  }
}

// A library whose sorted list is empty (no item, or only hidden ones) names no
// item and writes "-" into the texts of the tag record it edits. That record
// is the description of the program (pattern, layer) in place, which must not
// be lost because this library does not hold it: its texts are kept. The
// library's own marks (number, favourite, factory flag) stay as it set them.
class GardeTextes {
 public:
  GardeTextes(const CGestionPreset& b, InfoPreset* info) : b_(b), info_(info) {
    if (info_ != nullptr) avant_ = *info_;
  }
  ~GardeTextes() {
    if (info_ == nullptr || b_.RetourneNombreGroupe(kNiveauGroupe, 0) >= 0) return;
    constexpr size_t kTags = offsetof(InfoPreset, favori) - offsetof(InfoPreset, nom);  // name .. feeling
    constexpr size_t kDates =
        offsetof(InfoPreset, usine) - offsetof(InfoPreset, dateCreation);  // and comment
    memcpy(info_->nom, avant_.nom, kTags);
    memcpy(info_->dateCreation, avant_.dateCreation, kDates);
  }
  GardeTextes(const GardeTextes&) = delete;
  GardeTextes& operator=(const GardeTextes&) = delete;

 private:
  const CGestionPreset& b_;
  InfoPreset* info_;
  InfoPreset avant_{};
};

// What a write of library `b` that failed is told as: a user folder that
// gives no lock (it cannot be opened) refused it as if another kept the
// lock, and is named as the cause; a lock another holder kept past the wait
// is told as that; else `quoi`.
int Echec(const CGestionPreset& b, int quoi) {
  if (CVerrouDossier::SansVerrou(b.DossierUtilisateur().c_str())) return kEchecDossierIllisible;
  return b.RefusAttente() ? quoi | kEchecAttente : quoi;
}

// Exports the library's current group (all its sub-groups).
int ExporteGroupe(CGestionPreset* b, int genre, const char* chemin, const char* banque) {
  return b->ExportBanque(chemin, banque, TexteGenre(genre), b->RetourneGroupeCourant(kNiveauGroupe), -1);
}

}  // namespace

int CSyntheVorn::SignaleExport(int genre, int resultat) {
  // Items left out: the library may have read its folders again (one of them
  // was another instance's item by now), and the menus and browser follow.
  if (resultat > 0) {
    RafraichitBibliotheque(genre);
    MiseAjourTableViewPreset(genre);
  }
  // None of the items named was there to export (no file was written): told
  // as an item no longer there, not as a folder that failed.
  const CGestionPreset* b = Bibliotheque(genre);
  if (resultat > 0 && b != nullptr && b->NombreExportes() == 0)
    SignaleEchecEcriture(ElementAbsent(genre));
  else if (resultat < 0)
    SignaleEchecEcriture(b != nullptr ? Echec(*b, kEchecExport) : kEchecExport);
  else if (resultat != 0)
    SignaleEchecEcriture(kEchecExportPartiel);
  return resultat;
}

int CSyntheVorn::SignaleImport(const CGestionPreset& b, int resultat) {
  if (resultat == CGestionPreset::kImportEcriture)
    SignaleEchecEcriture(Echec(b, kEchecImport + resultat));
  else if (resultat != CGestionPreset::kImportOk)
    SignaleEchecEcriture(kEchecImport + resultat);
  return resultat;
}

int CSyntheVorn::SignaleElementChange(int genre, int resultat) {
  if (resultat == CGestionPreset::kElementChange) {
    MiseAjourTableViewPreset(genre);
    SignaleEchecEcriture(ElementAbsent(genre));
  }
  return resultat;
}

int CSyntheVorn::EcriturePreset(int garderNumero, int genre) {
  CGestionPreset* b = Bibliotheque(genre);
  if (b == nullptr) return CGestionPreset::kSauveEchec;
  genreCourant_ = genre;
  const int resultat = b->EcriturePreset(garderNumero, 0, 0);
  if (resultat != CGestionPreset::kSauveOk) SignaleEchecEcriture(Echec(*b, EchecSauve(genre)));
  RafraichitBibliotheque(genre);
  if (garderNumero) EnvoieProgrammeCourant();
  return resultat;
}

int CSyntheVorn::NouveauPreset(int genre, int garderIdent) {
  CGestionPreset* b = Bibliotheque(genre);
  if (b == nullptr) return CGestionPreset::kSauveEchec;
  ParamProgramme_2_0& p = ProgrammeCourant();
  if (genre == kTypeProgrammes) TestEasyUpdateLayer(&p);
  // The sample fields of the program's own record (this instrument plays no samples).
  p.infoProgramme.nbrSampleTotal = -1;
  p.infoProgramme.stereo = 1;
  p.infoProgramme.freqEch = -1;
  p.infoProgramme.pitch = 261.62f;
  genreCourant_ = genre;
  const int resultat = b->NouveauPreset(garderIdent);
  if (resultat != CGestionPreset::kSauveOk) SignaleEchecEcriture(Echec(*b, EchecSauve(genre)));
  if (genre == kTypeProgrammes)
    MiseAJourAffichePreset(0, 1);
  else
    RafraichitBibliotheque(genre);
  return resultat;
}

// The library reads the item it moves to after a delete as a pick reads it:
// a program or a pattern into the edited program, a layer into the transfer
// buffer (SetExtractionLayer around the delete). Each then goes on as every
// load of its kind does: a program into both programs, to the processor
// (which would otherwise hear the host's values of it one by one, each as the
// processor stores it) and to the host; a pattern to the processor; a layer
// pasted into the selected layers of both sides.
void CSyntheVorn::SuitEffacement(const CGestionPreset& b, int genre) {
  const int numero = b.ChargeParEffacement();
  if (numero < 0) return;
  if (genre == kTypeProgrammes)
    LecturePreset(numero);
  else if (genre == kTypeSequences)
    ApresLectureSequence();
  else if (genre == kTypeLayers)
    ApresLectureLayer();
}

int CSyntheVorn::EffacePreset(int genre, int sousGroupe, int groupe, int position) {
  CGestionPreset* b = Bibliotheque(genre);
  if (b == nullptr) return 1;
  genreCourant_ = genre;
  SetExtractionLayer(genre == kTypeLayers ? 1 : 0, -1);
  const int resultat = b->EffacePreset(sousGroupe, groupe, position);
  SetExtractionLayer(0, -1);
  if (resultat == CGestionPreset::kEcritureEchec) SignaleEchecEcriture(Echec(*b, kEchecEffacement));
  SuitEffacement(*b, genre);
  RafraichitBibliotheque(genre);
  return SignaleElementChange(genre, resultat);
}

int CSyntheVorn::DuplicatePreset(int genre, int numero) {
  CGestionPreset* b = Bibliotheque(genre);
  if (b == nullptr) return -1;
  genreCourant_ = genre;
  const int nouveau = b->DuplicatePreset(numero);
  if (nouveau == CGestionPreset::kCopieChange) {
    // The source is no longer the item listed: the library read its folders again.
    RafraichitBibliotheque(genre);
    SignaleElementChange(genre, CGestionPreset::kElementChange);
  } else if (nouveau < 0) {
    SignaleEchecEcriture(Echec(*b, EchecSauve(genre)));
  }
  return nouveau;
}

int CSyntheVorn::EffaceBanque(int niveau, int index) {
  CGestionPreset* b = Bibliotheque(kTypeProgrammes);
  if (b == nullptr) return 1;
  // The delete loads the first item again: the program reader must answer.
  genreCourant_ = kTypeProgrammes;
  const int resultat = b->EffaceBanque(niveau, index);
  if (resultat == CGestionPreset::kEcritureEchec) SignaleEchecEcriture(Echec(*b, kEchecEffacement));
  SuitEffacement(*b, kTypeProgrammes);
  RafraichitBibliotheque(kTypeProgrammes);
  return SignaleElementChange(kTypeProgrammes, resultat);
}

int CSyntheVorn::NombreEffacables(int niveau, int index) const {
  const CGestionPreset* b = Bibliotheque(kTypeProgrammes);
  return b ? b->NombreEffacables(niveau, index) : 0;
}

void CSyntheVorn::InitImageDisquePresets() {
  // The grouping codes stored with the state, then the scan of each library.
  static const int kParametres[3][2] = {{238, 237}, {240, 239}, {242, 241}};
  for (int k = 0; k < 3; ++k) {
    CGestionPreset* b = bibliotheques_[k].get();
    if (b == nullptr) continue;
    b->ChangementTriGroupe(kNiveauGroupe, EntierSature(getParameter(kParametres[k][0])));
    RafraichitBibliotheque(kGenres[k]);
    b->ChangementTriGroupe(kNiveauSousGroupe, EntierSature(getParameter(kParametres[k][1])));
    RafraichitBibliotheque(kGenres[k]);
    genreCourant_ = kGenres[k];
    b->InitImageDisquePresets();
  }
}

// The editor's rescan: the libraries follow the disk as after another
// instance's change notice (Rescan).
void CSyntheVorn::InitImageDisqueRecherchePreset() {
  if (!Demarre()) return;
  Rescan();
  RafraichitBibliotheque(kTypeProgrammes);
}

// After an A/B switch: the pattern menu shows the pattern of the program
// switched to, as after a program load, and lists it when it was filed here.
void CSyntheVorn::MajAPartirNom() {
  int trouve[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    genreCourant_ = kGenres[k];
    if (bibliotheques_[k]) trouve[k] = bibliotheques_[k]->MajAPartirNom(1);
  }
  MenusApresRecherche(trouve);
  RafraichitBibliotheque(kTypeProgrammes);
}

void CSyntheVorn::ChangeNomPreset(int genre, const char* texte) {
  if (CGestionPreset* b = Bibliotheque(genre)) b->ChangeNomPreset(texte);
}
void CSyntheVorn::ChangeNomBanque(int genre, const char* texte) {
  if (CGestionPreset* b = Bibliotheque(genre)) b->ChangeNomBanque(texte);
}
void CSyntheVorn::ChangeNomAuteur(int genre, const char* texte) {
  if (CGestionPreset* b = Bibliotheque(genre)) b->ChangeNomAuteur(texte);
}
void CSyntheVorn::ChangeNomGenre(int genre, const char* texte) {
  if (CGestionPreset* b = Bibliotheque(genre)) b->ChangeNomGenre(texte);
}
void CSyntheVorn::ChangeNomType(int genre, const char* texte) {
  if (CGestionPreset* b = Bibliotheque(genre)) b->ChangeNomType(texte);
}
void CSyntheVorn::ChangeNomFeeling(int genre, const char* texte) {
  if (CGestionPreset* b = Bibliotheque(genre)) b->ChangeNomFeeling(texte);
}
void CSyntheVorn::ChangeNomProjet(int genre, const char* texte) {
  if (CGestionPreset* b = Bibliotheque(genre)) b->ChangeNomProjet(texte);
}

int CSyntheVorn::ChangeAllNomGroupe(int niveau, const char* texte) {
  CGestionPreset* b = Bibliotheque(kTypeProgrammes);
  if (b == nullptr) return 1;
  const int resultat = b->ChangeAllNomGroupe(niveau, texte);
  if (resultat == CGestionPreset::kEcritureEchec) SignaleEchecEcriture(Echec(*b, kEchecTags));
  MiseAJourAffichePreset(0, 1);
  return SignaleElementChange(kTypeProgrammes, resultat);
}

void CSyntheVorn::ChangementTriGroupe(int genre, int niveau, int code) {
  CGestionPreset* b = Bibliotheque(genre);
  if (b == nullptr) return;
  {
    GardeTextes garde(*b, InfoEditee(genre));
    b->ChangementTriGroupe(niveau, code);
  }
  RafraichitBibliotheque(genre);
}

void CSyntheVorn::ChangementUsine(int genre, int option) {
  CGestionPreset* b = Bibliotheque(genre);
  if (b == nullptr) return;
  {
    GardeTextes garde(*b, InfoEditee(genre));
    b->ChangementUsine(option);
  }
  MiseAjourTableViewPreset(genre);
  RafraichitBibliotheque(genre);
}

void CSyntheVorn::setListeChamp(int genre, int champ, int index) {
  if (CGestionPreset* b = Bibliotheque(genre)) b->setListeChamp(champ, index);
}

int CSyntheVorn::EffaceChamp(int genre, int code, const int* banque, const int* auteur, const int* type,
                             const int* style, const int* feeling, const int* projet, const char* texte,
                             int numero) {
  CGestionPreset* b = Bibliotheque(genre);
  if (b == nullptr) return 1;
  genreCourant_ = genre;
  SetExtractionLayer(genre == kTypeLayers ? 1 : 0, -1);
  const int resultat = b->EffaceChamp(code, banque, auteur, type, style, feeling, projet, texte, numero);
  SetExtractionLayer(0, -1);
  if (resultat == CGestionPreset::kEcritureEchec) SignaleEchecEcriture(Echec(*b, kEchecEffacement));
  SuitEffacement(*b, genre);
  if (genre == kTypeProgrammes)
    MiseAJourAffichePreset(0, 1);
  else
    RafraichitBibliotheque(genre);
  return SignaleElementChange(genre, resultat);
}

int CSyntheVorn::RenameChamp(int genre, int code, const int* banque, const int* auteur, const int* type,
                             const int* style, const int* feeling, const int* projet, const char* ancien,
                             const char* nouveau, int numero) {
  CGestionPreset* b = Bibliotheque(genre);
  if (b == nullptr) return 1;
  genreCourant_ = genre;
  const int resultat =
      b->RenameChamp(code, banque, auteur, type, style, feeling, projet, ancien, nouveau, numero);
  if (resultat == CGestionPreset::kEcritureEchec) SignaleEchecEcriture(Echec(*b, kEchecTags));
  // The browser's tag menus list the values by their text: the renamed one
  // and the current program's faces are built again.
  MiseAjourTableViewPreset(genre);
  if (genre == kTypeProgrammes)
    MiseAJourAffichePreset(0, 1);
  else
    RafraichitBibliotheque(genre);
  return SignaleElementChange(genre, resultat);
}

int CSyntheVorn::ChangeNomChamp(int genre, const char* banque, const char* auteur, const char* type,
                                const char* style, const char* feeling, const char* projet, const char* nom,
                                int favori, int numero) {
  CGestionPreset* b = Bibliotheque(genre);
  if (b == nullptr) return 1;
  genreCourant_ = genre;
  const int resultat = b->ChangeNomChamp(banque, auteur, type, style, feeling, projet, nom, favori, numero);
  if (resultat == CGestionPreset::kEcritureEchec)
    SignaleEchecEcriture(Echec(*b, banque ? kEchecTags : kEchecFavori));
  // A favourite change (no bank text) refreshes nothing, unless the library read its folders again.
  if (banque != nullptr || resultat == CGestionPreset::kElementChange) {
    if (genre == kTypeProgrammes)
      MiseAJourAffichePreset(0, 1);
    else
      RafraichitBibliotheque(genre);
  }
  return SignaleElementChange(genre, resultat);
}

int CSyntheVorn::ExportPreset(const char* chemin, const char* banque) {
  CGestionPreset* b = Bibliotheque(kTypeProgrammes);
  if (b == nullptr) return -1;
  genreCourant_ = kTypeProgrammes;
  return SignaleExport(kTypeProgrammes, b->ExportPreset(chemin, banque, TexteGenre(kTypeProgrammes)));
}

int CSyntheVorn::ExportBanque(const char* chemin, const char* banque) {
  CGestionPreset* b = Bibliotheque(kTypeProgrammes);
  if (b == nullptr) return -1;
  genreCourant_ = kTypeProgrammes;
  return SignaleExport(kTypeProgrammes, ExporteGroupe(b, kTypeProgrammes, chemin, banque));
}

int CSyntheVorn::ExportSequencer(const char* chemin, const char* banque) {
  CGestionPreset* b = Bibliotheque(kTypeSequences);
  if (b == nullptr) return -1;
  genreCourant_ = kTypeSequences;
  return SignaleExport(kTypeSequences, ExporteGroupe(b, kTypeSequences, chemin, banque));
}

int CSyntheVorn::ExportLayer(const char* chemin, const char* banque) {
  CGestionPreset* b = Bibliotheque(kTypeLayers);
  if (b == nullptr) return -1;
  genreCourant_ = kTypeLayers;
  return SignaleExport(kTypeLayers, ExporteGroupe(b, kTypeLayers, chemin, banque));
}

int CSyntheVorn::ExportSelectedItem(int genre, const char* chemin, const char* banque, int code,
                                    const int* selBanque, const int* selAuteur, const int* selType,
                                    const int* selStyle, const int* selFeeling, const int* selProjet,
                                    const int* numeros, int nombre) {
  CGestionPreset* b = Bibliotheque(genre);
  if (b == nullptr) return -1;
  return SignaleExport(
      genre, b->ExportSelectedItem(chemin, banque, TexteGenre(genre), code, selBanque, selAuteur, selType,
                                   selStyle, selFeeling, selProjet, numeros, nombre));
}

int CSyntheVorn::ImportBanque(const char* chemin) {
  CGestionPreset* b = Bibliotheque(kTypeProgrammes);
  if (b == nullptr) return CGestionPreset::kImportIllisible;
  importBanque_ = 1;
  etatInfo_.identifiantSpecial = 0;
  const int resultat =
      b->ImportBanque(chemin, TexteGenre(kTypeProgrammes), 0, kProduit, kProduit, kProduit, kProduit);
  importBanque_ = 0;
  etatInfo_.identifiantSpecial = 0;
  RafraichitBibliotheque(kTypeProgrammes);
  return SignaleImport(*b, resultat);
}

int CSyntheVorn::ImportSequencer(const char* chemin) {
  CGestionPreset* b = Bibliotheque(kTypeSequences);
  if (b == nullptr) return CGestionPreset::kImportIllisible;
  genreCourant_ = kTypeSequences;
  const int resultat =
      b->ImportBanque(chemin, TexteGenre(kTypeSequences), 0, kProduit, kProduit, kProduit, kProduit);
  RafraichitBibliotheque(kTypeSequences);
  return SignaleImport(*b, resultat);
}

int CSyntheVorn::ImportLayer(const char* chemin) {
  CGestionPreset* b = Bibliotheque(kTypeLayers);
  if (b == nullptr) return CGestionPreset::kImportIllisible;
  genreCourant_ = kTypeLayers;
  const int resultat =
      b->ImportBanque(chemin, TexteGenre(kTypeLayers), 0, kProduit, kProduit, kProduit, kProduit);
  RafraichitBibliotheque(kTypeLayers);
  return SignaleImport(*b, resultat);
}

}  // namespace tolv
