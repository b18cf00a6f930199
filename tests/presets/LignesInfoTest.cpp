/*
 * Checks the reader of the preset information text at two levels: LectureJeton cuts a stream into
 * tokens, and LectureLigneInfo reads a key with its value into an InfoPreset. Both advance the
 * same open stream, so results depend on the calls made before. A separate state object carries
 * the modification year and flags across lines. The last test covers the number, key and date
 * helpers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "presets/LignesInfo.h"

namespace tolv {
namespace {

// A memory file holding `texte`.
struct FichierMemoire {
  explicit FichierMemoire(const std::string& texte) : contenu(texte) {
    // fmemopen may refuse a size of zero, so an empty text gets an empty temporary file. Otherwise
    // the stream reads contenu's own buffer, which must not change while f is open.
    f = contenu.empty() ? tmpfile() : fmemopen(contenu.data(), contenu.size(), "rb");
  }
  ~FichierMemoire() {
    if (f) fclose(f);
  }
  std::string contenu;
  FILE* f;
};

// Result 0 means a delimiter or a full buffer ended the token, 1 that the input ended; the token
// may still hold text then, like "value". Size 4 leaves three characters and the terminator, so
// "abcdefgh" comes out as abc, def, gh.
TEST(LectureJeton, SplitsTokensAsTheLineGrammarSays) {
  struct Cas {
    const char* texte;
    int taille;
    std::vector<std::pair<std::string, int>> jetons;  // token, result
  };
  const Cas cas[] = {
      {"!NOM#Pad 1#\n", 64, {{"NOM", 0}, {"Pad 1", 0}, {"", 1}}},
      {"\r\n!!##KEY\r\nvalue", 64, {{"KEY", 0}, {"value", 1}}},
      {"a!b\x01"
       "c#",
       64,
       {{"abc", 0}, {"", 1}}},                                // '!' and control characters dropped inside
      {"\x02xy#", 64, {{"xy", 0}}},                           // a control character starts a token unstored
      {"abcdefgh#", 4, {{"abc", 0}, {"def", 0}, {"gh", 0}}},  // the rest is the next token
      {"", 64, {{"", 1}}},
  };
  for (const Cas& c : cas) {
    FichierMemoire m(c.texte);
    for (const auto& [attendu, resultat] : c.jetons) {
      char jeton[64];
      memset(jeton, 'x', sizeof jeton);
      EXPECT_EQ(LectureJeton(m.f, jeton, c.taille), resultat) << c.texte;
      EXPECT_STREQ(jeton, attendu.c_str()) << c.texte;
    }
  }
}

TEST(LectureJeton, NulByteEndsTheToken) {
  // The length is given because the text would otherwise stop at its embedded zero byte.
  const std::string texte("ab\0cd#", 6);
  FILE* f = fmemopen(const_cast<char*>(texte.data()), texte.size(), "rb");
  char jeton[16];
  EXPECT_EQ(LectureJeton(f, jeton, sizeof jeton), 1);
  EXPECT_STREQ(jeton, "ab");
  fclose(f);
}

TEST(LectureLigneInfo, ParsesEachKeyIntoItsField) {
  const std::string texte =
      "!NOM_PRESET#Lead [2]#\n!NOM_BANQUE#Bank#\n!NOM_AUTEUR#Me#\n!NOM_PROJET#Proj#\n!NOM_GENRE#Genre#\n"
      "!NOM_TYPE#Type#\n!NOM_FEELING#Feel#\n!DATE_CREATION# 01/02/2003#\n!DATE_MODIFICATION# 04/05/2012#\n"
      "!STEREO#01#\n!PITCH#2.616200e+02#\n!IDENTIFICATEUR#706097906#\n!UNKNOWN#whatever#\n!USINE#01#\n"
      "!COMMENTAIRES##two\nlines!#\n!NUMERO_PRESET#1007#\n!DEBUT_INFORMATION_PRESET#\n"
      "!FIN_INFORMATION_PRESET#\n";
  FichierMemoire m(texte);
  InfoPreset info{};
  info.numero = 1003;
  EtatLectureInfo etat;
  // Expected are 18 zeros, then 1 for the differing number, 2 and 3 for the begin and end marks.
  // Twelve known lines give one zero each; STEREO, PITCH and UNKNOWN are not recognised and give
  // two each.
  std::vector<int> resultats;
  int r;
  while ((r = LectureLigneInfo(m.f, &info, &etat)) != -1) resultats.push_back(r);
  // Unknown keys take two calls (key, then their value read as a key).
  EXPECT_EQ(resultats, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3}));
  EXPECT_STREQ(info.nom, "Lead [2]");
  EXPECT_STREQ(info.banque, "Bank");
  EXPECT_STREQ(info.auteur, "Me");
  EXPECT_STREQ(info.projet, "Proj");
  EXPECT_STREQ(info.genre, "Genre");
  EXPECT_STREQ(info.type, "Type");
  EXPECT_STREQ(info.feeling, "Feel");
  EXPECT_STREQ(info.dateCreation, " 01/02/2003");
  EXPECT_STREQ(info.dateModification, " 04/05/2012");
  // Unlike a plain token, a comment runs across line breaks up to the next '#'; the extra '#' in
  // front and the '!' are dropped.
  EXPECT_STREQ(info.commentaire, "two\nlines");
  EXPECT_EQ(info.identificateur, kIdentifiantSpecial);
  EXPECT_EQ(info.usine, 1);
  EXPECT_EQ(info.numero, 1003);  // a differing number is reported, never taken
  EXPECT_EQ(info.stereo, 0);     // written, not read back
  EXPECT_EQ(etat.anneeModification, 2012);
  EXPECT_EQ(etat.drapeauAnnee, 1);
  EXPECT_EQ(etat.identifiantSpecial, 1);
}

TEST(LectureLigneInfo, CutsLongValuesAndStopsAtTheEnd) {
  const std::string longue(300, 'a');
  FichierMemoire m("!NOM_PRESET#" + longue + "#\n!DATE_MODIFICATION# 01/01/2014#\n!NOM_TYPE#Cut");
  InfoPreset info{};
  EtatLectureInfo etat;
  // Starts at 1 so that the year 2014 can be seen to clear it; 2012 set it in the test above.
  etat.drapeauAnnee = 1;
  EXPECT_EQ(LectureLigneInfo(m.f, &info, &etat), 0);
  EXPECT_EQ(std::string(info.nom), std::string(63, 'a'));
  // The 50 characters past the 250-character token are read as an unknown key.
  EXPECT_EQ(LectureLigneInfo(m.f, &info, &etat), 0);
  EXPECT_EQ(LectureLigneInfo(m.f, &info, &etat), 0);
  EXPECT_EQ(etat.anneeModification, 2014);
  EXPECT_EQ(etat.drapeauAnnee, 0);
  // The type is stored although the result is -1, so a caller should not discard the record on
  // that result.
  EXPECT_EQ(LectureLigneInfo(m.f, &info, &etat), -1);  // the value ran into the end
  EXPECT_STREQ(info.type, "Cut");
}

TEST(LignesInfo, NumbersAndKeys) {
  // Reading stops at the first character that is not a digit, gives 0 without digits, and holds
  // values too large for an int at its limits.
  EXPECT_EQ(EntierTexte("1007"), 1007);
  EXPECT_EQ(EntierTexte("-12x"), -12);
  EXPECT_EQ(EntierTexte("99999999999999"), 2147483647);
  EXPECT_EQ(EntierTexte("-99999999999999"), -2147483647 - 1);
  EXPECT_EQ(EntierTexte("abc"), 0);
  char t[32];
  TexteFlottant(t, sizeof t, 261.62f, true, 6);
  EXPECT_STREQ(t, "2.616200e+02");
  TexteFlottant(t, sizeof t, 2.61f, false, 2);
  EXPECT_STREQ(t, "2.61");
  EXPECT_TRUE(CleInfoConnue("NOM_PRESET"));
  EXPECT_TRUE(CleInfoConnue("NUMERO_PRESET"));
  EXPECT_FALSE(CleInfoConnue("removed"));
  EXPECT_FALSE(CleInfoConnue("Garbage"));
  EXPECT_FALSE(CleInfoConnue(""));
  char date[16];
  DateDuJour(date, sizeof date);
  EXPECT_EQ(strlen(date), 11u);
  EXPECT_EQ(date[0], ' ');
  EXPECT_EQ(date[3], '/');
  EXPECT_EQ(date[6], '/');
}

}  // namespace
}  // namespace tolv
