// The engine's default patch and patch bay, seen from the voices' input lists.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dsp/foundation/EtatProcessus.h"
#include "engine/AlgoSyntheVorn.h"
#include "host/signal/SignalKit.h"
#include "tools/ProgrammationDemo.h"

namespace tolv {
namespace {

// Tests start from an engine fresh out of Init, holding only the default patch. Those that measure
// pitch call PretAJouer as well, which adds a playable programme on top of the connections already
// made.
class PatchMoteurTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ReinitialiseEtatsProcessus();
    moteur = std::make_unique<CAlgoSyntheVorn>();
    moteur->Init(44100.0f);
    RemplitEchange(sonde, tampon, kRythmeTrame, kBipolaire);
  }
  void TearDown() override {
    moteur->Fin();
    moteur.reset();
  }
  // Live connections of a voice input whose list the voice keeps to itself: fill
  // it with a probe until it reports full, then take the probe out again.
  int Connexions(int voix, int destination, int capacite) {
    // The capacity must be the list's real size, or the count is off by the difference. With 15
    // places and 3 live connections, 12 probes fit and 15 - 12 = 3.
    CSem& s = moteur->Voix(voix);
    int ajoutes = 0;
    while (ajoutes <= capacite && s.InitStructureEchange(destination, 9999, &sonde, 0, 0) == 0) ++ajoutes;
    s.LibereStructureEchangeEntree(destination, 9999);
    return capacite - ajoutes;
  }
  // Plays one key and returns its frequency. The rate is fixed at 48000, so PretAJouer must have
  // run first or the result is scaled wrongly. The first quarter is dropped to skip the attack:
  // half a second is 24000 samples, of which the last 18000 are measured.
  double Hauteur(int cle, double secondes = 0.5) {
    const float rate = 48000.0f;
    moteur->TraitementNoteMidi(cle, 1, 100, 0);
    std::vector<float> l(static_cast<size_t>(secondes * rate)), r(l.size());
    // Replace reports how many frames it served, and the position advances by that. The last
    // request is cut to what remains: 24000 is 545 blocks of 44 and one of 20.
    for (size_t pos = 0; pos < l.size();)
      pos +=
          static_cast<size_t>(moteur->Replace(nullptr, nullptr, l.data() + pos, r.data() + pos,
                                              static_cast<int>(std::min<size_t>(44, l.size() - pos)), 0, 2));
    moteur->TraitementNoteMidi(cle, 0, 0, 0);
    return kit::FrequenceParPassagesParZero(std::vector<float>(l.begin() + l.size() / 4, l.end()), rate);
  }
  void PretAJouer() {
    // The rate changes first, from the 44100 of SetUp, so that the programme and the settling
    // already run at the rate Hauteur measures with.
    moteur->ChgtFreq(48000.0f);
    ProgrammationDemo(*moteur);
    LaisseReposer(*moteur);
  }

  std::unique_ptr<CAlgoSyntheVorn> moteur;
  float tampon[44] = {};
  stEchangeAudio sonde;
};

