// Long random play on the keyboards: whatever the order of keys, pedal, mode and
// unison changes, once every key is up and the pedal released no voice is left
// sounding and no gate stays open.
#include <random>

#include "tests/engine/keyboard/BancClavier.h"

namespace tolv::test {
namespace {

// Adds nothing to the bench; it only gives these runs a suite name of their own.
class StressClavier : public BancClavier {};

TEST_F(StressClavier, RandomPlayLeavesEveryVoiceReleased) {
  for (uint32_t graine = 1; graine <= 40; ++graine) {
    // mt19937 gives the same draws for the same seed, so the seed in a failure message identifies
    // the run to replay.
    SCOPED_TRACE(graine);
    Demarre(44100.0f);
    std::mt19937 alea(graine);
    // Draws 0..n-1, so n must be at least 1; 1 + tire(16) gives 1..16.
    auto tire = [&](int n) { return static_cast<int>(alea() % static_cast<uint32_t>(n)); };
    const int nombre = 1 + tire(16);
    Prepare(nombre, tire(8), 1 + tire(4));
    int pedale = 0;
    for (int i = 0; i < 3000; ++i) {
      const int r = tire(100);
      // The thresholds are cumulative: 45 draws in 100 press, 43 release, and the other 12 share
      // the rarer events.
      if (r < 45) {
        // Only 24 keys, 36..59, so presses often hit a key already held and releases often find
        // one to end.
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
        // Flips the voice's binding, so a voice can be taken away while it sounds.
        const int v = tire(16);
        if (K().IsAlreadyAffected(v))
          g.LiberationSEM(0, v);
        else
          g.AffectationSEM(0, v);
      } else if (tire(3) == 0) {
        // The two bounds are drawn separately, 0..49 and 40..127, so the low one can exceed the
        // high one, as with 45 and 40.
        g.ProgrammationClavier(0, tire(50), 40 + tire(88), kOmni);
      } else {
        Trame();
      }
      // About one event in four is followed by a frame, so several events can pile up between two
      // frames.
      if (tire(4) == 0) Trame();
    }
    // The pedal goes up first: still down, it would defer the releases below.
    g.SetFootSwitch(0, kOmni, 0);
    g.ProgrammationClavier(0, 0, 127, kOmni);
    for (int k = 0; k < kCles; ++k) Relache(k);
    Trame();
    EXPECT_EQ(K().Touches().Nombre(), 0);
    EXPECT_EQ(K().NotesSonnantes(), 0);
    // Checks all voices, including those not bound when the run ends.
    for (int v = 0; v < kVoix; ++v) {
      EXPECT_FALSE(K().VoixSonne(v)) << "voice " << v;
      EXPECT_EQ(Gate(v), 0.0f) << "voice " << v;
    }
  }
}

// The same with the arpeggiator switched on and off, changing kind, walk, rate,
// chord and step source as it plays: once every key is up nothing sounds.
TEST_F(StressClavier, RandomArpeggiosLeaveEveryVoiceReleased) {
  const char* const accords[] = {"047", "0", "", "c5a", "0x7"};
  for (uint32_t graine = 1; graine <= 30; ++graine) {
    SCOPED_TRACE(graine);
    Demarre(44100.0f);
    std::mt19937 alea(graine);
    auto tire = [&](int n) { return static_cast<int>(alea() % static_cast<uint32_t>(n)); };
    Prepare(1 + tire(16), tire(8), 1 + tire(3));
    g.SetArpegiatorAutonome(1);
    for (int i = 0; i < 3000; ++i) {
      const int r = tire(100);
      if (r < 35) {
        Appuie(tire(128), 1 + tire(127));
      } else if (r < 65) {
        Relache(tire(128));
      } else if (r < 70) {
        // Switched on in two draws out of three, so settings often change while it runs.
        g.SetArpeggiator(0, tire(3) ? 1 : 0, tire(2), tire(2), 0, tire(4), 1 + tire(4), tire(2), 4 + tire(3));
      } else if (r < 73) {
        g.SetArpeggiatorRate(0, tire(60), tire(2) ? 4.0 : -2.0, 120.0, tire(2), 0.1f * tire(11),
                             0.25f * tire(5));
      } else if (r < 75) {
        g.SetArpeggiatorChordSequence(0, accords[tire(5)]);
      } else if (r < 77) {
        g.SetArpegiatorAutonome(tire(2));
      } else if (r < 78) {
        Note(kToutesNotes, 0);
      } else if (r < 79) {
        g.TypeClavier(0, tire(8), 1 + tire(3));
      } else {
        // One pass in eight hands over 1 instead of 0.
        g.LissageControles(tire(8) == 0 ? 1 : 0, 0);
        g.ReInitTrigg();
      }
    }
    // No pedal is used in this run, so these releases are not deferred; the arpeggiator stays in
    // whatever state the last draw left.
    for (int k = 0; k < kCles; ++k) Relache(k);
    Trame();
    EXPECT_EQ(K().NotesSonnantes(), 0);
    for (int v = 0; v < kVoix; ++v) {
      EXPECT_FALSE(K().VoixSonne(v)) << "voice " << v;
      EXPECT_EQ(Gate(v), 0.0f) << "voice " << v;
    }
  }
}

}  // namespace
}  // namespace tolv::test
