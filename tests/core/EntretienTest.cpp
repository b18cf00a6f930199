// The processor's housekeeping between instances: a changed controller map is
// saved and announced, the other instance reloads it once, and nobody wakes
// anybody again; a map that cannot be saved stays to be saved.
#include <filesystem>

#include "tests/core/CoeurDemarreFixture.h"

namespace tolv::essai {
namespace {

void Passe(CSyntheVorn& c) {
  for (int t = 0; t < 1000; ++t) c.IdleFunctionNonGUI();
}

// Puts one controller on a slot of map 0 without it counting as a change.
void PoseSansChangement(CSyntheVorn& c, int slot, int controleur) {
  stPlanMidi plan;
  c.PlanMidiCourant(&plan);
  plan.slotControleur[0][slot] = controleur;
  c.InstallePlanMidi(plan);
}

TEST(Entretien, ChangeNoticeWakesTheOtherInstanceOnceAndNeverPingPongs) {
  DossierTemp d;
  auto a = CoeurDemarre(d.Utilisateur(), "", true);
  auto b = CoeurDemarre(d.Utilisateur(), "", true);
  ASSERT_NE(a->NumInstance(), b->NumInstance());
  Passe(*a);
  Passe(*b);
  const std::string notice = d.Utilisateur() + "Modif";
  ASSERT_FALSE(std::filesystem::exists(notice));

  a->SetControlMidi(10, 74, -1);
  Passe(*a);  // saves the map and writes the notice
  ASSERT_TRUE(std::filesystem::exists(notice));
  EXPECT_EQ(a->CarteMidiModifiee(), 0);
  Passe(*b);                                             // reads the notice and reloads
  for (int t = 0; t < 30; ++t) b->IdleFunctionNonGUI();  // the new maps reach the maps in use
  EXPECT_EQ(b->GetControlMidi(10, -1), 74);
  EXPECT_EQ(b->CarteMidiModifiee(), 0);  // a reload is not a change of its own

  // From now on any further reload would undo these marks.
  PoseSansChangement(*a, 11, 6);
  PoseSansChangement(*b, 10, 5);
  const auto ecrite = std::filesystem::last_write_time(d.Utilisateur() + "ControlMIDI2");
  for (int p = 0; p < 10; ++p) {
    Passe(*a);
    Passe(*b);
  }
  EXPECT_FALSE(std::filesystem::exists(notice));  // ended by the first instance that met itself
  EXPECT_EQ(a->GetControlMidi(11, -1), 6);
  EXPECT_EQ(b->GetControlMidi(10, -1), 5);
  EXPECT_EQ(std::filesystem::last_write_time(d.Utilisateur() + "ControlMIDI2"), ecrite);
}

TEST(Entretien, MapThatCannotBeSavedStaysMarkedAndAnnouncesNothing) {
  DossierTemp d;
  auto c = CoeurDemarre(d.Utilisateur(), "", false);
  std::filesystem::create_directories(d.Utilisateur() + "ControlMIDI2");  // its place is taken
  c->SetControlMidi(3, 20, -1);
  Passe(*c);
  EXPECT_EQ(c->CarteMidiModifiee(), 1);
  EXPECT_FALSE(std::filesystem::exists(d.Utilisateur() + "Modif"));
  std::filesystem::remove(d.Utilisateur() + "ControlMIDI2");
  Passe(*c);
  EXPECT_EQ(c->CarteMidiModifiee(), 0);
  EXPECT_TRUE(std::filesystem::exists(d.Utilisateur() + "ControlMIDI2"));
}

}  // namespace
}  // namespace tolv::essai
