// The modulation matrix: its menu tables, slots, LFO routes and fixed routes as
// seen in the voices' input lists and the sources' reader counts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dsp/foundation/EtatProcessus.h"
#include "engine/AlgoSyntheVorn.h"

namespace tolv {
namespace {

// ---- tables, written out row by row as the menus are documented

struct LigneSource {
  int index;
  const char* label;
  // These three are compared with sTableMenuSource, sTableTypeSource and sTableAlgoSource, in that
  // order.
  int id, opt1, opt2;
};
// The two blank rows at the end carry id 0, which is also the id of Osc1, so an id of 0 does not
// mark a row as empty. Only "None" uses -1.
constexpr LigneSource kSources[] = {
    {0, "None", -1, 0, 0},       {1, "Env 1", 63, 1, 1},      {2, "Env 2", 67, 1, 1},
    {3, "LFO1", 122, 2, 0},      {4, "LFO2", 127, 2, 0},      {5, "LFO JS", 185, 2, 0},
    {6, "Noise", 166, 2, 0},     {7, "Velocit", 105, 1, 0},   {8, "Pressur", 98, 1, 0},
    {9, "Keyb", 107, 1, 0},      {10, "SeqPit1", 171, 2, 0},  {11, "SeqVel1", 175, 2, 0},
    {12, "ModWhee", 86, 1, 0},   {13, "Env 3", 71, 1, 1},     {14, "Env 4", 75, 1, 1},
    {15, "MURMEL X", 137, 2, 0}, {16, "MURMEL Y", 138, 2, 0}, {17, "SeqPit2", 172, 2, 0},
    {18, "SeqPit3", 173, 2, 0},  {19, "SeqPit4", 174, 2, 0},  {20, "SeqVel2", 176, 2, 0},
    {21, "SeqVel3", 177, 2, 0},  {22, "SeqVel4", 178, 2, 0},  {23, "Rh Octo", 143, 1, 1},
    {24, "Rh Hexa", 144, 1, 1},  {25, "Rh Tern", 145, 1, 1},  {26, "Rh Hoov", 146, 1, 1},
    {27, "Rh Stut", 147, 1, 1},  {28, "Osc1", 0, 2, 0},       {29, "Osc2", 6, 2, 0},
    {30, "", 0, 0, 0},           {31, "", 0, 0, 0},
};

struct LigneDestination {
  int index;
  const char* label;
  int id;
  // Factor applied to the amount a caller gives: 0.5 on row 10 reaches the cutoff as 0.5 x 48 =
  // 24. It is checked against sTableAmountSource, although it belongs to the destination.
  float echelle;
};
// Rows keep their menu position, not id order, because the row number is what SetModulationMenu
// takes. Rows 17 and 18 hold the fan-out ids 360 and 361, so one choice there reaches several
// inputs.
constexpr LigneDestination kDestinations[] = {
    {0, "", -1, 0},
    {1, "Env1 At", 200, 1},
    {2, "Env1 Dc", 201, 1},
    {3, "Env1 Su", 202, 1},
    {4, "Env1 Re", 199, 1},
    {5, "Env2 At", 212, 1},
    {6, "Env2 Dc", 213, 1},
    {7, "Env2 Su", 214, 1},
    {8, "Env2 Re", 211, 1},
    {9, "VCA Levl", 67, 1},
    {10, "VCF Freq", 307, 48},
    {11, "VCF Res", 308, 1},
    {12, "VCF Drv", 309, 1},
    {13, "Os1 Wdth", 1, 1},
    {14, "Os1 Levl", 109, 1},
    {15, "Os2 Wdth", 9, 1},
    {16, "Os2 Levl", 111, 1},
    {17, "Glbl Frq", 360, 48},
    {18, "Os1/2Frq", 361, 48},
    {19, "Nois Lvl", 113, 2},
    {20, "LFO1 Frq", 270, 48},
    {21, "LFO1 Lvl", 271, 1},
    {22, "LFO1 Wdt", 272, 1},
    {23, "LFO2 Frq", 275, 48},
    {24, "LFO2 Lvl", 276, 1},
    {25, "LFO2 Wdt", 277, 1},
    {26, "DelayL", 347, 1},
    {27, "DelayR", 348, 1},
    {28, "Chor Rat", 350, 24},
    {29, "Phas Rat", 351, 24},
    {30, "Glide ", 356, 1},
    {31, "Os1 Frq", 0, 48},
    {32, "Os2 Frq", 8, 48},
    {33, "Balance", 367, 1},
    {34, "Phas Swp", 352, 12},
    {35, "Rhyt Frq", 295, 24},
    {36, "MRL Frq", 285, 48},
    {37, "Del Mix", 349, 1},
    {38, "MRL Chao", 287, 1},
    {39, "Env1 Le", 206, 1},
    {40, "Env2 Le", 218, 1},
    {41, "Env3 At", 224, 1},
    {42, "Env3 Dc", 225, 1},
    {43, "Env3 Su", 226, 1},
    {44, "Env3 Re", 223, 1},
    {45, "Env3 Le", 230, 1},
    {46, "Env4 At", 236, 1},
    {47, "Env4 Dc", 237, 1},
    {48, "Env4 Su", 238, 1},
    {49, "Env4 Re", 235, 1},
    {50, "Env4 Le", 242, 1},
    {51, "", 0, 0},
};

TEST(MatriceTables, SourceAndDestinationMenus) {
  // Asserted before the loop: with a different row count, the comparison would either skip entries
  // or index past the engine's tables.
  ASSERT_EQ(sizeof(kSources) / sizeof(kSources[0]), static_cast<size_t>(kEntreesMenuSource));
  for (const LigneSource& l : kSources) {
    EXPECT_EQ(sTableMenuSource[l.index], l.id) << l.index;
    EXPECT_EQ(sTableTypeSource[l.index], l.opt1) << l.index;
    EXPECT_EQ(sTableAlgoSource[l.index], l.opt2) << l.index;
    EXPECT_STREQ(sTableLabelSource[l.index], l.label) << l.index;
  }
  ASSERT_EQ(sizeof(kDestinations) / sizeof(kDestinations[0]), static_cast<size_t>(kEntreesMenuDestination));
  for (const LigneDestination& l : kDestinations) {
    EXPECT_EQ(sTableMenuDestination[l.index], l.id) << l.index;
    EXPECT_EQ(sTableAmountSource[l.index], l.echelle) << l.index;
    EXPECT_STREQ(sTableLabelDestination[l.index], l.label) << l.index;
  }
  // Routes 0 to 5 are real. Routes 6 and 7 are filled with 0, which is also the id of oscillator
  // 1's pitch, so the destination alone does not show that a route is absent. Route 4 scales the
  // cutoff by 96, twice the factor of the menu row for the same input.
  const int destLfo[8] = {0, 8, 1, 9, 307, 67, 0, 0};
  const float amountLfo[8] = {48, 48, 1, 1, 96, 1, 0, 0};
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(sTableDestLFO[r], destLfo[r]);
    EXPECT_EQ(sTableAmountLFO[r], amountLfo[r]);
  }
}

TEST(MatriceTables, EditorSubMenus) {
  const char* const haut[4] = {"None", "Oscillators", "Envelopes", "Modulators"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(sTableSubMenuSource[i], haut[i]);
    EXPECT_EQ(sTableSubMenuSourceIndirection[i], i);
  }
  // Menu indices in display order, -1 for a separator.
  const std::vector<std::vector<int>> sources = {
      {3, 4, 15, 16, 5, -1, 23, 24, 25, 26, 27, -1, 28, 29, 6},
      {1, -1, 2, -1, 13, -1, 14},
      {7, 8, 9, 12, -1, 10, 17, 18, 19, -1, 11, 20, 21, 22},
  };
  // Indices 1 to 50 appear exactly once across the six lists. The unnamed rows 0 and 51 appear in
  // none, so a new destination row must also be placed in a sub-menu to be reachable there.
  const std::vector<std::vector<int>> destinations = {
      {31, 13, 14, -1, 32, 15, 16, -1, 17, 18, 19},
      {10, 11, 12},
      {1, 2, 3, 4, 39, -1, 5, 6, 7, 8, 40, -1, 41, 42, 43, 44, 45, -1, 46, 47, 48, 49, 50},
      {20, 21, 22, -1, 23, 24, 25, -1, 35, 36, 38},
      {9, -1, 30, 33},
      {26, 27, 37, -1, 28, 29, 34},
  };
  // The indices are stored as floats, hence the cast. A failed ASSERT leaves only this lambda, so
  // the remaining sub-menus are still compared.
  auto verifie = [](const stSousMenu& m, const std::vector<int>& attendu, const char* const* labels) {
    ASSERT_EQ(m.nombre, static_cast<int>(attendu.size()));
    for (int i = 0; i < m.nombre; ++i) {
      EXPECT_EQ(m.index[i], static_cast<float>(attendu[i])) << i;
      EXPECT_STREQ(m.labels[i], attendu[i] < 0 ? "-" : labels[attendu[i]]) << i;
    }
  };
  for (size_t k = 0; k < sources.size(); ++k) verifie(sSousMenusSource[k], sources[k], sTableLabelSource);
  for (size_t k = 0; k < destinations.size(); ++k)
    verifie(sSousMenusDestination[k], destinations[k], sTableLabelDestination);
  // These compare addresses, not contents: the sub-menu entries must point at the named tables
  // themselves.
  EXPECT_EQ(sSousMenusSource[0].labels, sTableSubMenuOscSource);
  EXPECT_EQ(sSousMenusDestination[5].index, sTableMenuDestinationEffectIndirection);
}

// ---- behaviour

class MatriceTest : public ::testing::Test {
 protected:
  // State is reset before the engine is constructed, so a test does not start from what an earlier
  // one left. The probe record and its buffer are fixture members because Connexions plugs the
  // probe into live voice inputs.
  void SetUp() override {
    ReinitialiseEtatsProcessus();
    moteur = std::make_unique<CAlgoSyntheVorn>();
    moteur->Init(44100.0f);
    RemplitEchange(sonde, tampon, kRythmeTrame, kBipolaire);
  }
  void TearDown() override { moteur->Fin(); }

