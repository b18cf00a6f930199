/*
 * Checks the number formatting and reading that the core uses for its texts, which follow the C
 * conventions whatever locale the process has set. The first two tests go through formats,
 * truncation and saturation; the last one repeats a few conversions, directly and through a core,
 * under a locale with a decimal comma.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/parameters/FormatC.h"
#include "tests/core/CoeurFixture.h"
#include "tests/kit/DossierTemp.h"

namespace tolv {
namespace {

TEST(FormatC, Formats) {
  struct Cas {
    std::string obtenu;
    const char* attendu;
  };
  auto f = [](auto... args) {
    char t[64];
    FormatC(t, sizeof t, args...);
    return std::string(t);
  };
  // Ties that are exact in binary go to the even digit: 2.5 gives 2, -12.25 gives -12.2 and 1.25
  // gives 1.2. The smallest int is written as a subtraction because 2147483648 does not fit an
  // int.
  const Cas cas[] = {
      {f("%.2f", 98.5), "98.50"},
      {f("%.0f", 2.5), "2"},
      {f("%.1f", -12.25), "-12.2"},
      {f("%e", 0.5), "5.000000e-01"},
      {f("%e", 1.02f), "1.020000e+00"},
      {f("%e", -3e-120), "-3.000000e-120"},
      {f("%.2d", 7), "07"},
      {f("%.3d", 40), "040"},
      {f("%.6d", 42), "000042"},
      {f("%+d %%", 0), "+0 %"},
      {f("%+d %%", -50), "-50 %"},
      {f("%1d", 2), "2"},
      {f("%s%.6d%c", "V", 42, 'A'), "V000042A"},
      {f("%d", -2147483647 - 1), "-2147483648"},
      {f("%5.1f|%-4d|", 1.25, 3), "  1.2|3   |"},
      {f("%.2f", NAN), "nan"},
  };
  for (const Cas& c : cas) EXPECT_EQ(c.obtenu, c.attendu);
  char grand[400];
  // A sign, 309 digits, the point and two decimals make 313 characters.
  EXPECT_EQ(FormatC(grand, sizeof grand, "%.2f", -1.7e308), 313);  // every digit of the largest values fits
  char petit[4];
  // The result is the number of characters really written, unlike snprintf, which returns the
  // length it would have needed.
  EXPECT_EQ(FormatC(petit, sizeof petit, "%s", "abcdef"), 3);
  EXPECT_STREQ(petit, "abc");
  char t[8] = "ab";
  // Seven characters and the terminator fill the eight bytes exactly, so the next append must
  // leave the text as it is.
  AjouteFormatC(t, sizeof t, "%d", 12345);
  EXPECT_STREQ(t, "ab12345");
  AjouteTexte(t, sizeof t, "zz");
  EXPECT_STREQ(t, "ab12345");
}

TEST(FormatC, Reads) {
  struct Cas {
    const char* texte;
    double valeur;
    int consomme;
  };
  // consomme includes leading spaces: two of them plus "-3.5e2" make 8. When no number can be
  // read, the end pointer stays at the start of the text, even after a sign.
  const Cas cas[] = {{"12.9", 12.9, 4}, {"  -3.5e2x", -350, 8},    {"+7", 7, 2},  {"abc", 0, 0},
                     {"", 0, 0},        {"5.000000e-01", 0.5, 12}, {"1,5", 1, 1}, {"+-1", 0, 0},
                     {".5", 0.5, 2}};
  for (const Cas& c : cas) {
    const char* fin = nullptr;
    EXPECT_DOUBLE_EQ(LectureDoubleC(c.texte, &fin), c.valeur) << c.texte;
    EXPECT_EQ(fin - c.texte, c.consomme) << c.texte;
  }
  EXPECT_TRUE(std::isinf(LectureDoubleC("1e999")));
  EXPECT_EQ(LectureDoubleC("1e-999"), 0.0);
  EXPECT_EQ(LectureEntierC("12.9"), 12);
  EXPECT_EQ(LectureEntierC(" -7#"), -7);
  // Integers saturate at the limits of int, and decimals are cut towards zero.
  EXPECT_EQ(LectureEntierC("99999999999"), 2147483647);
  EXPECT_EQ(LectureEntierC("-99999999999"), -2147483647 - 1);
  EXPECT_EQ(LectureEntierC("x"), 0);
  EXPECT_EQ(EntierSature(NAN), 0);
  EXPECT_EQ(EntierSature(1e30), 2147483647);
  EXPECT_EQ(EntierSature(-2.7), -2);
}

// Texts and reads ignore the process locale: run them under a locale whose
// decimal separator is a comma (a numeric-only locale compiled for the test).
TEST(FormatC, IgnoresTheProcessLocale) {
  const test::CDossierTemp temporaire("tolv-locale-");
  ASSERT_FALSE(temporaire.Chemin().empty());
  const std::string& dossier = temporaire.Chemin();
  std::string source = dossier + "/virgule.src";
  FILE* f = fopen(source.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fputs("LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\nEND LC_NUMERIC\n", f);
  fclose(f);
  // localedef warns about the categories left out and answers 1; the locale is usable all the same.
  std::system(("localedef -c -i '" + source + "' -f ANSI_X3.4-1968 '" + dossier + "/virgule' >/dev/null 2>&1")
                  .c_str());
  // The C library looks for compiled locales in this directory, so it has to be set before
  // setlocale.
  setenv("LOCPATH", dossier.c_str(), 1);
  if (setlocale(LC_NUMERIC, "virgule") == nullptr)
    GTEST_SKIP() << "localedef or its character maps are missing";
  char t[32];
  snprintf(t, sizeof t, "%.2f", 1.5);
  EXPECT_STREQ(t, "1,50");  // the locale really is in force
  FormatC(t, sizeof t, "%.2f %e", 1.5, 0.5);
  EXPECT_STREQ(t, "1.50 5.000000e-01");
  EXPECT_EQ(LectureDoubleC("2.25"), 2.25);
  {
    // The core is built and destroyed inside this block, so the locale check after it covers its
    // whole life.
    CSyntheVorn coeur;
    coeur.InitTotalePresetDefault(1);
    EXPECT_STREQ(coeur.ConvertParamToValue(0, 0.52f), "0.48");
    EXPECT_STREQ(coeur.ConvertParamToValue(12, 1.0f), "10.00 s");
    float v = 0;
    // 0.1 s is 100 ms, the middle of a curve that ends at 10 s.
    EXPECT_TRUE(coeur.TexteVersParam(12, "0.1 s", &v));
    EXPECT_NEAR(v, 0.5f, 1e-6);
  }
  EXPECT_STREQ(setlocale(LC_NUMERIC, nullptr), "virgule");  // the core left it alone
  // The locale belongs to the whole process and would otherwise carry over into the tests that
  // follow.
  setlocale(LC_NUMERIC, "C");
  unsetenv("LOCPATH");
}

}  // namespace
}  // namespace tolv
