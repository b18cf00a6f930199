#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "presets/InfoPreset.h"

namespace tolv {
namespace {

TEST(VerifChainePreset, CleansAndReports) {
  struct Cas {
    const char* texte;
    unsigned longueur;
    const char* attendu;
    int resultat;
  };
  const Cas cas[] = {
      {"Pad*01", 6, "Pad 01", 1},             // an asterisk becomes a space
      {"Lead [2] x9", 11, "Lead [2] x9", 0},  // letters, digits, spaces and brackets pass
      {"Bass", 2, "Bass", 1},                 // longer than the length examined
      {"Bass", 0, "Bass", 1},
      {"", 0, "", 0},
      {"a&'()+,-./[]_z", 14, "a&'()+,-./[]_z", 0},
      {"Lead #1", 7, "Lead  1", 1},      // "#" would cut the name in the text files
      {"caf\xc3\xa9!", 6, "caf   ", 1},  // bytes outside ASCII and '!' are replaced
      {"ab\tc", 4, "ab c", 1},
  };
  for (const Cas& c : cas) {
    char tampon[32];
    strcpy(tampon, c.texte);
    EXPECT_EQ(VerifChainePreset(tampon, c.longueur), c.resultat) << c.texte;
    EXPECT_STREQ(tampon, c.attendu) << c.texte;
  }
}

TEST(CopieChamp, CutsToTheFieldAndTerminates) {
  char champ[8];
  memset(champ, 'x', sizeof champ);
  CopieChamp(champ, sizeof champ, "0123456789");
  EXPECT_STREQ(champ, "0123456");
  CopieChamp(champ, sizeof champ, nullptr);
  EXPECT_STREQ(champ, "");
  CopieChamp(champ, sizeof champ, "abc");
  EXPECT_STREQ(champ, "abc");
}

}  // namespace
}  // namespace tolv
