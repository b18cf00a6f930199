// The channel-per-voice router: channel and track voices, glide, releases,
// and the recording outputs.

#include <cmath>

#include "tests/engine/keyboard/BancClavier.h"

namespace tolv::test {
namespace {

class Guitare : public BancClavier {
 public:
  void SetUp() override {
    BancClavier::SetUp();
    RemplitEchange(gate, tamponGate, kRythmeTrame, 0);
    RemplitEchange(hauteur, tamponHauteur, kRythmeTrame, kBipolaire);
    RemplitEchange(velocite, tamponVelocite, kRythmeTrame, kBipolaire);
  }
  CGuitare& R() { return g.Guitare(); }
  // Key the voice's OSC1 pitch record says (default centre 60, scale 0.25).
  float Cle(int v) { return 60.0f + Lit(kSortiePitchOsc1, v) * 48.0f; }
  void LieePiste(int v) {
    g.AffectationSEMSeq(v, 0);
    R().ConnectionEntree(CGuitare::kEntreeGatePiste, &gate, 13169, v);
    R().ConnectionEntree(CGuitare::kEntreePitchPiste, &hauteur, 13167, v);
    R().ConnectionEntree(CGuitare::kEntreeVelocitePiste, &velocite, 13168, v);
  }
  void Piste(float niveauGate, float pitch) {
    for (float& x : tamponGate) x = niveauGate;
    for (float& x : tamponHauteur) x = pitch;
  }

