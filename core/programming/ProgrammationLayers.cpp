// Engine programming of the layers' sound: oscillators, filter, envelopes,
// noise, LFOs, glide, drift, level and pan, MURMEL and RHYTHM. Each case
// programs its whole group (every value of it, whichever index changed) into
// voices L and L + 8 of every chosen layer. The oscillator behaviour mode (255)
// and the LFO widths (270, 272) are not programmed.
#include "core/SyntheVorn.h"
#include "core/parameters/Courbes.h"
#include "core/programming/ProgrammationInterne.h"
#include "engine/AlgoSyntheVorn.h"

namespace tolv {

using namespace prog;

namespace {

// Oscillator range knob to the engine's range code (the lowest fifth is the highest range).
int CodeRange(float x) {
  if (x < 0.2f) return 13;
  if (x < 0.4f) return 11;
  if (x < 0.6f) return 9;
  if (x < 0.8f) return 7;
  return 6;
}

// The tempo-division ratio of a delay knob read backwards, negated: a full knob gives +128.
float RatioDelai(float x) { return -ParamToDecompositionTempoDelay(nullptr, 1.0f - x); }

}  // namespace

// Coarse tunes and the layer tune: semitones, snapped to whole ones while the
// whole-step modifier is held during a live edit, written back so that the
// program shows what plays.
void CSyntheVorn::ProgTune(int index) {
  const int position = index == 0 ? 1 : (index == 3 ? 14 : 66);
  int choisis[kNbrLayers];
  ChoisitLayersMoteur(index, choisis);
  for (int L = 0; L < kNbrLayers; ++L) {
    if (!choisis[L]) continue;
    float& x = ProgrammeCourant().layers[L].valeurs[position];
    const float ratio = ParamVersTuneOsc(0, &x, nullptr, changementProgramme_, 0, 1);
    for (int v : {L, L + 8}) {
      if (index == 300)
        moteur_->SetTuneLayer(v, ratio);
      else
        moteur_->SetOscillateurCoarseTune(v, index == 0 ? 0 : 1, ratio);
    }
  }
}

// One oscillator's shape group. Oscillator 2's places are oscillator 1's + 13,
// its indices 3 or 10 above (4, 5 for 1, 2; 62..71 for 52..61).
void CSyntheVorn::ProgOscillateur(int index, int osc) {
  int choisis[kNbrLayers];
  ChoisitLayersMoteur(index, choisis);
  const int i = osc == 0 ? index : (index <= 5 ? index - 3 : index - 10);
  const int d = osc == 0 ? 0 : 13;
  for (int L = 0; L < kNbrLayers; ++L) {
    if (!choisis[L]) continue;
    const float* x = ProgrammeCourant().layers[L].valeurs;
    switch (i) {
      case 1:
      case 57:
      case 58:
      case 59: {
        // The engine takes the PWM switches inverted: 1 while the switch is off.
        const float largeur = ParamVersWidth(x[11 + d]);
        for (int v : {L, L + 8}) moteur_->SetOscillateurWidth(v, osc, largeur, !On(x[6 + d]), !On(x[7 + d]));
        for (int v : {L, L + 8}) {
          if (osc == 0)
            moteur_->SetKeybOscillateur1(v, On(x[8 + d]));
          else
            moteur_->SetKeybOscillateur2(v, On(x[8 + d]));
        }
        break;
      }
      case 2:
        for (int v : {L, L + 8}) moteur_->SetOscillateurLevel(v, osc, ParamVersNiv10(x[12 + d], nullptr));
        break;
      case 52:
        for (int v : {L, L + 8}) moteur_->SetOscillateurRange(v, osc, CodeRange(x[0 + d]));
        break;
      case 53:
      case 54:
      case 55:
      case 56:
      case 60:
        for (int v : {L, L + 8})
          moteur_->SetOscillateurWave(v, osc, On(x[2 + d]), On(x[3 + d]), On(x[4 + d]), On(x[5 + d]));
        for (int v : {L, L + 8}) moteur_->SetOscillateurPwm(v, osc, On(x[5 + d]) && On(x[9 + d]));
        for (int v : {L, L + 8}) moteur_->SetModeOscillateurVelmar(v, osc, 0);
        break;
      case 61:
        for (int v : {L, L + 8}) moteur_->SetOscillateurRingMod(v, osc, On(x[10 + d]));
        break;
      case 62:  // index 72: hard sync of oscillator 2; exactly 0.5 leaves it as it is
        if (x[26] < 0.5f)
          for (int v : {L, L + 8}) moteur_->SetSynchroOscillateur2(v, 0);
        else if (x[26] > 0.5f)
          for (int v : {L, L + 8}) moteur_->SetSynchroOscillateur2(v, 1);
        break;
      default:
        break;
    }
  }
}

// The filter type comes from the five mode switches, later ones winning; with
// none on it is the 24 dB low-pass.
void CSyntheVorn::ProgFiltre(int index) {
  int choisis[kNbrLayers];
  ChoisitLayersMoteur(index, choisis);
  for (int L = 0; L < kNbrLayers; ++L) {
    if (!choisis[L]) continue;
    const float* x = ProgrammeCourant().layers[L].valeurs;
    int type = 9;
    if (On(x[32])) type = 10;
    if (On(x[33])) type = 9;
    if (On(x[34])) type = 13;
    if (On(x[35])) type = 12;
    if (On(x[36])) type = 11;
    const float coupure = ParamVersFreqFiltreDynamique(x[28]);
    const float resonance = ParamVersResFiltreDynamique(x[29], 1.0f);  // the self-oscillation curve
    for (int v : {L, L + 8})
      moteur_->SetFiltreDynamique(v, type, coupure, resonance, Bipolaire(x[31]), Bipolaire(x[30]),
                                  Clip(x[38]), On(x[39]));
  }
}

void CSyntheVorn::ProgEnveloppe(int index, int env) {
  int choisis[kNbrLayers];
  ChoisitLayersMoteur(index, choisis);
  const int b = 40 + 6 * env;  // delay, sync, attack, decay, sustain, release
  const float tempo = static_cast<float>(moteur_->GetTempo());
  for (int L = 0; L < kNbrLayers; ++L) {
    if (!choisis[L]) continue;
    const float* x = ProgrammeCourant().layers[L].valeurs;
    for (int v : {L, L + 8}) {
      moteur_->SetEnveloppeDelay(v, env, ParamVersTempsDelayLFO(x[b]), RatioDelai(x[b]), tempo, On(x[b + 1]));
      moteur_->SetEnveloppeAttaque(v, env, ParamVersTempsAttack(x[b + 2]));
      moteur_->SetEnveloppeDecay(v, env, ParamVersTempsDecay(x[b + 3]));
      moteur_->SetEnveloppeSustain(v, env, Clip(x[b + 4]));
      moteur_->SetEnveloppeRelease(v, env, ParamVersTempsRelease(x[b + 5]));
    }
  }
}

// White noise is the pink switch off; the white switch is not read.
void CSyntheVorn::ProgBruit(int index) {
  int choisis[kNbrLayers];
  ChoisitLayersMoteur(index, choisis);
  for (int L = 0; L < kNbrLayers; ++L) {
    if (!choisis[L]) continue;
    const float* x = ProgrammeCourant().layers[L].valeurs;
    for (int v : {L, L + 8}) {
      moteur_->SetTypeNoise(v, On(x[78]) ? 6 : 5);
      moteur_->SetLevelNoise(v, ParamVersNiv10(x[79], nullptr));
    }
  }
}

// One LFO: rate with tempo sync, waves, delay and fade, key reset; or, for the
// depth indices, the two depths of its fixed routes. LFO 2's places are LFO 1's + 14.
void CSyntheVorn::ProgLfo(int index, int lfo, bool profondeurs) {
  int choisis[kNbrLayers];
  ChoisitLayersMoteur(index, choisis);
  const int b = 80 + 14 * lfo;
  const float tempo = static_cast<float>(moteur_->GetTempo());
  for (int L = 0; L < kNbrLayers; ++L) {
    if (!choisis[L]) continue;
    float* x = ProgrammeCourant().layers[L].valeurs;
    if (profondeurs) {
      for (int v : {L, L + 8}) moteur_->SetModulationAmountLFO(v, lfo, Clip(x[b + 4]), Clip(x[b + 5]));
      continue;
    }
    // In beats-per-minute mode the rate snaps to a whole BPM and is written back.
    const float hz = ParamVersFreqLfo(&x[b], 0, nullptr);
    const int ratio = static_cast<int>(ParamToSyncLfo(x[b]));
    for (int v : {L, L + 8}) moteur_->SetLfoFreq(v, lfo, hz, ratio, tempo, On(x[b + 12]));
    // The wave call also sets the delay and fade, so the delay call follows it.
    for (int v : {L, L + 8})
      moteur_->SetLfoWave(v, lfo, On(x[b + 10]), On(x[b + 8]), On(x[b + 9]), On(x[b + 7]), On(x[b + 11]),
                          On(x[b + 6]), 0.5f, 0.0f, 0.0f, 1.0f);
    for (int v : {L, L + 8})
      moteur_->SetLfoDelay(v, lfo, ParamVersTempsDelayLFO(x[b + 2]), ParamVersTempsAttack(x[b + 3]));
    for (int v : {L, L + 8}) moteur_->SetTriggLFO(v, lfo, On(x[b + 13]));
  }
}

void CSyntheVorn::ProgDrift(int index) {
  int choisis[kNbrLayers];
  ChoisitLayersMoteur(index, choisis);
  for (int L = 0; L < kNbrLayers; ++L)
    if (choisis[L])
      for (int v : {L, L + 8}) moteur_->VariationDrift(v, Clip(ProgrammeCourant().layers[L].valeurs[67]));
}

void CSyntheVorn::ProgGlide(int index) {
  int choisis[kNbrLayers];
  ChoisitLayersMoteur(index, choisis);
  for (int L = 0; L < kNbrLayers; ++L) {
    if (!choisis[L]) continue;
    const float* x = ProgrammeCourant().layers[L].valeurs;
    for (int v : {L, L + 8}) {
      moteur_->SetSelectPortamento(v, On(x[69]), On(x[70]), On(x[71]));
      moteur_->SetPortamentoOn(v, -1, On(x[73]));
      moteur_->SetNewPortamentoLogarithm(v, -1, On(x[167]));
      moteur_->SetTempsGlide(v, On(x[72]), ParamVersTempsGlide(x[74]), Bipolaire(x[76]));
    }
  }
}

// The balance float is the voice's pan position, the stereo switch its pan mode.
void CSyntheVorn::ProgNiveauPan(int index) {
  int choisis[kNbrLayers];
  ChoisitLayersMoteur(index, choisis);
  for (int L = 0; L < kNbrLayers; ++L) {
    if (!choisis[L]) continue;
    const float* x = ProgrammeCourant().layers[L].valeurs;
    for (int v : {L, L + 8}) moteur_->SetVolumeLayer(v, ParamVersNiv10(x[kLayerNiveau], nullptr));
    for (int v : {L, L + 8}) moteur_->SetPanSynthese(On(x[kLayerPanStereo]), Clip(x[kLayerEquilibre]), v);
  }
}

void CSyntheVorn::ProgMurmel(int index) {
  int choisis[kNbrLayers];
  ChoisitLayersMoteur(index, choisis);
  const float tempo = static_cast<float>(moteur_->GetTempo());
  for (int L = 0; L < kNbrLayers; ++L) {
    if (!choisis[L]) continue;
    float* x = ProgrammeCourant().layers[L].valeurs;
    const float hz = ParamVersFreqLfo(&x[108], 0, nullptr);
    const int ratio = static_cast<int>(ParamToSyncLfo(x[108]));
    for (int v : {L, L + 8}) moteur_->SetMurmelFreq(v, 0, hz, ratio, tempo, On(x[118]));
    const float t = x[117];
    const int type = t == 1.0f ? 1 : (t == 2.0f ? 2 : (t == 3.0f ? 3 : 0));
    for (int v : {L, L + 8}) moteur_->SetMurmel(v, 0, type, Clip(x[113]), ParamVersTempsGlide(x[114]), 1.0f);
    for (int v : {L, L + 8})
      moteur_->SetMurmelDelay(v, 0, ParamVersTempsDelayLFO(x[109]), ParamVersTempsAttack(x[110]));
  }
}

void CSyntheVorn::ProgRythm(int index) {
  int choisis[kNbrLayers];
  ChoisitLayersMoteur(index, choisis);
  const float tempo = static_cast<float>(moteur_->GetTempo());
  for (int L = 0; L < kNbrLayers; ++L) {
    if (!choisis[L]) continue;
    float* x = ProgrammeCourant().layers[L].valeurs;
    const float hz = ParamVersFreqLfo(&x[120], 0, nullptr);
    const int ratio = static_cast<int>(ParamToSyncLfo(x[120]));
    for (int v : {L, L + 8}) moteur_->SetRythmLfoFreq(v, 0, Clip(x[129]), hz, ratio, tempo, On(x[135]));
    for (int v : {L, L + 8}) moteur_->SetRythmLfo(v, 0, ParamVersTempsGlide(x[128]), 1.0f);
    for (int v : {L, L + 8})
      moteur_->SetRythmLfoDelay(v, 0, ParamVersTempsDelayLFO(x[121]), ParamVersTempsAttack(x[122]));
    for (int v : {L, L + 8}) moteur_->SetTriggRythmLfo(v, 0, On(x[136]));
  }
}

}  // namespace tolv
