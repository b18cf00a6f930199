#include <gtest/gtest.h>

#include <string>

#include "tests/core/CoeurFixture.h"

namespace tolv {
namespace {

using Description = CoeurFixture;

TEST_F(Description, LayerLines) {
  struct Cas {
    const char* nom;
    int layer;
    std::vector<std::pair<int, float>> valeurs;  // layer float, value
    const char* ligne;
  };
  // A slot is three floats from 149 + 3 * s: source, destination, amount; 155 is therefore the
  // third slot and 164 the sixth. An amount of 0.5 means no modulation. Sources are listed first
  // and destinations after them, not in pairs.
  const Cas cas[] = {
      {"no slot in use", 1, {}, "LAYER B: No Modulation"},
      {"slot 1: LFO1 to cutoff",
       0,
       {{149, 3}, {150, 10}, {151, 0.8f}},
       "LAYER A Modulation:  LFO1 To:  FiltFreq"},
      {"amount at the bipolar zero: unused", 2, {{149, 3}, {150, 10}, {151, 0.5f}}, "LAYER C: No Modulation"},
      {"two slots",
       3,
       {{155, 1}, {156, 9}, {157, 0.2f}, {164, 28}, {165, 31}, {166, 0.9f}},
       "LAYER D Modulation:  ADSR1, OSC1 To:  VCA, VCO1freq"},
      {"only a RHYTHM depth", 4, {{124, 0.7f}, {131, 24}}, "LAYER E Modulation To: RhythmLFO"},
      {"MURMEL depth A", 5, {{111, 0.1f}, {115, 15}}, "LAYER F Modulation To: MURMEL X"},
      {"source without a name", 6, {{149, 5}, {150, 12}, {151, 0.1f}}, "LAYER G Modulation To: FiltDrv"},
      {"destination without a name",
       7,
       {{149, 16}, {150, 13}, {151, 0.1f}},
       "LAYER H Modulation:  MURMEL Y To: "},
  };
  for (const Cas& c : cas)
    for (auto [j, v] : c.valeurs) L(c.layer, j) = v;
  // One call composes the lines of all the layers, so the cases share a program and each must use
  // a layer of its own.
  coeur->CreationCommentaireLigne(&P());
  for (const Cas& c : cas) EXPECT_STREQ(coeur->LigneCommentaire(1 + c.layer), c.ligne) << c.nom;
}

TEST_F(Description, SummaryLine) {
  struct Cas {
    float mode, unisson, easy;
    const char* fin;
  };
  // The unison value counts the added voices: 2 reads as 3 Unison, 0 is not mentioned, and 9 is
  // limited to 6. A mode past the named ones drops the unison as well.
  const Cas cas[] = {
      {7, 2, 0, "Monophonic Last priority with 3 Unison. LAYER Mode (8 layers)"},
      {0, 0, 0, "Polyphonic, reset mode. LAYER Mode (8 layers)"},
      {3, 1, 1, "Polyphonic Last assign and 2 Unison. EASY Mode (2 layers)"},
      {4, 9, 0, "Polyphonic Random assign and 6 Unison. LAYER Mode (8 layers)"},
      {8, 2, 0, ". LAYER Mode (8 layers)"},
  };
  for (const Cas& c : cas) {
    EcritClavier(P().claviers[0], 3, c.mode);
    EcritClavier(P().claviers[0], 4, c.unisson);
    EcritFlottant(P(), 3389, c.easy);
    coeur->CreationCommentaireLigne(&P());
    EXPECT_EQ(std::string(coeur->LigneCommentaire(0)),
              std::string("- for - with - feeling. Instrument ") + c.fin)
        << c.mode;
  }
}

TEST_F(Description, FreeText) {
  coeur->CreationCommentaireLigne(&P());
  // A carriage return and line feed count as one break. The line following the text is emptied;
  // those further down keep their content.
  coeur->CopieCommentaireLigne("one\r\ntwo");
  EXPECT_STREQ(coeur->LigneCommentaire(0), "one");
  EXPECT_STREQ(coeur->LigneCommentaire(1), "two");
  EXPECT_STREQ(coeur->LigneCommentaire(2), "");
  EXPECT_STREQ(coeur->LigneCommentaire(3), "LAYER C: No Modulation");  // kept
  std::string longue(600, 'x');
  // A line holds at most 512 characters and the excess wraps onto the next one: 600 = 512 + 88.
  coeur->CopieCommentaireLigne((longue + "\nend").c_str());
  EXPECT_EQ(std::string(coeur->LigneCommentaire(0)), std::string(512, 'x'));
  EXPECT_EQ(std::string(coeur->LigneCommentaire(1)), std::string(88, 'x'));
  EXPECT_STREQ(coeur->LigneCommentaire(2), "end");
  coeur->CopieCommentaireLigne("a\nb\nc\nd\ne\nf");
  EXPECT_STREQ(coeur->LigneCommentaire(4), "e");  // the rest is dropped
  EXPECT_STREQ(coeur->LigneCommentaire(5), "LAYER E: No Modulation");
}

}  // namespace
}  // namespace tolv