  // List 2 of the voice filter is where connections to destination 307 arrive. The reference stays
  // tied to the live list, so a later call shows later changes.
  const stListeEntrees<CFiltreDynamique::N>& Coupure(int v) {
    return moteur->Voix(v).Filtre().ListeEntree(2);
  }
  // The slot with a key in a list, or null.
  template <class L>
  static const stEntree* Slot(const L& liste, int cle) {
    // The result points into the live list. Look the key up again after a removal, since the slots
    // behind the removed one may have moved.
    for (int j = 0; j < liste.nombre; ++j)
      if (liste.slot[j].cle == cle) return &liste.slot[j];
    return nullptr;
  }
  // Live connections of a voice input whose list the voice keeps to itself.
  int Connexions(int voix, int destination, int capacite = 15) {
    // Counts by filling the free places. With 15 places and 4 live connections the probe is
    // accepted 11 times, and 15 - 11 = 4. The bound on the loop stops it after one probe too many
    // if the list never reports full, which then shows as -1.
    CSem& s = moteur->Voix(voix);
    int ajoutes = 0;
    while (ajoutes <= capacite && s.InitStructureEchange(destination, 9999, &sonde, 0, 0) == 0) ++ajoutes;
    // One release by key has to clear every probe slot. A probe left behind would be counted as a
    // live connection next time.
    s.LibereStructureEchangeEntree(destination, 9999);
    return capacite - ajoutes;
  }

