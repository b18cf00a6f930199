/*
 * Filters and copies the fixed-width texts of preset records, so that they keep to one character
 * set and end with a NUL.
 */
#include "presets/InfoPreset.h"

#include <cstring>

namespace tolv {

bool CaractereAutorise(char c) {
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  switch (c) {
    case ' ':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '+':
    case ',':
    case '-':
    case '.':
    case '/':
    case '[':
    case ']':
    case '_':
      return true;
    default:
      return false;
  }
}

// When no NUL comes sooner, the byte at texte[longueur] is read too: with 63, a 64-byte field is
// examined to its last byte.
int VerifChainePreset(char* texte, unsigned longueur) {
  if (texte == nullptr) return 0;
  int remplace = 0;
  unsigned i = 0;
  for (; i < longueur && texte[i] != '\0'; ++i) {
    if (!CaractereAutorise(texte[i])) {
      texte[i] = ' ';
      remplace = 1;
    }
  }
  if (remplace) return 1;
  // Longer than the length examined: the caller's field cannot hold it.
  return (i == longueur && texte[i] != '\0') ? 1 : 0;
}

void CopieChamp(char* champ, size_t taille, const char* source) {
  if (champ == nullptr || taille == 0) return;
  if (source == nullptr) source = "";
  // One byte is kept for the NUL: a 64-byte field takes 63 characters.
  size_t n = strnlen(source, taille - 1);
  memcpy(champ, source, n);
  champ[n] = '\0';
}

}  // namespace tolv
