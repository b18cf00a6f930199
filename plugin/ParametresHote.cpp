/*
 * Converts parameter values between the core's model, the host's 0 to 1 scale and readable text.
 * Each call looks up the parameter's row with DescriptionHote. The row's kind and whole-number
 * range select the conversion, and without a row the core's own texts and a plain clamp serve.
 * Display goes from host value to rank to text, and typed text takes the reverse path, so both
 * directions must use the same ranges, key numbering and split-point arithmetic. The functions
 * here keep no state between calls.
 */
#include "plugin/ParametresHote.h"

#include <strings.h>

#include <cmath>
#include <cstring>

#include "core/SyntheVorn.h"
#include "core/parameters/FormatC.h"
#include "engine/MatriceModulation.h"

namespace tolv::vst {

namespace {

using G = eGenreHote;

constexpr int kPasPartage = 49;  // split point steps: the UPPER keyboard starts at key 36 + step
constexpr int kPremiereTouchePartage = 36;

// A null source gives an empty text, which TexteHote later replaces by a number. With size 0
// nothing is written, not even the terminator.
void Copie(char* texte, size_t taille, const char* source) {
  if (taille == 0) return;
  texte[0] = '\0';
  AjouteTexte(texte, taille, source != nullptr ? source : "");
}

// The negated test sends NaN to 0 as well, which keeps it out of the rounding in Rang.
double Borne01(double x) { return !(x > 0.0) ? 0.0 : (x > 1.0 ? 1.0 : x); }

// A row with equal bounds counts as a normalised value, which also keeps the zero width out of the
// division in NormaliseHote.
bool EntierParRang(const stParametreHote* d) { return d != nullptr && d->maximum > d->minimum; }

// The whole number a host value stands for.
int Rang(const stParametreHote& d, double normalise) {
  // Rounds to the nearest rank, halves upward: with a range of 0 to 7, 0.5 gives 3.5 and so rank
  // 4.
  return d.minimum + static_cast<int>(std::lround(Borne01(normalise) * (d.maximum - d.minimum)));
}

// Inverse of Rang: rank 3 of 0 to 7 gives 3/7, which Rang rounds back to 3. The maximum must
// exceed the minimum, as their difference is the divisor.
double DepuisRang(const stParametreHote& d, int rang) {
  if (rang < d.minimum) rang = d.minimum;
  if (rang > d.maximum) rang = d.maximum;
  return static_cast<double>(rang - d.minimum) / (d.maximum - d.minimum);
}

// Key names as the model's note table writes them: key 60 is "C3", key 69 "A3".
void NomTouche(int touche, char* texte, size_t taille) {
  // The key must not be negative, since its remainder indexes this table. Key 0 is written "C-2".
  static const char* const kNoms[12] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};
  FormatC(texte, taille, "%s%d", kNoms[touche % 12], touche / 12 - 2);
}

// A key from its name ("Eb3", "c-1") or its number; -1 when neither.
int LitTouche(const char* texte) {
  while (*texte == ' ') ++texte;
  static const char kLettres[] = "CDEFGAB";
  static const int kDemitons[] = {0, 2, 4, 5, 7, 9, 11};
  // Clearing bit 0x20 makes a letter upper case. A space or NUL would become 0 here, and strchr
  // would then match the terminator of kLettres and index past kDemitons, hence the skipped spaces
  // and the test for an empty text.
  const char* lettre = *texte != '\0' ? strchr(kLettres, *texte & ~0x20) : nullptr;
  const char* fin = nullptr;
  if (lettre == nullptr) {
    const double n = LectureDoubleC(texte, &fin);
    if (fin == texte || n != std::floor(n) || n < 0 || n > 127) return -1;
    while (*fin == ' ') ++fin;
    return *fin == '\0' ? static_cast<int>(n) : -1;
  }
  int touche = kDemitons[lettre - kLettres];
  const char* p = texte + 1;
  // The accidental is read after the first letter, so "bb3" is B flat. "Eb3" gives 4 - 1 + 12 * (3
  // + 2) = 63. "Cb3" passes below its octave to 59, so the range is checked only on the final key.
  if (*p == 'b') {
    --touche;
    ++p;
  } else if (*p == '#') {
    ++touche;
    ++p;
  }
  const double octave = LectureDoubleC(p, &fin);
  if (fin == p || octave != std::floor(octave)) return -1;
  while (*fin == ' ') ++fin;
  if (*fin != '\0') return -1;
  touche += 12 * (static_cast<int>(octave) + 2);
  return touche >= 0 && touche <= 127 ? touche : -1;
}

// For named ranks the caller must pass a rank within the row's range, because it indexes the array
// directly. Null means no name, and callers fall back on the number.
const char* NomRang(const stParametreHote& d, int rang) {
  switch (d.genre) {
    case G::Noms:
      return d.noms != nullptr ? d.noms[rang - d.minimum] : nullptr;
    case G::Source:
      return rang >= 0 && rang < kEntreesMenuSource ? sTableLabelSource[rang] : nullptr;
    case G::Destination:
      if (rang == 0) return "None";
      return rang > 0 && rang < kEntreesMenuDestination ? sTableLabelDestination[rang] : nullptr;
    default:
      return nullptr;
  }
}

// Leaves `suite` after the number and its trailing spaces, so that each caller decides what may
// follow, such as a per cent sign.
bool Nombre(const char* texte, double* x, const char** suite) {
  const char* fin = nullptr;
  const double v = LectureDoubleC(texte, &fin);
  if (fin == texte || !std::isfinite(v)) return false;
  while (*fin == ' ') ++fin;
  *x = v;
  *suite = fin;
  return true;
}

}  // namespace