  float tamponGate[44] = {}, tamponHauteur[44] = {}, tamponVelocite[44] = {};
  stEchangeAudio gate, hauteur, velocite;
};

TEST_F(Guitare, AnyNoteOffOfTheChannelEndsItsVoice) {
  g.AffectationSEMGuitare(2, 5);
  Note(60, 1, 100, 5);
  Note(64, 1, 90, 5);
  Trame();
  EXPECT_EQ(Gate(2), 1.0f);
  EXPECT_FLOAT_EQ(Cle(2), 64.0f);
  EXPECT_FLOAT_EQ(Lit(kSortieVelocite, 2), 90.0f * 2.0f / 127.0f);  // the router's velocity range is 2
  Note(60, 0, 0, 5);                                                // the first key's note-off
  EXPECT_EQ(Gate(2), 0.0f);
  EXPECT_FALSE(R().VoixTenue(2));
}

TEST_F(Guitare, AVoiceHearsOnlyItsChannel) {
  g.AffectationSEMGuitare(4, 3);
  for (int canal : {kOmni, 2, 4}) {
    Note(60, 1, 100, canal);
    g.LissageControles(0, 0);
    EXPECT_EQ(Gate(4), 0.0f) << canal;
    EXPECT_EQ(Trigger(4), 0.0f) << canal;
  }
  Note(0, 1, 100, 3);  // key 0 is a key like any other
  g.LissageControles(0, 0);
  EXPECT_EQ(Trigger(4), 1.0f);
  EXPECT_EQ(Gate(4), 1.0f);
  EXPECT_EQ(R().CleVoix(4), 0);
  EXPECT_FLOAT_EQ(Cle(4), 0.0f);
  g.ReInitTrigg();
  Note(kToutesNotes, 0, 0, 2);  // all notes off on another channel
  EXPECT_EQ(Gate(4), 1.0f);
  Note(0, 0, 0, kOmni);  // a note-off on channel -1 matches no voice
  EXPECT_EQ(Gate(4), 1.0f);
}

TEST_F(Guitare, RebindingAndUnbindingReleaseAHeldVoice) {
  g.AffectationSEMGuitare(1, 0);
  Note(72, 1, 100, 0);
  Trame();
  g.AffectationSEMGuitare(1, 1);
  EXPECT_EQ(Gate(1), 0.0f);
  EXPECT_FLOAT_EQ(R().Hauteur(1), 60.0f);
  Note(67, 1, 100, 1);
  Trame();
  ASSERT_EQ(Gate(1), 1.0f);
  g.LiberationSEMGuitare(1);
  EXPECT_EQ(Gate(1), 0.0f);
  EXPECT_EQ(Trigger(1), 0.0f);
  EXPECT_EQ(R().CleVoix(1), kAucuneCle);
  EXPECT_FLOAT_EQ(Cle(1), 60.0f);
  EXPECT_EQ(g.IsAlreadyAffectedByGuitare(1), 0);
  Note(67, 0, 0, 1);
  Note(67, 1, 100, 1);  // no longer bound: nothing starts
  EXPECT_EQ(Gate(1), 0.0f);
}

TEST_F(Guitare, AllNotesOffReleasesChannelVoicesAndClosesTrackGates) {
  g.AffectationSEMGuitare(0, 0);
  g.AffectationSEMGuitare(1, 9);
  LieePiste(2);
  Note(60, 1, 100, 0);
  Note(62, 1, 100, 9);
  Piste(1.0f, 0.0f);
  Trame();
  for (int v : {0, 1, 2}) ASSERT_EQ(Gate(v), 1.0f) << v;
  Note(kToutesNotes, 0, 0, kOmni);
  for (int v : {0, 1, 2}) EXPECT_EQ(Gate(v), 0.0f) << v;
  Trame();  // the track gate is still high: a new rise is needed
  EXPECT_EQ(Gate(2), 0.0f);
  Piste(0.0f, 0.0f);
  Trame();
  Piste(1.0f, 0.0f);
  g.LissageControles(0, 0);
  EXPECT_EQ(Gate(2), 1.0f);
  EXPECT_EQ(Trigger(2), 1.0f);
}

TEST_F(Guitare, TrackPitchMapsOntoKeys) {
  LieePiste(5);
  struct Cas {
    float pitch;
    int cle;
  };
  for (const Cas c : {Cas{0.0f, 60}, Cas{-1.0f, 12}, Cas{1.0f, 108}, Cas{1.5f, 127}, Cas{-1.5f, 0},
                      Cas{0.4f / 48, 60}, Cas{0.6f / 48, 61}}) {
    Piste(1.0f, c.pitch);
    Trame();
    EXPECT_EQ(R().CleVoix(5), c.cle) << c.pitch;
    EXPECT_FLOAT_EQ(Cle(5), static_cast<float>(c.cle)) << c.pitch;
    Piste(0.0f, c.pitch);
    Trame();
  }
}

TEST_F(Guitare, TrackGateEdges) {
  LieePiste(3);
  for (float& x : tamponVelocite) x = 0.5f;
  Piste(0.5f, 0.0f);  // exactly 0.5: nothing changes
  g.LissageControles(0, 0);
  EXPECT_EQ(Gate(3), 0.0f);
  g.ReInitTrigg();
  Piste(0.0f, 0.0f);
  for (int n = 30; n < 44; ++n) tamponGate[n] = 1.0f;  // rises within the frame: the whole frame opens
  g.LissageControles(0, 0);
  for (int n = 0; n < 44; ++n) ASSERT_EQ(g.Sorties().Buffer(kSortieGate, 3)[n], 1.0f) << n;
  EXPECT_EQ(Trigger(3), 1.0f);
  EXPECT_EQ(R().Velocite(3), 64);  // 0.5 x 128
  g.ReInitTrigg();
  Piste(0.0f, 0.0f);
  tamponGate[0] = 1.0f;  // falls within the frame: closed, the key and velocity kept
  g.LissageControles(0, 0);
  EXPECT_EQ(Gate(3), 0.0f);
  EXPECT_EQ(R().CleVoix(3), 60);
  EXPECT_EQ(R().Velocite(3), 64);
}

TEST_F(Guitare, GlideFromAnOffsetAndGlideTimeZero) {
  g.AffectationSEMGuitare(0, 0);
  g.SetGlideAmount(1, 0.5f, 2, 0);  // index above 1: the router alone
  g.SetPortamentoTime(100.0f, 2, 0);
  EXPECT_EQ(K().PasGlide(0), K().PasGlide(1));  // the keyboards are untouched
  Note(60, 1, 100, 0);
  EXPECT_FLOAT_EQ(R().Hauteur(0), 76.0f);
  float avant = R().Hauteur(0);
  for (int t = 0; t < 20; ++t) {
    Trame();
    EXPECT_LT(R().Hauteur(0), avant);
    EXPECT_GT(R().Hauteur(0), 60.0f);
    avant = R().Hauteur(0);
  }
  Note(60, 0, 0, 0);
  g.SetGlideAmount(1, 4.0f, 2, 0);
  Note(60, 1, 100, 0);
  EXPECT_FLOAT_EQ(R().Hauteur(0), 128.0f);  // the start is held within 0..128
  g.SetPortamentoTime(0.0f, 2, 0);          // no glide time: the pitch jumps
  Trame();
  EXPECT_FLOAT_EQ(R().Hauteur(0), 60.0f);
  EXPECT_FLOAT_EQ(Cle(0), 60.0f);
}

TEST_F(Guitare, RecordingOutputsFollowEveryChannelWhileRead) {
  stEchangeAudio* trigger = R().GetStructureEchangeSortie(CGuitare::kSortieEnrTrigger);
  stEchangeAudio* pitch = R().GetStructureEchangeSortie(CGuitare::kSortieEnrPitch);
  stEchangeAudio* vel = R().GetStructureEchangeSortie(CGuitare::kSortieEnrVelocite);
  Note(72, 1, 127, 7);  // no voice anywhere: the outputs follow anyway
  EXPECT_EQ(trigger->buffer[0], 1.0f);
  EXPECT_FLOAT_EQ(pitch->buffer[0], 0.25f);
  EXPECT_FLOAT_EQ(vel->buffer[0], 2.0f);
  g.ReInitTrigg();
  EXPECT_EQ(trigger->buffer[0], 0.0f);
  Note(72, 0, 0, 7);
  for (int type : {26, 27, 28}) R().LibereStructureEchangeSortie(type);
  Note(48, 1, 100, 0);  // nobody reads: the outputs keep their values
  EXPECT_FLOAT_EQ(pitch->buffer[0], 0.25f);
  EXPECT_EQ(R().UtilisateursSorties(), 0);
}

}  // namespace
}  // namespace tolv::test
