/*
 * Checks what an engine does with a saved state block handed back to it: load it, repair single
 * fields, convert an older layout, fall back to a default state, or refuse it. A test fills one
 * engine through ChangeEtat, takes its bytes with Copie, alters them with EcritF, EcritI or
 * Inverse, and hands them to Charge, into a fresh engine from NouveauCoeur or, for refusals, back
 * into the same one. The outcome is read from Zone() or from a second Copie. The cases use raw
 * byte offsets, so they depend on the exact record layout: a moved field needs new offsets here
 * and in the text range tables.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "tests/core/CoeurFixture.h"

namespace tolv {
namespace {

using Bloc = std::vector<unsigned char>;

// Byte offsets of the two programs in the current layout; B directly follows A because programmes
// is an array. Tests add four times a float's position to reach a field, so float 3401 of program
// A is at kProgrammeA + 13604.
constexpr size_t kProgrammeA = offsetof(ZoneChunk_2_0, programmes);
constexpr size_t kProgrammeB = kProgrammeA + sizeof(ParamProgramme_2_0);

// memcpy writes the number without assuming alignment. Nothing checks the offset, so the caller
// must keep offset + 4 within the block.
void EcritF(Bloc& b, size_t offset, float v) { memcpy(b.data() + offset, &v, 4); }
void EcritI(Bloc& b, size_t offset, int32_t v) { memcpy(b.data() + offset, &v, 4); }

// Text ranges of a program (never byte-reversed).
std::vector<std::pair<size_t, size_t>> TextesProgramme() {
  // Each pair is a byte offset from the start of the program and a length. Inverse decides word by
  // word from the first byte, so a range must start on a 4-byte boundary and have a length
  // divisible by 4.
  std::vector<std::pair<size_t, size_t>> t;
  for (int k = 0; k < kNbrClaviers; ++k) {
    size_t base = offsetof(ParamProgramme_2_0, claviers) + sizeof(Clavier_2_0) * k;
    t.push_back({base + offsetof(Clavier_2_0, ordreVoix), 64});
    t.push_back({base + offsetof(Clavier_2_0, sequenceAccords), 32});
  }
  // Relies on ten InfoPreset records lying back to back from infoProgramme on. The gaps between
  // the three ranges hold numbers, which must stay reversible: the second range starts at byte 452
  // and ends at 452 + 284 = 736, exactly where the factory flag sits.
  for (int i = 0; i < 10; ++i) {
    size_t base = offsetof(ParamProgramme_2_0, infoProgramme) + sizeof(InfoPreset) * i;
    t.push_back({base, 448});                                            // name .. feeling
    t.push_back({base + offsetof(InfoPreset, dateCreation), 32 + 252});  // dates and comment
    t.push_back({base + offsetof(InfoPreset, reserve), 128});
  }
  t.push_back({offsetof(ParamProgramme_2_0, nom), 32});
  return t;
}

// Text ranges of a program of the older layout.
std::vector<std::pair<size_t, size_t>> TextesAncienProgramme() {
  std::vector<std::pair<size_t, size_t>> t;
  for (int k = 0; k < kNbrClaviers; ++k) {
    // The keyboards start at float 1593, behind one leading float and eight layers of 199 (1 + 8 *
    // 199), and take 58 floats each. The second keyboard's 64-byte text is therefore at 4 * (1651
    // + 21) = 6688.
    size_t base = 4 * (1593 + 58 * k);
    t.push_back({base + 4 * 21, 64});
    t.push_back({base + 4 * 48, 32});
  }
  t.push_back({4 * 3419, 448});
  // Skips the four bytes at 448, a number. The first 484 bytes are laid out as in the current
  // record, which is why OlderLayoutIsConverted can copy them in one piece.
  t.push_back({4 * 3419 + 452, 32});
  t.push_back({4 * 3667, 32});
  return t;
}

// Every 32-bit number reversed, texts left as they are (either layout, by size).
Bloc Inverse(const Bloc& b) {
  // One flag per byte. The check against b.size() in marque lets a truncated block be reversed as
  // well, as RefusedBlocksKeepTheState does with 40,000 bytes.
  std::vector<bool> texte(b.size(), false);
  auto marque = [&](size_t debut, size_t n) {
    for (size_t i = debut; i < debut + n && i < b.size(); ++i) texte[i] = true;
  };
  if (b.size() == CSyntheVorn::kTailleZoneChunk_1_0) {
    // The older layout is a version float, then two programs of 3715 words each, so the second one
    // starts at 4 + 14860 = 14864.
    for (size_t base : {size_t{4}, size_t{4 + 3715 * 4}})
      for (auto [o, n] : TextesAncienProgramme()) marque(base + o, n);
    marque(29784, 40);
  } else {
    for (size_t base : {kProgrammeA, kProgrammeB})
      for (auto [o, n] : TextesProgramme()) marque(base + o, n);
    marque(offsetof(ZoneChunk_2_0, texte), 40);
  }
  Bloc r = b;
  // Bytes left over after the last full word stay as they are. Reversing the same block twice
  // gives it back unchanged, since the text ranges depend on the size alone.
  for (size_t o = 0; o + 4 <= b.size(); o += 4)
    if (!texte[o]) std::reverse(r.begin() + o, r.begin() + o + 4);
  return r;
}

class Chargement : public CoeurFixture {
 protected:
  // Takes the bytes out of the engine at once, so the result stays valid as a snapshot whatever
  // later happens to the engine's state or to the buffer getChunk pointed at.
  Bloc Copie(CSyntheVorn& c) {
    void* donnees = nullptr;
    int taille = c.getChunk(&donnees, false);
    const unsigned char* o = static_cast<const unsigned char*>(donnees);
    return Bloc(o, o + taille);
  }
  // Loads a block from a heap copy of exactly its size.
  int Charge(CSyntheVorn& c, const Bloc& b) {
    // With an allocation of exactly the block's size, a read past the end leaves the allocation,
    // where a memory checker can report it. An empty block still gets one byte, so that setChunk
    // receives a real pointer with size 0, and memcpy is skipped because an empty vector's data()
    // may be null.
    std::unique_ptr<unsigned char[]> copie(new unsigned char[b.size() ? b.size() : 1]);
    if (!b.empty()) memcpy(copie.get(), b.data(), b.size());
    return c.setChunk(copie.get(), static_cast<int>(b.size()), false);
  }
  // The instance number 42 shows up in the default program name, which ends in 000042A.
  // FallBackOrLoad recognises a fall-back by that name.
  std::unique_ptr<CSyntheVorn> NouveauCoeur() {
    auto c = std::make_unique<CSyntheVorn>();
    c->ChangeNumInstance(42);
    c->InitTotalePresetDefault(1);
    return c;
  }
  // A state with every field changed, already holding the values a load sets.
  void ChangeEtat(CSyntheVorn& c) {
    ZoneChunk_2_0& z = c.Zone();
    for (int p = 0; p < 2; ++p) {
      ParamProgramme_2_0& g = z.programmes[p];
      // Each position, layer and program gets its own value, so data landing in the wrong place is
      // noticed. Position 28 of layer A is 0.038 in program A and 0.338 in program B; the layer's
      // share stays below one step of j because k is at most 7.
      for (int k = 0; k < kNbrLayers; ++k)
        for (int j = 0; j <= 167; ++j) g.layers[k].valeurs[j] = 0.01f + 0.001f * j + 0.0001f * k + 0.3f * p;
      for (int k = 0; k < kNbrLayers; ++k) g.layers[k].valeurs[77] = 1.0f;
      // The positions listed here are numbers; words 21 to 36 and 48 to 55 of a keyboard are the
      // two texts, written separately below.
      for (int k = 0; k < kNbrClaviers; ++k) {
        for (int j : {0, 1, 2, 3, 4, 5, 20, 37, 45, 46, 47, 56, 57})
          EcritClavier(g.claviers[k], j, 0.2f + 0.01f * j);
        CopieChamp(g.claviers[k].ordreVoix, 64, "fedcba987654321g");
        CopieChamp(g.claviers[k].sequenceAccords, 32, "0b1c");
      }
      // 1709 is the first float behind the two keyboards (1593 + 2 * 58). The pitch tracks are
      // left to the next loop, which gives them a rising series of their own.
      for (int f = 1709; f <= 3402; ++f) {
        bool inutilise = f == 3359 || f == 3376 || f == 3386 || f == 3387 || f == 3391;  // a load keeps these
        if (!inutilise && (f < kPosPistesHauteur || f >= kPosFinPistes))
          EcritFlottant(g, f, 0.3f + 0.0001f * f);
      }
      for (int f = kPosPistesHauteur; f < kPosFinPistes; ++f)
        EcritFlottant(g, f, 0.0002f * (f - kPosPistesHauteur));
      // These must come after the loop, which has just written other values to some of the same
      // positions. A load forces pitch bend to 0.5 and the next three to 0, as FieldsSetOnLoad
      // checks, so anything else here would break the byte-for-byte comparison.
      EcritFlottant(g, kPosPitchBend, 0.5f);
      EcritFlottant(g, 1757, 0.0f);
      EcritFlottant(g, 1762, 0.0f);
      EcritFlottant(g, 3390, 0.0f);
      EcritFlottant(g, kPosSeqNbrClock, 64.0f);
      // Values that a load's reprogramming derives from others, given as it derives them:
      // the layout switches exclude each other, the key ranges follow the split point, the
      // keyboard switches follow UPPER (above 0.6), the track groups are 0.125 or 0.625.
      EcritFlottant(g, 3378, 0.0f);
      // The split point and the four key limits belong together: the first keyboard ends at 66 and
      // the second begins at 67. Changing one without the others gives a state that the load would
      // rewrite.
      EcritFlottant(g, 3388, 31.0f / 49.0f);
      EcritClavier(g.claviers[0], 1, 1.0f);
      EcritClavier(g.claviers[0], 2, 66.0f);
      EcritClavier(g.claviers[1], 1, 67.0f);
      EcritClavier(g.claviers[1], 2, 127.0f);
      EcritFlottant(g, 3379, 1.0f);
      EcritFlottant(g, 3380, 0.0f);
      EcritFlottant(g, kPosSelectVoice, 1.0f);
      for (int k = 0; k < kNbrPistesSequenceur; ++k) EcritFlottant(g, kPosSequencerVoiceSelect + k, 0.625f);
      EcritFlottant(g, kPosSelectLegacyLayer, 1.0f);
      CopieChamp(g.nom, 32, p ? "Second" : "First, (A)");
      g.modifie = 1;
      g.numPresetSequenceur = 77;
      g.sequenceurModifie = 1;
      CopieChamp(g.infoProgramme.nom, 64, "Lead [3]");
      CopieChamp(g.infoSequenceur.feeling, 64, "Dark");
      CopieChamp(g.infoLayers[4].feeling, 64, "Bright");
      g.infoProgramme.usine = 5;
      g.infoLayers[2].favori = 1;
      g.infoLayers[2].identificateur = 12345;
      g.infoSequenceur.numero = 1234;
    }
    z.selecteurAB = 1.0f;
    // Sort codes within the range the host reads them in (0..10); 3 and 5 read as 6.
    const float tris[6] = {7.0f, 8.0f, 9.0f, 6.0f, 10.0f, 6.0f};
    for (int i = 0; i < 6; ++i) z.triGroupes[i] = tris[i];
    z.surEchantillonnageFiltre = 2.0f;
    CopieChamp(z.texte, 40, "carried text");
  }
};

TEST_F(Chargement, SavedStateLoadsBackByteForByte) {
  ChangeEtat(*coeur);
  Bloc bloc = Copie(*coeur);
  auto cible = NouveauCoeur();
  EXPECT_EQ(Charge(*cible, bloc), 0);
  EXPECT_EQ(cible->InverseOctets(), 0);
  Bloc charge = Copie(*cible);
  // Compares word by word so that a failure names the offset of each differing field instead of
  // printing two whole blocks.
  for (size_t o = 0; o < bloc.size(); o += 4)
    if (memcmp(bloc.data() + o, charge.data() + o, 4) != 0) ADD_FAILURE() << "byte offset " << o;
  EXPECT_EQ(cible->ChargementEnCours(), 0);
  EXPECT_STREQ(cible->LigneCommentaire(1), "LAYER A: No Modulation");  // the description is rebuilt

  // The same state with every number byte-reversed loads to the same record.
  auto inverse = NouveauCoeur();
  EXPECT_EQ(Charge(*inverse, Inverse(bloc)), 0);
  EXPECT_EQ(inverse->InverseOctets(), 1);
  EXPECT_EQ(Copie(*inverse), charge);
}

TEST_F(Chargement, FieldsSetOnLoad) {
  ChangeEtat(*coeur);
  for (ParamProgramme_2_0& p : coeur->Zone().programmes) {
    EcritFlottant(p, kPosPitchBend, 0.9f);
    EcritFlottant(p, 1757, 1.0f);
    EcritFlottant(p, 1762, 1.0f);
    EcritFlottant(p, 3390, 1.0f);
    p.infoLayers[1].pitch = 100.0f;
    // With positions 77 and 78 both at zero, the load is expected to bring 77 back as 1.
    p.layers[3].valeurs[77] = 0.0f;
    p.layers[3].valeurs[78] = 0.0f;  // no noise colour
  }
  coeur->Zone().triGroupes[3] = 12.0f;
  Bloc bloc = Copie(*coeur);
  auto cible = NouveauCoeur();
  cible->MemorisationParametre(228, 1.0f);  // an option: a load leaves it alone
  ASSERT_EQ(Charge(*cible, bloc), 0);
  for (int n = 0; n < 2; ++n) {
    const ParamProgramme_2_0& p = cible->Zone().programmes[n];
    EXPECT_EQ(LitFlottant(p, kPosPitchBend), 0.5f);
    EXPECT_EQ(LitFlottant(p, 1757), 0.0f);
    EXPECT_EQ(LitFlottant(p, 1762), 0.0f);
    EXPECT_EQ(LitFlottant(p, 3390), 0.0f);
    EXPECT_EQ(p.infoLayers[1].pitch, 261.62f);
    EXPECT_EQ(p.layers[3].valeurs[77], 1.0f);
    // Exact equality holds because the sum is built in the same order as in ChangeEtat, with the
    // layer term at zero for layer A: 0.038 for program A, 0.338 for program B.
    EXPECT_EQ(p.layers[0].valeurs[28], 0.01f + 0.001f * 28 + 0.3f * n);  // the load did not fall back
  }
  EXPECT_EQ(cible->Zone().expressionAsAfter, 1.0f);
  EXPECT_EQ(cible->Zone().triGroupes[3], 6.0f);  // the pattern library's group code reads as 6
  EXPECT_EQ(cible->Zone().version, 1.02f);
}

// A value a host parameter reads comes in within that parameter's range, as a
// host value would (the state reads 1.96 at index 52, the host can only say
// 1), in any layer, keyboard and program, without failing the load; a value no
// host parameter reads keeps the loader's wider bounds.
TEST_F(Chargement, ValuesTheHostReadsComeInTheHostsRange) {
  ChangeEtat(*coeur);
  Bloc bloc = Copie(*coeur);
  // These turn a program, a layer or keyboard number and a float position into a byte offset.
  // Position 28 of layer A is 4 * 29 = 116 bytes into its program; position 0 of the second
  // keyboard is 4 * 1651 = 6604 bytes in.
  auto layer = [](size_t programme, int k, int j) { return programme + 4 * (1 + 199 * k + j); };
  auto clavier = [](size_t programme, int c, int j) { return programme + 4 * (1593 + 58 * c + j); };
  auto flottant = [](size_t programme, int f) { return programme + 4 * f; };
  struct Cas {
    const char* nom;
    size_t offset;
    float ecrit, lu;
  };
  // A subnormal is a value no host or knob gives: it reads as zero, in range or not.
  const float sousNormal = std::numeric_limits<float>::min() / 10.0f;
  // Each written value must stay within the loader's wider bounds, or the whole load falls back
  // and the case proves nothing. A layer's volume at position 65 passes unchanged at 3.5, while
  // FallBackOrLoad shows 4.5 there rejecting the state.
  const Cas cas[] = {
      {"index 52, layer D of program B", layer(kProgrammeB, 3, 0), 1.96f, 1.0f},
      {"index 6, layer A of program A", layer(kProgrammeA, 0, 28), -0.5f, 0.0f},
      {"index 128, a modulation source menu", layer(kProgrammeA, 5, 149), 40.0f, 31.0f},
      {"index 151, LOWER play mode", clavier(kProgrammeA, 0, 3), 12.0f, 7.0f},
      {"index 152, UPPER MIDI channel", clavier(kProgrammeB, 1, 0), 20.0f, 16.0f},
      {"index 195, a note router channel", flottant(kProgrammeA, 3321), 100.0f, 16.0f},
      {"index 221, reference pitch", flottant(kProgrammeB, 3401), 120.0f, 50.0f},
      {"index 238, a sort code", 45928, 50.0f, 10.0f},
      {"index 243, filter oversampling", 46032, 7.0f, 2.0f},
      {"index 155, a LOWER keyboard mode, subnormal", clavier(kProgrammeA, 0, 4), sousNormal, 0.0f},
      {"index 6, layer B of program B, subnormal", layer(kProgrammeB, 1, 28), sousNormal, 0.0f},
      {"index 221, reference pitch, negative subnormal", flottant(kProgrammeA, 3401), -sousNormal, 0.0f},
      {"a layer's volume (no host parameter)", layer(kProgrammeA, 2, 65), 3.5f, 3.5f},
      {"slot 3's source (no host parameter)", layer(kProgrammeB, 0, 155), 500.0f, 500.0f},
      {"a step velocity (no host parameter)", flottant(kProgrammeA, 2293), 2.5f, 2.5f},
  };
  // One block carries every case, so the offsets must differ from each other; a shared offset
  // would leave just the last value written.
  for (const Cas& c : cas) EcritF(bloc, c.offset, c.ecrit);
  auto cible = NouveauCoeur();
  ASSERT_EQ(Charge(*cible, bloc), 0);
  const Bloc charge = Copie(*cible);
  EXPECT_STREQ(cible->Zone().programmes[1].nom, "Second");  // the load did not fall back
  for (const Cas& c : cas) {
    float v = 0.0f;
    memcpy(&v, charge.data() + c.offset, 4);
    EXPECT_EQ(v, c.lu) << c.nom;
    EXPECT_NE(std::fpclassify(v), FP_SUBNORMAL) << c.nom;  // whatever a thread's flush-to-zero makes of ==
  }

  // Every float of both programs at 1.96 (within the loader's bounds): whatever
  // program, layer and keyboard is being edited, every host parameter reads a
  // value within its range.
  Bloc haut = Copie(*coeur);
  for (size_t programme : {kProgrammeA, kProgrammeB}) {
    for (int k = 0; k < kNbrLayers; ++k)
      for (int j = 0; j <= 167; ++j) EcritF(haut, layer(programme, k, j), 1.96f);
    for (int c = 0; c < kNbrClaviers; ++c)
      for (int j : {0, 1, 2, 3, 4, 5, 12, 20, 37, 41, 45, 46, 47, 56, 57})
        EcritF(haut, clavier(programme, c, j), 1.96f);
    for (int f = 1709; f <= 3402; ++f) EcritF(haut, flottant(programme, f), 1.96f);
  }
  for (size_t o = 45924; o <= 45944; o += 4) EcritF(haut, o, 1.96f);
  EcritF(haut, 46032, 1.96f);
  auto tout = NouveauCoeur();
  ASSERT_EQ(Charge(*tout, haut), 0);
  ASSERT_STREQ(tout->Zone().programmes[1].nom, "Second");
  std::string hors;  // the first values out of their range
  // What getParameter reads depends on the current program, the edited layer and the edited
  // keyboard, so the sweep goes through 2 * 8 * 2 = 32 combinations. Layer k is selected by k / 7,
  // which gives 0 for the first and 1 for the eighth.
  for (float selecteur : {0.0f, 1.0f})
    for (int k = 0; k < kNbrLayers; ++k)
      for (float lower : {1.0f, 0.0f}) {
        tout->Zone().selecteurAB = selecteur;
        tout->MemorisationParametre(257, k / 7.0f);  // layer k edited
        tout->MemorisationParametre(150, lower);     // LOWER (1) or UPPER (0) keyboard edited
        for (int i = 0; i < kNbrParametresVst; ++i) {
          const float v = tout->getParameter(i);
          // The range test is written as a negation so that a NaN, for which both comparisons are
          // false, also counts as out of range. The list stops growing at about 200 characters to
          // keep the failure message readable.
          const stPlageHote plage = PlageHote(i);
          if (!(v >= plage.bas && v <= plage.haut) && hors.size() < 200)
            hors += " " + std::to_string(i) + ":" + std::to_string(v);
        }
      }
  EXPECT_EQ(hors, "") << "index:value out of the host's range";
}

TEST_F(Chargement, OlderLayoutIsConverted) {
  ChangeEtat(*coeur);
  const ZoneChunk_2_0& z = coeur->Zone();
  // The older block starts as zeros and is filled from the current state, field by field at the
  // older positions. Whatever is not written stays zero.
  Bloc ancien(CSyntheVorn::kTailleZoneChunk_1_0, 0);
  EcritF(ancien, 0, 1.01f);
  for (int p = 0; p < 2; ++p) {
    const ParamProgramme_2_0& g = z.programmes[p];
    const unsigned char* src = reinterpret_cast<const unsigned char*>(&g);
    size_t base = 4 + 3715 * 4 * p;
    memcpy(ancien.data() + base, src, 4 * 3369);  // floats 0..3368 are where they were
    auto place = [&](int ancienne, int actuelle, int n) {
      memcpy(ancien.data() + base + 4 * ancienne, src + 4 * actuelle, 4 * n);
    };
    // Above float 3368 the positions part ways: older 3369 to 3377 become 3377 to 3385, a shift of
    // 8. The reverb values at 3369 to 3375 have no older counterpart, so copying straight across
    // would fill them with unrelated settings.
    place(3369, 3377, 9);
    place(3380, 3388, 2);
    place(3384, 3392, 1);
    place(3385, 3393, 2);
    memcpy(ancien.data() + base + 4 * 3419, &g.infoProgramme, 484);  // texts and dates
    // In the older record the factory flag and preset number are at bytes 984 and 988, against 736
    // and 740 in the current one, so they cannot be part of the 484-byte copy.
    EcritI(ancien, base + 4 * 3419 + 984, 2);                        // factory flag
    EcritI(ancien, base + 4 * 3419 + 988, 17);                       // preset number
    place(3667, 5687, 8);
    EcritI(ancien, base + 4 * 3675, 1);
    // This single number is expected in two places after conversion: numPresetSequenceur and the
    // pattern record's numero.
    EcritI(ancien, base + 4 * 3680, 55);
  }
  // The selector follows the second program directly: 4 + 2 * 14860 = 29724.
  EcritF(ancien, 29724, 1.0f);
  EcritF(ancien, 29764, 4.0f);
  EcritF(ancien, 29768, 5.0f);
  memcpy(ancien.data() + 29784, "older text", 11);

  for (bool inverse : {false, true}) {
    auto cible = NouveauCoeur();
    ASSERT_EQ(Charge(*cible, inverse ? Inverse(ancien) : ancien), 0) << inverse;
    EXPECT_EQ(cible->InverseOctets(), inverse ? 1 : 0);
    const ZoneChunk_2_0& c = cible->Zone();
    EXPECT_EQ(c.selecteurAB, 1.0f);
    EXPECT_EQ(c.triGroupes[0], 4.0f);
    EXPECT_EQ(c.triGroupes[1], 5.0f);
    // The older block supplies two sort codes; the other four are expected at 6.
    for (int i = 2; i < 6; ++i) EXPECT_EQ(c.triGroupes[i], 6.0f);
    EXPECT_EQ(c.surEchantillonnageFiltre, 0.0f);
    EXPECT_STREQ(c.texte, "older text");
    for (int p = 0; p < 2; ++p) {
      const ParamProgramme_2_0& g = c.programmes[p];
      const ParamProgramme_2_0& s = z.programmes[p];
      for (int f : {1, 600, 1600, 1726, 1775, 2000, 3000, 3368})
        EXPECT_EQ(LitFlottant(g, f), LitFlottant(s, f)) << f;
      for (int f : {3377, 3385, 3388, 3389, 3392, 3393, 3394})
        EXPECT_EQ(LitFlottant(g, f), LitFlottant(s, f)) << f;
      for (int f = 3369; f <= 3375; ++f)
        EXPECT_EQ(LitFlottant(g, f), 0.0f) << f;  // no reverb in older states
      // Floats 3395 to 3399 are not taken from the older block; the conversion is expected to fill
      // them with these fixed values.
      const float routes[5] = {6, 2, 5, 4, 7};
      for (int i = 0; i < 5; ++i) EXPECT_EQ(LitFlottant(g, 3395 + i), routes[i]);
      for (int f = 3400; f <= 3402; ++f) EXPECT_EQ(LitFlottant(g, f), 0.0f);
      // The switch changes direction between the layouts, so a stored v must arrive as 1 - v. The
      // comparison allows for rounding in that subtraction.
      EXPECT_FLOAT_EQ(LitFlottant(g, kPosSelectUpperLower), 1.0f - LitFlottant(s, kPosSelectUpperLower));
      EXPECT_EQ(g.layers[2].valeurs[167], s.layers[2].valeurs[72]);  // follows GLIDE_ON
      EXPECT_STREQ(g.nom, s.nom);
      EXPECT_EQ(g.modifie, 1);
      EXPECT_EQ(g.numPresetSequenceur, 55);
      EXPECT_EQ(g.infoSequenceur.numero, 55);
      EXPECT_STREQ(g.infoProgramme.nom, "Lead [3]");
      EXPECT_EQ(g.infoProgramme.usine, 2);
      EXPECT_EQ(g.infoProgramme.numero, 17);
      EXPECT_EQ(g.infoProgramme.identificateur, -1);
      EXPECT_EQ(g.infoLayers[2].favori, 0);
      EXPECT_EQ(g.infoLayers[2].numero, 0);
      EXPECT_STREQ(g.infoLayers[2].nom, "- Init -");  // the layers keep their own texts
    }
  }
}

TEST_F(Chargement, RefusedBlocksKeepTheState) {
  ChangeEtat(*coeur);
  Bloc bloc = Copie(*coeur);
  Bloc avant = Copie(*coeur);
  struct Cas {
    const char* nom;
    Bloc b;
  };
  // The version has to be valid, so that the size, one byte too small, is what gets the block
  // refused.
  Bloc ancien(CSyntheVorn::kTailleZoneChunk_1_0 - 1, 0);
  EcritF(ancien, 0, 1.0f);
  const Cas cas[] = {
      {"3 bytes", Bloc(bloc.begin(), bloc.begin() + 3)},
      {"empty", Bloc()},
      {"cut in program B", Bloc(bloc.begin(), bloc.begin() + 30000)},
      {"cut before the options", Bloc(bloc.begin(), bloc.end() - 1)},
      {"older layout, one byte short", ancien},
      {"byte-reversed and cut", Inverse(Bloc(bloc.begin(), bloc.begin() + 40000))},
  };
  // A refusal returns 1 and leaves the engine untouched, unlike a fall-back, which returns 0 and
  // replaces the state. The same engine serves every case, so a change made by one refused block
  // would also show in the cases after it.
  for (const Cas& c : cas) {
    EXPECT_EQ(Charge(*coeur, c.b), 1) << c.nom;
    EXPECT_EQ(Copie(*coeur), avant) << c.nom;
  }
  EXPECT_EQ(coeur->setChunk(nullptr, 100, false), 1);
}

TEST_F(Chargement, FallBackOrLoad) {
  ChangeEtat(*coeur);
  const Bloc bloc = Copie(*coeur);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // This is 0.038, computed as in ChangeEtat so that it can be compared exactly. Finding it after
  // a load means the saved values were kept; a fall-back replaces them.
  const float kMarqueur = 0.01f + 0.001f * 28;  // layer A's cutoff in the saved state
  const size_t a = kProgrammeA;
  const size_t infoA = a + offsetof(ParamProgramme_2_0, infoProgramme);
  const size_t infoSeqA = a + offsetof(ParamProgramme_2_0, infoSequenceur);
  struct Cas {
    const char* nom;
    std::function<void(Bloc&)> change;
    bool charge;
  };
  const Cas cas[] = {
      {"version 2.0", [](Bloc& b) { EcritF(b, 0, 2.0f); }, false},
      {"version NaN", [&](Bloc& b) { EcritF(b, 0, nan); }, false},
      {"version 0.9", [](Bloc& b) { EcritF(b, 0, 0.9f); }, false},
      {"version 1.5 reads the current layout", [](Bloc& b) { EcritF(b, 0, 1.5f); }, true},
      {"selector 5.0", [](Bloc& b) { EcritF(b, 45884, 5.0f); }, false},
      {"selector 1.5", [](Bloc& b) { EcritF(b, 45884, 1.5f); }, true},
      {"factory flag 3", [&](Bloc& b) { EcritI(b, infoA + 736, 3); }, true},
      {"factory flag 6", [&](Bloc& b) { EcritI(b, infoA + 736, 6); }, false},
      {"pattern factory flag 2", [&](Bloc& b) { EcritI(b, infoSeqA + 736, 2); }, false},
      {"NaN in a checked float", [&](Bloc& b) { EcritF(b, a + 4 * (1 + 28), nan); }, false},
      {"infinity in a checked float", [&](Bloc& b) { EcritF(b, a + 4 * 1726, inf); }, false},
      {"value above its range", [&](Bloc& b) { EcritF(b, a + 4 * (1 + 65), 4.5f); }, false},
      {"NaN in an unchecked float", [&](Bloc& b) { EcritF(b, a + 4 * 1735, nan); }, true},
      {"hold out of range is not counted", [&](Bloc& b) { EcritF(b, a + 4 * (1593 + 56), 9.0f); }, true},
      {"name with , # ! and a byte above 127",
       [&](Bloc& b) { memcpy(b.data() + a + 4 * 5687, "a,b#c!d\xe9", 9); }, true},
      {"name without its terminator", [&](Bloc& b) { memset(b.data() + infoA, 'x', 64); }, true},
      {"preset number below 0 is not counted", [&](Bloc& b) { EcritI(b, infoA + 740, -5); }, true},
      {"program mark 2", [&](Bloc& b) { EcritI(b, a + 4 * 5695, 2); }, false},
      {"pattern mark 2 is not counted", [&](Bloc& b) { EcritI(b, a + 4 * 5701, 2); }, true},
  };
  // Each case patches its own copy of the block and loads it into a new engine, so cases cannot
  // influence each other. The return value is 0 for both outcomes and so cannot tell a load from a
  // fall-back; the marker does.
  for (const Cas& c : cas) {
    Bloc b = bloc;
    c.change(b);
    auto cible = NouveauCoeur();
    EXPECT_EQ(Charge(*cible, b), 0) << c.nom;
    const ParamProgramme_2_0& p = cible->Zone().programmes[0];
    // The marker of the saved state: layer A's cutoff.
    EXPECT_EQ(p.layers[0].valeurs[28] == kMarqueur, c.charge) << c.nom;
    if (!c.charge) {
      EXPECT_STREQ(p.nom, "Varnolt000042A") << c.nom;
      EXPECT_EQ(cible->Zone().selecteurAB, 0.0f) << c.nom;
    }
  }
  // What the loaded cases turned the repaired fields into.
  Bloc b = bloc;
  // None of these repairs makes the load fall back, so they can share one block. The copied name
  // is 9 bytes, 8 characters and the terminator; the comma survives, while the #, the ! and the
  // byte above 127 each become a space.
  EcritF(b, 45884, 1.5f);
  memcpy(b.data() + a + 4 * 5687, "a,b#c!d\xe9", 9);
  EcritF(b, a + 4 * 1735, nan);
  EcritF(b, a + 4 * 1732, nan);
  memset(b.data() + infoA, 'x', 64);
  auto cible = NouveauCoeur();
  ASSERT_EQ(Charge(*cible, b), 0);
  EXPECT_EQ(cible->Zone().selecteurAB, 1.0f);                 // program B
  EXPECT_STREQ(cible->Zone().programmes[0].nom, "a,b c d ");  // "#" closes values in text files: not allowed
  // NaN takes the low bound: the host's where a host parameter reads the
  // field (1735 is index 47), the loader's where none does (1732).
  EXPECT_EQ(LitFlottant(cible->Zone().programmes[0], 1735), 0.0f);
  EXPECT_EQ(LitFlottant(cible->Zone().programmes[0], 1732), -1.0f);
  // The 64-byte field was filled with x and had no terminator; a length of 63 shows that its last
  // byte became one.
  EXPECT_EQ(strlen(cible->Zone().programmes[0].infoProgramme.nom), 63u);
}

}  // namespace
}  // namespace tolv
