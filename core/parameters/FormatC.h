#pragma once
// Number texts in the "C" conventions whatever the process locale: a point as
// decimal separator, no grouping. The core never changes the process locale (a
// host and other plug-ins share it); every text it writes or parses goes
// through these helpers instead of printf/atof.

#include <cstdarg>
#include <cstddef>

namespace tolv {

// printf-like formatting into a bounded buffer, always NUL-terminated when
// taille > 0. Understands %% %c %s %d %f %e with the flags '+', '-', '0', a
// width and a precision (".2f", ".6d", "+d", "1d"); arguments as for printf.
// Returns the length written.
int FormatC(char* tampon, size_t taille, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

// The same with a va_list.
int FormatCV(char* tampon, size_t taille, const char* format, va_list args);

// Appends to the NUL-terminated text in `tampon` (capacity `taille`).
int AjouteFormatC(char* tampon, size_t taille, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

// Appends a plain text, cut to fit.
void AjouteTexte(char* tampon, size_t taille, const char* texte);

// Reads a number the way atof does (leading blanks, optional sign, the longest
// valid prefix) but always with a point. `fin` receives the end of the number,
// or `texte` itself when there is none (the value is then 0).
double LectureDoubleC(const char* texte, const char** fin = nullptr);

// Reads an integer the way atoi does (leading blanks, sign, digits; stops at
// the first other character), saturated to the int range; 0 when there is none.
int LectureEntierC(const char* texte, const char** fin = nullptr);

// A double as an int: truncation towards zero, NaN as 0, saturated to the int range.
int EntierSature(double x);

}  // namespace tolv
