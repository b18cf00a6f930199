/*
 * Checks the default values of the parameters and the states built from them. A table shaped like
 * a program holds the defaults: GetValeurDefaut and SetValeurDefaut reach it by parameter index,
 * with exceptions that depend on the current keyboard and layer, MiseAJourTableValeurDefaut
 * refills it from the current program, and PresetDefaultZone copies it into a program. The other
 * tests check full and partial resets, the tag records and the factory program.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/core/CoeurFixture.h"

namespace tolv {
namespace {

using Defauts = CoeurFixture;

// The defaults the host registers for its 244 parameters, with the LOWER
// keyboard current: 0 except the listed ranges.
TEST_F(Defauts, HostDefaults) {
  struct Plage {
    int debut, fin;
    float v;
  };
  // Both ends of a range are included, and an index in none of them expects 0. Values are not all
  // within 0..1: 153 and 154 hold key numbers, 165 and 166 hold 7.
  const Plage plages[] = {
      {0, 9, 0.5f},   {13, 13, 0.1f},  {15, 15, 0.1f},   {18, 18, 0.1f},   {20, 20, 0.1f},   {14, 14, 1},
      {19, 19, 1},    {22, 22, 0.5f},  {25, 26, 0.5f},   {28, 31, 0.5f},   {32, 32, 1},      {33, 33, 0.5f},
      {36, 37, 0.5f}, {39, 52, 0.5f},  {59, 59, 1},      {69, 69, 1},      {74, 74, 1},      {79, 79, 1},
      {62, 62, 0.5f}, {111, 111, 1},   {114, 114, 0.5f}, {117, 117, 1},    {120, 120, 0.5f}, {150, 150, 1},
      {153, 153, 10}, {154, 154, 127}, {165, 166, 7},    {167, 167, 0.5f}, {168, 172, 1},    {173, 173, 0.5f},
      {174, 174, 1},  {133, 136, 1},   {141, 144, 1},
  };
  float attendu[kNbrParametresVst] = {};
  for (const Plage& p : plages)
    for (int i = p.debut; i <= p.fin; ++i) attendu[i] = p.v;
  for (int i = 0; i < kNbrParametresVst; ++i)
    EXPECT_EQ(coeur->GetValeurDefaut(i), attendu[i]) << "index " << i;

  // With UPPER current the voice flags are the other eight.
  coeur->MemorisationParametre(149, 1.0f);
  // The flags come in blocks of four that alternate between the keyboards: 133-136 and 141-144 for
  // LOWER, 137-140 and 145-148 for UPPER. The ones of the current keyboard default to 1, the
  // others to 0.
  for (int i = 133; i <= 148; ++i) {
    bool upper = (i >= 137 && i <= 140) || i >= 145;
    EXPECT_EQ(coeur->GetValeurDefaut(i), upper ? 1.0f : 0.0f) << i;
  }
}

TEST_F(Defauts, IndexExceptions) {
  EXPECT_EQ(LitFlottant(coeur->TableDefaut(), 1730), 0.5f);
  EXPECT_EQ(coeur->GetValeurDefaut(34), 0.0f);  // pitch bend: 0 although the table holds 0.5
  EXPECT_EQ(coeur->GetValeurDefaut(122), 0.0f);
  // An index without a default, even a negative one, answers 0.
  EXPECT_EQ(coeur->GetValeurDefaut(599), 0.0f);
  EXPECT_EQ(coeur->GetValeurDefaut(-1), 0.0f);
  // Glide settings keep one default per keyboard: layer 1 of the table for UPPER.
  coeur->MemorisationParametre(149, 1.0f);
  // Parameter 257 selects the layer over seven steps, so 5/7 makes layer 5 current.
  coeur->MemorisationParametre(257, 5 / 7.0f);
  // Layers 1 and 5 get different values so that the read shows which one is used: index 28 must
  // follow the keyboard, although layer 5 is current.
  coeur->TableDefaut().layers[1].valeurs[76] = 0.9f;
  coeur->TableDefaut().layers[5].valeurs[76] = 0.1f;
  EXPECT_EQ(coeur->GetValeurDefaut(28), 0.9f);
  coeur->SetValeurDefaut(28, 0.3f);
  EXPECT_EQ(coeur->TableDefaut().layers[1].valeurs[76], 0.3f);
  // A plain layer default follows the current layer.
  coeur->SetValeurDefaut(6, 0.8f);
  EXPECT_EQ(coeur->TableDefaut().layers[5].valeurs[28], 0.8f);
  EXPECT_EQ(coeur->GetValeurDefaut(6), 0.8f);
  // Voice flags are read but never stored.
  float avant = LitClavier(coeur->TableDefaut().claviers[1], 5);
  // The opposite of the present flag is written, so a store that went through could not go
  // unnoticed.
  coeur->SetValeurDefaut(133, 1.0f - avant);
  EXPECT_EQ(LitClavier(coeur->TableDefaut().claviers[1], 5), avant);
  // Mute and solo flags: stored, read as 0.
  coeur->SetValeurDefaut(201, 1.0f);
  EXPECT_EQ(LitFlottant(coeur->TableDefaut(), 1710), 1.0f);
  EXPECT_EQ(coeur->GetValeurDefaut(201), 0.0f);
  // Low and high note of the current keyboard.
  coeur->SetValeurDefaut(154, 100.0f);
  EXPECT_EQ(LitClavier(coeur->TableDefaut().claviers[1], 2), 100.0f);
  EXPECT_EQ(coeur->GetValeurDefaut(154), 100.0f);
  // Nothing is stored for the option and command indices.
  coeur->SetValeurDefaut(223, 1.0f);
  EXPECT_EQ(coeur->GetValeurDefaut(223), 0.0f);
}

TEST_F(Defauts, WholeStateReset) {
  ZoneChunk_2_0& z = coeur->Zone();
  EXPECT_EQ(z.version, 1.02f);
  EXPECT_EQ(z.selecteurAB, 0.0f);
  // The name is built from the instance number, padded to six digits, and the letter of the
  // program.
  EXPECT_STREQ(z.programmes[0].nom, "Varnolt000042A");
  EXPECT_STREQ(z.programmes[1].nom, "Varnolt000042B");
  const float tri[4] = {6, 3, 6, 6};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(z.triGroupes[i], tri[i]) << i;
  for (const ParamProgramme_2_0& p : z.programmes) {
    EXPECT_EQ(LitFlottant(p, kPosGlobalTune), 0.5f);
    EXPECT_EQ(LitFlottant(p, kPosTranspose), 0.0f);
    EXPECT_EQ(LitFlottant(p, kPosPitchBend), 0.5f);
  }
  for (uint8_t octet : z.reserve) EXPECT_EQ(octet, 0);

  // A partial reset keeps the global tuning of both programs.
  EcritFlottant(z.programmes[0], kPosGlobalTune, 0.3f);
  EcritFlottant(z.programmes[1], kPosGlobalTune, 0.7f);
  // The reserve bytes are cleared by a partial reset too.
  z.reserve[5] = 9;
  coeur->InitTotalePresetDefault(0);
  EXPECT_EQ(LitFlottant(z.programmes[0], kPosGlobalTune), 0.3f);
  EXPECT_EQ(LitFlottant(z.programmes[1], kPosGlobalTune), 0.7f);
  EXPECT_EQ(z.reserve[5], 0);
}

TEST_F(Defauts, DefaultTagRecords) {
  const ParamProgramme_2_0& p = coeur->Zone().programmes[1];
  const InfoPreset& i = p.infoProgramme;
  // The program's own record is filled with other texts than the sequencer's and the layers'
  // records, so the two kinds are checked apart; layers 0 and 7 stand for the ends of the array.
  for (const char* t :
       {i.nom, i.banque, i.auteur, i.projet, i.genre, i.type, i.feeling, i.dateCreation, i.dateModification})
    EXPECT_STREQ(t, "default");
  EXPECT_STREQ(i.commentaire, "");
  EXPECT_EQ(i.nbrSampleTotal, -1);
  EXPECT_EQ(i.stereo, 1);
  EXPECT_EQ(i.freqEch, -1);
  EXPECT_EQ(i.pitch, 261.62f);
  EXPECT_EQ(i.identificateur, -1);
  EXPECT_EQ(i.usine, 0);
  for (const InfoPreset* a : {&p.infoSequenceur, &p.infoLayers[0], &p.infoLayers[7]}) {
    EXPECT_STREQ(a->nom, "- Init -");
    EXPECT_STREQ(a->banque, "Factory");
    EXPECT_STREQ(a->auteur, "VORN-lab");
    for (const char* t : {a->projet, a->genre, a->type, a->feeling}) EXPECT_STREQ(t, "-Init-");
    EXPECT_STREQ(a->dateCreation, " 07/06/2008");
    EXPECT_STREQ(a->dateModification, " 07/06/2008");
    EXPECT_EQ(a->identificateur, 8571435);
    EXPECT_EQ(a->pitch, 261.62f);
    EXPECT_EQ(a->optionUsineCachee, 0);
  }
}

TEST_F(Defauts, FactoryProgram) {
  for (int k = 0; k < kNbrLayers; ++k) {
    const float* l = P().layers[k].valeurs;
    EXPECT_EQ(l[33], 1.0f);  // 24 dB low-pass
    EXPECT_EQ(l[32], 0.0f);
    EXPECT_EQ(l[8], 1.0f);  // both oscillators keyboard-tracked
    EXPECT_EQ(l[21], 1.0f);
    for (int j : {44, 50, 56, 62}) EXPECT_EQ(l[j], 1.0f) << j;  // sustains
    for (int j : {45, 51, 57, 63}) EXPECT_EQ(l[j], 0.1f) << j;  // releases
    EXPECT_EQ(l[77], 1.0f);                                     // white noise
    // Each of the six slots has no source, no destination and the amount 0.5, which is zero on a
    // bipolar scale, so a factory layer modulates nothing.
    for (int s = 0; s < 6; ++s) {
      EXPECT_EQ(l[149 + 3 * s], 0.0f);
      EXPECT_EQ(l[150 + 3 * s], 0.0f);
      EXPECT_EQ(l[151 + 3 * s], 0.5f);
    }
  }
  for (int k = 0; k < kNbrClaviers; ++k) {
    EXPECT_STREQ(P().claviers[k].ordreVoix, "123456789abcdefg");
    EXPECT_STREQ(P().claviers[k].sequenceAccords, "00c7");
    // Floats 1 and 2 are the lowest and highest key, the same 10 and 127 that the host sees as
    // defaults of 153 and 154.
    EXPECT_EQ(K(k, 1), 10.0f);
    EXPECT_EQ(K(k, 2), 127.0f);
    EXPECT_EQ(K(k, 45), 1.0f);
    EXPECT_EQ(K(k, 57), 0.5f);
  }
  EXPECT_EQ(F(3395), 6.0f);
  EXPECT_EQ(F(3399), 7.0f);
  EXPECT_EQ(F(3370), 0.33f);
  EXPECT_EQ(P().modifie, 0);
}

TEST_F(Defauts, TableFromTheCurrentProgram) {
  // Play mode and unison go into the table but never out of it.
  EcritClavier(P().claviers[0], 3, 3.0f);
  // These three differ from what the table must hold afterwards: 1757 and 3390 have to read 0
  // there, and the pitch bend at 1730 has to stay at 0.5.
  EcritFlottant(P(), 1757, 1.0f);
  EcritFlottant(P(), 3390, 1.0f);
  EcritFlottant(P(), 1730, 0.9f);
  L(2, 28) = 0.77f;
  L(2, 170) = 0.66f;  // beyond the parameters: not copied
  // The table now takes its values from the current program, layer by layer, so float 28 of layer
  // 2 arrives in the same place.
  coeur->MiseAJourTableValeurDefaut(0);
  const ParamProgramme_2_0& t = coeur->TableDefaut();
  EXPECT_EQ(LitClavier(t.claviers[0], 3), 3.0f);
  EXPECT_EQ(t.layers[2].valeurs[28], 0.77f);
  EXPECT_EQ(t.layers[2].valeurs[170], 0.0f);
  EXPECT_EQ(LitFlottant(t, 1757), 0.0f);
  EXPECT_EQ(LitFlottant(t, 3390), 0.0f);
  EXPECT_EQ(LitFlottant(t, 1730), 0.5f);

  ParamProgramme_2_0& b = coeur->Zone().programmes[1];
  // A play mode other than the 3 held by the table shows whether the copy below overwrites it.
  EcritClavier(b.claviers[0], 3, 5.0f);
  coeur->PresetDefaultZone(&b);
  EXPECT_EQ(LitClavier(b.claviers[0], 3), 5.0f);  // the target's play mode stays
  EXPECT_EQ(b.layers[2].valeurs[28], 0.77f);
}

TEST_F(Defauts, ProgramNameFollowsTheSelector) {
  coeur->ChangeNumInstance(131071);
  // Parameter 481 selects program B and has to come before PresetDefault, which resets the
  // selected program alone: A keeps the name made from the earlier instance number.
  coeur->MemorisationParametre(481, 1.0f);
  coeur->PresetDefault();
  EXPECT_STREQ(coeur->Zone().programmes[1].nom, "Varnolt131071B");
  EXPECT_STREQ(coeur->Zone().programmes[0].nom, "Varnolt000042A");
}

}  // namespace
}  // namespace tolv
