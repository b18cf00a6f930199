// Writers of the preset parameter files: a program, a sequencer pattern or a
// layer as text records "!KEY#number#value#".
//
// The records of the reference format come first, in its order (parameter
// indices 0..243, the sequencer section, the pattern tags); then every other
// field that has a key in the file's scope, so that a program, pattern or
// layer written and read back is the same, field for field. Numbers are
// written in the "C" form, with enough digits to give back the same float; a text never contains a field
// separator and is never empty ("-" stands for an empty text), so a reader never loses its place;
// only a tag text is written as it is, empty included, since its reader knows a value from a key.
#include <cstdarg>
#include <cstring>
#include <initializer_list>

#include "core/SyntheVorn.h"
#include "core/parameters/FormatC.h"
#include "core/state/ClesParametres.h"

namespace tolv {

namespace {

constexpr double kVersionFichier = 1.02f;  // written as 1.020000e+00

void Ecrit(FILE* f, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Ecrit(FILE* f, const char* format, ...) {
  char ligne[2 * kTailleChamp];  // the longest record is a key and a 250-character text
  va_list args;
  va_start(args, format);
  FormatCV(ligne, sizeof ligne, format, args);
  va_end(args);
  fputs(ligne, f);
}

// A number as a field value: "%e" as the reference format writes it, or with
// two more digits when six decimals would not give back the same float.
struct Valeur {
  char texte[32];
  explicit Valeur(float v) {
    FormatC(texte, sizeof texte, "%e", static_cast<double>(v));
    if (!(static_cast<float>(LectureDoubleC(texte)) == v))
      FormatC(texte, sizeof texte, "%.8e", static_cast<double>(v));
  }
};

// A text as a field value: cut to `taille` - 1 characters, separators and
// control characters as blanks, "-" for an empty text.
void TexteChamp(char* sortie, size_t taille, const char* texte) {
  size_t n = strnlen(texte, taille - 1);
  for (size_t i = 0; i < n; ++i) {
    char c = texte[i];
    sortie[i] = (c == '#' || c == '!' || static_cast<unsigned char>(c) < 32) ? ' ' : c;
  }
  sortie[n] = '\0';
  if (n == 0) CopieChamp(sortie, taille, "-");
}

// Indices of the reference format's parts.
bool DansPartieLayer(int i) { return (i >= 0 && i <= 31) || (i >= 52 && i <= 100) || (i >= 128 && i <= 132); }
bool DansPartieClavier(int i) { return i >= 133 && i <= 159; }
bool DansPartieGlobale(int i) {
  return (i >= 32 && i <= 51) || (i >= 101 && i <= 127) || (i >= 160 && i <= 243);
}

// Tag records of the pattern information, in file order; the layer blocks use the same keys after "PRESET".
constexpr const char* kClesInfo[10] = {"PRESET", "BANQUE", "AUTEUR",   "STYLE",        "FEELING",
                                       "TYPE",   "PROJET", "CREATION", "MODIFICATION", "IDENTIFICATEUR"};

const char* TexteInfo(const InfoPreset& info, int rang) {
  switch (rang) {
    case 0:
      return info.nom;
    case 1:
      return info.banque;
    case 2:
      return info.auteur;
    case 3:
      return info.genre;
    case 4:
      return info.feeling;
    case 5:
      return info.type;
    case 6:
      return info.projet;
    case 7:
      return info.dateCreation;
    case 8:
      return info.dateModification;
    default:
      return "";
  }
}
size_t TailleInfo(int rang) { return rang == 7 || rang == 8 ? sizeof(InfoPreset::dateCreation) : 64; }

// A tag text as a field value: as TexteChamp, but an empty text stays empty
// (its reader tells a value from the next record's key), so that "-" reads
// back as "-" and nothing as nothing.
void TexteInfoChamp(char* sortie, size_t taille, const char* texte) {
  TexteChamp(sortie, taille, texte);
  if (texte[0] == '\0') sortie[0] = '\0';
}

}  // namespace

void CSyntheVorn::GestionFileParametre(const ParamProgramme_2_0* programme, int genre, int index,
                                       const char* cle, int numero, float valeur, FILE* fichier) {
  char texte[kTailleChamp];
  switch (genre) {
    case 1:
      Ecrit(fichier, "!%s#%d#%s#\n", cle, numero, Valeur(valeur).texte);
      break;
    case 2:
      TexteChamp(texte, sizeof texte, texteValeur_);
      Ecrit(fichier, "!%s#%d#%s#\n", cle, numero, texte);
      break;
    case 3:
      if (index == kIndexSequenceur) {
        // A count outside 0..128 (a damaged record) is written as the nearest the arrays hold.
        int n = EntierSature(LitFlottant(*programme, kPosSeqNbrClock));
        n = n < 0 ? 0 : (n > kNbrPasSequenceur ? kNbrPasSequenceur : n);
        Ecrit(fichier, "!%s#%d#\n", kCleSequenceur, n);
        Ecrit(fichier, "!%s#%d#\n", kClePolyphonie, kNbrPistesSequenceur);
        for (int t = 0; t < kNbrPistesSequenceur && n > 0; ++t)
          for (int base : {kPosPistesHauteur, kPosPistesVelocite, kPosPistesTrigger})
            for (int s = 0; s < n; ++s)
              Ecrit(fichier, "!%s%d#%s#\n", kCleSequenceur, s,
                    Valeur(LitFlottant(*programme, base + kNbrPasSequenceur * t + s)).texte);
      } else {
        // The pattern's tags.
        const InfoPreset& info = programme->infoSequenceur;
        Ecrit(fichier, "!%s#\n", kCleInfoSequenceur);
        for (int r = 0; r < 9; ++r) {
          TexteInfoChamp(texte, TailleInfo(r), TexteInfo(info, r));
          Ecrit(fichier, "!%s#%s#\n", kClesInfo[r], texte);
        }
        Ecrit(fichier, "!%s#%d#\n", kClesInfo[9], info.identificateur);
      }
      break;
    default:
      break;
  }
}

void CSyntheVorn::EcritIndex(const ParamProgramme_2_0* p, int index, int layer, int clavier, int numero,
                             FILE* f) {
  char cle[kTailleCle];
  float v = 0.0f;
  int genre = GetNomParametre(p, cle, &v, index, layer, clavier);
  GestionFileParametre(p, genre, index, cle, numero, v, f);
}

void CSyntheVorn::EcritureParametresGen(FILE* f, int defaut) {
  const ParamProgramme_2_0* p = defaut ? &defaut_ : &ProgrammeTravail();
  Ecrit(f, "!%s#%e#\n", kCleVersion, kVersionFichier);
  for (int i = 0; i < 244; ++i)
    if (DansPartieLayer(i))
      for (int l = 0; l < kNbrLayers; ++l) EcritIndex(p, i, l, -1, l, f);
  for (int i = 133; i <= 159; ++i)
    for (int k = 0; k < kNbrClaviers; ++k) EcritIndex(p, i, -1, k, k, f);
  for (int i = 0; i < 244; ++i)
    if (DansPartieGlobale(i)) EcritIndex(p, i, -1, -1, 2, f);

  // Every other keyed field of the program.
  for (int l = 0; l < kNbrLayers; ++l)
    for (const CleParametre& c : kClesLayer)
      if (!DansPartieLayer(c.index))
        Ecrit(f, "!%s#%d#%s#\n", c.cle, l, Valeur(p->layers[l].valeurs[c.champ]).texte);
  for (int k = 0; k < kNbrClaviers; ++k)
    for (const CleParametre& c : kClesClavier)
      if (!DansPartieClavier(c.index))
        Ecrit(f, "!%s#%d#%s#\n", c.cle, k, Valeur(LitClavier(p->claviers[k], c.champ)).texte);
  for (const CleParametre& c : kClesGlobal)
    if (!DansPartieGlobale(c.index) && !DansPartieClavier(c.index)) {
      const char* nom = c.champ == kPosSelectUpperLower ? kCleUpperLowerDirect : c.cle;
      Ecrit(f, "!%s#%d#%s#\n", nom, 2, Valeur(LitFlottant(*p, c.champ)).texte);
    }
  Ecrit(f, "!%s#%d#\n", kCleNumPresetSequenceur, p->numPresetSequenceur);
  // The layers' tags: per layer the name record "PRESET#layer#name", then the same records as the pattern's.
  char texte[kTailleChamp];
  Ecrit(f, "!%s#\n", kCleInfoLayer);
  for (int l = 0; l < kNbrLayers; ++l) {
    const InfoPreset& info = p->infoLayers[l];
    TexteInfoChamp(texte, 64, info.nom);
    Ecrit(f, "!%s#%d#%s#\n", kClesInfo[0], l, texte);
    for (int r = 1; r < 9; ++r) {
      TexteInfoChamp(texte, TailleInfo(r), TexteInfo(info, r));
      Ecrit(f, "!%s#%s#\n", kClesInfo[r], texte);
    }
    Ecrit(f, "!%s#%d#\n", kClesInfo[9], info.identificateur);
  }
  GestionFileParametre(p, 3, -1, kCleInfoSequenceur, 0, 0.0f, f);
}

void CSyntheVorn::EcritureParametresSequencer(FILE* f) {
  const ParamProgramme_2_0* p = &ProgrammeTravail();
  static const int kIndex[16] = {39, 40, 41, 42, 43, 101, 102, 103, 104, 105, 106, 596, 107, 597, 108, 109};
  Ecrit(f, "!%s#%e#\n", kCleVersion, kVersionFichier);
  for (int i : kIndex) EcritIndex(p, i, -1, -1, i, f);
  GestionFileParametre(p, 3, kIndexSequenceur, kCleSequenceur, 0, 0.0f, f);
}

void CSyntheVorn::EcritureParametresLayer(FILE* f) {
  const ParamProgramme_2_0* p = &ProgrammeTravail();
  const int l = layerCourant_;
  Ecrit(f, "!%s#%e#\n", kCleVersion, kVersionFichier);
  for (int i = 0; i < 244; ++i)
    if (DansPartieLayer(i)) EcritIndex(p, i, l, -1, l, f);
  for (const CleParametre& c : kClesLayer)
    if (!DansPartieLayer(c.index))
      Ecrit(f, "!%s#%d#%s#\n", c.cle, l, Valeur(p->layers[l].valeurs[c.champ]).texte);
}

void CSyntheVorn::EcritureParametres(FILE* fichier) {
  if (fichier == nullptr) return;
  if (genreCourant_ == 1)
    EcritureParametresGen(fichier, 0);
  else if (genreCourant_ == 24)
    EcritureParametresSequencer(fichier);
  else if (genreCourant_ == 41)
    EcritureParametresLayer(fichier);
}

}  // namespace tolv