TEST_F(PatchMoteurTest, AmplifierAndMixerListsOfVoiceZeroHoldExactlyTheDefaultPatch) {
  struct Slot {
    int cle;
    float amount;
  };
  struct Liste {
    int module;  // 0..2 amplifier, 3 the source mixer
    int type;
    std::vector<Slot> slots;
  };
  // A list that is not named here is expected to be empty, which is what makes the test exact: a
  // stray connection fails it just as a missing one does.
  const std::vector<Liste> attendu = {
      {0, CVca1::kGeneral, {{63, 1.0f}}},      // 69: envelope 1
      {0, CVca1::kAudio, {{153, 1.0f}}},       // 68: the voice filter
      {1, CVca1::kModulation, {{183, 1.0f}}},  // 70: joystick left half
      {1, CVca1::kAudio, {{185, 1.0f}}},       // 71: global LFO
      {2, CVca1::kModulation, {{184, 1.0f}}},  // 73: joystick right half
      {2, CVca1::kAudio, {{185, 1.0f}}},       // 74: global LFO
      {3, 4, {{0, 1.0f}}},                     // 110: oscillator 1
      {3, 5, {{6, 1.0f}}},                     // 112: oscillator 2
      {3, 6, {{166, 1.0f}}},                   // 114: noise
  };
  CSem& s = moteur->Voix(0);
  auto liste = [&s](int module, int type) -> const stListeVca& {
    return module < 3 ? s.Vca1(module).Liste(type) : s.Mixeur().Liste(type);
  };
  // Number of lists per module: three for each amplifier and seven for the mixer. That makes 16
  // lists, of which 9 are filled and 7 must be empty.
  const int types[4] = {3, 3, 3, 7};
  for (int module = 0; module < 4; ++module) {
    for (int type = 0; type < types[module]; ++type) {
      const stListeVca& l = liste(module, type);
      const Liste* a = nullptr;
      for (const Liste& x : attendu)
        if (x.module == module && x.type == type) a = &x;
      const size_t n = a ? a->slots.size() : 0;
      // Asserted, not expected, because the loop below reads that many slots.
      ASSERT_EQ(l.nombre, static_cast<int>(n)) << module << "/" << type;
      for (size_t k = 0; k < n; ++k) {
        EXPECT_EQ(l.slot[k].cle, a->slots[k].cle) << module << "/" << type;
        EXPECT_EQ(l.slot[k].amountCible, a->slots[k].amount) << module << "/" << type;
        EXPECT_NE(l.slot[k].source->buffer, nullptr);
      }
    }
  }
  // The envelope record in amplifier 1's list is voice 0's own envelope 1.
  stEchangeAudio* env1 = moteur->RechercheStructureEchange(63, 0);
  EXPECT_EQ(s.Vca1(0).Liste(CVca1::kGeneral).slot[0].source, env1);
  // The lookup took a reader on the envelope; this gives it back so that the count is as before.
  moteur->LibereStructureEchangeSortie(63, 0);
  // The lists the voice keeps to itself, by count: both pitches (keys, bend,
  // amplifier 2), the cutoff (envelope 2, key tracking, bend, amplifier 3), the
  // filter's audio input and the LFO triggers.
  EXPECT_EQ(Connexions(0, 0, 15), 3);
  EXPECT_EQ(Connexions(0, 8, 15), 3);
  EXPECT_EQ(Connexions(0, 307, 15), 4);
  EXPECT_EQ(Connexions(0, 306, 15), 1);
  EXPECT_EQ(Connexions(0, 273, 4), 1);
  EXPECT_EQ(Connexions(0, 278, 4), 1);
}

TEST_F(PatchMoteurTest, SampleRateChangeKeepsEveryConnection) {
  // Voice -1 on both sides connects all voices. It is made before the rate change so that an added
  // connection is tested along with the default ones.
  moteur->GestionConnection(1, 122, 307, 0.0f, 0, -1, -1, 2, 0);
  moteur->ChgtFreq(96000.0f);
  for (int v : {0, 7, 15}) {
    // Four default connections plus the LFO. Losing connections would give fewer, and repeating
    // the patch without clearing it would give more.
    EXPECT_EQ(Connexions(v, 307, 15), 5) << v;
    EXPECT_EQ(Connexions(v, 0, 15), 3) << v;
    EXPECT_EQ(moteur->Voix(v).Vca1(0).Liste(CVca1::kGeneral).nombre, 1) << v;
    EXPECT_EQ(moteur->Voix(v).Mixeur().Liste(6).slot[0].cle, 166) << v;
    EXPECT_EQ(moteur->Voix(v).Lfo(0).OnOff(), 1) << v;
  }
}

TEST_F(PatchMoteurTest, GlobalLfoHasOneReaderPerVoice) {
  CLfo& lfo = moteur->LfoGlobal();
  // The default patch feeds the global LFO to amplifiers 2 and 3 of a voice, yet a voice counts as
  // one reader. After 15 releases one reader is left, and the sixteenth release stops the LFO.
  for (int k = 0; k < 15; ++k) lfo.LibereStructureEchangeSortie(CLfo::kSortieMix);
  EXPECT_EQ(lfo.OnOff(), 1);
  lfo.LibereStructureEchangeSortie(CLfo::kSortieMix);
  EXPECT_EQ(lfo.OnOff(), 0);
}

TEST_F(PatchMoteurTest, KeyTrackingAndBendMoveThePitchInSemitones) {
  PretAJouer();
  // Key 72 is twelve semitones above 60, so the expected pitch is 2 x 261.62 = 523.24.
  EXPECT_NEAR(Hauteur(72), 523.24, 0.6);  // the key pitch x 48 is one semitone per key
  moteur->SetStick(0.0f, 1.0f / 48.0f);   // the bend x 48: one semitone up
  LaisseReposer(*moteur);
  EXPECT_NEAR(Hauteur(60), 261.62 * 1.059463, 0.3);
}