  std::unique_ptr<CAlgoSyntheVorn> moteur;
  float tampon[44] = {};
  stEchangeAudio sonde;
};

TEST_F(MatriceTest, FreeSlotConnectsOnceAndItsRemovalReleasesTheSource) {
  const int avant = Coupure(0).nombre;
  moteur->SetModulationMenu(0, 0, 3, 10, 0.5f, 1);
  const stEntree* e = Slot(Coupure(0), 7122);
  ASSERT_NE(e, nullptr);
  // Key 7122 is 7000 for slot type 0 plus source id 122, from menu row 3. The amount is 0.5 x 48 =
  // 24.
  EXPECT_FLOAT_EQ(e->amountCible, 24.0f);
  // Asking for the output record counts as a reader of the LFO. If it were not given back at once,
  // the LFO would still be on after the slot is removed and the OnOff check for 0 would fail.
  EXPECT_EQ(e->source, moteur->Voix(0).Lfo(0).GetStructureEchangeSortie(CLfo::kSortieMix));
  moteur->Voix(0).Lfo(0).LibereStructureEchangeSortie(CLfo::kSortieMix);  // the probe's own take
  EXPECT_EQ(e->opt1, 2);
  EXPECT_EQ(Coupure(0).nombre, avant + 1);
  EXPECT_EQ(moteur->Voix(0).Lfo(0).OnOff(), 1);

  moteur->SetModulationMenu(0, 0, 3, 10, 0.25f, 1);  // the same switch: only the amount changes
  EXPECT_EQ(Coupure(0).nombre, avant + 1);
  EXPECT_FLOAT_EQ(Slot(Coupure(0), 7122)->amountCible, 12.0f);
  // The amount is signed and replaces the old one: -1 x 48 = -48.
  moteur->SetModulationAmount(0, 0, 3, 10, -1.0f);
  EXPECT_FLOAT_EQ(Slot(Coupure(0), 7122)->amountCible, -48.0f);

  moteur->SetModulationMenu(0, 0, 3, 10, 0.5f, 0);
  EXPECT_EQ(Slot(Coupure(0), 7122), nullptr);
  EXPECT_EQ(Coupure(0).nombre, avant);
  EXPECT_EQ(moteur->Voix(0).Lfo(0).OnOff(), 0);
  moteur->SetModulationMenu(0, 0, 3, 10, 0.5f, 0);  // off again releases nothing more
  EXPECT_EQ(Coupure(0).nombre, avant);
}

TEST_F(MatriceTest, RemovalNamesTheConnectionThatWasMade) {
  const int avant = Coupure(0).nombre;
  moteur->SetModulationMenu(0, 2, 3, 10, 0.5f, 1);
  // The release must follow what the slot remembers, not the menus passed in. Going by the
  // arguments would leave key 9122 in the list and LFO 1 with a reader that nobody gives back.
  moteur->SetModulationMenu(0, 2, 4, 11, 0.5f, 0);  // switched off with other menus
  EXPECT_EQ(Coupure(0).nombre, avant);
  EXPECT_EQ(moteur->Voix(0).Lfo(0).OnOff(), 0);
  EXPECT_EQ(moteur->Voix(0).Lfo(1).OnOff(), 0);
  // New menus while on: the old connection goes, the new one comes.
  moteur->SetModulationMenu(0, 2, 3, 10, 0.5f, 1);
  // Changing the source while on must move the reader as well as the slot: key 9122 gives way to
  // 9127, LFO 1 stops and LFO 2 starts.
  moteur->SetModulationMenu(0, 2, 4, 10, 0.5f, 1);
  EXPECT_EQ(Slot(Coupure(0), 9122), nullptr);
  ASSERT_NE(Slot(Coupure(0), 9127), nullptr);
  EXPECT_EQ(moteur->Voix(0).Lfo(0).OnOff(), 0);
  EXPECT_EQ(moteur->Voix(0).Lfo(1).OnOff(), 1);
  // "None" in either menu stops the call: the slot stays as it is.
  moteur->SetModulationMenu(0, 2, 0, 10, 0.5f, 0);
  EXPECT_NE(Slot(Coupure(0), 9127), nullptr);
}

TEST_F(MatriceTest, CrossVoiceSourceReadsTheOtherVoice) {
  // Source 33 lies past the 32 menu rows. Here it resolves to LFO 1 of voice 1, so voice 5
  // receives key 8122, which is 8000 for slot type 1 plus id 122.
  moteur->SetModulationMenu(5, 1, 33, 10, 0.5f, 1);
  const stEntree* e = Slot(Coupure(5), 8122);
  ASSERT_NE(e, nullptr);
  EXPECT_FLOAT_EQ(e->amountCible, 24.0f);
  EXPECT_EQ(moteur->VoixSource(5, 1), 1);
  // The reader is counted on the voice that supplies the signal. Voice 5's own LFO stays off,
  // which shows that the connection did not fall back to the destination voice.
  EXPECT_EQ(moteur->Voix(1).Lfo(0).OnOff(), 1);
  EXPECT_EQ(moteur->Voix(5).Lfo(0).OnOff(), 0);
  moteur->SetModulationMenu(5, 1, 33, 10, 0.5f, 0);
  EXPECT_EQ(Slot(Coupure(5), 8122), nullptr);
  EXPECT_EQ(moteur->VoixSource(5, 1), -1);
  EXPECT_EQ(moteur->Voix(1).Lfo(0).OnOff(), 0);
}

TEST_F(MatriceTest, KeysOfSlotTypesAndTheVelocityLevelRoute) {
  struct Cas {
    int type, source, destination;
    int voixDestination, portVca;  // a list of amplifier 1 (port) or the cutoff (-1)
    int cle;
    float amount;
  };
  // The keys are a per-type offset plus the source id: 7000 + 105, 10000 + 63, 15000 + 137 and
  // 21000 + 147. The step is not uniform, since type 3 uses 10000 but type 6 uses 15000. Sources
  // 99 and -1 are no menu rows, so the last two types must settle their source themselves.
  const Cas cas[] = {
      {0, 7, 9, 69, CVca1::kGeneral, 7105, 0.5f},  // velocity onto the level takes envelope 1's input
      {3, 1, 9, 67, CVca1::kModulation, 10063, 0.5f},
      {6, 99, 10, 307, -1, 15137, 24.0f},  // MURMEL X whatever the source given
      {12, -1, 10, 307, -1, 21147, 24.0f},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.cle);
    moteur->SetModulationMenu(0, c.type, c.source, c.destination, 0.5f, 1);
    const stEntree* e =
        c.portVca >= 0 ? Slot(moteur->Voix(0).Vca1(0).Liste(c.portVca), c.cle) : Slot(Coupure(0), c.cle);
    ASSERT_NE(e, nullptr);
    EXPECT_FLOAT_EQ(e->amountCible, c.amount);
    // Going from 0.5 to 1 must exactly double the stored target. The pointer is still valid here
    // because an amount change edits the slot in place.
    moteur->SetModulationAmount(0, c.type, c.source, c.destination, 1.0f);
    EXPECT_FLOAT_EQ(e->amountCible, 2.0f * c.amount);
    moteur->SetModulationMenu(0, c.type, c.source, c.destination, 0.5f, 0);
    // The list is searched again instead of reading through e, whose slot no longer belongs to
    // this connection.
    EXPECT_EQ(
        c.portVca >= 0 ? Slot(moteur->Voix(0).Vca1(0).Liste(c.portVca), c.cle) : Slot(Coupure(0), c.cle),
        nullptr);
  }
}

