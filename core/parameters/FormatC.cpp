/*
 * Formats and parses numbers through std::to_chars and std::from_chars, which ignore the locale.
 * The formatting functions set a Sortie cursor on the caller's buffer and pass it to Formate,
 * which parses each conversion into a Conversion and lets the Emet functions write the padded
 * result. The append variants start the cursor at the end of the existing text. Termine must come
 * last, because Ajoute does not write a terminator. The reading functions use no cursor: they
 * consume a prefix and report where it ended.
 */
#include "core/parameters/FormatC.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <limits>

namespace tolv {

namespace {

// Output cursor that silently drops what does not fit and keeps room for the NUL.
struct Sortie {
  char* tampon;
  size_t taille;
  // Characters stored so far, without the terminator.
  size_t n;

  void Ajoute(char c) {
    // Written as n + 1 < taille because taille - 1 would wrap round for a size of 0. A size of 8
    // stores at most 7 characters.
    if (n + 1 < taille) tampon[n++] = c;
  }
  void Ajoute(const char* texte, size_t longueur) {
    for (size_t i = 0; i < longueur; ++i) Ajoute(texte[i]);
  }
  void Termine() {
    if (taille > 0) tampon[n < taille ? n : taille - 1] = '\0';
  }
};

struct Conversion {
  bool plus = false;
  bool gauche = false;
  bool zeros = false;
  int largeur = 0;
  // -1 means no precision was given, unlike ".0" or a bare ".", which both give 0.
  int precision = -1;
};

// Writes `corps` (sign included) padded to the width.
void Emet(Sortie& s, const Conversion& conv, const char* corps, size_t longueur) {
  size_t largeur = conv.largeur > 0 ? static_cast<size_t>(conv.largeur) : 0;
  size_t remplissage = largeur > longueur ? largeur - longueur : 0;
  // Zeros go between the sign and the digits: "%05d" of -42 gives "-0042".
  if (!conv.gauche && conv.zeros && remplissage > 0 && longueur > 0 && (corps[0] == '-' || corps[0] == '+')) {
    s.Ajoute(corps[0]);
    for (size_t i = 0; i < remplissage; ++i) s.Ajoute('0');
    s.Ajoute(corps + 1, longueur - 1);
    return;
  }
  if (!conv.gauche)
    for (size_t i = 0; i < remplissage; ++i) s.Ajoute(conv.zeros ? '0' : ' ');
  s.Ajoute(corps, longueur);
  if (conv.gauche)
    for (size_t i = 0; i < remplissage; ++i) s.Ajoute(' ');
}

void EmetEntier(Sortie& s, const Conversion& conv, long long v) {
  char chiffres[32];
  // Negating in unsigned arithmetic is defined even for the smallest long long, whose magnitude
  // has no signed form.
  unsigned long long absolu =
      v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  auto r = std::to_chars(chiffres, chiffres + sizeof chiffres, absolu);
  size_t nChiffres = static_cast<size_t>(r.ptr - chiffres);
  // Zero filling stops at 40 characters and a 64-bit magnitude has at most 20 digits, so at most
  // 60 bytes are used.
  char corps[64];
  size_t n = 0;
  if (v < 0)
    corps[n++] = '-';
  else if (conv.plus)
    corps[n++] = '+';
  // The precision of %d is a minimum digit count (zero-filled).
  for (int i = static_cast<int>(nChiffres); i < conv.precision && n < 40; ++i) corps[n++] = '0';
  memcpy(corps + n, chiffres, nChiffres);
  n += nChiffres;
  Conversion sansZeros = conv;
  // As in printf, a precision cancels the '0' flag: "%05.2d" of 7 gives three blanks and then
  // "07".
  if (conv.precision >= 0) sansZeros.zeros = false;
  Emet(s, sansZeros, corps, n);
}

void EmetReel(Sortie& s, const Conversion& conv, double v, char conversion) {
  char corps[400];
  size_t n = 0;
  // signbit also detects -0.0, for which to_chars writes its own '-'.
  if (!std::signbit(v) && conv.plus) corps[n++] = '+';
  int precision = conv.precision >= 0 ? conv.precision : 6;
  // The cap bounds the longest fixed text: a sign, 309 integer digits, a point and 60 decimals
  // make 371 characters.
  if (precision > 60) precision = 60;
  std::chars_format forme = conversion == 'e' ? std::chars_format::scientific : std::chars_format::fixed;
  auto r = std::to_chars(corps + n, corps + sizeof corps, v, forme, precision);
  if (r.ec != std::errc()) {
    // Only a fixed text of a huge value can overflow: fall back to the exponent form.
    r = std::to_chars(corps + n, corps + sizeof corps, v, std::chars_format::scientific, precision);
  }
  Emet(s, conv, corps, static_cast<size_t>(r.ptr - corps));
}

void Formate(Sortie& s, const char* format, va_list args) {
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') {
      s.Ajoute(*p);
      continue;
    }
    ++p;
    Conversion conv;
    for (;; ++p) {
      if (*p == '+')
        conv.plus = true;
      else if (*p == '-')
        conv.gauche = true;
      else if (*p == '0')
        conv.zeros = true;
      else
        break;
    }
    while (*p >= '0' && *p <= '9') conv.largeur = conv.largeur * 10 + (*p++ - '0');
    if (*p == '.') {
      ++p;
      conv.precision = 0;
      while (*p >= '0' && *p <= '9') conv.precision = conv.precision * 10 + (*p++ - '0');
    }
    switch (*p) {
      case '%':
        s.Ajoute('%');
        break;
      case 'c': {
        char c = static_cast<char>(va_arg(args, int));
        Emet(s, conv, &c, 1);
        break;
      }
      case 's': {
        const char* texte = va_arg(args, const char*);
        if (texte == nullptr) texte = "";
        size_t longueur = strlen(texte);
        if (conv.precision >= 0 && longueur > static_cast<size_t>(conv.precision))
          longueur = static_cast<size_t>(conv.precision);
        Conversion sansZeros = conv;
        sansZeros.zeros = false;
        Emet(s, sansZeros, texte, longueur);
        break;
      }
      case 'd':
      case 'i':
        EmetEntier(s, conv, va_arg(args, int));
        break;
      case 'f':
      case 'e':
        EmetReel(s, conv, va_arg(args, double), *p);
        break;
      // The format ended inside a conversion; going on would let the loop's ++p step past the
      // terminator.
      case '\0':
        return;
      // An unknown conversion is copied out as text and consumes no argument.
      default:
        s.Ajoute('%');
        s.Ajoute(*p);
        break;
    }
  }
}

}  // namespace