TEST_F(PatchMoteurTest, ConnectingLfoOneToTheCutoffOfAllVoices) {
  for (int v = 0; v < 16; ++v) EXPECT_EQ(moteur->Voix(v).Lfo(0).OnOff(), 0);
  moteur->GestionConnection(1, 122, 307, 0.0f, 0, -1, -1, 2, 0);
  for (int v = 0; v < 16; ++v) {
    // All sixteen LFOs must start, which shows that a voice reads its own LFO; with one source for
    // everybody the others would stay off. The amount of 0 does not prevent the connection.
    EXPECT_EQ(moteur->Voix(v).Lfo(0).OnOff(), 1) << v;
    EXPECT_EQ(Connexions(v, 307, 15), 5) << v;
  }
  moteur->GestionConnection(0, 122, 307, 0.0f, 0, -1, -1, 2, 0);
  for (int v = 0; v < 16; ++v) {
    EXPECT_EQ(moteur->Voix(v).Lfo(0).OnOff(), 0) << v;
    EXPECT_EQ(Connexions(v, 307, 15), 4) << v;
  }
}

TEST_F(PatchMoteurTest, CrossVoiceConnectionReadsTheSourceVoice) {
  // The source voice comes before the destination voice: LFO 1 of voice 5 drives the cutoff of
  // voice 3. The disconnecting call has to repeat the same ids, key offset and voices to find the
  // slot.
  moteur->GestionConnection(1, 122, 307, 0.0f, 7000, 5, 3, 2, 0);
  EXPECT_EQ(moteur->Voix(5).Lfo(0).OnOff(), 1);
  EXPECT_EQ(moteur->Voix(3).Lfo(0).OnOff(), 0);
  EXPECT_EQ(Connexions(3, 307, 15), 5);
  moteur->GestionConnection(0, 122, 307, 0.0f, 7000, 5, 3, 2, 0);
  EXPECT_EQ(moteur->Voix(5).Lfo(0).OnOff(), 0);
  EXPECT_EQ(Connexions(3, 307, 15), 4);
}

TEST_F(PatchMoteurTest, GlobalFrequencyFansOutToCutoffAndBothPitches) {
  // Destination 360 expands to 307, 0 and 8, so this single call adds one connection to three
  // inputs of voice 0 and leaves voice 1 as it was.
  moteur->GestionConnection(1, 182, 360, 0.0f, 7000, 0, 0, 2, 0);
  EXPECT_EQ(Connexions(0, 307, 15), 5);
  EXPECT_EQ(Connexions(0, 0, 15), 4);
  EXPECT_EQ(Connexions(0, 8, 15), 4);
  EXPECT_EQ(Connexions(1, 0, 15), 3);
  // One amount call reaches the pitch: the bend now counts 48 + 48.
  moteur->GestionConnection(2, 182, 360, 48.0f, 7000, 0, 0, 2, 0);
  PretAJouer();
  // Two connections now carry the bend, so 1/96 x (48 + 48) is one semitone. If the new amount had
  // not arrived, the pitch would rise by only half a semitone.
  moteur->SetStick(0.0f, 1.0f / 96.0f);
  LaisseReposer(*moteur);
  EXPECT_NEAR(Hauteur(60), 261.62 * 1.059463, 0.3);
  moteur->GestionConnection(0, 182, 360, 0.0f, 7000, 0, 0, 2, 0);
  EXPECT_EQ(Connexions(0, 307, 15), 4);
  EXPECT_EQ(Connexions(0, 0, 15), 3);
  EXPECT_EQ(Connexions(0, 8, 15), 3);
}

TEST_F(PatchMoteurTest, UnknownIdsBadVoicesAndUnknownOperationsConnectNothing) {
  struct Cas {
    int operation, source, destination, voixSource, voixDestination;
  };
  // One field is wrong per row: the source id, the destination id, a voice outside the selectable
  // range, or the operation. The remaining fields are valid, so a row cannot pass for another
  // reason.
  const Cas cas[] = {{1, 90, 307, 0, 0},    {1, 500, 307, 0, 0},  {1, 122, 355, 0, 0}, {1, 122, 307, 0, 16},
                     {1, 122, 307, 0, -17}, {1, 122, 307, 20, 0}, {3, 122, 307, 0, 0}, {1, -1, 307, 0, 0}};
  for (const Cas& c : cas) {
    moteur->GestionConnection(c.operation, c.source, c.destination, 1.0f, 7000, c.voixSource,
                              c.voixDestination, 0, 0);
    EXPECT_EQ(Connexions(0, 307, 15), 4) << c.source << " " << c.destination;
    // Catches a half-made connection: if the source were taken before the destination or voice is
    // rejected, the LFO would be left running with no slot to release it.
    EXPECT_EQ(moteur->Voix(0).Lfo(0).OnOff(), 0);
  }
}