TEST_F(MatriceTest, LfoRoutes) {
  moteur->SetModulationLFO(2, 0, 4, 0.5f, 1);
  const stEntree* e = Slot(Coupure(2), 1122);
  ASSERT_NE(e, nullptr);
  // Route 4 scales by 96, so 0.5 becomes 48. Key 1122 is 1000 plus the id of LFO 1.
  EXPECT_FLOAT_EQ(e->amountCible, 48.0f);
  moteur->SetModulationLFO(2, 0, 4, 0.5f, 1);
  // The default patch puts 4 connections on the cutoff. The repeated call above must not add a
  // sixth.
  EXPECT_EQ(Connexions(2, 307), 5);
  moteur->SetModulationAmountLFO(2, 0, 0.25f, 0.125f);
  // The cutoff follows the last argument: 0.125 x 96 = 12. The 0.25 before it would have given 24.
  EXPECT_FLOAT_EQ(Slot(Coupure(2), 1122)->amountCible, 12.0f);
  const int hauteur = Connexions(2, 0);
  moteur->SetModulationLFO(2, 1, 0, 0.5f, 1);  // LFO 2 onto oscillator 1's pitch
  EXPECT_EQ(Connexions(2, 0), hauteur + 1);
  EXPECT_EQ(moteur->Voix(2).Lfo(1).OnOff(), 1);
  moteur->SetModulationLFO(2, 0, 6, 0.5f, 1);  // no route 6
  moteur->SetModulationLFO(2, 0, 4, 0.5f, 0);
  moteur->SetModulationLFO(2, 1, 0, 0.5f, 0);
  EXPECT_EQ(Slot(Coupure(2), 1122), nullptr);
  EXPECT_EQ(Connexions(2, 307), 4);
  EXPECT_EQ(Connexions(2, 0), hauteur);
  // This also covers the call for route 6: had it taken a reader, LFO 1 would still be on after
  // route 4 was released.
  EXPECT_EQ(moteur->Voix(2).Lfo(0).OnOff(), 0);
  EXPECT_EQ(moteur->Voix(2).Lfo(1).OnOff(), 0);
}