void TitreHote(CSyntheVorn& coeur, int index, char* texte, size_t taille) {
  const stParametreHote* d = DescriptionHote(index);
  Copie(texte, taille, d != nullptr && d->titre != nullptr ? d->titre : coeur.ParamName(index, 0));
}

void TitreCourtHote(CSyntheVorn& coeur, int index, char* texte, size_t taille) {
  const stParametreHote* d = DescriptionHote(index);
  if (d != nullptr && d->court != nullptr) return Copie(texte, taille, d->court);
  // getParameterName takes no size, so it writes to a local buffer first and the copy is then
  // bounded by the caller's size.
  char court[kTailleTexteCoeur] = {};
  coeur.getParameterName(index, court);
  Copie(texte, taille, court);
}

void UnitesHote(CSyntheVorn& coeur, int index, char* texte, size_t taille) {
  const stParametreHote* d = DescriptionHote(index);
  Copie(texte, taille, d != nullptr && d->unites != nullptr ? d->unites : coeur.ParamToUnit(index));
}

double NormaliseHote(int index, float valeur) {
  const stParametreHote* d = DescriptionHote(index);
  if (!EntierParRang(d)) return Borne01(valeur);
  // The value is not rounded to a whole number here, only clamped after scaling.
  return Borne01((static_cast<double>(valeur) - d->minimum) / (d->maximum - d->minimum));
}

float ValeurModeleHote(int index, double normalise) {
  const stParametreHote* d = DescriptionHote(index);
  if (!EntierParRang(d)) return static_cast<float>(Borne01(normalise));
  return static_cast<float>(Rang(*d, normalise));
}

double ValeurEditionHote(int index, float valeur) {
  const stParametreHote* d = DescriptionHote(index);
  if (d == nullptr || d->genre != G::Partage) return valeur;
  const float v = valeur > 0.0f ? (valeur < 1.0f ? valeur : 1.0f) : 0.0f;
  // Rounds to the nearest step: 0.5 gives 24.5 + 0.5, so step 25 and a host value of 25/49. The
  // division is done in float, as in LitTexteHote, so a dragged and a typed split point give the
  // same value.
  const int pas = static_cast<int>(kPasPartage * v + 0.5f);
  return static_cast<double>(static_cast<float>(pas) / kPasPartage);
}

