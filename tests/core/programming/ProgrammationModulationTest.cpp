// Engine programming of the modulation routing, seen in the engine's matrix
// state and in the voices' cutoff input list (connections and amounts).
#include <gtest/gtest.h>

#include "tests/core/MoteurCoeurFixture.h"

namespace tolv {
namespace {

class ProgrammationModulation : public MoteurCoeurFixture {
 protected:
  // The amount of the connection with this key in the cutoff list of a voice, or NaN when there is none.
  float AmountCoupure(int v, int cle) {
    const auto& liste = V(v).Filtre().ListeEntree(2);
    for (int j = 0; j < liste.nombre; ++j)
      if (liste.slot[j].cle == cle) return liste.slot[j].amountCible;
    return std::nanf("");
  }
  int LfoConnecte(int v, int lfo, int route) { return M().Matrice().lfoConnecte[lfo][v][route]; }
  const stConnexionMatrice& Slot(int v, int type) { return M().Matrice().connexion[v][type]; }
};

TEST_F(ProgrammationModulation, LfoRoutesRunOncePerProgramChangeAndAtEveryLiveEdit) {
  L(0, 137) = 1.0f;  // LFO 1 to oscillator 1 pitch
  L(0, 141) = 1.0f;  // LFO 1 to the cutoff, depth B
  L(0, 85) = 0.75f;
  L(0, 147) = 1.0f;  // LFO 2 to the cutoff
  coeur->SetChangementProgramme(1);
  coeur->ProgLibrairieParametre(95);
  for (int v : {0, 8}) {
    EXPECT_EQ(LfoConnecte(v, 0, 0), 1);
    EXPECT_EQ(LfoConnecte(v, 0, 4), 1);
    EXPECT_EQ(LfoConnecte(v, 1, 4), 1);  // all twelve routes, whichever index came first
    EXPECT_EQ(LfoConnecte(v, 0, 2), 0);
    EXPECT_FLOAT_EQ(AmountCoupure(v, 1122), 0.75f * 96.0f);
  }
  // The rest of the program change finds the group's latch raised.
  L(0, 139) = 1.0f;
  L(0, 137) = 0.0f;
  coeur->ProgLibrairieParametre(97);
  coeur->ProgLibrairieParametre(346);
  EXPECT_EQ(LfoConnecte(0, 0, 2), 0);
  EXPECT_EQ(LfoConnecte(0, 0, 0), 1);
  // A live edit programs all twelve again.
  coeur->SetChangementProgramme(0);
  coeur->ProgLibrairieParametre(97);
  for (int v : {0, 8}) {
    EXPECT_EQ(LfoConnecte(v, 0, 2), 1);
    EXPECT_EQ(LfoConnecte(v, 0, 0), 0);
  }
  EXPECT_EQ(LfoConnecte(4, 0, 2), 0);  // layer 4 is not selected
}

TEST_F(ProgrammationModulation, SlotMenuChangeReconnectsAndARepeatChangesNothing) {
  // Slot 3 (type 2, keys 9000 + source): LFO 1 (menu 3, source 122) to the cutoff (menu 10, x 48).
  L(0, 155) = 3.0f;
  L(0, 156) = 10.0f;
  L(0, 157) = 0.75f;
  coeur->ProgLibrairieParametre(376);
  for (int v : {0, 8}) {
    EXPECT_EQ(M().Matrice().connecte[v][2], 1);
    EXPECT_EQ(Slot(v, 2).source, 122);
    EXPECT_EQ(Slot(v, 2).destination, 307);
    EXPECT_FLOAT_EQ(AmountCoupure(v, 9122), 0.5f * 48.0f);  // bipolar 0.75 -> 0.5
  }
  // The destination moves to the resonance: the cutoff connection goes.
  L(0, 156) = 11.0f;
  coeur->ProgLibrairieParametre(376);
  for (int v : {0, 8}) {
    EXPECT_TRUE(std::isnan(AmountCoupure(v, 9122)));
    EXPECT_EQ(Slot(v, 2).destination, 308);
  }
  // The same menus again: nothing is reconnected, so a new amount is not taken up here...
  L(0, 156) = 10.0f;
  coeur->ProgLibrairieParametre(376);
  L(0, 157) = 1.0f;
  coeur->ProgLibrairieParametre(375);
  EXPECT_FLOAT_EQ(AmountCoupure(0, 9122), 0.5f * 48.0f);
  // ...but by the slot's amount index.
  coeur->ProgLibrairieParametre(294);
  EXPECT_FLOAT_EQ(AmountCoupure(0, 9122), 48.0f);
  // A menu outside the engine's tables disconnects the slot.
  L(0, 156) = 200.0f;
  coeur->ProgLibrairieParametre(376);
  EXPECT_EQ(M().Matrice().connecte[0][2], 0);
  EXPECT_TRUE(std::isnan(AmountCoupure(0, 9122)));
}

TEST_F(ProgrammationModulation, SlotAmountDuringAProgramChangeUsesTheRememberedMenus) {
  // Slot 2 is velocity (7) to the cutoff (10); its amount index first programs the menus.
  // (Its store writes the fixed menus into every layer.)
  coeur->SetChangementProgramme(1);
  Hote(30, 1.0f);
  EXPECT_FLOAT_EQ(L(5, 152), 7.0f);
  EXPECT_FLOAT_EQ(L(5, 153), 10.0f);
  EXPECT_FLOAT_EQ(AmountCoupure(0, 8105), 48.0f);
  Hote(30, 0.25f);  // the menus' latch is raised; the amount still goes
  EXPECT_FLOAT_EQ(AmountCoupure(0, 8105), -0.5f * 48.0f);
  EXPECT_FLOAT_EQ(AmountCoupure(8, 8105), -0.5f * 48.0f);
}

TEST_F(ProgrammationModulation, ModulatorDestinationIsReweightedEvenWhenUnchanged) {
  // MURMEL A (type 6, key 15137) to the cutoff, depth -1..1.
  L(0, 115) = 10.0f;
  L(0, 111) = 0.75f;
  coeur->ProgLibrairieParametre(352);
  EXPECT_FLOAT_EQ(AmountCoupure(0, 15137), 0.5f * 48.0f);
  L(0, 111) = 1.0f;
  coeur->ProgLibrairieParametre(352);
  EXPECT_FLOAT_EQ(AmountCoupure(0, 15137), 48.0f);
  EXPECT_FLOAT_EQ(AmountCoupure(8, 15137), 48.0f);
  L(0, 111) = 0.0f;
  coeur->ProgLibrairieParametre(280);  // the depth alone
  EXPECT_FLOAT_EQ(AmountCoupure(0, 15137), -48.0f);
  // RHYTHM octo (type 8, key 17143) moves from the cutoff to the resonance.
  L(0, 130) = 10.0f;
  L(0, 123) = 1.0f;
  coeur->ProgLibrairieParametre(357);
  EXPECT_FLOAT_EQ(AmountCoupure(0, 17143), 48.0f);
  EXPECT_FLOAT_EQ(AmountCoupure(8, 17143), 48.0f);
  L(0, 130) = 11.0f;
  coeur->ProgLibrairieParametre(357);
  EXPECT_TRUE(std::isnan(AmountCoupure(0, 17143)));
  EXPECT_EQ(Slot(0, 8).destination, 308);
  EXPECT_EQ(Slot(8, 8).destination, 308);
}

}  // namespace
}  // namespace tolv
