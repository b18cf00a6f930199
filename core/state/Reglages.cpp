// Settings files and folders: the user and factory folders handed to the
// libraries, the write test, the options file and the default-settings file.
//
// "options" holds thirteen records "!KEY#value#" in a fixed order; the reader
// takes them by key, in any order, and passes over anything else.
// "InitSettings" is a version record followed by a program file of the
// default-value table (which begins with the same version record again).
// Either file, when it is there but cannot be read (forbidden, over its bound,
// no regular file), is kept as it is: never written over, and the refusal is
// told once.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/SyntheVorn.h"
#include "core/parameters/FormatC.h"
#include "core/runtime/MiseAJourGraphisme.h"
#include "core/state/BornesHote.h"
#include "presets/DossiersPreset.h"
#include "presets/EchecsEcriture.h"
#include "presets/EcritureSure.h"
#include "presets/GestionPreset.h"
#include "presets/LignesInfo.h"
#include "presets/OuvertureFichier.h"

namespace tolv {

namespace {

// The settings files are skipped for a user folder longer than this.
constexpr size_t kLongueurDossierMax = 200;

int LigneVersion(char* ligne, size_t taille) {
  return FormatC(ligne, taille, "!%s#%e#\n", "VERSION_PRESET", static_cast<double>(1.02f));
}

// Whether a settings file must not be written: it was there but could not be
// read when the instance read it (`illisible`), or it is so now. Such a file
// is the musician's, and what the instance would write never came from it.
bool Intouchable(const std::string& chemin, int64_t borne, bool* illisible) {
  if (!*illisible) *illisible = PresentIllisible(chemin.c_str(), borne);
  return *illisible;
}

// Creates a folder and the folders above it that are missing.
void CreeDossier(const std::string& chemin) {
  for (size_t i = 1; i <= chemin.size(); ++i)
    if (i == chemin.size() || chemin[i] == '/') mkdir(chemin.substr(0, i).c_str(), 0755);
}

}  // namespace

void CSyntheVorn::LectureRepertoireInstall() {
  std::string utilisateur = dossiersChoisis_ ? dossierUtilisateur_ : DossierUtilisateurPresets();
  std::string usine = dossiersChoisis_ ? dossierUsine_ : std::string();
  if (!utilisateur.empty() && utilisateur.back() != '/') utilisateur += '/';
  if (!usine.empty() && usine.back() != '/') usine += '/';
  // Paths the fields cannot hold whole are refused rather than cut.
  const size_t place = kTailleChemin - 16;  // room for "Sequencer/" and a file name's terminator
  if (utilisateur.size() > place) utilisateur.clear();
  if (usine.size() > place) usine.clear();

  FormatC(dossierUtilisateur_, sizeof dossierUtilisateur_, "%s", utilisateur.c_str());
  FormatC(dossierUsine_, sizeof dossierUsine_, "%s", usine.c_str());
  if (utilisateur.empty()) {
    erreurDossier_ = 1;  // no home folder: the instrument runs without its files
  } else {
    // The user folder and both sub-folders; existing ones are left as they are.
    CreeDossier(utilisateur + kSousDossierSequences);
    CreeDossier(utilisateur + kSousDossierLayers);
  }
  auto sousDossier = [](char* champ, const std::string& base, const char* nom) {
    FormatC(champ, kTailleChemin, "%s", base.empty() ? "" : (base + nom).c_str());
  };
  sousDossier(dossierUtilisateurSeq_, utilisateur, kSousDossierSequences);
  sousDossier(dossierUsineSeq_, usine, kSousDossierSequences);
  sousDossier(dossierUtilisateurLayer_, utilisateur, kSousDossierLayers);
  sousDossier(dossierUsineLayer_, usine, kSousDossierLayers);
  // The manual sits in the bundle's resources, beside the factory folder.
  std::string manuel;
  if (!usine.empty()) {
    const size_t fin = usine.find_last_of('/', usine.size() - 2);
    if (fin != std::string::npos) manuel = usine.substr(0, fin + 1) + "Varnolt_user_manual.pdf";
  }
  FormatC(cheminManuel_, sizeof cheminManuel_, "%s", manuel.c_str());

  if (bibliotheques_[0]) bibliotheques_[0]->SetPtInstall(dossierUsine_, dossierUtilisateur_);
  if (bibliotheques_[1]) bibliotheques_[1]->SetPtInstall(dossierUsineSeq_, dossierUtilisateurSeq_);
  if (bibliotheques_[2]) bibliotheques_[2]->SetPtInstall(dossierUsineLayer_, dossierUtilisateurLayer_);
  TestRepertoirePreset();
}

void CSyntheVorn::TestRepertoirePreset() {
  const size_t n = strlen(dossierUtilisateur_);
  if (n > kLongueurDossierMax) return;
  if (n == 0) {
    erreurDossier_ = 1;
    return;
  }
  const std::string chemin = std::string(dossierUtilisateur_) + "testFolder";
  FILE* f = OuvreEcriture(chemin.c_str());
  if (f == nullptr) {
    erreurDossier_ = 1;
    return;
  }
  char ligne[64];
  const size_t l = static_cast<size_t>(LigneVersion(ligne, sizeof ligne));
  const size_t premier = fwrite(ligne, 1, l, f);
  const size_t second = fwrite(ligne, 1, l, f);
  if (premier < l || second < l) erreurDossier_ = 1;
  if (fclose(f) != 0) erreurDossier_ = 1;
}

void CSyntheVorn::SignaleEchecEcriture(int quoi) {
  // The last failure is the one told; an editor that cannot show it now gets
  // it from the next idle pass (IdleFunction).
  echecEcriture_ = gui_ != nullptr && gui_->OuvrirEchecEcriture(quoi) ? kEchecAucun : quoi;
}

int CSyntheVorn::EcritureOptions() {
  if (dossierUtilisateur_[0] == '\0') {
    SignaleEchecEcriture(kEchecOptions);
    return 0;
  }
  const ZoneChunk_2_0& z = *zone_;
  const std::string chemin = std::string(dossierUtilisateur_) + "options";
  if (Intouchable(chemin, kBorneTexte, &optionsIllisibles_)) {
    // The options changed hold in memory while the instance runs.
    if (!echecOptionsDit_) SignaleEchecEcriture(kEchecOptions);
    echecOptionsDit_ = true;
    return 0;
  }
  const bool ok = EcritFichierSur(
      chemin,
      [&](FILE* f) {
        char ligne[128];
        bool bon = true;
        auto ecrit = [&](int n) {
          bon = bon && fwrite(ligne, 1, static_cast<size_t>(n), f) == static_cast<size_t>(n);
        };
        auto entier = [&](const char* cle, float v) {
          ecrit(FormatC(ligne, sizeof ligne, "!%s#%d#\n", cle, EntierSature(v)));
        };
        auto reel = [&](const char* cle, float v) {
          ecrit(FormatC(ligne, sizeof ligne, "!%s#%e#\n", cle, static_cast<double>(v)));
        };
        entier("SUSTAIN_PEDAL", z.sustainPedalOption);
        entier("POP_UP_ACTIVE", z.popUpActive);
        entier("POP_UP_SWITCH_ACTIVE", z.popUpSwitchActive);
        entier("NOM_POP_UP_ACTIVE", z.nomPopUpActive);
        entier("DISABLE_DOWNSIZEATLAUNCH", z.disableDownsizeAtLaunch);
        entier("GUI_FOLLOW_PRESET", z.guiFollowPreset);
        entier("OUTPUT_LEVEL_FOLLOW_PRESET", z.outputLevelFollowPreset);
        entier("FREQ_AS_BPM", z.freqAsBpm);
        reel("EXPRESSION_AS_AFTER", z.expressionAsAfter);
        reel("INCR_WHEEL", z.incrWheel);
        entier("CHOIX_TAILLE_GUI", z.choixTailleGui);
        reel("RAFRAICHISSEMENT_VUMETRE", z.rafraichissementVumetre);
        entier("SAVE_IN_PROJECT", 0.0f);
        return bon;
      },
      // Written without the user folder's lock, by any instance: a temporary name
      // of its own (EcritureSure.h).
      NomTemporaire::kParEcrivain);
  if (!ok) SignaleEchecEcriture(kEchecOptions);
  return ok ? 1 : 0;
}

void CSyntheVorn::LectureOptions() {
  if (dossierUtilisateur_[0] == '\0') return;
  const std::string chemin = std::string(dossierUtilisateur_) + "options";
  FILE* f = OuvreLecture(chemin.c_str(), kBorneTexte);
  optionsIllisibles_ = f == nullptr && IllisibleApresEchec(chemin.c_str(), errno);
  if (f == nullptr) return;
  ZoneChunk_2_0& z = *zone_;
  char cle[kTailleJetonInfo], valeur[kTailleJetonInfo];
  bool fin = false;
  while (!fin) {
    fin = LectureJeton(f, cle, sizeof cle) != 0;
    if (fin && cle[0] == '\0') break;
    struct Entier {
      const char* cle;
      float* option;
      int* copie;
    };
    const Entier entiers[] = {
        {"SUSTAIN_PEDAL", &z.sustainPedalOption, nullptr},
        {"POP_UP_ACTIVE", &z.popUpActive, &popUpActive_},
        {"POP_UP_SWITCH_ACTIVE", &z.popUpSwitchActive, &popUpSwitchActive_},
        {"NOM_POP_UP_ACTIVE", &z.nomPopUpActive, &nomPopUpActive_},
        {"GUI_FOLLOW_PRESET", &z.guiFollowPreset, &guiFollowPreset_},
        {"OUTPUT_LEVEL_FOLLOW_PRESET", &z.outputLevelFollowPreset, &outputLevelFollowPreset_},
        {"FREQ_AS_BPM", &z.freqAsBpm, &freqAsBpm_},
    };
    bool connue = false;
    for (const Entier& e : entiers) {
      if (strcmp(cle, e.cle) != 0) continue;
      connue = true;
      if (fin) break;
      fin = LectureJeton(f, valeur, sizeof valeur) != 0;
      const int v = LectureEntierC(valeur);
      *e.option = static_cast<float>(v);
      if (e.copie) *e.copie = v;
    }
    if (connue || fin) continue;
    if (strcmp(cle, "DISABLE_DOWNSIZEATLAUNCH") == 0) {
      fin = LectureJeton(f, valeur, sizeof valeur) != 0;
      const int v = LectureEntierC(valeur);
      z.disableDownsizeAtLaunch = static_cast<float>(v);
      downsizeAuLancement_ = v <= 0 ? 1 : 0;
    } else if (strcmp(cle, "EXPRESSION_AS_AFTER") == 0) {
      fin = LectureJeton(f, valeur, sizeof valeur) != 0;
      z.expressionAsAfter = static_cast<float>(LectureDoubleC(valeur));
      expressionAsAfter_ = z.expressionAsAfter >= 0.5f ? 1 : 0;
    } else if (strcmp(cle, "INCR_WHEEL") == 0) {
      fin = LectureJeton(f, valeur, sizeof valeur) != 0;
      z.incrWheel = static_cast<float>(LectureDoubleC(valeur));
    } else if (strcmp(cle, "RAFRAICHISSEMENT_VUMETRE") == 0) {
      fin = LectureJeton(f, valeur, sizeof valeur) != 0;
      z.rafraichissementVumetre = static_cast<float>(LectureDoubleC(valeur));
    } else if (strcmp(cle, "CHOIX_TAILLE_GUI") == 0) {
      fin = LectureJeton(f, valeur, sizeof valeur) != 0;
      // Every size the editor offers (0..4, 84 % included) is kept; any
      // other value leaves the size as it was.
      const int v = LectureEntierC(valeur);
      if (v >= 0 && v < kNbrTaillesGui) {
        z.choixTailleGui = static_cast<float>(v);
        tailleGui_ = v;
      }
    }
  }
  fclose(f);
}

int CSyntheVorn::EcritureFichierDefaut() {
  const size_t n = strlen(dossierUtilisateur_);
  // A folder too long for the settings files is passed over silently, as at start.
  if (n > kLongueurDossierMax) return 0;
  const std::string chemin = std::string(dossierUtilisateur_) + "InitSettings";
  if (n > 0 && Intouchable(chemin, kBorneProgramme, &reglagesDefautIllisibles_)) {
    // The defaults changed hold in memory while the instance runs.
    if (!echecReglagesDefautDit_) SignaleEchecEcriture(kEchecReglagesDefaut);
    echecReglagesDefautDit_ = true;
    return 0;
  }
  const bool ok = n > 0 && EcritFichierSur(
                               chemin,
                               [&](FILE* f) {
                                 char ligne[64];
                                 const size_t l = static_cast<size_t>(LigneVersion(ligne, sizeof ligne));
                                 if (fwrite(ligne, 1, l, f) != l) return false;
                                 EcritureParametresDefaut(f);
                                 return ferror(f) == 0;
                               },
                               NomTemporaire::kParEcrivain);  // as the options
  if (!ok) SignaleEchecEcriture(kEchecReglagesDefaut);
  return ok ? 1 : 0;
}

int CSyntheVorn::LectureFichierDefaut() {
  const size_t n = strlen(dossierUtilisateur_);
  if (n == 0 || n > kLongueurDossierMax) return 0;
  InitValeurDefaut();
  const std::string chemin = std::string(dossierUtilisateur_) + "InitSettings";
  FILE* f = OuvreLecture(chemin.c_str(), kBorneProgramme);
  reglagesDefautIllisibles_ = f == nullptr && IllisibleApresEchec(chemin.c_str(), errno);
  if (f == nullptr) return 0;
  LectureParametreDefaut(f);
  fclose(f);
  // The reader takes any finite number: a default the host would read outside
  // [0, 1] (or its parameter's range) is brought into it, so that a reset to
  // the defaults hands the host only values it can take.
  BorneProgrammeHote(defaut_);
  return 1;
}

}  // namespace tolv