void TexteHote(CSyntheVorn& coeur, int index, double normalise, char* texte, size_t taille) {
  if (taille == 0) return;
  texte[0] = '\0';
  const stParametreHote* d = DescriptionHote(index);
  const double n = Borne01(normalise);
  // Kinds other than Modele can only come from a row, so `d` is not null in the cases that
  // dereference it.
  const G genre = d != nullptr ? d->genre : G::Modele;
  switch (genre) {
    case G::Modele:
      Copie(texte, taille, coeur.ConvertParamToValue(index, ValeurModeleHote(index, n)));
      break;
    case G::Valeur:
      FormatC(texte, taille, "%.3f", n);
      break;
    // From 0.99 up the text is "100", so 0.995 typed back from its own text becomes 1.0, while
    // 0.985 shows "98.50" and returns unchanged.
    case G::Pourcent:
      // As the model writes per cent.
      if (n >= 0.99)
        Copie(texte, taille, "100");
      else
        FormatC(texte, taille, "%.2f", 100.0 * static_cast<float>(n));
      break;
    case G::Interrupteur:
      Copie(texte, taille, n >= 0.5 ? "On" : "Off");
      break;
    case G::Entier:
      FormatC(texte, taille, "%d", Rang(*d, n));
      break;
    case G::Note:
      NomTouche(Rang(*d, n), texte, taille);
      break;
    case G::Partage: {
      // Same rounding as ValeurEditionHote: 0.5 gives step 25, key 61, "Db3".
      const int pas = static_cast<int>(kPasPartage * n + 0.5);
      NomTouche(kPremiereTouchePartage + pas, texte, taille);
      break;
    }
    case G::Noms:
    case G::Source:
    case G::Destination: {
      const int rang = Rang(*d, n);
      const char* nom = NomRang(*d, rang);
      if (nom != nullptr && nom[0] != '\0')
        Copie(texte, taille, nom);
      else
        FormatC(texte, taille, "%d", rang);
      break;
    }
  }
  if (texte[0] == '\0') FormatC(texte, taille, "%.3f", n);  // a value the model leaves without text
}

// Writes `normalise` only on success, so a refused text leaves the caller's value as it was.
bool LitTexteHote(CSyntheVorn& coeur, int index, const char* texte, double* normalise) {
  if (texte == nullptr || normalise == nullptr) return false;
  while (*texte == ' ') ++texte;
  const stParametreHote* d = DescriptionHote(index);
  const G genre = d != nullptr ? d->genre : G::Modele;
  double x = 0.0;
  const char* suite = nullptr;
  switch (genre) {
    case G::Modele: {
      float v = 0.0f;
      if (!coeur.TexteVersParam(index, texte, &v)) return false;
      *normalise = NormaliseHote(index, v);
      return true;
    }
    case G::Valeur:
      if (!Nombre(texte, &x, &suite) || *suite != '\0') return false;
      *normalise = Borne01(x);
      return true;
    case G::Pourcent:
      // "50", "50%" and "50 %" all give 0.5. A number beyond the range is clamped here, whereas
      // whole-number kinds refuse it.
      if (!Nombre(texte, &x, &suite) || (*suite != '\0' && strcmp(suite, "%") != 0)) return false;
      *normalise = Borne01(x / 100.0);
      return true;
    case G::Interrupteur:
      if (strcasecmp(texte, "on") == 0) return *normalise = 1.0, true;
      if (strcasecmp(texte, "off") == 0) return *normalise = 0.0, true;
      return false;
    case G::Entier:
      if (!Nombre(texte, &x, &suite) || *suite != '\0' || x != std::floor(x) || x < d->minimum ||
          x > d->maximum)
        return false;
      *normalise = DepuisRang(*d, static_cast<int>(x));
      return true;
    case G::Note: {
      const int touche = LitTouche(texte);
      // An unreadable key arrives as -1 and is refused by the lower bound, as long as the row's
      // minimum is not negative.
      if (touche < d->minimum || touche > d->maximum) return false;
      *normalise = DepuisRang(*d, touche);
      return true;
    }
    case G::Partage: {
      const int pas = LitTouche(texte) - kPremiereTouchePartage;
      // Accepts keys 36 to 85, "C1" to "Db5"; an unreadable text gives -37 and fails too. "C3" is
      // step 24, or 24/49.
      if (pas < 0 || pas > kPasPartage) return false;
      *normalise = static_cast<double>(static_cast<float>(pas) / kPasPartage);
      return true;
    }
    case G::Noms:
    case G::Source:
    case G::Destination:
      // Names are tried before numbers, so a label made of digits is matched as a label. If two
      // ranks share a name, the lower one wins.
      for (int rang = d->minimum; rang <= d->maximum; ++rang) {
        const char* nom = NomRang(*d, rang);
        if (nom != nullptr && nom[0] != '\0' && strcasecmp(texte, nom) == 0)
          return *normalise = DepuisRang(*d, rang), true;
      }
      // A plain number is taken as the rank itself, which reads back what TexteHote writes for an
      // entry without a name.
      if (!Nombre(texte, &x, &suite) || *suite != '\0' || x != std::floor(x) || x < d->minimum ||
          x > d->maximum)
        return false;
      *normalise = DepuisRang(*d, static_cast<int>(x));
      return true;
  }
  return false;
}

}  // namespace tolv::vst
