#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/core/CoeurFixture.h"

namespace tolv {
namespace {

using Chunk = CoeurFixture;

TEST_F(Chunk, TheHostGetsTheRecordItself) {
  void* donnees = nullptr;
  EXPECT_EQ(CSyntheVorn::GetSizeChunk(), 46128);
  EXPECT_EQ(coeur->getChunk(&donnees, false), 46128);
  EXPECT_EQ(donnees, &coeur->Zone());
  float version;
  memcpy(&version, donnees, 4);
  EXPECT_EQ(version, 1.02f);
  // Byte offsets the host format relies on.
  const unsigned char* octets = static_cast<const unsigned char*>(donnees);
  float v;
  coeur->MemorisationParametre(481, 1.0f);
  memcpy(&v, octets + 45884, 4);
  EXPECT_EQ(v, 1.0f);
  coeur->MemorisationParametre(32, 0.375f);  // program B float 1726
  memcpy(&v, octets + 22944 + 4 * 1726, 4);
  EXPECT_EQ(v, 0.375f);
  coeur->MemorisationParametre(228, 0.75f);
  memcpy(&v, octets + 46004, 4);
  EXPECT_EQ(v, 0.75f);
  coeur->MemorisationParametre(243, 2.0f);
  memcpy(&v, octets + 46032, 4);
  EXPECT_EQ(v, 2.0f);
  EXPECT_EQ(memcmp(octets + 22944 + 4 * 5687, "Varnolt000042B", 15), 0);
  int32_t usine = 3;
  coeur->Zone().programmes[0].infoProgramme.usine = usine;
  EXPECT_EQ(memcmp(octets + 4 + 4 * 3611, &usine, 4), 0);  // int 3611 of program A
}

TEST_F(Chunk, CurrentProgramAndTransferBuffers) {
  coeur->Zone().selecteurAB = 0.5f;  // 0.5 selects B
  EXPECT_EQ(coeur->getChunkPreset(), &coeur->Zone().programmes[1]);
  coeur->SetPtrZoneChunk(0.5f);
  EXPECT_EQ(coeur->InfoBibliotheque(0), &coeur->Zone().programmes[1].infoProgramme);
  coeur->MemorisationParametre(257, 1.0f);  // layer 7 current
  coeur->SetPtrZoneChunk(1.0f);
  const unsigned char* b = reinterpret_cast<const unsigned char*>(&coeur->Zone().programmes[1]);
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(coeur->InfoBibliotheque(2)), b + 4 * 5461);
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(coeur->InfoBibliotheque(1)), b + 4 * 3653);

  // Another program, as the controller sends one.
  ParamProgramme_2_0 autre = coeur->Zone().programmes[0];
  autre.layers[2].valeurs[28] = 0.3f;
  autre.claviers[1].ordreVoix[0] = '9';
  memcpy(autre.nom, "Autre", 6);
  ParamProgramme_2_0 avantA = coeur->Zone().programmes[0];
  ParamProgramme_2_0 avantB = coeur->Zone().programmes[1];
  coeur->MemoChunkPreset(&autre);
  EXPECT_EQ(memcmp(&coeur->ProgrammeEnAttente(), &autre, sizeof autre), 0);
  EXPECT_EQ(memcmp(&coeur->Zone().programmes[0], &avantA, sizeof avantA), 0);
  EXPECT_EQ(memcmp(&coeur->Zone().programmes[1], &avantB, sizeof avantB), 0);
  coeur->CopyChunkPresetSequenceur(&autre);  // over B, tag records included
  EXPECT_EQ(memcmp(&coeur->Zone().programmes[1], &autre, sizeof autre), 0);
  EXPECT_EQ(memcmp(&coeur->Zone().programmes[0], &avantA, sizeof avantA), 0);

  Layer_1_0 layer;
  for (int j = 0; j < kNbrFlottantsLayer; ++j) layer.valeurs[j] = static_cast<float>(j);
  coeur->MemoChunkLayer(&layer);
  EXPECT_EQ(memcmp(coeur->getChunkLayer(), &layer, sizeof layer), 0);

  // A received program gets the checks of a state load before it waits to be
  // swapped in: ranges, texts, numbers that are not finite.
  ParamProgramme_2_0 abime;
  memset(&abime, 0x11, sizeof abime);
  abime.layers[0].valeurs[28] = std::nanf("");
  abime.layers[1].valeurs[65] = 1e30f;
  coeur->MemoChunkPreset(&abime);
  const ParamProgramme_2_0& attente = coeur->ProgrammeEnAttente();
  EXPECT_EQ(attente.layers[0].valeurs[28], 0.0f);  // the cutoff the host reads: its low bound
  EXPECT_EQ(attente.layers[1].valeurs[65], 4.0f);  // a layer's volume, which no host reads, goes to 4
  EXPECT_EQ(attente.nom[0], ' ');                  // a character no name takes
  EXPECT_NE(memchr(attente.nom, 0, sizeof attente.nom), nullptr);
}

}  // namespace
}  // namespace tolv
