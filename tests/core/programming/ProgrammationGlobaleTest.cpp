// Engine programming of the global, keyboard and effect parameters.
#include <gtest/gtest.h>

#include <cmath>

#include "core/parameters/Courbes.h"
#include "tests/core/MoteurCoeurFixture.h"

namespace tolv {
namespace {

class ProgrammationGlobale : public MoteurCoeurFixture {
 protected:
  float Programme(int position) { return LitFlottant(P(), position); }
  void Ecrit(int position, float v) { EcritFlottant(P(), position, v); }
  // Amount of the connection with this key in a voice's cutoff list, or NaN.
  float AmountCoupure(int v, int cle) {
    const auto& liste = V(v).Filtre().ListeEntree(2);
    for (int j = 0; j < liste.nombre; ++j)
      if (liste.slot[j].cle == cle) return liste.slot[j].amountCible;
    return std::nanf("");
  }
};

TEST_F(ProgrammationGlobale, EffectRouteMenusExchangePositionsOneAndTwo) {
  struct Cas {
    float menu;
    int route;
  };
  const Cas cas[] = {{0, 0}, {1, 2}, {2, 1}, {3, 3}, {5, 5}, {8, 8}, {2.5f, 0}, {9, 0}, {-1, 0}};
  // index, program float, effect inside the engine
  const int effets[5][3] = {{326, 3399, CEffetsMaster::kReverbe},
                            {327, 3396, CEffetsMaster::kDelai},
                            {328, 3395, CEffetsMaster::kChorus},
                            {329, 3398, CEffetsMaster::kEgaliseur},
                            {330, 3397, CEffetsMaster::kPhaser}};
  for (const auto& e : effets) {
    for (const Cas& c : cas) {
      Ecrit(e[1], c.menu);
      coeur->ProgLibrairieParametre(e[0]);
      EXPECT_EQ(M().Effets().Route(e[2]), c.route) << e[0] << " " << c.menu;
    }
  }
}

TEST_F(ProgrammationGlobale, AnEffectRouteThatMakesALoopIsRefused) {
  // Default chain: mix A + B -> delay -> chorus -> phaser -> equaliser -> reverb.
  Hote(330, 7.0f);  // phaser fed by the equaliser, which the phaser feeds: refused
  EXPECT_FLOAT_EQ(Programme(3397), 5.0f);
  EXPECT_EQ(M().Effets().Route(CEffetsMaster::kPhaser), 5);
  Hote(326, 2.0f);  // reverb on mix A (menu 2 is route 1, both mixes)
  EXPECT_FLOAT_EQ(Programme(3399), 2.0f);
  EXPECT_EQ(M().Effets().Route(CEffetsMaster::kReverbe), 1);
}

TEST_F(ProgrammationGlobale, JoystickDepthsGoToTheSelectedKeyboardsVoices) {
  // Factory voices: LOWER 0..3 and 8..10, UPPER 4..7 and 12..15, voice 11 free.
  ASSERT_EQ(coeur->ProprietaireVoix(11), 0);
  M().SetPitchBendRange(1, 11, 5.0f);  // a value the programming must leave alone
  Ecrit(1740, 1.0f);                   // bend into the cutoff: 48 semitones
  Ecrit(1739, 0.5f);                   // global LFO into the cutoff: x 24
  struct Cas {
    float selection;
    float bas, haut;  // bend depth in LOWER's and UPPER's voices
  };
  const Cas cas[] = {{0.2f, 0.0f, 48.0f}, {0.5f, 48.0f, 48.0f}, {0.9f, 48.0f, 0.0f}};
  for (const Cas& c : cas) {
    Hote(114, c.selection);
    for (int v : {0, 9}) {
      EXPECT_FLOAT_EQ(AmountCoupure(v, 182), c.bas) << c.selection;
      EXPECT_FLOAT_EQ(AmountCoupure(v, 44), c.bas > 0 ? 12.0f : 0.0f);
    }
    for (int v : {4, 13}) EXPECT_FLOAT_EQ(AmountCoupure(v, 182), c.haut) << c.selection;
    if (c.selection < 0.5f) {
      EXPECT_FLOAT_EQ(AmountCoupure(11, 182), 5.0f);
    }
  }
  EXPECT_FLOAT_EQ(AmountCoupure(11, 182), 0.0f);  // the middle third clears a voice of no keyboard
}

TEST_F(ProgrammationGlobale, DelayTimesWithAndWithoutTempoSync) {
  // 120 BPM: a beat is 500 ms; the delay holds at most 10 s.
  struct Cas {
    float temps, synchro;
    float ms;
  };
  const Cas cas[] = {
      {1.0f, 1.0f, 10000.0f},  // ratio +128 (entry 0 negated): 64 s, held at 10 s
      {0.0f, 1.0f, 62.5f},     // entry 36 negated: an eighth of a beat
      {0.5f, 1.0f, 500.0f * 4.0f / 3.0f},
      {0.5f, 0.0f, ParamVersTempsGlide(0.5f)},
  };
  for (const Cas& c : cas) {
    Ecrit(3345, c.temps);
    Ecrit(3346, c.temps);
    Ecrit(3350, c.synchro);
    coeur->ProgLibrairieParametre(364);
    for (int canal : {0, 1}) EXPECT_NEAR(M().Effets().Delai().Temps(canal), c.ms, c.ms * 1e-5f) << c.temps;
  }
}

TEST_F(ProgrammationGlobale, FilterOversamplingChoice) {
  const float choix[] = {0, 1, 2, 3, 0.5f};
  const int facteur[] = {3, 4, 2, 3, 3};
  for (int i = 0; i < 5; ++i) {
    Hote(243, choix[i]);
    for (int v : {0, 15}) EXPECT_EQ(V(v).Filtre().SurEch(), facteur[i]) << choix[i];
  }
}

TEST_F(ProgrammationGlobale, PlayModeAndUnisonMenusToTheEngine) {
  struct Cas {
    float mode, unisson;
    int modeMoteur, voix;
  };
  const Cas cas[] = {{0, 0, 2, 1}, {1, 1, 0, 2}, {2, 2, 1, 3}, {3, 3, 3, 4}, {4, 4, 7, 5},
                     {5, 5, 4, 6}, {6, 9, 5, 6}, {7, 0, 6, 1}, {8, 0, 0, 1}, {2.5f, 1, 0, 2}};
  for (const Cas& c : cas) {
    EcritClavier(P().claviers[1], 3, c.mode);
    EcritClavier(P().claviers[1], 4, c.unisson);
    coeur->ProgKeybMode(&P(), 1);
    EXPECT_EQ(M().Claviers().Clavier(1).getTypeAffectation(), c.modeMoteur) << c.mode;
    EXPECT_EQ(M().Claviers().Clavier(1).Unisson(), c.voix) << c.unisson;
  }
}

TEST_F(ProgrammationGlobale, VoiceFlagsFollowTheIncomingValue) {
  ASSERT_EQ(coeur->ClavierCourant(), 0);
  coeur->setParameter(144, 0.7f);  // voice 11 to the current keyboard (LOWER)
  EXPECT_EQ(M().Claviers().IsAlreadyAffected(0, 11), 1);
  EXPECT_EQ(M().Route(11), 1);
  coeur->setParameter(144, 0.3f);
  EXPECT_EQ(M().Claviers().IsAlreadyAffected(0, 11), 0);
  EXPECT_EQ(M().Route(11), 0);
}

TEST_F(ProgrammationGlobale, ArpeggiatorOfTheCurrentKeyboard) {
  struct Cas {
    float monte, descend, octave, nbrOctaves, type;
    int direction, octaves, typeJeu;
  };
  const Cas cas[] = {
      {1, 0, 0, 3, 0, 0, 1, 5},
      {0, 1, 1, 0, 1, 1, 2, 4},
      {1, 1, 1, 2, 0.5f, 2, 4, 6},
      {0, 0, 1, 40, 2, 3, 11, 6},
  };
  Clavier_2_0& c0 = P().claviers[0];
  for (const Cas& c : cas) {
    EcritClavier(c0, 37, 1.0f);
    EcritClavier(c0, 38, c.monte);
    EcritClavier(c0, 39, c.descend);
    EcritClavier(c0, 40, c.octave);
    EcritClavier(c0, 47, c.nbrOctaves);
    EcritClavier(c0, 46, c.type);
    coeur->ProgLibrairieParametre(248);
    const stArpegiateur& a = M().Claviers().Clavier(0).Arpegiateur();
    EXPECT_EQ(a.direction, c.direction) << c.monte << c.descend;
    EXPECT_EQ(a.octaves, c.octaves) << c.nbrOctaves;
    EXPECT_EQ(a.typeJeu, c.typeJeu) << c.type;
  }
}

TEST_F(ProgrammationGlobale, GlobalTuneAndReferencePitch) {
  Ecrit(1727, 0.75f);  // +6 semitones
  Hote(221, 80.0f);    // the reference offset is held at 50 (A at 390 Hz)
  EXPECT_FLOAT_EQ(Programme(3401), 50.0f);
  for (int v : {3, 12}) {
    EXPECT_NEAR(V(v).TuneGeneralCourant(), std::sqrt(2.0f), 1e-6);
    EXPECT_NEAR(V(v).FrequenceBase(), 261.62 * 390.0 / 440.0, 1e-3);
  }
  // The whole-step modifier rounds the global tune too and writes it back.
  Ecrit(1727, 0.52f);
  coeur->SetModificateurs(1, 0, 0, 0);
  Hote(33, 0.52f);
  EXPECT_FLOAT_EQ(Programme(1727), 0.5f);
  EXPECT_FLOAT_EQ(V(0).TuneGeneralCourant(), 1.0f);
}

}  // namespace
}  // namespace tolv