TEST_F(MatriceTest, FixedRoutesActOnlyOnAChange) {
  struct Cas {
    // The three setters share the signature voice, index, on or off, so a member pointer lets one
    // loop drive them all.
    void (CAlgoSyntheVorn::*operation)(int, int, int);
    int argument, destination;
  };
  const Cas cas[] = {
      {&CAlgoSyntheVorn::SetOscillateurPwm, 0, 1},     {&CAlgoSyntheVorn::SetOscillateurPwm, 1, 9},
      {&CAlgoSyntheVorn::SetOscillateurRingMod, 0, 7}, {&CAlgoSyntheVorn::SetOscillateurRingMod, 1, 15},
      {&CAlgoSyntheVorn::SetTriggLFO, 0, 274},         {&CAlgoSyntheVorn::SetTriggLFO, 1, 279},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.destination);
    // Only the difference from this count matters, so the assumed capacity of 15 cancels out for
    // an input with a shorter list.
    const int avant = Connexions(0, c.destination);
    (moteur.get()->*c.operation)(0, c.argument, 1);
    (moteur.get()->*c.operation)(0, c.argument, 1);
    // Two calls to switch on must leave one connection, and the two calls to switch off below must
    // remove just that one.
    EXPECT_EQ(Connexions(0, c.destination), avant + 1);
    (moteur.get()->*c.operation)(0, c.argument, 0);
    (moteur.get()->*c.operation)(0, c.argument, 0);
    EXPECT_EQ(Connexions(0, c.destination), avant);
  }
  moteur->SetOscillateurPwm(0, 2, 1);  // no oscillator 2
  // The RHYTHM's reset trigger takes a single source: the voice's trigger record.
  const stEchangeAudio* trigger = &moteur->Claviers().Sorties().record[kSortieTrigger][0];
  moteur->SetTriggRythmLfo(0, 0, 1);
  EXPECT_EQ(moteur->Voix(0).Rythm().SourceTrigg(CRythmLfo::kTriggReset), trigger);
  moteur->SetTriggRythmLfo(0, 0, 0);
  EXPECT_EQ(moteur->Voix(0).Rythm().SourceTrigg(CRythmLfo::kTriggReset), nullptr);
  // Keyboard tracking starts on (the start-up patch made it): on changes nothing.
  const int avant = Connexions(0, 0);
  moteur->SetKeybOscillateur1(0, 1);
  EXPECT_EQ(Connexions(0, 0), avant);
  moteur->SetKeybOscillateur1(0, 0);
  moteur->SetKeybOscillateur2(0, 0);
  EXPECT_EQ(Connexions(0, 0), avant - 1);
  // The count taken on oscillator 1's pitch serves for oscillator 2 as well, because the default
  // patch gives both inputs the same number of connections.
  EXPECT_EQ(Connexions(0, 8), avant - 1);
}

TEST(MatriceIndices, LevelInputsTranslateTheirCodes) {
  // The result depends on both the code and the destination: 276 turns 'V' into 'W' but leaves 'X'
  // alone, and '?' changes for 67 but not for 307. The function is static, so no engine is needed.
  EXPECT_EQ(CAlgoSyntheVorn::TransformationIndices('?', 67), 'A');
  EXPECT_EQ(CAlgoSyntheVorn::TransformationIndices('C', 339), 'E');
  EXPECT_EQ(CAlgoSyntheVorn::TransformationIndices('V', 276), 'W');
  EXPECT_EQ(CAlgoSyntheVorn::TransformationIndices('X', 276), 'X');
  EXPECT_EQ(CAlgoSyntheVorn::TransformationIndices('?', 307), '?');
}

}  // namespace
}  // namespace tolv
