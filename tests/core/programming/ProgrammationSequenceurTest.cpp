// Engine programming of the sequencer, of the voices on its tracks and on the
// note router, and of the chorus and phaser.
#include <gtest/gtest.h>

#include <vector>

#include "tests/core/MoteurCoeurFixture.h"

namespace tolv {
namespace {

class ProgrammationSequenceur : public MoteurCoeurFixture {
 protected:
  float* Bloc(int debut, int piste) { return &P().globaux[debut - 1709 + 128 * piste]; }
  std::vector<float> Moteur(int genre, int piste) {
    std::vector<float> v(128);
    M().GetSeqData(genre, piste, v.data());
    return v;
  }
  std::vector<float> Programme(int debut, int piste) {
    return std::vector<float>(Bloc(debut, piste), Bloc(debut, piste) + 128);
  }
  const CGuitare& Routeur() { return M().Claviers().Guitare(); }
};

TEST_F(ProgrammationSequenceur, StepsAndCountReachTheEngine) {
  for (int t = 0; t < 4; ++t)
    for (int p = 0; p < 128; ++p) {
      Bloc(1781, t)[p] = 0.5f + 0.001f * p + 0.1f * t;
      Bloc(2293, t)[p] = 0.25f + 0.1f * t;
      Bloc(2805, t)[p] = (p + t) % 3 == 0 ? 1.0f : 0.0f;
    }
  struct Cas {
    float nombre;
    int pas;
  };
  for (const Cas& c : {Cas{16, 16}, Cas{0, 1}, Cas{300, 128}}) {
    EcritFlottant(P(), 1775, c.nombre);
    coeur->ProgLibrairieParametre(164);
    EXPECT_EQ(M().GetSeqCompteur(1), c.pas) << c.nombre;
  }
  EcritFlottant(P(), 1775, 12.0f);
  coeur->ProgramSequencer();  // as when a pattern arrives
  EXPECT_EQ(M().GetSeqCompteur(1), 12);
  EXPECT_EQ(coeur->NbrPas(), 12);
  for (int t = 0; t < 4; ++t) {
    EXPECT_EQ(Moteur(0, t), Programme(1781, t)) << t;
    EXPECT_EQ(Moteur(1, t), Programme(2293, t)) << t;
    EXPECT_EQ(Moteur(2, t), Programme(2805, t)) << t;
    EXPECT_EQ(M().IsSeqRecorded(t), 1);
  }
}

TEST_F(ProgrammationSequenceur, TrackRefreshNeedsASelectedTrack) {
  Bloc(2805, 1)[3] = 1.0f;
  coeur->setParameter(518, 1.0f);  // no track selected: nothing is sent
  EXPECT_EQ(M().IsSeqRecorded(1), 0);
  coeur->SetSequenceurEcriture(1);
  coeur->setParameter(103, 0.3f);  // write mode: track 2 becomes the selected one
  coeur->setParameter(518, 1.0f);
  EXPECT_EQ(M().IsSeqRecorded(1), 1);
  EXPECT_EQ(Moteur(2, 1), Programme(2805, 1));
}

TEST_F(ProgrammationSequenceur, TransposeAndRotateCommandsReadTheStepsBack) {
  EcritFlottant(P(), 1775, 4.0f);
  for (int p = 0; p < 4; ++p) Bloc(1781, 0)[p] = 0.5f + p / 96.0f;
  coeur->ProgLibrairieParametre(164);
  coeur->setParameter(536, 7.0f);  // +2 semitones
  EXPECT_FLOAT_EQ(Bloc(1781, 0)[0], 0.5f + 2.0f / 96.0f);
  EXPECT_EQ(Programme(1781, 0), Moteur(0, 0));
  coeur->setParameter(536, 12.0f);  // no transposition, still read back
  EXPECT_FLOAT_EQ(Bloc(1781, 0)[0], 0.5f + 2.0f / 96.0f);
  coeur->setParameter(537, 2.0f);  // rotate one step forwards: b c d a
  EXPECT_FLOAT_EQ(Bloc(1781, 0)[0], 0.5f + 3.0f / 96.0f);
  EXPECT_FLOAT_EQ(Bloc(1781, 0)[3], 0.5f + 2.0f / 96.0f);
  coeur->setParameter(532, 1.0f);  // and one backwards
  EXPECT_FLOAT_EQ(Bloc(1781, 0)[0], 0.5f + 2.0f / 96.0f);
  coeur->setParameter(533, 0.0f);  // a released button does nothing
  EXPECT_FLOAT_EQ(Bloc(1781, 0)[0], 0.5f + 2.0f / 96.0f);
}

TEST_F(ProgrammationSequenceur, TrackSelectConnectsAndReleasesItsVoice) {
  struct Cas {
    float nombreLower;  // LOWER's legacy voice count
    int proprietaireApres;
  };
  for (const Cas& c : {Cas{7, 0}, Cas{8, 1}}) {
    EcritFlottant(P(), 3394, c.nombreLower);
    coeur->setParameter(102, 0.75f);  // track 1: voice 11
    EXPECT_EQ(coeur->ProprietaireVoix(11), 3);
    EXPECT_FLOAT_EQ(coeur->SlotConnexion(0), 12.0f);
    EXPECT_FLOAT_EQ(LitFlottant(P(), 1767), 12.0f);
    EXPECT_EQ(M().Route(11), 3);
    EXPECT_EQ(Routeur().Piste(11), 0);
    EXPECT_EQ(M().Claviers().IsAlreadyAffected(0, 11), 0);
    coeur->setParameter(102, 0.375f);  // between: nothing
    EXPECT_EQ(coeur->ProprietaireVoix(11), 3);
    coeur->setParameter(102, 0.1f);
    EXPECT_EQ(coeur->ProprietaireVoix(11), c.proprietaireApres) << c.nombreLower;
    EXPECT_EQ(Routeur().Piste(11), -1);
    EXPECT_EQ(M().Claviers().IsAlreadyAffected(0, 11), c.proprietaireApres);
    EXPECT_FLOAT_EQ(LitFlottant(P(), 1767), 0.0f);
  }
}

TEST_F(ProgrammationSequenceur, FullReprogrammingRestoresTheRouterAndTrackVoices) {
  EcritFlottant(P(), 3319 + 3, 6.0f);        // router group 2, side A: voice 5
  EcritFlottant(P(), 3321 + 3, 2.0f);        // on MIDI channel 2
  EcritFlottant(P(), 3319 + 16, 16.0f);      // group 6, side B: voice 15
  EcritFlottant(P(), 3321 + 15, 40.0f);      // a channel out of range is held at 15
  EcritFlottant(P(), 1768, 13.0f);           // track 1, side B: voice 12
  for (int passe = 0; passe < 2; ++passe) {  // a second program change gives the same voices
    ChangementProgramme();
    EXPECT_EQ(coeur->ProprietaireVoix(5), 4);
    EXPECT_EQ(Routeur().Canal(5), 2);
    EXPECT_EQ(M().Claviers().IsAlreadyAffected(1, 5), 0);
    EXPECT_EQ(coeur->ProprietaireVoix(15), 4);
    EXPECT_EQ(Routeur().Canal(15), 15);
    EXPECT_FLOAT_EQ(coeur->SlotConnexion(10), 6.0f);
    EXPECT_FLOAT_EQ(coeur->SlotConnexion(19), 16.0f);
    EXPECT_EQ(coeur->ProprietaireVoix(12), 3);
    EXPECT_EQ(Routeur().Piste(12), 0);
    EXPECT_EQ(M().Route(12), 3);
    EXPECT_FLOAT_EQ(coeur->SlotConnexion(1), 13.0f);
  }
  // A channel edit moves the router voice.
  EcritFlottant(P(), 3321 + 3, 9.0f);
  coeur->ProgLibrairieParametre(196);
  EXPECT_EQ(Routeur().Canal(5), 9);
  // Emptying the connection frees the voice.
  EcritFlottant(P(), 3319 + 3, 0.0f);
  coeur->ProgLibrairieParametre(185);
  EXPECT_EQ(coeur->ProprietaireVoix(5), 0);
  EXPECT_EQ(Routeur().Canal(5), -1);
}

TEST_F(ProgrammationSequenceur, ChorusButtonsSetTheChorus) {
  Editeur(112, 1.0f);  // "Chorus 2"
  EXPECT_FLOAT_EQ(LitFlottant(P(), 3337), 0.39166668f);
  EXPECT_FLOAT_EQ(LitFlottant(P(), 3338), 0.5f);
  EXPECT_FLOAT_EQ(LitFlottant(P(), 3384), 1.0f);
  EXPECT_EQ(M().Effets().Chorus().Algorithme(), 4);
  // With no button on the stored type decides.
  for (int i = 3383; i <= 3385; ++i) EcritFlottant(P(), i, 0.0f);
  EcritFlottant(P(), 3338, 0.7f);
  Hote(110, 1.0f);
  EXPECT_EQ(M().Effets().Chorus().Algorithme(), 5);
  EXPECT_EQ(M().Effets().On(CEffetsMaster::kChorus), 1);
  EXPECT_FLOAT_EQ(LitFlottant(P(), 3342), 0.5f);  // the fixed settings are written back
}

}  // namespace
}  // namespace tolv
