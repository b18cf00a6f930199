// Readers of the preset parameter files and their tokenizer.
//
// A file is read field by field, not line by line: the key says how many
// fields follow. Ordinary records are stored by key (any order, the last value
// wins), so a file changes only what it names. The sections (sequencer steps,
// pattern and layer tags) are read by position; every record's key is
// checked there, so a missing or empty field ends the record without shifting
// the ones after it. Texts are cut to their field, NUL-terminated and limited
// to the allowed character set; numbers are read in the "C" form, and a value
// that is not a finite number leaves its field alone.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "core/SyntheVorn.h"
#include "core/parameters/FormatC.h"
#include "core/state/ClesParametres.h"

namespace tolv {

namespace {

constexpr const char* kClesInfo[10] = {"PRESET", "BANQUE", "AUTEUR",   "STYLE",        "FEELING",
                                       "TYPE",   "PROJET", "CREATION", "MODIFICATION", "IDENTIFICATEUR"};

int RangInfo(const char* champ) {
  for (int r = 0; r < 10; ++r)
    if (strcmp(champ, kClesInfo[r]) == 0) return r;
  return -1;
}

// A step record's key: "SEQUENCEUR" and the step number.
bool CleDePas(const char* champ) {
  size_t n = strlen(kCleSequenceur);
  if (strncmp(champ, kCleSequenceur, n) != 0 || champ[n] == '\0') return false;
  for (const char* p = champ + n; *p != '\0'; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

// A number field as a float; false when it is not a finite number.
bool Nombre(const char* champ, float* valeur) {
  float v = static_cast<float>(LectureDoubleC(champ));
  if (!std::isfinite(v)) return false;
  *valeur = v;
  return true;
}

// Copies a text field into a text of `taille` bytes: cut, terminated, cleaned.
void CopieTexte(char* dst, size_t taille, const char* texte) {
  CopieChamp(dst, taille, texte);
  VerifChainePreset(dst, static_cast<unsigned>(taille - 1));
}

char* ChampInfo(InfoPreset* info, int rang, size_t* taille) {
  *taille = 64;
  switch (rang) {
    case 0:
      return info->nom;
    case 1:
      return info->banque;
    case 2:
      return info->auteur;
    case 3:
      return info->genre;
    case 4:
      return info->feeling;
    case 5:
      return info->type;
    case 6:
      return info->projet;
    case 7:
      *taille = sizeof info->dateCreation;
      return info->dateCreation;
    case 8:
      *taille = sizeof info->dateModification;
      return info->dateModification;
    default:
      return nullptr;
  }
}

}  // namespace

int CSyntheVorn::LectureChaine(FILE* f, char* champ) { return LectureChaine(f, champ, nullptr); }

int CSyntheVorn::LectureChaine(FILE* f, char* champ, bool* ouvre) {
  int n = 0;
  int c;
  // Separators before the field.
  bool point = false;
  do {
    c = fgetc(f);
    point = point || c == '!';
  } while (c == '\r' || c == '\n' || c == '!' || c == '#');
  if (ouvre != nullptr) *ouvre = point;
  for (;; c = fgetc(f)) {
    if (c == EOF || c == '\0') {
      champ[n] = '\0';
      return 1;
    }
    if (c == '\r' || c == '\n' || c == '#') break;
    if (c == '!') continue;  // dropped wherever it stands
    champ[n++] = static_cast<char>(c);
    if (n == kTailleChamp - 1) break;  // the rest is the next field
  }
  champ[n] = '\0';
  return 0;
}

int CSyntheVorn::LectureEntier(FILE* f, int* valeur) {
  char champ[kTailleChamp];
  int fin = LectureChaine(f, champ);
  *valeur = LectureEntierC(champ);
  return fin;
}

int CSyntheVorn::LectureFloat(FILE* f, float* valeur) {
  char champ[kTailleChamp];
  int fin = LectureChaine(f, champ);
  *valeur = static_cast<float>(LectureDoubleC(champ));
  return fin;
}

int CSyntheVorn::LitChamp(FILE* f, char* champ) {
  if (enAttente_) {
    enAttente_ = 0;
    memcpy(champ, champEnAttente_, kTailleChamp);
    ouvreEnregistrement_ = enAttenteOuvre_;
    return 0;
  }
  return LectureChaine(f, champ, &ouvreEnregistrement_);
}

void CSyntheVorn::RemetChamp(const char* champ) {
  CopieChamp(champEnAttente_, sizeof champEnAttente_, champ);
  enAttenteOuvre_ = ouvreEnregistrement_;
  enAttente_ = 1;
}

void CSyntheVorn::LitSectionSequenceur(ParamProgramme_2_0* p, FILE* f) {
  const bool stocke = !extractionLayer_;
  char champ[kTailleChamp];
  LitChamp(f, champ);
  int c = LectureEntierC(champ);
  if (c > kNbrPasSequenceur) c = kNbrPasSequenceur;
  if (stocke && c >= 0) {
    // A count of 0 keeps one step and lets the sequencer run over all of them.
    EcritFlottant(*p, kPosSeqNbrClock, c == 0 ? 1.0f : static_cast<float>(c));
    // A program read into a swap slot leaves the live count alone: the swap's reprogramming sets it.
    if (!Prepare()) nbrPas_ = c == 0 ? kNbrPasSequenceur : c;
  }
  LitChamp(f, champ);
  if (strcmp(champ, kClePolyphonie) == 0)
    LitChamp(f, champ);  // the track count, always 4
  else
    RemetChamp(champ);
  for (int t = 0; t < kNbrPistesSequenceur && c > 0; ++t)
    for (int base : {kPosPistesHauteur, kPosPistesVelocite, kPosPistesTrigger})
      for (int s = 0; s < c; ++s) {
        LitChamp(f, champ);
        if (!CleDePas(champ)) {  // the runs end early: the field belongs to the next record
          RemetChamp(champ);
          return;
        }
        LitChamp(f, champ);
        if (CleDePas(champ)) {  // an empty value
          RemetChamp(champ);
          continue;
        }
        float v;
        if (stocke && Nombre(champ, &v)) EcritFlottant(*p, base + kNbrPasSequenceur * t + s, v);
      }
}

// Reads the records of one tag block: the keys of kClesInfo in that order, a
// layer block starting with "PRESET#layer#name". A field that is not a key of
// the block, or a key already read (the next block), ends it. A value field
// that opens a record (a "!" before it) is the next key: the value is empty;
// any other value is the text, whatever it says (a tag may read "TYPE").
// Returns the number of records read.
int CSyntheVorn::LitInfos(FILE* f, InfoPreset* info, bool stocke, bool blocLayer) {
  char champ[kTailleChamp];
  int prochain = 0;  // the lowest rank still expected
  int lus = 0;
  while (prochain < 10) {
    LitChamp(f, champ);
    int r = RangInfo(champ);
    if (r < prochain) {
      RemetChamp(champ);
      break;
    }
    prochain = r + 1;
    ++lus;
    if (r == 0 && blocLayer) {
      LitChamp(f, champ);  // the layer number: the blocks come in layer order
      if (ouvreEnregistrement_) {
        RemetChamp(champ);
        continue;
      }
    }
    LitChamp(f, champ);
    bool vide = ouvreEnregistrement_;
    if (vide) RemetChamp(champ);
    if (!stocke) continue;
    if (r == 9) {
      if (!vide) info->identificateur = LectureEntierC(champ);
    } else {
      size_t taille;
      char* dst = ChampInfo(info, r, &taille);
      CopieTexte(dst, taille, vide ? "" : champ);
    }
  }
  return lus;
}

void CSyntheVorn::GestionLectureFileParametre(const char* cle, ParamProgramme_2_0* p, FILE* f) {
  const bool stocke = !extractionLayer_;
  char numero[kTailleChamp];
  char valeur[kTailleChamp];
  if (strcmp(cle, "ARP_CHORD_SEQUENCE") == 0 || strcmp(cle, "VOICES_ORDER_TAB") == 0) {
    LitChamp(f, numero);
    LitChamp(f, valeur);
    int k = LectureEntierC(numero);
    if (!stocke || k < 0 || k >= kNbrClaviers) return;
    Clavier_2_0& clavier = p->claviers[k];
    const char* texte = strcmp(valeur, "-") == 0 ? "" : valeur;  // "-" stands for an empty text
    if (cle[0] == 'A')
      CopieTexte(clavier.sequenceAccords, sizeof clavier.sequenceAccords, texte);
    else
      CopieTexte(clavier.ordreVoix, sizeof clavier.ordreVoix, texte);
  } else if (strcmp(cle, kCleNumPresetSequenceur) == 0) {
    LitChamp(f, valeur);
    if (stocke) p->numPresetSequenceur = EntierSature(static_cast<float>(LectureDoubleC(valeur)));
  } else if (strcmp(cle, kCleSequenceur) == 0) {
    LitSectionSequenceur(p, f);
  } else if (strcmp(cle, kCleInfoSequenceur) == 0) {
    LitInfos(f, &p->infoSequenceur, stocke, false);
  } else if (strcmp(cle, kCleInfoLayer) == 0) {
    for (int l = 0; l < kNbrLayers; ++l) {
      char champ[kTailleChamp];
      LitChamp(f, champ);
      RemetChamp(champ);
      if (strcmp(champ, kClesInfo[0]) != 0) break;  // fewer blocks than layers
      LitInfos(f, &p->infoLayers[l], stocke, true);
    }
  } else {
    LitChamp(f, numero);
    LitChamp(f, valeur);
    int n = LectureEntierC(numero);
    float v;
    if (!Nombre(valeur, &v)) return;
    if (!extractionLayer_)
      AffecteParametre(p, cle, v, n);
    else if (n >= 0 && n < kNbrLayers && (layerVoulu_ < 0 || layerVoulu_ == n))
      AffecteParametreLayer(&layerTransfert_, cle, v);
  }
}

void CSyntheVorn::LectureFichier(FILE* f, ParamProgramme_2_0* p) {
  enAttente_ = 0;
  char cle[kTailleChamp];
  while (enAttente_ || (!feof(f) && !ferror(f))) {
    int fin = LitChamp(f, cle);
    if (cle[0] == '\0') {
      if (fin && (feof(f) || ferror(f))) break;
      continue;  // a NUL byte inside the file
    }
    if (strcmp(cle, kCleVersion) == 0) {
      char version[kTailleChamp];
      LitChamp(f, version);  // any version reads the same
      continue;
    }
    GestionLectureFileParametre(cle, p, f);
  }
  enAttente_ = 0;
}

bool CSyntheVorn::ParametresEntiers(FILE* f) {
  if (f == nullptr || fseek(f, 0, SEEK_END) != 0) return true;
  if (ftell(f) <= 0) return true;
  if (fseek(f, -1, SEEK_END) != 0) return true;
  const int c = fgetc(f);
  return c == '\n' || c == '\r';  // a CR-only line end as the tokenizer reads it
}

void CSyntheVorn::LectureParametreGen(FILE* f, int defaut) {
  LectureFichier(f, defaut ? &defaut_ : &ProgrammeTravail());
}

void CSyntheVorn::LectureParametreSequencer(FILE* f) {
  ParamProgramme_2_0& p = ProgrammeTravail();
  for (int j = 1776; j <= 1779; ++j) EcritFlottant(p, j, 1.0f);  // every track's curve shown
  EcritFlottant(p, kPosFinPistes, 0.8333333f);                   // SEQ_ZOOM_OCTAVE
  extractionLayer_ = 0;
  LectureFichier(f, &p);
}

void CSyntheVorn::LectureParametreLayer(FILE* f) { LectureFichier(f, &ProgrammeTravail()); }

void CSyntheVorn::LectureParametre(FILE* fichier) {
  if (fichier == nullptr) return;
  if (genreCourant_ == 1)
    LectureParametreGen(fichier, 0);
  else if (genreCourant_ == 24)
    LectureParametreSequencer(fichier);
  else if (genreCourant_ == 41)
    LectureParametreLayer(fichier);
}

}  // namespace tolv
