// Long random play on the keyboards: whatever the order of keys, pedal, mode and
// unison changes, once every key is up and the pedal released no voice is left
// sounding and no gate stays open.
#include <random>

#include "tests/keyboard/BancClavier.h"

namespace tolv::test {
namespace {

class StressClavier : public BancClavier {};

TEST_F(StressClavier, RandomPlayLeavesEveryVoiceReleased) {
  for (uint32_t graine = 1; graine <= 40; ++graine) {
    SCOPED_TRACE(graine);
    Demarre(44100.0f);
    std::mt19937 alea(graine);
    auto tire = [&](int n) { return static_cast<int>(alea() % static_cast<uint32_t>(n)); };
    const int nombre = 1 + tire(16);
    Prepare(nombre, tire(8), 1 + tire(4));
    int pedale = 0;
    for (int i = 0; i < 3000; ++i) {
      const int r = tire(100);
      if (r < 45) {
        Appuie(36 + tire(24), 1 + tire(127));
      } else if (r < 88) {
        Relache(36 + tire(24));
      } else if (r < 92) {
        pedale = !pedale;
        g.SetFootSwitch(pedale, kOmni, 0);
      } else if (r < 94) {
        Note(kToutesNotes, 0);
      } else if (r < 96) {
        g.TypeClavier(0, tire(8), 1 + tire(4));
      } else if (r < 97) {
        g.SetLegato(tire(2), 0);
      } else if (r < 98) {
        g.SetModeTriphonique(0, tire(2));
      } else if (r < 99) {
        const int v = tire(16);
        if (K().IsAlreadyAffected(v))
          g.LiberationSEM(0, v);
        else
          g.AffectationSEM(0, v);
      } else if (tire(3) == 0) {
        g.ProgrammationClavier(0, tire(50), 40 + tire(88), kOmni);
      } else {
        Trame();
      }
      if (tire(4) == 0) Trame();
    }
    g.SetFootSwitch(0, kOmni, 0);
    g.ProgrammationClavier(0, 0, 127, kOmni);
    for (int k = 0; k < kCles; ++k) Relache(k);
    Trame();
    EXPECT_EQ(K().Touches().Nombre(), 0);
    EXPECT_EQ(K().NotesSonnantes(), 0);
    for (int v = 0; v < kVoix; ++v) {
      EXPECT_FALSE(K().VoixSonne(v)) << "voice " << v;
      EXPECT_EQ(Gate(v), 0.0f) << "voice " << v;
    }
  }
}

}  // namespace
}  // namespace tolv::test
