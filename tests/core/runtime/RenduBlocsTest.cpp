// Block rendering: where in the audio a note starts, independence from the
// host's block size, bursts larger than the engine's note ring, and a block
// queue that never loses a note-off.
#include <cmath>

#include "host/signal/SignalKit.h"
#include "tests/core/CoeurDemarreFixture.h"

namespace tolv::essai {
namespace {

// First sample whose magnitude leaves silence.
long Debut(const std::vector<float>& x) {
  for (size_t i = 0; i < x.size(); ++i)
    if (std::fabs(x[i]) > 1e-6f) return static_cast<long>(i);
  return -1;
}

bool AucuneNote(CSyntheVorn& c) {
  for (int k = 0; k < 128; ++k)
    if (c.Moteur()->IsNoteActive(k)) return false;
  return true;
}

using RenduBlocs = CoeurMoteurFixture;

TEST_F(RenduBlocs, NoteStartsAtTheFirstFrameAtOrAfterItsOffset) {
  // In a 512-sample block, a note at offset 100 reaches the engine before the
  // frame that starts at 132; one at 88 before the frame at 88. The engine's
  // own path latency is the same for all.
  std::vector<float> l, r;
  long debut[3];
  const long offsets[3] = {88, 100, 132};
  for (int i = 0; i < 3; ++i) {
    SetUp();
    Rend({NoteOn(offsets[i], 69)}, 1024, 512, l, r);
    debut[i] = Debut(l);
  }
  ASSERT_GE(debut[0], 88);
  EXPECT_EQ(debut[1], debut[2]);
  EXPECT_EQ(debut[1] - debut[0], 44);
  EXPECT_GE(debut[1], 100);
  EXPECT_LT(debut[1] - 132, 44 * 3);  // the frame's own path: at most a few frames
}

TEST_F(RenduBlocs, HostBlockSizeDoesNotChangeTheAudio) {
  const std::vector<Note> notes = {NoteOn(0, 60),     NoteOn(100, 64),   NoteOn(1001, 67),  NoteOff(5000, 60),
                                   NoteOn(5000, 72),  NoteOff(7777, 64), NoteOff(9000, 67), NoteOff(9043, 72),
                                   NoteOn(12345, 55), NoteOff(15000, 55)};
  std::vector<float> refL, refR, l, r;
  ReinitialiseEtatsProcessus();
  SetUp();
  Rend(notes, 20000, 1, refL, refR);
  for (int bloc : {44, 64, 512, 1024, 333}) {
    SetUp();
    Rend(notes, 20000, bloc, l, r);
    ASSERT_EQ(l, refL) << "block " << bloc;
    ASSERT_EQ(r, refR) << "block " << bloc;
  }
  EXPECT_GT(kit::Rms(refL), 1e-3);
}

TEST_F(RenduBlocs, BurstsLargerThanTheNoteRingLoseNothing) {
  // 100 notes starting a frame apart, then 100 note-offs at one sample offset.
  std::vector<Note> notes;
  for (int k = 0; k < 100; ++k) notes.push_back(NoteOn(44L * k, 20 + k));
  for (int k = 0; k < 100; ++k) notes.push_back(NoteOff(6000, 20 + k));
  // And a chord of 100 at one offset, all of it reaching the keyboards.
  for (int k = 0; k < 100; ++k) notes.push_back(NoteOn(12000, 20 + k));
  std::vector<float> l, r;
  Rend(notes, 11000, 256, l, r);
  EXPECT_TRUE(AucuneNote(*coeur));
  EXPECT_LT(kit::Db(kit::Crete(std::vector<float>(l.begin() + 9000, l.end()))), -90.0);
  std::vector<Note> accord;
  for (int k = 0; k < 100; ++k) accord.push_back(NoteOn(10, 20 + k));
  Rend(accord, 2048, 512, l, r);
  for (int k = 0; k < 100; ++k) EXPECT_TRUE(coeur->Moteur()->IsNoteActive(20 + k)) << 20 + k;
  EXPECT_EQ(coeur->Moteur()->NotesRefusees(), 0);
}

TEST_F(RenduBlocs, FullQueueNeverLosesANoteOff) {
  // One block of 1,124 events: 462 short notes (924 events), 100 note-ons
  // that fill the queue's 1,024 places, then their 100 note-offs, which find
  // the queue full, wait and still play.
  std::vector<Note> notes;
  for (int i = 0; i < 462; ++i) {
    notes.push_back(NoteOn(i, i % 10));
    notes.push_back(NoteOff(i, i % 10));
  }
  for (int k = 20; k < 120; ++k) notes.push_back(NoteOn(470, k));
  for (int k = 20; k < 120; ++k) notes.push_back(NoteOff(480, k));
  std::vector<float> l, r;
  Rend(notes, 512, 512, l, r);
  EXPECT_EQ(coeur->FileEvenements().Perdus(), 0);
  Rend({}, 13230, 64, l, r);  // 0.3 s: past every release
  EXPECT_TRUE(AucuneNote(*coeur));
  EXPECT_LT(kit::Db(kit::Crete(std::vector<float>(l.end() - 441, l.end()))), -90.0);

  // Past 1,024 events only note-ons are lost; the note-offs behind them play.
  notes.clear();
  for (int i = 0; i < 511; ++i) {
    notes.push_back(NoteOn(0, i % 10));
    notes.push_back(NoteOff(0, i % 10));
  }
  notes.push_back(NoteOn(0, 20));
  notes.push_back(NoteOn(0, 21));
  for (int k = 40; k < 116; ++k) notes.push_back(NoteOn(0, k));
  notes.push_back(NoteOff(1, 20));
  notes.push_back(NoteOff(1, 21));
  Rend(notes, 64, 64, l, r);
  EXPECT_EQ(coeur->FileEvenements().Perdus(), 76);
  Rend({}, 44 * 40, 64, l, r);
  EXPECT_TRUE(AucuneNote(*coeur));
}

TEST_F(RenduBlocs, BlockWhileTheMainThreadHoldsTheEngineIsSilentAndKeepsItsEvents) {
  std::vector<float> l, r;
  coeur->VerrouMoteur().Prend();
  Rend({NoteOn(10, 60)}, 512, 512, l, r);
  EXPECT_EQ(kit::Crete(l), 0.0);
  EXPECT_FALSE(coeur->Moteur()->IsNoteActive(60));
  coeur->VerrouMoteur().Rend();
  Rend({}, 2048, 512, l, r);
  EXPECT_TRUE(coeur->Moteur()->IsNoteActive(60));
  EXPECT_GT(kit::Rms(l), 1e-3);
}

// Blocks that find the lock taken still show the audio side alive: however
// long the main thread keeps taking the lock, the housekeeping never counts
// the blocks as stopped and never ends a running fade on their behalf.
TEST_F(RenduBlocs, BlocksThatFindTheLockTakenStillCountAsRendering) {
  std::vector<float> l, r;
  Rend({}, 512, 512, l, r);
  coeur->DemandeFondu();
  Rend({}, 512, 512, l, r);  // the fade starts
  ASSERT_FALSE(coeur->FonduInactif());
  for (int t = 0; t < 40; ++t) {  // over the 20 ticks after which blocks count as stopped
    coeur->VerrouMoteur().Prend();
    Rend({}, 128, 128, l, r);
    coeur->VerrouMoteur().Rend();
    coeur->IdleFunctionNonGUI();
  }
  EXPECT_FALSE(coeur->FonduInactif());
  EXPECT_EQ(coeur->Fondu().EtatPhase(false), CFonduProgramme::kDescente);
}

TEST_F(RenduBlocs, PublishedStateFollowsTheKeysAndVoices) {
  std::vector<float> l, r;
  Rend({NoteOn(0, 60)}, 512, 512, l, r);
  EXPECT_EQ(coeur->IsGUIClavierChanged(), 1);
  EXPECT_EQ(coeur->IsGUIClavierChanged(), 0);  // read once
  EXPECT_EQ(coeur->IsNoteActive(60), 1);
  EXPECT_EQ(__builtin_popcount(coeur->EtatPublie().voixDeclenchees.load()), 1);
  Rend({NoteOff(0, 60)}, 512, 512, l, r);
  EXPECT_EQ(coeur->IsGUIClavierChanged(), 1);
  EXPECT_EQ(coeur->IsNoteActive(60), 0);
  EXPECT_EQ(coeur->EtatPublie().voixDeclenchees.load(), 0u);
}

TEST_F(RenduBlocs, BeforeStartUpABlockIsSilence) {
  CSyntheVorn brut(1);
  std::vector<float> l(256, 1.0f), r(256, 1.0f);
  float* s[2] = {l.data(), r.data()};
  VornMidiEvent e;
  e.midiData[0] = 0x90;
  e.midiData[1] = 60;
  e.midiData[2] = 100;
  brut.processOneEvents(&e);
  brut.processReplacing(nullptr, s, 256);
  EXPECT_EQ(kit::Crete(l), 0.0);
  EXPECT_EQ(kit::Crete(r), 0.0);
  EXPECT_EQ(brut.FileEvenements().Nombre(), 0);
}

}  // namespace
}  // namespace tolv::essai