int FormatCV(char* tampon, size_t taille, const char* format, va_list args) {
  Sortie s{tampon, taille, 0};
  va_list copie;
  va_copy(copie, args);
  Formate(s, format, copie);
  va_end(copie);
  s.Termine();
  // This is the length actually stored, not the untruncated length that snprintf returns.
  return static_cast<int>(s.n);
}

int FormatC(char* tampon, size_t taille, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = FormatCV(tampon, taille, format, args);
  va_end(args);
  return n;
}

int AjouteFormatC(char* tampon, size_t taille, const char* format, ...) {
  if (taille == 0) return 0;
  // If no terminator is found, the cursor starts at taille - 1: nothing is added and Termine
  // closes the buffer there.
  size_t debut = strnlen(tampon, taille - 1);
  Sortie s{tampon, taille, debut};
  va_list args;
  va_start(args, format);
  Formate(s, format, args);
  va_end(args);
  s.Termine();
  return static_cast<int>(s.n);
}

void AjouteTexte(char* tampon, size_t taille, const char* texte) {
  if (taille == 0 || texte == nullptr) return;
  size_t debut = strnlen(tampon, taille - 1);
  Sortie s{tampon, taille, debut};
  s.Ajoute(texte, strlen(texte));
  s.Termine();
}

namespace {
const char* SauteBlancs(const char* p) {
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') ++p;
  return p;
}
}  // namespace

double LectureDoubleC(const char* texte, const char** fin) {
  if (fin != nullptr) *fin = texte;
  if (texte == nullptr) return 0.0;
  const char* p = SauteBlancs(texte);
  bool plus = (*p == '+');
  // from_chars does not accept a leading '+', so it is skipped by hand.
  if (plus) ++p;
  if (plus && *p == '-') return 0.0;  // "+-1" is not a number
  double v = 0.0;
  auto r = std::from_chars(p, p + strlen(p), v, std::chars_format::general);
  if (r.ec == std::errc::invalid_argument) return 0.0;
  if (r.ec == std::errc::result_out_of_range) {
    // from_chars leaves v alone here; strtod would answer an infinity or 0.
    v = 0.0;
    const char* e = p;
    bool negatif = (*e == '-');
    bool petit = false;
    // The sign after the exponent letter separates overflow from underflow: "1e999" gives
    // infinity, "1e-999" gives 0.
    for (const char* q = e; q < r.ptr; ++q)
      if (*q == 'e' || *q == 'E') petit = (q[1] == '-');
    if (!petit)
      v = negatif ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  if (fin != nullptr) *fin = r.ptr;
  return v;
}

int LectureEntierC(const char* texte, const char** fin) {
  if (fin != nullptr) *fin = texte;
  if (texte == nullptr) return 0;
  const char* p = SauteBlancs(texte);
  bool negatif = false;
  if (*p == '+' || *p == '-') negatif = (*p++ == '-');
  // A sign without a digit is no number, and fin still points at texte.
  if (*p < '0' || *p > '9') return 0;
  long long v = 0;
  while (*p >= '0' && *p <= '9') {
    // Digits stop counting once v reaches 10000000000, already beyond int, so v cannot overflow.
    // They are still consumed, which puts fin after the whole number.
    if (v < 10000000000LL) v = v * 10 + (*p - '0');
    ++p;
  }
  if (negatif) v = -v;
  if (fin != nullptr) *fin = p;
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

int EntierSature(double x) {
  if (!(x == x)) return 0;
  // The limits are tested before the cast, because converting an out-of-range double to int is
  // undefined.
  if (x >= 2147483647.0) return std::numeric_limits<int>::max();
  if (x <= -2147483648.0) return std::numeric_limits<int>::min();
  return static_cast<int>(x);
}

}  // namespace tolv