// Voices 0 and 8 (one layer's two voices, or two layers) wire the same source id
// into the one noise-colour list: each voice's slot comes and goes on its own.
TEST_F(PatchMoteurTest, SharedEngineInputsKeepEachVoicesConnectionApart) {
  CNoise& bruit = moteur->Bruit();
  // Both voices would use the plain key 7122 in the same list. Without the voice in the key, the
  // second connection could not be told from the first and releasing one could remove the other.
  moteur->GestionConnection(1, 122, 340, 0.0f, 7000, 0, 0, 2, 0);
  moteur->GestionConnection(1, 122, 340, 0.0f, 7000, 8, 8, 2, 0);
  EXPECT_EQ(bruit.NombreConnexions(CNoise::kEntreeCouleur, 0), 2);
  moteur->GestionConnection(0, 122, 340, 0.0f, 7000, 0, 0, 2, 0);
  EXPECT_EQ(bruit.NombreConnexions(CNoise::kEntreeCouleur, 0), 1);
  EXPECT_EQ(moteur->Voix(0).Lfo(0).OnOff(), 0);
  EXPECT_EQ(moteur->Voix(8).Lfo(0).OnOff(), 1);
  moteur->GestionConnection(0, 122, 340, 0.0f, 7000, 8, 8, 2, 0);
  EXPECT_EQ(bruit.NombreConnexions(CNoise::kEntreeCouleur, 0), 0);
}

TEST_F(PatchMoteurTest, BalanceInputThroughThePatchBay) {
  for (int k = 0; k < 8; ++k) moteur->GestionConnection(1, 182, 367, 0.0f, 7000 + 1000 * k, 2, 2, 0, 0);
  // The loop offers eight keys, 7182 to 14182, but the list holds seven, so the last is turned
  // away. The direct call below reports such a refusal with 1.
  EXPECT_EQ(moteur->Balance().Liste(2).nombre, 7);
  EXPECT_EQ(moteur->ConnectionEntree(3, 20182, moteur->GetStructureSortie(0, 0), 2, 0, 0), 1);
  moteur->GestionConnection(2, 182, 367, 0.25f, 9000, 2, 2, 0, 0);
  EXPECT_EQ(moteur->Balance().Liste(2).slot[2].amountCible, 0.25f);
  moteur->GestionConnection(0, 182, 367, 0.0f, 9000, 2, 2, 0, 0);
  // Removal closes the gap and keeps the order: key 9182 leaves index 2 and 10182 moves down into
  // it.
  EXPECT_EQ(moteur->Balance().Liste(2).nombre, 6);
  EXPECT_EQ(moteur->Balance().Liste(2).slot[2].cle, 10182);
}

TEST_F(PatchMoteurTest, CalibrationSpreadAndNoteRing) {
  // Fixing the random source makes the spread repeatable, so voice 0's factor can be compared with
  // a literal. With a spread of 0 the factors must be exactly 1.
  CAlgoSyntheVorn::SourceReglage().Fixe(0.2);
  moteur->VariationReglage(1.0f);
  EXPECT_FLOAT_EQ(moteur->FacteurReglage(0), 0.98720014f);
  moteur->VariationReglage(0.0f);
  for (int v = 0; v < 16; ++v) EXPECT_EQ(moteur->FacteurReglage(v), 1.0f);

  for (int k = 0; k < 70; ++k) moteur->TraitementNoteMidi(40 + k % 40, 1, 100, 0);
  // Notes wait until a frame is rendered. None is rendered during the loop, so 63 of the 70 are
  // held and 7 are refused.
  EXPECT_EQ(moteur->NotesRefusees(), 7);
  EXPECT_EQ(moteur->IsGUIClavierChanged(), 0);
  float l[44], r[44];
  moteur->Replace(nullptr, nullptr, l, r, 44, 0, 2);
  // The flag rises only once Replace has processed the notes, and reading it clears it, so the
  // next read gives 0.
  EXPECT_EQ(moteur->IsGUIClavierChanged(), 1);
  EXPECT_EQ(moteur->IsGUIClavierChanged(), 0);

  moteur->TraitementTimeInfo(1, 500.0, 4, 4, 0, 0, 0, 512, 0);
  // A tempo of 500 is held to 350. Sending the same value again must not count as a change, while
  // the playing flag is reported once and then cleared by the read.
  EXPECT_EQ(moteur->GetTempo(), 350.0);
  EXPECT_EQ(moteur->IsTempoChanged(), 1);
  moteur->TraitementTimeInfo(1, 500.0, 4, 4, 0, 0, 0, 512, 0);
  EXPECT_EQ(moteur->IsTempoChanged(), 0);
  EXPECT_EQ(moteur->IsDawPlaying(), 1);
  EXPECT_EQ(moteur->IsDawPlaying(), 0);
}

}  // namespace
}  // namespace tolv
