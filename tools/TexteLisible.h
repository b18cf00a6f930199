#pragma once
// Texts a message quotes from the user or from a file, made fit for a
// terminal: a byte that is not printable ASCII or part of a well-formed UTF-8
// character (control characters included) is written \xHH, and a long text
// can be cut to an excerpt, so that a binary file or a huge line reaches the
// terminal as a short line of plain text.

#include <cstdio>
#include <string>

namespace tolv::outils {

// `texte` made printable; with `maximum`, its first `maximum` characters
// followed by "..." when it has more.
inline std::string TexteLisible(const std::string& texte, size_t maximum = std::string::npos) {
  std::string lisible;
  size_t caracteres = 0;
  for (size_t i = 0; i < texte.size(); ++caracteres) {
    if (caracteres == maximum) return lisible + "...";
    const auto octet = [&](size_t k) { return k < texte.size() ? static_cast<unsigned char>(texte[k]) : 0u; };
    const unsigned c = octet(i);
    // The length of a well-formed UTF-8 character starting here (0: none).
    size_t n = 0;
    if (c >= 0x20 && c < 0x7F) {
      n = 1;
    } else if (c >= 0xC2 && c <= 0xF4) {
      n = c < 0xE0 ? 2 : (c < 0xF0 ? 3 : 4);
      const unsigned second = octet(i + 1);
      // The second byte also rules out overlong forms, surrogates and code points past U+10FFFF.
      const unsigned bas = c == 0xE0 ? 0xA0 : (c == 0xF0 ? 0x90 : 0x80);
      const unsigned haut = c == 0xED ? 0x9F : (c == 0xF4 ? 0x8F : 0xBF);
      bool forme = second >= bas && second <= haut;
      for (size_t k = 2; k < n; ++k) forme = forme && (octet(i + k) & 0xC0u) == 0x80u;
      // U+0080 to U+009F are control characters too.
      if (!forme || (c == 0xC2 && second < 0xA0)) n = 0;
    }
    if (n == 0) {
      char h[5];
      std::snprintf(h, sizeof h, "\\x%02X", c);
      lisible += h;
      ++i;
    } else {
      lisible.append(texte, i, n);
      i += n;
    }
  }
  return lisible;
}

}  // namespace tolv::outils
