// Deferred corrections: a wave that no output reads skips the corrections of its
// FIFO and gets them back when it is read again. Waves switched on and off, as
// outputs and in the mix, under sync, cross pulse width, audio-rate pitch and a
// table set change, render the bits of the oscillator that never defers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "dsp/foundation/EtatProcessus.h"
#include "dsp/sources/Oscillateur.h"

namespace tolv {
namespace {

struct Source {
  float buffer[COscillateur::kTrame] = {};
  stEchangeAudio rec;
  Source() { RemplitEchange(rec, buffer, kRythmeEchantillon, kBipolaire); }
};

struct Rendu {
  std::vector<float> echantillons;
  int differes = 0;  // frames that deferred some FIFO
  int repos = 0;     // frames resting after an overflow of the journal
};

// scenario: 0 plain, 1 hard sync, 2 cross pulse width, 3 audio-rate pitch.
Rendu Rend(float fs, float f0, int scenario, bool raccourcis) {
  ReinitialiseEtatsProcessus();
  COscillateur osc;
  osc.Init(fs, 1, nullptr);
  osc.SetRaccourcis(raccourcis);
  osc.DeTuneFreq(0, 0.5f, 0.01f);
  // Under sync both start on the pulse alone: near 9 kHz the deferred
  // corrections of the three other FIFOs then overflow the journal.
  osc.SetFormeOnde(0, scenario != 1, scenario == 1, 0, 0, 0, 0);
  osc.SetFormeOnde(1, 0, 1, 0, 0, 0, 0);
  osc.SetWidth(0, 0.3f, 1, 1);
  osc.SetWidth(1, 0.6f, 0, 1);
  stEchangeAudio* mix[2] = {osc.GetStructureEchangeSortie(0, COscillateur::kSortieMix),
                            osc.GetStructureEchangeSortie(1, COscillateur::kSortieMix)};
  osc.SetFrequence(0, f0);
  osc.SetFrequence(1, f0 * (scenario == 1 ? 1.7f : 0.443f));
  if (scenario == 1) osc.SetSynchro(1, 1);
  Source pitch;
  if (scenario == 2) {
    osc.ConnectionEntree(0, COscillateur::kEntreeWidth, mix[1], 1);
    osc.AmountConnectionEntree(0, 1, COscillateur::kEntreeWidth, 0, 1.0f);
  }
  if (scenario == 3) {
    osc.ConnectionEntree(1, COscillateur::kEntreePitch, &pitch.rec, 2);
    osc.AmountConnectionEntree(1, 2, COscillateur::kEntreePitch, 0, 1.0f);
  }
  osc.Actif(0, 1);
  osc.Actif(1, 1);

  Rendu r;
  stEchangeAudio* triangle = nullptr;
  uint32_t alea = 777u + static_cast<uint32_t>(scenario);
  for (int t = 0; t < 400; ++t) {
    for (int i = 0; i < COscillateur::kTrame; ++i)
      pitch.buffer[i] = 7.0f * std::sin(0.003f * static_cast<float>(t * COscillateur::kTrame + i));
    // A new set of waves every few frames (once deferring has run a while):
    // each channel's mix switches its saw, pulse, fixed square and triangle.
    if (t % 9 == 4 && t > 40) {
      alea = alea * 1103515245u + 12345u;
      const uint32_t b = alea >> 16;
      osc.SetFormeOnde(0, b & 1, (b >> 1) & 1, (b >> 2) & 1, (b >> 3) & 1, 0, 0);
      osc.SetFormeOnde(1, (b >> 4) & 1, (b >> 5) & 1, (b >> 6) & 1, (b >> 7) & 1, 0, 0);
    }
    // OSC1's triangle output is taken just after the start (whose first
    // corrections reach cells read a turn of the FIFO later), let go for one
    // frame now and then (its FIFO defers and is read again the next frame,
    // with corrections of before pending) and for a longer while.
    const bool pris = t == 4 || t == 5 || (t > 40 && t % 23 != 11 && (t < 300 || t >= 340));
    if (pris && !triangle) {
      triangle = osc.GetStructureEchangeSortie(0, COscillateur::kSortieTriangle);
      osc.SetLevel(0, 1.0f, COscillateur::kSortieTriangle);
    } else if (!pris && triangle) {
      osc.LibereStructureEchangeSortie(0, COscillateur::kSortieTriangle);
      triangle = nullptr;
    }
    if (t == 150) osc.SetQuality(1);  // another table set while FIFOs defer
    if (t == 250) osc.SetFrequence(0, f0 * 0.37f);
    osc.Traitement();
    for (stEchangeAudio* s : mix) r.echantillons.insert(r.echantillons.end(), s->buffer, s->buffer + 44);
    if (triangle) r.echantillons.insert(r.echantillons.end(), triangle->buffer, triangle->buffer + 44);
    bool differe = false, repos = false;
    for (int k = 0; k < 2; ++k)
      for (int onde : {0, 2, 3}) {
        differe |= osc.EtatDiffere(k, onde) == 1;
        repos |= osc.EtatDiffere(k, onde) == 2;
      }
    r.differes += differe;
    r.repos += repos;
  }
  osc.Fin();
  return r;
}

TEST(OscillateurDiffere, WavesReadAgainRenderTheBitsOfAnOscillatorThatNeverDefers) {
  int differes = 0, repos = 0;
  for (float fs : {22050.0f, 44100.0f, 96000.0f})
    for (float f0 : {31.0f, 440.0f, 2900.0f, 9000.0f, 13500.0f})
      for (int scenario = 0; scenario < 4; ++scenario) {
        const Rendu court = Rend(fs, f0, scenario, true);
        const Rendu reference = Rend(fs, f0, scenario, false);
        ASSERT_EQ(court.echantillons.size(), reference.echantillons.size());
        size_t i = 0;
        while (i < court.echantillons.size() &&
               std::memcmp(&court.echantillons[i], &reference.echantillons[i], sizeof(float)) == 0)
          ++i;
        EXPECT_EQ(i, court.echantillons.size())
            << "fs " << fs << " f0 " << f0 << " scenario " << scenario << ": " << court.echantillons[i]
            << " instead of " << reference.echantillons[i];
        EXPECT_EQ(reference.differes, 0);
        differes += court.differes;
        repos += court.repos;
      }
  // Both ways were taken: deferring, and the rest after an overflowing journal.
  EXPECT_GT(differes, 1000);
  EXPECT_GT(repos, 0);
}

}  // namespace
}  // namespace tolv
