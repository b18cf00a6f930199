// The text payloads between processor and controller: exact formats, and every
// malformed or out-of-range text refused.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "plugin/MessagesTolv.h"

namespace tolv::vst {
namespace {

// The last argument says whether the text closes with '#': the layer selection is written with it,
// the keyboard event without it. The selection is also read back with the same flag, so writer and
// reader have to agree on all nine fields.
TEST(MessagesTolv, IntegerFieldsAreWrittenAsTheReceiversReadThem) {
  char texte[kTailleTexteMax];
  const int selection[9] = {2, 1, 0, 1, 0, 0, 0, 0, 0};
  EcritEntiers(texte, sizeof texte, selection, 9, true);
  EXPECT_STREQ(texte, "2#1#0#1#0#0#0#0#0#");  // edited layer 2, layers 0 and 2 selected
  const int evenement[5] = {60, 100, 0, -1, 0};
  EcritEntiers(texte, sizeof texte, evenement, 5, false);
  EXPECT_STREQ(texte, "60#100#0#-1#0");
  int lus[9];
  // An assertion rather than an expectation, because lus is uninitialised and may only be compared
  // once the read has succeeded.
  ASSERT_TRUE(LitEntiers("2#1#0#1#0#0#0#0#0#", lus, 9, true));
  EXPECT_EQ(std::vector<int>(lus, lus + 9), std::vector<int>(selection, selection + 9));
}

// The reader has to consume the whole text, and the caller fixes both the number of fields and the
// closing '#'. "1#2#3#" therefore passes with dieseFinal true and fails with it false. Empty
// fields, spaces and a leading '+' are refused, and so is a number beyond the int range:
// 2147483647 passes, 2147483648 does not.
TEST(MessagesTolv, IntegerFieldsMustMatchTheirFormatExactly) {
  struct Cas {
    const char* texte;
    int n;
    bool dieseFinal, ok;
  } const cas[] = {
      {"1#2#3", 3, false, true},
      {"1#2#3#", 3, true, true},
      {"-7", 1, false, true},
      {"1#2#3#", 3, false, false},
      {"1#2#3", 3, true, false},
      {"1#2", 3, false, false},
      {"1#2#3#4", 3, false, false},
      {"1##3", 3, false, false},
      {"1# 2#3", 3, false, false},
      {"1#2x#3", 3, false, false},
      {"", 1, false, false},
      {"-", 1, false, false},
      {"+5", 1, false, false},
      {"2147483647", 1, false, true},
      {"2147483648", 1, false, false},
      {"-2147483648", 1, false, true},
      {"99999999999999", 1, false, false},
      {"1.0", 1, false, false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.texte);
    // Four places are enough, as no row asks for more than three fields.
    int v[4];
    EXPECT_EQ(LitEntiers(c.texte, v, c.n, c.dieseFinal), c.ok);
  }
}

// A "index#value" text, whether its reader takes it, and what it reads.
struct CasValeur {
  const char* texte;
  bool ok;
  // index and valeur count only in rows where ok is true; refused rows just put zeros there.
  int index;
  float valeur;
};

// Every case through the reader `lit`, which also refuses no text at all.
template <size_t N>
void VerifieLecture(bool (*lit)(const char*, int&, float&), const CasValeur (&cas)[N]) {
  for (const CasValeur& c : cas) {
    SCOPED_TRACE(c.texte);
    // No row expects -9 for either output, so a reader that accepts a text without writing its
    // results is caught.
    int index = -9;
    float valeur = -9.0f;
    // A failed assertion leaves this function only: the remaining rows of the table are skipped
    // and the calling test goes on.
    ASSERT_EQ(lit(c.texte, index, valeur), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(index, c.index);
    // Exact float equality is intended: the texts carry enough digits to give back the same float,
    // as "1.000000015e-01" does for 0.1f.
    EXPECT_EQ(valeur, c.valeur);
  }
  int index = 0;
  float valeur = 0.0f;
  EXPECT_FALSE(lit(nullptr, index, valeur));
}

// An index outside 128..593 is refused, while a finite value outside its place's range is accepted
// and clamped. So "594#5.000000e-01" fails, but "415#1.000000e+03" gives 128. 1e39 is refused
// because no float holds it; 1e30 fits a float, so place 301 brings it down to 2.
TEST(MessagesTolv, UpdateParameterTakesAnEditorIndexAndAFiniteValue) {
  const CasValeur cas[] = {
      {"300#1.000000e+00", true, 300, 1.0f},
      {"200#2.500000e-01", true, 200, 0.25f},
      {"128#0.000000e+00", true, 128, 0.0f},
      {"593#5.000000e-01", true, 593, 0.5f},
      {"127#5.000000e-01", false, 0, 0},  // the host carries 0..127
      {"594#5.000000e-01", false, 0, 0},
      {"-1#5.000000e-01", false, 0, 0},
      {"300#nan", false, 0, 0},
      {"300#inf", false, 0, 0},
      {"300#1e39", false, 0, 0},  // beyond a float
      {"300#", false, 0, 0},
      {"300#0.5#", false, 0, 0},
      {"300#0.5x", false, 0, 0},
      {"300# 0.5", false, 0, 0},
      {"300", false, 0, 0},
      {"#0.5", false, 0, 0},
      {"3e2#0.5", false, 0, 0},
      // Whole-number places are clamped into their range.
      {"415#1.000000e+03", true, 415, 128.0f},  // step count 2..128
      {"415#0.000000e+00", true, 415, 2.0f},
      {"504#-5.000000e+00", true, 504, -1.0f},   // learnt controller, -1 for none
      {"507#4.000000e+01", true, 507, 15.0f},    // MIDI channel
      {"326#-3.000000e+00", true, 326, 0.0f},    // effect route
      {"151#1.000000e+09", true, 151, 7.0f},     // play mode
      {"536#9.900000e+01", true, 536, 12.0f},    // a transpose selector past the end does nothing
      {"531#9.000000e+00", true, 531, 7.0f},     // a layer to swap with
      {"221#-1.000000e+03", true, 221, -50.0f},  // the reference pitch offset
      // A normalised place gets the range a state load allows it.
      {"300#-2.000000e+00", true, 300, -1.0f},
      {"301#1.000000e+30", true, 301, 2.0f},
      {"300#1.500000e+00", true, 300, 1.5f},
  };
  VerifieLecture(LitUpdateParameter, cas);
}

// The index range is 0..127, just below the editor's, so 128 is refused here and accepted by
// LitUpdateParameter. Finite values are clamped: 1.5 becomes 1 and -0.25 becomes 0.
TEST(MessagesTolv, AHostValueTakesAHostIndexAndIsBroughtIntoZeroToOne) {
  const CasValeur cas[] = {
      {"6#1.000000015e-01", true, 6, 0.1f},
      {"0#0.000000000e+00", true, 0, 0.0f},
      {"127#1.000000000e+00", true, 127, 1.0f},
      {"34#1.5", true, 34, 1.0f},
      {"34#-2.500000000e-01", true, 34, 0.0f},
      {"128#5.000000000e-01", false, 0, 0},  // read-only for the host
      {"-1#5.000000000e-01", false, 0, 0},
      {"6#nan", false, 0, 0},
      {"6#inf", false, 0, 0},
      {"6#", false, 0, 0},
      {"6#0.5#", false, 0, 0},
      {"6", false, 0, 0},
      {"#0.5", false, 0, 0},
  };
  VerifieLecture(LitValeurHote, cas);
}

// Nothing is clamped in these texts; one field out of range refuses the whole text. The event rows
// bound the note to -1..127, the velocity to 0..127, the channel to -1..15 and the pedal to -1..1.
TEST(MessagesTolv, EditorKeyboardEventsAndLayerSelectionsHoldTheirRanges) {
  struct Cas {
    const char* texte;
    bool ok;
  } const evenements[] = {
      {"60#100#0#-1#0", true},  {"-1#0#15#1#96", true},   {"127#127#0#0#0", true},  {"128#100#0#-1#0", false},
      {"-2#100#0#-1#0", false}, {"60#128#0#-1#0", false}, {"60#-1#0#-1#0", false},  {"60#100#16#-1#0", false},
      {"60#100#0#2#0", false},  {"60#100#0#-2#0", false}, {"60#100#0#-1", false},   {"60#100#0#-1#0#", false},
      {"60#60#-1#-1#2", true},  {"60#0#-1#-1#2", true},   {"60#60#-2#-1#2", false}, {"-1#0#-1#1#0", true},
  };
  for (const Cas& c : evenements) {
    SCOPED_TRACE(c.texte);
    stEvenementEditeur e{};
    EXPECT_EQ(LitTraitEvenement(c.texte, e), c.ok);
  }
  // The table checks acceptance only. This event has a different value in each of its first four
  // fields, so two members filled in the wrong order would show.
  stEvenementEditeur e{};
  ASSERT_TRUE(LitTraitEvenement("60#100#0#-1#0", e));
  EXPECT_EQ(e.note, 60);
  EXPECT_EQ(e.velocite, 100);
  EXPECT_EQ(e.canal, 0);
  EXPECT_EQ(e.pedale, -1);

  // The edited layer, 0..7, comes first, then eight flags of 0 or 1, each closed by '#', the last
  // one included. The final two rows lack that closing '#' and one flag.
  const Cas selections[] = {{"2#1#0#1#0#0#0#0#0#", true},  {"7#0#0#0#0#0#0#0#1#", true},
                            {"8#1#0#1#0#0#0#0#0#", false}, {"-1#1#0#1#0#0#0#0#0#", false},
                            {"2#2#0#1#0#0#0#0#0#", false}, {"2#1#0#1#0#0#0#0#0", false},
                            {"2#1#0#1#0#0#0#0#", false}};
  for (const Cas& c : selections) {
    SCOPED_TRACE(c.texte);
    int layer = -1, selection[kNbrLayers];
    EXPECT_EQ(LitSelectionLayers(c.texte, layer, selection), c.ok);
  }

  // A step count sent alone is refused outside 2..128, whereas the same kind of value sent as
  // parameter 415 is clamped.
  int pas = 0;
  for (const char* bon : {"2", "16", "128"}) EXPECT_TRUE(LitNbrPas(bon, pas)) << bon;
  for (const char* mauvais : {"1", "129", "-3", "16#", ""}) EXPECT_FALSE(LitNbrPas(mauvais, pas)) << mauvais;

  float a = 0, b = 0;
  EXPECT_TRUE(LitDeuxReels("2.500000e-01#-1.000000e+00", a, b));
  // 0.25 and -1 are exact in binary, so plain equality holds.
  EXPECT_EQ(a, 0.25f);
  EXPECT_EQ(b, -1.0f);
  EXPECT_FALSE(LitDeuxReels("2.5e-01#-1.0#", a, b));
  EXPECT_FALSE(LitDeuxReels("nan#0", a, b));
}

}  // namespace
}  // namespace tolv::vst
