// Typed texts turned into values, and file names.

#include <cstring>

#include "editor/SyntheVornEdit.h"

namespace tolv {

namespace {
bool estChiffre(char c) { return c >= '0' && c <= '9'; }
bool estLettre(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool estAucun(const char* t) {
  return !std::strcmp(t, "None") || !std::strcmp(t, "none") || !std::strcmp(t, "NONE");
}

// True when the first `longueur` + 1 bytes hold the terminator; never reads
// further than that.
size_t longueurBornee(const char* t, size_t borne) {
  size_t n = 0;
  while (n <= borne && t[n]) ++n;
  return n;
}

// 1 to longueur - 1 characters, each accepted by `accepte`.
template <typename F>
bool toutAccepte(const char* t, int longueur, F accepte) {
  if (longueur <= 1) return false;
  size_t n = longueurBornee(t, static_cast<size_t>(longueur));
  // With no terminator in reach longueurBornee returns longueur + 1, which this test refuses too.
  // A longueur of 4 accepts one to three characters.
  if (n < 1 || n > static_cast<size_t>(longueur) - 1) return false;
  for (size_t i = 0; i < n; ++i)
    if (!accepte(t[i])) return false;
  return true;
}
}  // namespace

// Turns a typed step list into one character per step: "12, 3-16" gives "c3g", since numbers from
// 10 up become letters from 'a'. out needs room for maxSteps characters and a terminator; after a
// refusal it keeps the steps read before the bad one.
bool SyntheVornEdit::checkSequenceARP(const char* texte, char* out, int maxSteps) {
  if (out) out[0] = 0;
  if (!texte || !out || !texte[0] || maxSteps < 0) return false;
  int n = 0, chiffres = 0, nombre = 0;
  for (size_t i = 0;; ++i) {
    char c = texte[i];
    if (estChiffre(c)) {
      // A third digit is refused, which also keeps nombre at 99 or less.
      if (chiffres == 2) return false;
      nombre = nombre * 10 + (c - '0');
      ++chiffres;
      continue;
    }
    if (c != ' ' && c != ',' && c != '-' && c != 0) return false;
    if (chiffres) {
      if (nombre > 16 || n >= maxSteps) return false;
      out[n++] = static_cast<char>(nombre < 10 ? '0' + nombre : 'a' + nombre - 10);
      out[n] = 0;
      // Clearing the digit count lets several separators in a row, such as a comma and a space,
      // add no step.
      chiffres = nombre = 0;
    }
    if (c == 0) return true;
  }
}

bool SyntheVornEdit::checkName(char* texte, int longueur) {
  if (!texte || longueur <= 0 || !interfaceEffet_) return false;
  if (interfaceEffet_->VerifChainePreset(texte, static_cast<unsigned>(longueur)) != 0) return false;
  // A name field holds 63 characters and its terminator.
  return longueurBornee(texte, 63) <= 63;
}

// One spelling of None passes here, while checkNumMIDI takes three.
bool SyntheVornEdit::checkReferenceA3(const char* texte, int longueur) {
  if (!texte) return false;
  if (!std::strcmp(texte, "None")) return true;
  return toutAccepte(texte, longueur, [](char c) { return estChiffre(c) || c == '.'; });
}

bool SyntheVornEdit::checkNumMIDI(const char* texte, int longueur) {
  if (!texte) return false;
  if (estAucun(texte)) return true;
  return toutAccepte(texte, longueur, [](char c) { return estChiffre(c) || c == '-'; });
}

bool SyntheVornEdit::checkNameCommentaires(char* texte, int longueur) {
  constexpr int kTravail = 256;
  if (!texte || longueur <= 0) return false;
  size_t n = longueurBornee(texte, static_cast<size_t>(longueur));
  // An empty text, a text of len characters or more, or one that does not
  // fit the work buffer is refused.
  if (n == 0 || n >= static_cast<size_t>(longueur) || n >= kTravail) return false;
  char travail[kTravail];
  size_t j = 0;
  for (size_t i = 0; i < n; ++i) {
    char c = texte[i];
    // i + 1 is at worst the terminator, so the read stays inside the text. The pair becomes one
    // character: the result is never longer than the typed text and fits back in its place.
    if (c == '\\' && texte[i + 1] == 'n') {
      travail[j++] = '\n';
      ++i;
    } else if (estLettre(c) || estChiffre(c) || c == '\n' || c == '\\' || std::strchr(" !&()+,-./:;=?_", c)) {
      // A backslash not followed by "n" is kept as typed.
      travail[j++] = c;
    } else {
      return false;
    }
  }
  travail[j] = 0;
  std::memcpy(texte, travail, j + 1);
  return true;
}

// Copies what follows the last slash, cut to taille - 1 characters. A slash in first place does
// not count: "/a/kick.wav" gives "kick.wav", but "/kick.wav" stays whole.
void SyntheVornEdit::CheckNomFichier(const char* chemin, char* nom, size_t taille) {
  if (!nom || taille == 0) return;
  nom[0] = 0;
  if (!chemin) return;
  size_t n = std::strlen(chemin);
  const char* debut = chemin;
  // From the last character back to the second one.
  for (size_t i = n; i-- > 1;)
    if (chemin[i] == '/') {
      debut = chemin + i + 1;
      break;
    }
  size_t k = std::strlen(debut);
  if (k > taille - 1) k = taille - 1;
  std::memcpy(nom, debut, k);
  nom[k] = 0;
}

bool SyntheVornEdit::CheckNomPath(const char* chemin, char* out, size_t taille) {
  constexpr size_t kTravail = 1024;
  if (!out || taille == 0) return false;
  out[0] = 0;
  if (!chemin) return false;
  size_t n = longueurBornee(chemin, kTravail);
  // Measured before the endings come off: the result then fits in out, and a path too long as
  // given is refused even if its stripped form would fit.
  if (n >= kTravail || n >= taille) return false;
  char travail[kTravail];
  std::memcpy(travail, chemin, n + 1);
  // Repeats until the last ending is another one: "a.wav.ezdn" loses both and gives "a", while
  // "a.wav.bak" is left as it is. The match is case-sensitive, and a dot in first place is not
  // taken for an ending.
  for (;;) {
    size_t l = std::strlen(travail);
    size_t point = 0;
    for (size_t i = l; i-- > 1;)
      if (travail[i] == '.') {
        point = i;
        break;
      }
    if (point == 0) break;
    if (std::strcmp(travail + point, ".wav") && std::strcmp(travail + point, ".ezdn")) break;
    travail[point] = 0;
  }
  std::memcpy(out, travail, std::strlen(travail) + 1);
  return true;
}

}  // namespace tolv
