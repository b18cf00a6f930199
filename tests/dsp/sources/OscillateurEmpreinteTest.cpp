// The oscillator's output bits over a spread of settings, against a fingerprint:
// work saved in the generator (runs between events, channels apart, vector
// loops) must never change what it renders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "dsp/foundation/EtatProcessus.h"
#include "dsp/sources/Oscillateur.h"

namespace tolv {
namespace {

// The render's bits when this fingerprint was taken.
constexpr uint64_t kEmpreinte = 0x17243fa88520f5aeull;

// The record refers to this object's own buffer, so rewriting the buffer between frames feeds the
// connected input. A copied Source would still point at the original's samples.
struct Source {
  float buffer[COscillateur::kTrame] = {};
  stEchangeAudio rec;
  explicit Source(int rythme) { RemplitEchange(rec, buffer, rythme, kBipolaire); }
};

// An FNV-1a step per byte, chained through h, so both the values and the order of the calls count.
// Working on raw bytes tells 0.0f from -0.0f, which a float comparison would not.
void Melange(uint64_t& h, const void* p, size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
}

// Scenarios: 0 plain, 1 hard sync, 2 cross pulse width both ways, 3 audio-rate
// pitch (with a NaN now and then), 4 frame-rate pitch, 5 per-sample width
// input, 6 ring modulation, 7 all of them at once with sync; odd scenarios
// drift. Every wave and switch setting, with changes during the render.
uint64_t Rend(float fs, int scenario, int variante) {
  // Oscillators draw on random state shared by the whole process. Without this reset a render
  // would depend on those run before it.
  ReinitialiseEtatsProcessus();
  const int kSorties[] = {COscillateur::kSortieMix,       COscillateur::kSortiePulse,
                          COscillateur::kSortieScie,      COscillateur::kSortieTriangle,
                          COscillateur::kSortieCarreFixe, COscillateur::kSortieSynchro};
  const float kLargeurs[] = {0.0f, 0.05f, 0.19f, 0.3f, 0.5f, 0.52f, 0.7f, 0.85f, 1.0f};
  const float kFrequences[] = {20.0f, 55.0f, 261.6f, 1500.0f, 7000.0f, 13000.0f};
  COscillateur osc;
  osc.Init(fs, 1, nullptr);
  osc.DeTuneFreq(0, scenario % 2 ? 0.5f : 0.0f, 0.01f);
  stEchangeAudio* sorties[2][6];
  for (int k = 0; k < 2; ++k) {
    // The two bits of s are the two width switches: scenario 1, variante 1, k 1 gives s = 3, both
    // on.
    const int s = (variante + k + scenario) % 4;
    osc.SetFormeOnde(k, 1, (variante + k) % 2, variante % 3 == 0, variante % 5 < 2, 0, 0);
    osc.SetWidth(k, kLargeurs[(variante + 3 * k) % 9], s & 1, s >> 1);
    for (int t = 0; t < 6; ++t) {
      if (t > 0) osc.SetLevel(k, 1.0f, kSorties[t]);
      sorties[k][t] = osc.GetStructureEchangeSortie(k, kSorties[t]);
    }
  }
  const float f0 = kFrequences[(variante + scenario) % 6];
  osc.SetFrequence(0, f0);
  osc.SetFrequence(1, f0 * (scenario == 1 ? 1.7f : scenario == 2 ? 0.443f : 1.003f));
  const bool tout = scenario == 7;
  if (scenario == 1 || tout) osc.SetSynchro(1, 1);
  Source pitchEch(kRythmeEchantillon), pitchTrame(kRythmeTrame), largeur(kRythmeEchantillon),
      anneau(kRythmeEchantillon);
  // The key ties the amount to its connection, so each call here uses its own. Note that the two
  // methods take type and key in opposite order.
  auto connecte = [&osc](int k, int type, stEchangeAudio* src, int cle, float amount) {
    osc.ConnectionEntree(k, type, src, cle);
    osc.AmountConnectionEntree(k, cle, type, 0, amount);
  };
  if (scenario == 2 || tout) {
    connecte(0, COscillateur::kEntreeWidth, osc.GetStructureEchangeSortie(1, COscillateur::kSortieMix), 1,
             1.0f);
    connecte(1, COscillateur::kEntreeWidth, osc.GetStructureEchangeSortie(0, COscillateur::kSortieMix), 2,
             0.5f);
  }
  if (scenario == 3 || tout) {
    connecte(0, COscillateur::kEntreePitch, &pitchEch.rec, 3, 1.0f);
    connecte(1, COscillateur::kEntreePitch, &pitchEch.rec, 4, -0.7f);
  }
  if (scenario == 4 || tout) connecte(0, COscillateur::kEntreePitch, &pitchTrame.rec, 5, 3.0f);
  // Only channel 1 goes to mode 1, which ignores a per-sample width source, so both ways of
  // treating this input are rendered.
  if (scenario == 5 || tout) {
    connecte(0, COscillateur::kEntreeWidth, &largeur.rec, 6, 0.8f);
    connecte(1, COscillateur::kEntreeWidth, &largeur.rec, 7, -0.5f);
    osc.SetMode(1, 1);
  }
  if (scenario == 6 || tout) connecte(0, COscillateur::kEntreeAnneau, &anneau.rec, 8, 1.0f);
  // Activation comes after the settings: wave switches set on an inactive channel apply at once,
  // whereas the change at frame 130 glides.
  osc.Actif(0, 1);
  osc.Actif(1, 1);

  uint64_t h = 1469598103934665603ull;
  // The seed differs for each scenario and variante but not for the sample rate: scenario 3,
  // variante 2 starts from 12647.
  uint32_t alea = 12345u + static_cast<uint32_t>(scenario * 100 + variante);
  for (int t = 0; t < 240; ++t) {
    for (int i = 0; i < COscillateur::kTrame; ++i) {
      alea = alea * 1103515245u + 12345u;
      const float r = static_cast<float>((alea >> 8) & 0xffff) / 65536.0f;
      // Bursts fill three frames out of 37 and scale with t % 5: frame 37 stays below 48, frame 39
      // below 96. A rise of 1.5 or more over the largest magnitude so far is followed per sample;
      // smaller ones are read once per frame.
      pitchEch.buffer[i] = t % 37 < 3 ? 24.0f * r * static_cast<float>(t % 5) : 0.3f * r;
      // Hits frames 7, 60, 113, 166 and 219; 113 falls inside a burst and 60 coincides with the
      // width change.
      if (t % 53 == 7 && i == 13) pitchEch.buffer[i] = std::numeric_limits<float>::quiet_NaN();
      largeur.buffer[i] = 0.6f * std::sin(0.01f * static_cast<float>(t * 44 + i));
      anneau.buffer[i] = std::sin(0.05f * static_cast<float>(t * 44 + i));
      pitchTrame.buffer[i] = 5.0f * std::sin(0.02f * static_cast<float>(t));
    }
    if (t == 60) {
      osc.SetWidth(0, kLargeurs[(variante + 5) % 9], (variante + 1) & 1, (variante >> 1) & 1);
      osc.SetWidth(1, kLargeurs[(variante + 7) % 9], variante & 1, 1);
    }
    if (t == 100) osc.SetFrequence(0, f0 * 2.3f), osc.SetFrequence(1, f0 * 0.31f);
    if (t == 130) osc.SetFormeOnde(0, 1, 1, 1, 1, 0, 0), osc.SetFormeOnde(1, 0, 1, 0, 1, 0, 0);
    // Scenarios 1 and 7 are already synced and stay so; 3 and 5 gain sync here, in mid-render.
    if (t == 150) osc.SetSynchro(1, scenario % 2);
    if (t == 170) osc.SetWidth(0, 0.9f - 0.5f * kLargeurs[variante % 9], 1, 0), osc.SetWidth(1, 0.15f, 0, 0);
    if (t == 200) osc.Actif(0, 0), osc.Actif(1, 0);
    if (t == 205) osc.Actif(0, 1), osc.Actif(1, 1);
    osc.Traitement();
    // The sync output carries events and has a null sample buffer, hence the test.
    for (auto& canal : sorties)
      for (stEchangeAudio* s : canal)
        if (s->buffer) Melange(h, s->buffer, sizeof(float) * COscillateur::kTrame);
    const double f[2] = {osc.FrequenceJouee(0), osc.FrequenceJouee(1)};
    Melange(h, f, sizeof f);
  }
  const int erreurs = osc.getErreurPWM();
  Melange(h, &erreurs, sizeof erreurs);
  osc.Fin();
  return h;
}

TEST(OscillateurEmpreinte, EverySettingRendersTheSameBits) {
  uint64_t h = 0;
  for (float fs : {22050.0f, 44100.0f, 96000.0f})
    for (int scenario = 0; scenario < 8; ++scenario)
      for (int variante = 0; variante < 6; ++variante) {
        // Each render is folded in as one value, so reordering these loops or adding a case
        // changes the fingerprint.
        const uint64_t r = Rend(fs, scenario, variante);
        Melange(h, &r, sizeof r);
      }
  EXPECT_EQ(h, kEmpreinte) << std::hex << h;
}

}  // namespace
}  // namespace tolv
