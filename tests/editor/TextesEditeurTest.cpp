// The editor's text checks and file names, as tables of cases.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/SyntheVornEdit.h"
#include "tests/editor/BancEditeur.h"

namespace tolv {
namespace {

// Each step from 0 to 16 becomes one character, 0 to 9 and then a to g, so "0-9-10-16" gives
// "09ag". Spaces, commas and hyphens separate steps and may repeat, so the hyphen in " ,-4" is no
// minus sign. Separators alone give an empty sequence, but an empty text is refused, as is "016"
// despite its value. Too many steps refuse the whole text instead of cutting it.
TEST(TextesEditeur, StepSequences) {
  struct Cas {
    const char* texte;
    int pas;
    bool accepte;
    const char* sortie;  // when accepted
  };
  // Values 0 to 16 and then 0 to 14, which makes 32 steps. The text ends in a space, so the "5"
  // added below is a 33rd step and not a second digit of the last one.
  const std::string trenteDeux = [] {
    std::string t;
    for (int i = 0; i < 32; ++i) t += std::to_string(i % 17) + " ";
    return t;
  }();
  const std::string trenteTrois = trenteDeux + "5";
  const Cas cas[] = {
      {"1 2 16", 32, true, "12g"},
      {"1, 2", 32, true, "12"},
      {"0-9-10-16", 32, true, "09ag"},
      {"3 ", 32, true, "3"},
      {" ,-4", 32, true, "4"},
      {"  ", 32, true, ""},
      {"17", 32, false, nullptr},
      {"016", 32, false, nullptr},
      {"1;2", 32, false, nullptr},
      {"", 32, false, nullptr},
      {"1 2 3", 2, false, nullptr},
      {"1 2", 2, true, "12"},
      {trenteDeux.c_str(), 32, true, "0123456789abcdefg0123456789abcde"},
      {trenteTrois.c_str(), 32, false, nullptr},
  };
  for (const Cas& c : cas) {
    char sortie[65];
    // Filled with 'x' so that a terminator the check forgot could not be hidden by a zero already
    // there.
    std::memset(sortie, 'x', sizeof sortie);
    EXPECT_EQ(SyntheVornEdit::checkSequenceARP(c.texte, sortie, c.pas), c.accepte) << '"' << c.texte << '"';
    if (c.accepte) {
      EXPECT_STREQ(sortie, c.sortie) << c.texte;
    }
  }
}

// The length counts the terminator: with 8, seven characters pass and eight fail. The reference
// takes a decimal point and only the exact spelling "None"; the MIDI number takes "None" in each
// case tried and a leading minus, but no point.
TEST(TextesEditeur, ReferenceAndMidiNumbers) {
  struct Cas {
    const char* texte;
    int longueur;
    bool a3, midi;
  };
  // Named strings, since the table keeps only their c_str() pointers and they must outlive it.
  const std::string un63(63, '1'), un64(64, '1');
  const Cas cas[] = {
      {"None", 8, true, true},
      {"none", 8, false, true},
      {"NONE", 8, false, true},
      {"1234567", 8, true, true},
      {"12345678", 8, false, false},
      {"440.5", 8, true, false},
      {"-", 8, false, true},
      {"-12", 8, false, true},
      {"", 8, false, false},
      {"1e3", 8, false, false},
      {"12a", 64, false, false},
      {un63.c_str(), 64, true, true},
      {un64.c_str(), 64, false, false},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(SyntheVornEdit::checkReferenceA3(c.texte, c.longueur), c.a3) << c.texte;
    EXPECT_EQ(SyntheVornEdit::checkNumMIDI(c.texte, c.longueur), c.midi) << c.texte;
  }
}

// The filter rewrites the text in place: a backslash followed by n, two characters, becomes one
// line feed, while another backslash stays. The length includes the terminator, so "abc" fits 4
// and "abcd" does not. The 300 letters are refused even with a length of 1000, so a limit of the
// filter's own applies too.
TEST(TextesEditeur, CommentFilter) {
  struct Cas {
    const char* texte;
    int longueur;
    bool accepte;
    const char* sortie;
  };
  const std::string a300(300, 'a');
  const Cas cas[] = {
      {"line\\nnext", 64, true, "line\nnext"},
      {"a (b) c: d; e=f? g!_", 64, true, "a (b) c: d; e=f? g!_"},
      {"back\\slash", 64, true, "back\\slash"},
      {"say \"hi\"", 64, false, nullptr},
      {"tag #1", 64, false, nullptr},
      {"", 64, false, nullptr},
      {"abc", 0, false, nullptr},
      {"abcd", 4, false, nullptr},
      {"abc", 4, true, "abc"},
      {a300.c_str(), 1000, false, nullptr},
  };
  for (const Cas& c : cas) {
    std::string t = c.texte;
    // A writable copy with its terminator, as the table's literals must not be modified.
    std::vector<char> tampon(t.begin(), t.end());
    tampon.push_back(0);
    EXPECT_EQ(SyntheVornEdit::checkNameCommentaires(tampon.data(), c.longueur), c.accepte) << c.texte;
    if (c.accepte) {
      EXPECT_STREQ(tampon.data(), c.sortie);
    }
  }
}

TEST(TextesEditeur, FileNamesAndExtensions) {
  struct Nom {
    const char *chemin, *nom;
  };
  // 70 characters after the last slash, more than the 64-byte field holds; the null name in the
  // table marks this case, where the first 63 must remain.
  const std::string long70 = "/d/" + std::string(70, 'n');
  const Nom noms[] = {
      {"/home/u/bank.ekvo", "bank.ekvo"},
      {"/home/u/", ""},
      {"bank", "bank"},
      {"", ""},
      {"/x", "/x"},  // the first character is not searched
      {long70.c_str(), nullptr},
  };
  for (const Nom& n : noms) {
    char nom[64];
    SyntheVornEdit::CheckNomFichier(n.chemin, nom);
    if (n.nom)
      EXPECT_STREQ(nom, n.nom) << n.chemin;
    else
      EXPECT_EQ(std::string(nom), std::string(63, 'n'));
  }
  // Known extensions are taken off the end repeatedly, so "a/s.ezdn.wav" loses both. One that is
  // followed by more text stays, and so does a name that is nothing but an extension.
  struct Chemin {
    const char *chemin, *sortie;
    bool accepte;
  };
  // 1024 characters need 1025 bytes with the terminator, one more than the output has; the path is
  // refused and the output left as an empty string.
  const std::string trop(1024, 'p');
  const Chemin chemins[] = {
      {"a/s.wav.wav", "a/s", true},   {"a/s.ezdn.wav", "a/s", true},
      {"a/s.wave", "a/s.wave", true}, {"a/s.wav.txt", "a/s.wav.txt", true},
      {".wav", ".wav", true},         {"plain", "plain", true},
      {trop.c_str(), "", false},
  };
  for (const Chemin& c : chemins) {
    char sortie[1024];
    EXPECT_EQ(SyntheVornEdit::CheckNomPath(c.chemin, sortie), c.accepte) << c.chemin;
    EXPECT_STREQ(sortie, c.sortie);
  }
}

// Names go through the plug-in's check and fit a 64-byte field.
TEST(TextesEditeur, NamesAtMostSixtyThreeCharacters) {
  BancEditeur b(4);
  b.ouvre();
  struct Cas {
    std::string texte;
    bool accepte;
  };
  // Unlike the comment filter, this check accepts an empty text and refuses a semicolon.
  const Cas cas[] = {{"Warm Pad 2", true},  {std::string(63, 'a'), true}, {std::string(64, 'a'), false},
                     {"bad\"quote", false}, {"semi;colon", false},        {"", true}};
  for (const Cas& c : cas) {
    std::vector<char> t(c.texte.begin(), c.texte.end());
    t.push_back(0);
    EXPECT_EQ(b.edit->checkName(t.data(), 64), c.accepte) << c.texte;
  }
}

}  // namespace
}  // namespace tolv
