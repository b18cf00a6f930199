/*
 * Checks the texts the core hands to a host or editor: parameter names, units, value texts and
 * typed text turned back into a parameter value. One test compares a full listing with a stored
 * file; the others pin single cases. The fixture supplies the core and direct access to its stored
 * floats, so a test can set a sync switch or a value and then read the resulting text. Switches
 * and modifiers stay in force within a test, so the order of steps matters there.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "core/parameters/ListeParametres.h"
#include "tests/core/CoeurFixture.h"

namespace tolv {
namespace {

using Textes = CoeurFixture;

// The stored listing of every index: long and short name, unit and the value
// texts at 0, 0.25, 0.5, 0.52, 0.99 and 1. Regenerate it with
// build/release/tools/liste_parametres tests/core/ListeParametres.txt when a
// change is meant.
TEST(ListeParametres, MatchesTheStoredListing) {
  std::ifstream f(std::string(TOLV_SOURCE_DIR) + "/tests/core/parameters/ListeParametres.txt",
                  std::ios::binary);
  // Stop here, or an unreadable file would count as an empty listing and show up only as surplus
  // lines at the end.
  ASSERT_TRUE(f.good());
  std::stringstream attendu;
  attendu << f.rdbuf();
  auto coeur = std::make_unique<CSyntheVorn>();
  PrepareCoeurListe(*coeur);
  std::string liste = ListeParametres(*coeur);
  std::istringstream a(attendu.str()), b(liste);
  std::string la, lb;
  int ligne = 0;
  while (std::getline(a, la)) {
    ++ligne;
    ASSERT_TRUE(std::getline(b, lb)) << "listing ends early at line " << ligne;
    // Not fatal, so one run reports each differing line.
    EXPECT_EQ(lb, la) << "line " << ligne;
  }
  // The loop ends with the stored text, so surplus generated lines need their own check.
  EXPECT_FALSE(std::getline(b, lb)) << "listing has more lines than the stored one";
}

TEST_F(Textes, NamesAndUnits) {
  struct Cas {
    int index;
    const char* nom;
    const char* court;
  };
  // Long and short names are independent: 399 has only a long one, 326 only a short one. Blanks
  // count, as in the trailing one of 246.
  const Cas cas[] = {{255, "Mode Velmar", "VelmarM"},
                     {399, "Save the settings of the current preset", "none"},
                     {246, "Arpeggiator swing ", "ArpSwing"},
                     {119, "Double Mode  On/Off", "DoubleOn"},
                     {326, "", "Rev Rout"},
                     {277, "MURMEL Rate", "MURMEL Rat"},
                     {416, "", "none"},
                     {-1, "", "none"},
                     {600, "", "none"}};
  for (const Cas& c : cas) {
    char court[16];
    coeur->getParameterName(c.index, court);
    EXPECT_STREQ(coeur->ParamName(c.index), c.nom) << c.index;
    EXPECT_STREQ(court, c.court) << c.index;
  }
  VornParameterProperties p{};
  EXPECT_TRUE(coeur->getParameterProperties(127, &p));
  EXPECT_STREQ(p.label, "Preset DOWN");
  // Not simply the label cut short, which would give "Preset" and a blank.
  EXPECT_STREQ(p.shortLabel, "PresetD");  // cut to 7 characters and the terminator
  EXPECT_FALSE(coeur->getParameterProperties(128, &p));
  // These four indices pin both edges of the switch range, 52 to 127.
  EXPECT_FALSE(CSyntheVorn::IsParameterSwitch(51));
  EXPECT_TRUE(CSyntheVorn::IsParameterSwitch(52));
  EXPECT_TRUE(CSyntheVorn::IsParameterSwitch(127));
  EXPECT_FALSE(CSyntheVorn::IsParameterSwitch(128));

  // Units that depend on the tempo-sync switches and the BPM option.
  coeur->setParameter(101, 1.0f);
  // A synced rate reads as a tempo division and so has no unit. Each switch acts on its own rate:
  // 245 keeps Hz until 253 goes on.
  EXPECT_STREQ(coeur->ParamToUnit(39), "");
  EXPECT_STREQ(coeur->ParamToUnit(245), "Hz");
  coeur->setParameter(253, 1.0f);
  EXPECT_STREQ(coeur->ParamToUnit(245), "");
  coeur->setParameter(235, 1.0f);
  EXPECT_STREQ(coeur->ParamToUnit(22), "Bpm");
  EXPECT_STREQ(coeur->ParamToUnit(6), "Hz");
}

TEST_F(Textes, ValueTextsThatDependOnState) {
  struct Cas {
    const char* nom;
    int index;
    float v;
    const char* texte;
  };
  // Sync switches on in layer 0: envelope 1 delay, LFO 1 rate; delay and sequencer clock synced.
  L(0, 41) = 1.0f;
  L(0, 92) = 1.0f;
  EcritFlottant(P(), 3350, 1.0f);
  EcritFlottant(P(), 1729, 1.0f);
  // Divisions read as rates, not lengths, so delays run opposite to the LFO: index 11 goes from
  // Tmp*8 (an eighth of a beat) at 0 to Tmp/128 (128 beats) at 1, while index 22 rises from Tmp/3
  // at 0.5 to Tmp*9 at 0.99.
  const Cas cas[] = {
      {"delay division at the bottom", 11, 0.0f, "Tmp*8"},
      {"delay division at the top", 11, 1.0f, "Tmp/128"},
      {"envelope 2 delay not synced", 16, 0.5f, "700 ms"},
      {"LFO sync", 22, 0.6f, "Tempo"},
      {"LFO sync division", 22, 0.5f, "Tmp/3"},
      {"LFO sync multiple", 22, 0.99f, "Tmp*9"},
      {"LFO 2 not synced", 271, 0.5f, "1.00"},
      {"clock division", 39, 0.5f, "Tmp"},
      {"clock at the top", 39, 1.0f, "Tempo*8"},
      {"stereo delay synced", 301, 0.0f, "Tmp*8"},
  };
  for (const Cas& c : cas) EXPECT_STREQ(coeur->ConvertParamToValue(c.index, c.v), c.texte) << c.nom;
}

TEST_F(Textes, ValueTextsOfThePart) {
  struct Cas {
    int index;
    float v;
    const char* texte;
  };
  // Index 0 spans -12 to 12 semitones, so 0.52 gives 24 x 0.52 - 12 = 0.48. Index 257 counts
  // layers from 1 and does not round up: 0.124 still reads 1. Indices with no value text give an
  // empty string.
  const Cas cas[] = {
      {0, 0.0f, "-12.00"},  {0, 0.5f, "0.00"},     {0, 0.52f, "0.48"},    {1, 0.99f, "100"},
      {1, 0.985f, "98.50"}, {12, 0.5f, "100 ms"},  {12, 1.0f, "10.00 s"}, {12, 0.0f, "0.20 ms"},
      {17, 0.5f, "100 ms"}, {37, 0.5f, "Low-Upp"}, {38, 1.0f, "Stereo"},  {298, 0.0f, "L "},
      {52, 0.1f, "+2 Oct"}, {600, 0.5f, ""},       {451, 0.5f, ""},       {-3, 0.5f, ""},
      {6, 0.5f, "300"},     {257, 1.0f, "8"},      {257, 0.124f, "1"},    {292, 0.5f, "48"},
      {318, 0.3f, "-6.00"}, {318, 0.0f, "-30.0"},  {318, 0.9f, "15.0"},   {102, 0.25f, "On"},
      {80, 0.2f, "White"},  {150, 0.2f, "Upper"},  {114, 0.5f, "Both"},   {368, 1.0f, "S2"},
      {49, 0.95f, "31 st"}, {415, 0.6f, "11.00"},  {221, 0.0f, "440"},    {7, 0.5f, "1.50"},
  };
  for (const Cas& c : cas)
    EXPECT_STREQ(coeur->ConvertParamToValue(c.index, c.v), c.texte) << c.index << " " << c.v;
  // The flag is a side effect of converting: the table's index 0 cases end at 0.48 semitones,
  // while the next call converts -12 and raises it.
  EXPECT_EQ(coeur->TuneSousMoins10(), 0);
  coeur->ConvertParamToValue(0, 0.0f);
  EXPECT_EQ(coeur->TuneSousMoins10(), 1);
  coeur->SetModificateurs(1, 0, 0, 0);  // whole steps
  // Rounding is to the nearest semitone: 0.48 becomes 0, and 0.53, which is 0.72, becomes 1.
  EXPECT_STREQ(coeur->ConvertParamToValue(0, 0.52f), "0.00");
  EXPECT_STREQ(coeur->ConvertParamToValue(0, 0.53f), "1.00");
  coeur->SetModificateurs(0, 0, 0, 0);
  EXPECT_EQ(coeur->ConvertValueToParam(6, 0.5f), 0.0f);
  coeur->setParameter(221, 20.0f);
  // The text comes from the stored offset, 440 - 20 = 420; the 0.9 passed in plays no part.
  EXPECT_STREQ(coeur->ConvertParamToValue(221, 0.9f), "420");

  // Keyboard texts: letters become the numbers from 10.
  CopieChamp(P().claviers[0].sequenceAccords, 32, "0ab7c");
  EXPECT_STREQ(coeur->ConvertParamToValue(158, 0.0f), "0 10 11 7 12 ");
  // A voice-order text as long as its field stays within the text buffer.
  memset(P().claviers[0].ordreVoix, 'g', 63);
  P().claviers[0].ordreVoix[63] = '\0';
  // Each g reads as "16 ", so 63 of them would need 189 characters; the text is cut at 127.
  EXPECT_EQ(strlen(coeur->ConvertParamToValue(159, 0.0f)), 127u);
}

TEST_F(Textes, DisplayTexts) {
  char texte[16];
  L(0, 43) = 0.725f;  // decay 1.5 s
  // Unlike ConvertParamToValue, this takes no value and reads the stored one, hence the writes to
  // layer 0 before each call.
  coeur->getParameterDisplay(13, texte);
  EXPECT_STREQ(texte, "1.50 s ");
  L(0, 28) = 0.5f;
  coeur->getParameterDisplay(6, texte);
  EXPECT_STREQ(texte, "300 Hz");
  L(0, 1) = 0.0f;
  coeur->getParameterDisplay(0, texte);  // below -10 semitones: no blank before the unit
  EXPECT_STREQ(texte, "-12.00st");
  L(0, 1) = 0.25f;
  coeur->getParameterDisplay(0, texte);
  EXPECT_STREQ(texte, "-6.00 st");

  EXPECT_STREQ(coeur->DisplayFloatSym(0.0f), "100.00");
  EXPECT_STREQ(coeur->DisplayFloatSym(1.0f), "-100.00");
  // The second argument sets scale and unit: 0.75 is halfway from centre to top, shown as 24.0 st
  // with 24 and 50.00 % with 1.
  EXPECT_STREQ(coeur->DisplayAmount(0.75f, 24), "24.0 st");
  EXPECT_STREQ(coeur->DisplayAmount(0.0005f, 1), "-100 %");
  EXPECT_STREQ(coeur->DisplayAmount(0.75f, 1), "50.00 %");
  char temps[kTailleTexteCoeur];
  coeur->AffichTemp(1500.0f, 0, temps);
  EXPECT_STREQ(temps, "1.50 s");
  // The comma discards the first result: that call only has to survive a null destination. The
  // empty text compared is that of index 600.
  EXPECT_STREQ((coeur->AffichTemp(-4.0f, 1, nullptr), coeur->ParamToValue(600)), "");

  struct CasPan {
    float x;
    const char* texte;
  };
  // The percentage is the distance from centre, (0.5 - 0.25) x 2 = 50 %; the centre and both ends
  // show none.
  for (const CasPan& c : {CasPan{0.5f, " C "}, CasPan{0.0f, "L "}, CasPan{1.0f, "R "},
                          CasPan{0.25f, "L:50.00%"}, CasPan{0.75f, "R:50.00%"}}) {
    CSyntheVorn::AffichePan(c.x, texte);
    EXPECT_STREQ(texte, c.texte) << c.x;
  }
  struct CasNote {
    float f;
    const char* texte;
  };
  char note[32];
  // The nearest note is named, with + or - when the frequency lies above or below it: 455 Hz is
  // closer to Bb3 (466.16 Hz) than to A3. Names stop at B9, so 40000 Hz still reads B9.
  for (const CasNote& c : {CasNote{440, "A3  (440.00 Hz)"}, CasNote{445, "A3  +(445.00 Hz)"},
                           CasNote{455, "Bb3 -(455.00 Hz)"}, CasNote{16.35f, "C-1 (16.35 Hz)"},
                           CasNote{0.05f, " _  (0.05 Hz)"}, CasNote{40000, "B9  +(40000.00 Hz)"}}) {
    CSyntheVorn::AfficheFreqNotes(c.f, 1, note);
    EXPECT_STREQ(note, c.texte) << c.f;
  }
  CSyntheVorn::AfficheFreqNotes(440, 0, note);
  EXPECT_STREQ(note, "440.00 Hz");
  CSyntheVorn::AfficheFreqNotes(440, 1, nullptr);
}

TEST_F(Textes, TypedValuesUseTheInverseCurves) {
  struct Cas {
    int index;
    const char* texte;
    float attendu;
  };
  // A bare number takes the parameter's own unit, and a compatible unit is converted: "100 ms" and
  // "0.1 s" both give 0.5. A number beyond the range is held at the end, as 250 at index 1.
  const Cas cas[] = {
      {6, "300", 0.5f},    {6, " 300 Hz ", 0.5f}, {12, "100 ms", 0.5f}, {12, "0.1 s", 0.5f},
      {15, "100", 0.5f},   {27, "200ms", 0.5f},   {314, "2700", 0.5f},  {1, "25", 0.25f},
      {1, "25 %", 0.25f},  {28, "0", 0.5f},       {0, "-6", 0.25f},     {0, "12 st", 1.0f},
      {22, "1", 0.5f},     {39, "6 Hz", 0.5f},    {53, "On", 1.0f},     {53, "off", 0.0f},
      {318, "6 dB", 0.7f}, {415, "7", 0.5f},      {1, "250", 1.0f},     {16, "700", 0.5f},
  };
  for (const Cas& c : cas) {
    float v = -1.0f;
    EXPECT_TRUE(coeur->TexteVersParam(c.index, c.texte, &v)) << c.index << " '" << c.texte << "'";
    EXPECT_NEAR(v, c.attendu, 1e-5) << c.index << " '" << c.texte << "'";
  }
  // A unit of the wrong kind is refused, and so is "nan", which C number parsing would accept.
  const Cas refus[] = {{6, "", 0},    {6, "abc", 0},     {6, "300 ms", 0}, {6, "nan", 0},
                       {120, "3", 0}, {12, "100 Hz", 0}, {322, "20", 0},   {53, "maybe", 0}};
  for (const Cas& c : refus) {
    float v = -1.0f;
    EXPECT_FALSE(coeur->TexteVersParam(c.index, c.texte, &v)) << c.index << " '" << c.texte << "'";
    // The start value lies outside 0..1, so this proves a refusal leaves the output untouched.
    EXPECT_EQ(v, -1.0f);
  }
  coeur->setParameter(235, 1.0f);  // rates typed in BPM
  float v = 0;
  // 60 per minute is 1 Hz, the same 0.5 that "1" gave above with the option off.
  EXPECT_TRUE(coeur->TexteVersParam(22, "60", &v));
  EXPECT_NEAR(v, 0.5f, 1e-6);
}

}  // namespace
}  // namespace tolv
