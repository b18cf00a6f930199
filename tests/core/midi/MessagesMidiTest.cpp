// What each kind of MIDI message does to the core and its engine, row by row:
// notes, poly and channel pressure, modulation wheel, expression, sustain
// (with the inverting option), all-notes-off controllers, pitch bend, program
// change and bank select; and the split point learned from the editor's keyboard.
#include <cmath>

#include "engine/keyboard/Clavier.h"
#include "tests/core/CoeurDemarreFixture.h"

namespace tolv::essai {
namespace {

class MessagesMidi : public CoeurMoteurFixture {
 protected:
  void Envoie(std::initializer_list<Note> messages, int blocs = 1) {
    std::vector<float> l, r;
    Rend(messages, 512L * blocs, 512, l, r);
  }
  CClavier& Clavier(int k) { return coeur->Moteur()->Claviers().Clavier(k); }
  float Pression(int voix) { return coeur->Moteur()->Claviers().Sorties().pressionCible[voix]; }
  // The voice that plays a key, -1 when none does.
  int VoixDe(int cle) {
    for (int v = 0; v < CAlgoSyntheVorn::kVoix; ++v)
      if (Clavier(0).NumNoteTrig(v) == cle) return v;
    return -1;
  }
};

TEST_F(MessagesMidi, NotesOnOffAndVelocityZero) {
  Envoie({NoteOn(0, 60), NoteOn(0, 64), NoteOn(10, 67, 100, 3)});
  EXPECT_EQ(coeur->Moteur()->IsNoteActive(60), 1);
  EXPECT_EQ(coeur->Moteur()->IsNoteActive(67), 1);
  Envoie({NoteOff(0, 60), Message(0, 0x93, 67, 0)});  // a velocity of 0 releases too
  EXPECT_EQ(coeur->Moteur()->IsNoteActive(60), 0);
  EXPECT_EQ(coeur->Moteur()->IsNoteActive(64), 1);
  EXPECT_EQ(coeur->Moteur()->IsNoteActive(67), 0);
}

TEST_F(MessagesMidi, PolyAndChannelPressure) {
  Envoie({NoteOn(0, 60), NoteOn(0, 64)});
  const int v60 = VoixDe(60), v64 = VoixDe(64);
  ASSERT_GE(v60, 0);
  ASSERT_GE(v64, 0);
  Envoie({Message(0, 0xA0, 64, 100)});
  EXPECT_FLOAT_EQ(Pression(v64), 100 * 0.007874016f);
  EXPECT_EQ(Pression(v60), 0.0f);
  Envoie({Message(0, 0xD5, 127, 0)});  // channel pressure, on any channel
  EXPECT_FLOAT_EQ(Pression(v60), 127 * 0.007874016f);
  EXPECT_FLOAT_EQ(Pression(v64), 127 * 0.007874016f);
}

TEST_F(MessagesMidi, ModulationWheelAndExpression) {
  stEchangeAudio* expression = Clavier(0).GetStructureEchangeSortie(CClavier::kSortieExpression);
  ASSERT_NE(expression, nullptr);
  Envoie({Message(0, 0xB2, 1, 64), Message(0, 0xB0, 11, 127)}, 40);
  EXPECT_FLOAT_EQ(coeur->getParameter(35), 64 * 0.007874016f);
  EXPECT_NEAR(expression->Premier(), 127 * 0.007874016f, 1e-3);
}

TEST_F(MessagesMidi, SustainPedalAndItsInvertingOption) {
  struct Cas {
    float option;
    int valeur;
    float tenu;
  };
  for (const Cas& c : {Cas{0.0f, 64, 1.0f}, Cas{0.0f, 63, 0.0f}, Cas{0.0f, 127, 1.0f}, Cas{1.0f, 0, 1.0f},
                       Cas{1.0f, 127, 0.0f}}) {
    coeur->Zone().sustainPedalOption = c.option;
    Envoie({Message(0, 0xB0, 64, c.valeur)});
    for (int k = 0; k < 2; ++k)
      EXPECT_EQ(coeur->ProgrammeCourant().claviers[k].hold, c.tenu) << c.option << " " << c.valeur;
  }
  // A held key outlives its note-off while the pedal is down.
  coeur->Zone().sustainPedalOption = 0.0f;
  Envoie({Message(0, 0xB0, 64, 127), NoteOn(1, 60), NoteOff(100, 60)});
  EXPECT_EQ(Clavier(0).NotesSonnantes() > 0, true);
  Envoie({Message(0, 0xB0, 64, 0)}, 2);
  EXPECT_EQ(Clavier(0).NotesSonnantes(), 0);
}

TEST_F(MessagesMidi, AllNotesOffControllersReleaseTheirChannel) {
  coeur->Moteur()->SetProgClavier(0, 2, 0, 127);  // the keyboard hears channel 2 only
  for (int cc : {124, 125, 126, 127}) {
    Envoie({NoteOn(0, 60, 100, 2), Message(1, 0xB5, cc, 0)});
    EXPECT_EQ(coeur->Moteur()->IsNoteActive(60), 1) << cc;  // another channel's
    Envoie({Message(0, 0xB2, cc, 0)});
    EXPECT_EQ(coeur->Moteur()->IsNoteActive(60), 0) << cc;
  }
  Envoie({NoteOn(0, 60, 100, 2), Message(1, 0xB2, 123, 0)});  // 123 does nothing
  EXPECT_EQ(coeur->Moteur()->IsNoteActive(60), 1);
}

TEST_F(MessagesMidi, PitchBendStoresBendAndJoystick) {
  struct Cas {
    int lsb, msb;
    float valeur;
  };
  for (const Cas& c : {Cas{0, 0, 0.0f}, Cas{0x7F, 0x7F, 16383.0f / 16384.0f}, Cas{0, 0x40, 0.5f}}) {
    Envoie({Message(0, 0xE0, c.lsb, c.msb)});
    EXPECT_EQ(coeur->getParameter(34), c.valeur);
    EXPECT_EQ(LitFlottant(coeur->ProgrammeCourant(), 1733), c.valeur);  // joystick vertical (44)
  }
}

TEST_F(MessagesMidi, ProgramChangeAndBankSelectWaitForTheHousekeeping) {
  Envoie({Message(0, 0xB0, 0, 2), Message(0, 0xB0, 32, 1), Message(0, 0xC0, 7, 0), Message(0, 0xF8, 0, 0)});
  EXPECT_EQ(coeur->GroupeBanque(), 2);
  EXPECT_EQ(coeur->SousGroupeBanque(), 1);
  EXPECT_TRUE(coeur->FonduInactif());  // nothing happens in the block itself
}

TEST_F(MessagesMidi, SplitPointLearnedFromTheEditorKeyboard) {
  struct Cas {
    int cle, point;
  };
  for (const Cas& c : {Cas{60, 60}, Cas{20, 36}, Cas{100, 85}}) {
    coeur->EvenementEditeur(c.cle, 100, 0, -1, 0x20);
    Envoie({});
    const ParamProgramme_2_0& p = coeur->ProgrammeCourant();
    EXPECT_FLOAT_EQ(LitFlottant(p, kPosModeSplitPoint), static_cast<float>((c.point - 36) / 49.0));
    EXPECT_EQ(LitClavier(p.claviers[1], 1), c.point);
    EXPECT_EQ(LitClavier(p.claviers[1], 2), 127.0f);
    EXPECT_EQ(LitClavier(p.claviers[0], 1), 1.0f);
    EXPECT_EQ(LitClavier(p.claviers[0], 2), c.point - 1);
    EXPECT_EQ(Clavier(1).CleBasse(), c.point);
    EXPECT_EQ(Clavier(0).CleHaute(), c.point - 1);
    coeur->EvenementEditeur(c.cle, 0, 0, -1, 0);
  }
}

}  // namespace
}  // namespace tolv::essai
