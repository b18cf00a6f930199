#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/parameters/ParametresIndex.h"
#include "tests/core/CoeurFixture.h"

namespace tolv {
namespace {

using Stockage = CoeurFixture;

// Every index is in exactly one place, and the indices that keep nothing are
// exactly the documented ones.
TEST(TableIndex, IndicesWithoutPlaceAreTheDocumentedOnes) {
  std::set<int> sansPlace;
  const std::pair<int, int> plages[] = {
      {154, 154}, {158, 163}, {229, 229}, {236, 236}, {244, 244}, {331, 332}, {383, 392}, {395, 398},
      {401, 410}, {413, 414}, {416, 423}, {430, 436}, {449, 479}, {482, 503}, {506, 506}, {510, 510},
      {514, 514}, {517, 517}, {519, 533}, {538, 538}, {547, 558}, {561, 595}};
  for (auto [a, b] : plages)
    for (int i = a; i <= b; ++i) sansPlace.insert(i);
  // Special cases whose value is not a float of the records.
  const int speciaux[] = {102, 103, 104, 105, 164, 222, 399, 400, 480, 481};
  for (int i : speciaux) sansPlace.insert(i);
  for (int i = 424; i <= 448; ++i) sansPlace.insert(i);
  for (int i = 504; i <= 546; ++i) sansPlace.insert(i);  // MIDI learn, commands, layer select
  sansPlace.insert(559);
  sansPlace.insert(560);
  for (int i = 0; i < kNbrIndexParametres; ++i)
    EXPECT_EQ(PlaceDe(i).genre == GenreParametre::Aucun, sansPlace.count(i) == 1) << "index " << i;
  EXPECT_EQ(PlaceDe(-1).genre, GenreParametre::Aucun);
  EXPECT_EQ(PlaceDe(599).genre, GenreParametre::Aucun);
}

TEST(TableIndex, SpotPlaces) {
  struct Cas {
    int index;
    GenreParametre genre;
    int position;
  };
  const Cas cas[] = {
      {0, GenreParametre::LayerRelatif, 1},
      {31, GenreParametre::LayerRelatif, 67},
      {300, GenreParametre::LayerRelatif, 66},
      {52, GenreParametre::LayerSelection, 0},
      {132, GenreParametre::LayerSelection, 167},
      {363, GenreParametre::LayerSelection, 135},
      {128, GenreParametre::LayerLecture, 149},
      {382, GenreParametre::LayerLecture, 165},
      {151, GenreParametre::Clavier, 3},
      {253, GenreParametre::Clavier, 43},
      {133, GenreParametre::ClavierLecture, 5},
      {148, GenreParametre::ClavierLecture, 20},
      {153, GenreParametre::ClavierUpperLecture, 1},
      {32, GenreParametre::Programme, 1726},
      {598, GenreParametre::Programme, 1732},
      {122, GenreParametre::ProgrammeEcriture, 3402},
      {258, GenreParametre::ProgrammeLecture, 1748},
      {216, GenreParametre::ProgrammeLecture, 1725},
      {243, GenreParametre::Zone, 11508},
      {231, GenreParametre::ZoneLecture, 11478},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(PlaceDe(c.index).genre, c.genre) << c.index;
    EXPECT_EQ(PlaceDe(c.index).position, c.position) << c.index;
  }
}

// A host edit is external, so layer parameters of the relative group shift
// every layer; an editor edit writes the selected layers only.
TEST_F(Stockage, RelativeAndSelectedLayerStores) {
  struct Cas {
    const char* nom;
    bool editeur;
    bool lien;
    float attenduAutre;
  };
  const Cas cas[] = {
      {"host edit: relative shift", false, false, 1.2f},
      {"editor edit with link on: relative shift", true, true, 1.2f},
      {"editor edit: selected layer only", true, false, 0.9f},
  };
  for (const Cas& c : cas) {
    SetUp();
    SeulLayer(0);
    if (c.lien) coeur->MemorisationParametre(220, 1.0f);
    L(0, 1) = 0.2f;
    L(3, 1) = 0.9f;
    if (c.editeur)
      Editeur(0, 0.5f);
    else
      coeur->setParameter(0, 0.5f);
    EXPECT_EQ(L(0, 1), 0.5f) << c.nom;
    EXPECT_FLOAT_EQ(L(3, 1), c.attenduAutre) << c.nom;
    EXPECT_EQ(coeur->getParameter(0), 0.5f) << c.nom;
  }
}

TEST_F(Stockage, KeyboardGroupOverrideWritesItsFourLayers) {
  SeulLayer(1);
  coeur->SetGroupeClavierForce(5);
  Editeur(53, 1.0f);
  for (int k = 0; k < kNbrLayers; ++k) EXPECT_EQ(L(k, 2), k >= 4 ? 1.0f : 0.0f) << k;
  coeur->SetGroupeClavierForce(-1);
}

TEST_F(Stockage, EditTestRefusesAnUnselectedCurrentLayer) {
  SeulLayer(3);
  coeur->SelectionneLayer(3, 0);
  coeur->SelectionneLayer(5, 1);
  for (int k = 0; k < kNbrLayers; ++k) L(k, 42) = 0.25f;
  coeur->SetChangementProgramme(1);  // not an external edit
  coeur->setParameter(12, 0.75f);
  for (int k = 0; k < kNbrLayers; ++k) EXPECT_EQ(L(k, 42), 0.25f) << k;
  EXPECT_EQ(coeur->Marque(12), 1);  // refused, yet marked for the editor
  struct Cas {
    int index;
    int attendu;
  };
  const Cas cas[] = {{0, 1},   {1, 0},   {31, 0},  {32, 1},  {52, 1},  {53, 0}, {100, 0},
                     {101, 1}, {128, 1}, {129, 0}, {132, 0}, {133, 1}, {300, 1}};
  for (const Cas& c : cas) EXPECT_EQ(coeur->TestCurrentVoiceEdit(c.index), c.attendu) << c.index;
  // Index 52 is never refused and goes to the selected layer.
  coeur->setParameter(52, 1.0f);
  EXPECT_EQ(L(5, 0), 1.0f);
  EXPECT_EQ(L(3, 0), 0.5f);
  // A host edit is external: it passes the test and shifts every layer.
  coeur->SetChangementProgramme(0);
  coeur->setParameter(12, 0.75f);
  for (int k = 0; k < kNbrLayers; ++k) EXPECT_EQ(L(k, 42), 0.75f) << k;
}

TEST_F(Stockage, SplitPoint) {
  struct Cas {
    float v;
    float basseHaute, upperBasse, positionStockee;
  };
  const Cas cas[] = {
      {0.0f, 35, 36, 0.0f}, {1.0f, 84, 85, 1.0f}, {0.5f, 60, 61, 25 / 49.0f}, {NAN, 35, 36, 0.0f}};
  for (const Cas& c : cas) {
    coeur->MemorisationParametre(120, c.v);
    EXPECT_EQ(K(0, 1), 1.0f) << c.v;
    EXPECT_EQ(K(0, 2), c.basseHaute) << c.v;
    EXPECT_EQ(K(1, 1), c.upperBasse) << c.v;
    EXPECT_EQ(K(1, 2), 127.0f) << c.v;
    EXPECT_EQ(F(3388), c.positionStockee) << c.v;
    EXPECT_EQ(coeur->getParameter(153), c.upperBasse) << c.v;
  }
}

TEST_F(Stockage, StepCount) {
  struct Cas {
    float depart;
    int index;
    float v;
    int attendu;
  };
  const Cas cas[] = {{127, 534, 1.0f, 127}, {20, 534, 1.0f, 21}, {2, 535, 1.0f, 2},  {1, 535, 1.0f, 2},
                     {20, 535, 1.0f, 19},   {20, 534, 0.5f, 20}, {20, 535, 0.2f, 20}};
  for (const Cas& c : cas) {
    coeur->MemorisationParametre(415, c.depart);
    EcritFlottant(P(), kPosSeqNbrClock, 99.0f);  // rewritten from the count in every case
    coeur->MemorisationParametre(c.index, c.v);
    EXPECT_EQ(coeur->NbrPas(), c.attendu) << c.depart << " " << c.index;
    EXPECT_EQ(F(kPosSeqNbrClock), static_cast<float>(c.attendu));
    EXPECT_EQ(coeur->getParameter(c.index), 0.0f);
  }
  EcritFlottant(P(), kPosSeqNbrClock, 33.0f);
  coeur->MemorisationParametre(164, 0.0f);
  EXPECT_EQ(coeur->NbrPas(), 33);
}

TEST_F(Stockage, ProgramSelection) {
  struct Cas {
    int index;
    float v;
    float selecteur;
    float lu480, lu481;
  };
  const Cas cas[] = {{480, 1.0f, 0.0f, 1, 0}, {481, 1.0f, 1.0f, 0, 1}, {223, 0.7f, 1.0f, 0, 1},
                     {223, 0.2f, 0.0f, 1, 0}, {480, 0.0f, 1.0f, 0, 1}, {481, 0.0f, 0.0f, 1, 0}};
  for (const Cas& c : cas) {
    coeur->MemorisationParametre(c.index, c.v);
    EXPECT_EQ(coeur->Zone().selecteurAB, c.selecteur) << c.index << " " << c.v;
    EXPECT_EQ(coeur->getParameter(480), c.lu480);
    EXPECT_EQ(coeur->getParameter(481), c.lu481);
    EXPECT_EQ(coeur->getParameter(223), c.selecteur);
  }
  // Stores follow the selector without copying anything.
  coeur->MemorisationParametre(481, 1.0f);
  coeur->MemorisationParametre(32, 0.25f);
  EXPECT_EQ(LitFlottant(coeur->Zone().programmes[1], 1726), 0.25f);
  EXPECT_EQ(LitFlottant(coeur->Zone().programmes[0], 1726), 1.0f);
}

TEST_F(Stockage, PresetStepLatches) {
  struct Pas {
    float v;
    bool editeur;
    int demande;
  };
  // From the editor: one request per press; the value must drop below 0.5 first.
  const Pas editeur[] = {{1.0f, true, 1}, {1.0f, true, 1}, {0.9f, true, 1}, {0.2f, true, 1}, {1.0f, true, 1}};
  int demandes = 0;
  for (const Pas& p : editeur) {
    int avant = coeur->DemandePasPreset(0);
    Editeur(126, p.v);
    if (coeur->DemandePasPreset(0) && !avant) ++demandes;
    EXPECT_EQ(coeur->Zone().valeursPerformance[3], p.v);
  }
  EXPECT_EQ(demandes, 1);
  EXPECT_EQ(coeur->DemandePasPreset(1), 0);
  // From the host: the latch arms and disarms but never raises a request.
  SetUp();
  for (float v : {1.0f, 0.0f, 1.0f}) coeur->setParameter(127, v);
  EXPECT_EQ(coeur->DemandePasPreset(1), 0);
  EXPECT_EQ(coeur->getParameter(127), 1.0f);
}

TEST_F(Stockage, KeyboardSelectSwitches) {
  struct Cas {
    int index;
    float v;
    int clavier, layer;
    float upper, lower;
  };
  const Cas cas[] = {
      {149, 1.0f, 1, 7, 1.0f, 0.0f},  // UPPER
      {150, 1.0f, 0, 0, 0.0f, 1.0f},  // LOWER
      {149, 0.0f, 0, 0, 0.0f, 1.0f},  // 149 low: LOWER
      {150, 0.0f, 1, 7, 1.0f, 0.0f},  // 150 low: UPPER
  };
  for (const Cas& c : cas) {
    coeur->MemorisationParametre(c.index, c.v);
    EXPECT_EQ(coeur->ClavierCourant(), c.clavier) << c.index << " " << c.v;
    EXPECT_EQ(coeur->LayerCourant(), c.layer);
    EXPECT_EQ(F(3379), c.upper);
    EXPECT_EQ(F(3380), c.lower);
    EXPECT_EQ(F(1709), static_cast<float>(c.clavier));
    for (int k = 0; k < kNbrLayers; ++k)
      EXPECT_EQ(coeur->LayerSelectionne(k), (k >= 4) == (c.clavier == 1)) << k;
  }
  // Between the thresholds: the value is stored and nothing else changes.
  coeur->MemorisationParametre(149, 0.5f);
  EXPECT_EQ(F(3379), 0.5f);
  EXPECT_EQ(coeur->ClavierCourant(), 1);
  EXPECT_EQ(coeur->LayerCourant(), 7);
}

TEST_F(Stockage, ChorusTypeRadioGroup) {
  // Factory: chorus 1 on.
  coeur->setParameter(112, 1.0f);  // host: nothing
  EXPECT_EQ(F(3383), 1.0f);
  EXPECT_EQ(F(3384), 0.0f);
  Editeur(111, 1.0f);  // already on: nothing
  EXPECT_EQ(F(3383), 1.0f);
  Editeur(113, 1.0f);
  EXPECT_EQ(F(3383), 0.0f);
  EXPECT_EQ(F(3384), 0.0f);
  EXPECT_EQ(F(3385), 1.0f);
  EXPECT_EQ(coeur->getParameter(113), 1.0f);
}

TEST_F(Stockage, LayerSelectFromTheEditor) {
  coeur->MemorisationParametre(257, 1.0f);
  EXPECT_EQ(coeur->LayerCourant(), 7);
  for (int k = 0; k < kNbrLayers; ++k) EXPECT_EQ(coeur->LayerSelectionne(k), k == 7);
  coeur->MemorisationParametre(257, 2 / 7.0f);
  coeur->SetModificateurs(0, 1, 0, 0);
  coeur->MemorisationParametre(257, 1.0f);
  for (int k = 0; k < kNbrLayers; ++k) EXPECT_EQ(coeur->LayerSelectionne(k), k >= 2) << k;
  coeur->SetModificateurs(0, 0, 1, 0);
  coeur->MemorisationParametre(257, 0.0f);
  for (int k = 0; k < kNbrLayers; ++k) EXPECT_EQ(coeur->LayerSelectionne(k), k == 0 || k >= 2) << k;
  coeur->SetModificateurs(0, 0, 0, 0);
  // The select-layer commands go through 257 and read the selection.
  coeur->setParameter(539 + 4, 1.0f);
  EXPECT_EQ(coeur->LayerCourant(), 4);
  for (int k = 0; k < kNbrLayers; ++k) EXPECT_EQ(coeur->getParameter(539 + k), k == 4 ? 1.0f : 0.0f);
  // A value far outside 0..1 stays on a real layer.
  coeur->MemorisationParametre(257, 9.0f);
  EXPECT_EQ(coeur->LayerCourant(), 7);
  coeur->MemorisationParametre(257, NAN);
  EXPECT_EQ(coeur->LayerCourant(), 0);
}

TEST_F(Stockage, SideEffectsOfSpecialStores) {
  // 29/30 rewrite the fixed routing of slots 1 and 2 in every layer.
  L(6, 149) = 3.0f;
  L(6, 152) = 3.0f;
  coeur->setParameter(29, 0.7f);
  coeur->setParameter(30, 0.7f);
  for (int k = 0; k < kNbrLayers; ++k) {
    EXPECT_EQ(L(k, 149), 7.0f);
    EXPECT_EQ(L(k, 150), 39.0f);
    EXPECT_EQ(L(k, 152), 7.0f);
    EXPECT_EQ(L(k, 153), 10.0f);
  }
  EXPECT_EQ(coeur->getParameter(128), 7.0f);
  EXPECT_EQ(coeur->getParameter(131), 10.0f);
  // Filter type radio group: one type per layer.
  SeulLayer(0);
  Editeur(77, 1.0f);
  for (int j = 32; j <= 36; ++j) EXPECT_EQ(L(0, j), j == 36 ? 1.0f : 0.0f) << j;
  Editeur(74, 0.2f);  // below 0.5: nothing
  EXPECT_EQ(L(0, 33), 0.0f);
  // Noise colour pair.
  Editeur(79, 0.0f);
  EXPECT_EQ(L(0, 77), 0.0f);
  EXPECT_EQ(L(0, 78), 1.0f);
  // Pulse off clears its cross pulse-width in the written layers.
  L(0, 9) = 1.0f;
  Editeur(56, 0.0f);
  EXPECT_EQ(L(0, 9), 0.0f);
  Editeur(70, 1.0f);
  EXPECT_EQ(L(0, 18), 1.0f);
  // Split and double modes exclude each other.
  Editeur(119, 1.0f);
  Editeur(118, 1.0f);
  EXPECT_EQ(F(3378), 0.0f);
  Editeur(119, 1.0f);
  EXPECT_EQ(F(3377), 0.0f);
  // Transposition is held within -50..50.
  coeur->setParameter(221, 80.0f);
  EXPECT_EQ(F(3401), 50.0f);
  coeur->setParameter(221, -80.0f);
  EXPECT_EQ(coeur->getParameter(221), -50.0f);
  // 217 always stores 1 and reads 0; 122 stores but reads 0.
  EcritFlottant(P(), 3389, 0.0f);
  coeur->setParameter(217, 0.0f);
  EXPECT_EQ(F(3389), 1.0f);
  EXPECT_EQ(coeur->getParameter(217), 0.0f);
  coeur->setParameter(122, 0.4f);
  EXPECT_EQ(F(3402), 0.4f);
  EXPECT_EQ(coeur->getParameter(122), 0.0f);
  // Hold goes to both keyboards and reads UPPER's.
  coeur->setParameter(254, 1.0f);
  EXPECT_EQ(K(0, 56), 1.0f);
  EXPECT_EQ(K(1, 56), 1.0f);
  // Without an engine the effect routes are kept as they are.
  coeur->setParameter(326, 3.0f);
  EXPECT_EQ(F(3399), 7.0f);
}

TEST_F(Stockage, WheelDrivesTheJoystick) {
  struct Cas {
    float gauche, droite;
    float attendu;  // joystick horizontal after the wheel moves to 0.4
  };
  const Cas cas[] = {{1, 1, 0.4f}, {1, 0, 0.3f}, {0, 1, 0.7f}, {0, 0, 0.5f}};
  for (const Cas& c : cas) {
    SetUp();
    EcritFlottant(P(), 1742, c.gauche);
    EcritFlottant(P(), 1743, c.droite);
    coeur->setParameter(35, 0.4f);
    EXPECT_FLOAT_EQ(F(1734), c.attendu) << c.gauche << c.droite;
    EXPECT_EQ(F(1731), 0.4f);
  }
  // Reset modifier: the joystick goes back to its centre.
  coeur->SetModificateurs(0, 0, 0, 1);
  coeur->setParameter(44, 0.9f);
  EXPECT_EQ(F(1733), 0.5f);
}

TEST_F(Stockage, SequencerTrackSelectAndItsRead) {
  struct Cas {
    float v;
    float groupe;
    float lu;  // track not recorded
  };
  const Cas cas[] = {
      {0.1f, 0.125f, 0.125f}, {0.3f, 0.625f, 0.375f}, {0.6f, 0.125f, 0.125f}, {0.8f, 0.675f, 0.375f}};
  for (const Cas& c : cas) {
    coeur->setParameter(103, c.v);
    EXPECT_EQ(F(1764), c.groupe) << c.v;
    EXPECT_EQ(coeur->getParameter(103), c.lu) << c.v;
  }
  coeur->SetPisteEnregistree(1, 1);
  EXPECT_EQ(coeur->getParameter(103), 0.825f);
  coeur->setParameter(103, 0.1f);
  EXPECT_EQ(coeur->getParameter(103), 0.675f);
  // Write mode: one track at a time.
  coeur->SetSequenceurEcriture(1);
  coeur->setParameter(104, 0.3f);
  EXPECT_EQ(coeur->getParameter(104), 0.375f);
  EXPECT_EQ(coeur->getParameter(103), 0.675f);
  coeur->setParameter(412, 0.0f);  // leaving write mode stores the select states
  EXPECT_EQ(F(1765), 1.0f);
  EXPECT_EQ(F(1764), 0.0f);
}

TEST_F(Stockage, ReadsOutsideTheSpaceAndConstants) {
  EXPECT_EQ(coeur->getParameter(599), 0.0f);
  EXPECT_EQ(coeur->getParameter(-1), 0.0f);
  EXPECT_EQ(coeur->getParameter(240), 6.0f);
  EXPECT_EQ(coeur->getParameter(242), 6.0f);
  EXPECT_EQ(coeur->getParameter(239), 6.0f);
  EXPECT_EQ(coeur->getParameter(238), 3.0f);
  coeur->MemorisationParametre(600, 1.0f);
  coeur->MemorisationParametre(-5, 1.0f);
  coeur->setParameter(-5, 1.0f);  // counts and programs, marks nothing
  EXPECT_EQ(coeur->MarqueGlobale(), 0);
  coeur->setParameter(596, 1.0f);  // above the widget tags: stored, not marked
  EXPECT_EQ(coeur->getParameter(596), 1.0f);
  EXPECT_EQ(coeur->MarqueGlobale(), 0);
  coeur->setParameter(593, 1.0f);
  EXPECT_EQ(coeur->Marque(593), 1);
  EXPECT_EQ(coeur->MarqueGlobale(), 1);
  // Option copies follow their stores.
  coeur->setParameter(235, 1.0f);
  EXPECT_STREQ(coeur->ParamToUnit(22), "Bpm");
}

}  // namespace
}  // namespace tolv
