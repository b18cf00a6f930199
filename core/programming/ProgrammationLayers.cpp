// Engine programming of the layers' sound: oscillators, filter, envelopes,
// noise, LFOs, glide, drift, level and pan, MURMEL and RHYTHM. Each case
// programs its whole group (every value of it, whichever index changed) into
// voices L and L + 8 of every chosen layer. The oscillator behaviour mode (255)
// and the LFO widths (270, 272) are not programmed.
#include "core/SyntheVorn.h"
#include "core/parameters/Courbes.h"
#include "core/programming/ProgrammationInterne.h"
#include "dsp/filters/FiltreDynamique.h"
#include "dsp/sources/Noise.h"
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
  const int position = index == kIndexCoarseOsc1
                           ? kLayerOsc1 + kOscCoarse
                           : (index == kIndexCoarseOsc2 ? kLayerOsc2 + kOscCoarse : kLayerTune);
  int choisis[kNbrLayers];
  ChoisitLayersMoteur(index, choisis);
  for (int L = 0; L < kNbrLayers; ++L) {
    if (!choisis[L]) continue;
    float& x = ProgrammeCourant().layers[L].valeurs[position];
    const float ratio = ParamVersTuneOsc(0, &x, nullptr, changementProgramme_, 0, 1);
    for (int v : {L, L + 8}) {
      if (index == kIndexTuneLayer)
        moteur_->SetTuneLayer(v, ratio);
      else
        moteur_->SetOscillateurCoarseTune(v, index == kIndexCoarseOsc1 ? 0 : 1, ratio);
    }
  }
}

// One oscillator's shape group. Oscillator 2's indices are 3 or 10 above
// oscillator 1's (4, 5 for 1, 2; 62..71 for 52..61).
void CSyntheVorn::ProgOscillateur(int index, int osc) {
  int choisis[kNbrLayers];
  ChoisitLayersMoteur(index, choisis);
  const int i = osc == 0 ? index : (index <= 5 ? index - 3 : index - 10);
  const int d = osc == 0 ? kLayerOsc1 : kLayerOsc2;
  for (int L = 0; L < kNbrLayers; ++L) {
    if (!choisis[L]) continue;
    const float* x = ProgrammeCourant().layers[L].valeurs;
    switch (i) {
      case 1:
      case 57:
      case 58:
      case 59: {
        // The engine takes the PWM switches inverted: 1 while the switch is off.
        const float largeur = ParamVersWidth(x[d + kOscPulseWidth]);
        for (int v : {L, L + 8})
          moteur_->SetOscillateurWidth(v, osc, largeur, !On(x[d + kOscSawPwm]), !On(x[d + kOscTrianglePwm]));
        for (int v : {L, L + 8}) {
          if (osc == 0)
            moteur_->SetKeybOscillateur1(v, On(x[d + kOscKeybOn]));
          else
            moteur_->SetKeybOscillateur2(v, On(x[d + kOscKeybOn]));
        }
        break;
      }
      case 2:
        for (int v : {L, L + 8})
          moteur_->SetOscillateurLevel(v, osc, ParamVersNiv10(x[d + kOscNiveau], nullptr));
        break;
      case 52:
        for (int v : {L, L + 8}) moteur_->SetOscillateurRange(v, osc, CodeRange(x[d + kOscRange]));
        break;
      case 53:
      case 54:
      case 55:
      case 56:
      case 60:
        for (int v : {L, L + 8})
          moteur_->SetOscillateurWave(v, osc, On(x[d + kOscTriangle]), On(x[d + kOscSaw]),
                                      On(x[d + kOscSquare]), On(x[d + kOscPulse]));
        for (int v : {L, L + 8})
          moteur_->SetOscillateurPwm(v, osc, On(x[d + kOscPulse]) && On(x[d + kOscPwmCroise]));
        for (int v : {L, L + 8}) moteur_->SetModeOscillateurVelmar(v, osc, 0);
        break;
      case 61:
        for (int v : {L, L + 8}) moteur_->SetOscillateurRingMod(v, osc, On(x[d + kOscRingMod]));
        break;
      case 62:  // index 72: hard sync of oscillator 2; exactly 0.5 leaves it as it is
        if (x[kLayerSynchroOsc2] < 0.5f)
          for (int v : {L, L + 8}) moteur_->SetSynchroOscillateur2(v, 0);
        else if (x[kLayerSynchroOsc2] > 0.5f)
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
    int type = CFiltreDynamique::kModeleLP24;
    if (On(x[kLayerFiltreLP1])) type = CFiltreDynamique::kModeleLP12;
    if (On(x[kLayerFiltreLP2])) type = CFiltreDynamique::kModeleLP24;
    if (On(x[kLayerFiltreBP1])) type = CFiltreDynamique::kModeleBP6;
    if (On(x[kLayerFiltreBP2])) type = CFiltreDynamique::kModeleBP12;
    if (On(x[kLayerFiltreHP])) type = CFiltreDynamique::kModeleHP12;
    const float coupure = ParamVersFreqFiltreDynamique(x[kLayerFiltreFrequence]);
    const float resonance =
        ParamVersResFiltreDynamique(x[kLayerFiltreResonance], 1.0f);  // the self-oscillation curve
    for (int v : {L, L + 8})
      moteur_->SetFiltreDynamique(v, type, coupure, resonance, Bipolaire(x[kLayerFiltreEnveloppe]),
                                  Bipolaire(x[kLayerFiltreKeyb]), Clip(x[kLayerFiltreOverdrive]),
                                  On(x[kLayerFiltrePreDrive]));
  }
}

void CSyntheVorn::ProgEnveloppe(int index, int env) {
  int choisis[kNbrLayers];
  ChoisitLayersMoteur(index, choisis);
  const int b = kLayerEnveloppes + kNbrFlottantsEnveloppe * env;
  const float tempo = static_cast<float>(moteur_->GetTempo());
  for (int L = 0; L < kNbrLayers; ++L) {
    if (!choisis[L]) continue;
    const float* x = ProgrammeCourant().layers[L].valeurs;
    for (int v : {L, L + 8}) {
      moteur_->SetEnveloppeDelay(v, env, ParamVersTempsDelayLFO(x[b + kEnvDelay]),
                                 RatioDelai(x[b + kEnvDelay]), tempo, On(x[b + kEnvSync]));
      moteur_->SetEnveloppeAttaque(v, env, ParamVersTempsAttack(x[b + kEnvAttaque]));
      moteur_->SetEnveloppeDecay(v, env, ParamVersTempsDecay(x[b + kEnvDecay]));
      moteur_->SetEnveloppeSustain(v, env, Clip(x[b + kEnvSustain]));
      moteur_->SetEnveloppeRelease(v, env, ParamVersTempsRelease(x[b + kEnvRelease]));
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
      moteur_->SetTypeNoise(v, On(x[kLayerBruitRose]) ? CNoise::kRose : CNoise::kBlanc);
      moteur_->SetLevelNoise(v, ParamVersNiv10(x[kLayerBruitNiveau], nullptr));
    }
  }
}

// One LFO: rate with tempo sync, waves, delay and fade, key reset; or, for the
// depth indices, the two depths of its fixed routes.
void CSyntheVorn::ProgLfo(int index, int lfo, bool profondeurs) {
  int choisis[kNbrLayers];
  ChoisitLayersMoteur(index, choisis);
  const int b = lfo == 0 ? kLayerLfo1 : kLayerLfo2;
  const float tempo = static_cast<float>(moteur_->GetTempo());
  for (int L = 0; L < kNbrLayers; ++L) {
    if (!choisis[L]) continue;
    float* x = ProgrammeCourant().layers[L].valeurs;
    if (profondeurs) {
      for (int v : {L, L + 8})
        moteur_->SetModulationAmountLFO(v, lfo, Clip(x[b + kLfoProfondeurA]), Clip(x[b + kLfoProfondeurB]));
      continue;
    }
    // In beats-per-minute mode the rate snaps to a whole BPM and is written back.
    const float hz = ParamVersFreqLfo(&x[b + kLfoRate], 0, nullptr);
    const int ratio = static_cast<int>(ParamToSyncLfo(x[b + kLfoRate]));
    for (int v : {L, L + 8}) moteur_->SetLfoFreq(v, lfo, hz, ratio, tempo, On(x[b + kLfoSync]));
    for (int v : {L, L + 8})
      moteur_->SetLfoWave(v, lfo, On(x[b + kLfoSaw]), On(x[b + kLfoSquare]), On(x[b + kLfoRampe]),
                          On(x[b + kLfoTriangle]), On(x[b + kLfoNoise]), On(x[b + kLfoSine]), 0.5f, 1.0f);
    for (int v : {L, L + 8})
      moteur_->SetLfoDelay(v, lfo, ParamVersTempsDelayLFO(x[b + kLfoDelay]),
                           ParamVersTempsAttack(x[b + kLfoFade]));
    for (int v : {L, L + 8}) moteur_->SetTriggLFO(v, lfo, On(x[b + kLfoReset]));
  }
}

void CSyntheVorn::ProgDrift(int index) {
  int choisis[kNbrLayers];
  ChoisitLayersMoteur(index, choisis);
  for (int L = 0; L < kNbrLayers; ++L)
    if (choisis[L])
      for (int v : {L, L + 8})
        moteur_->VariationDrift(v, Clip(ProgrammeCourant().layers[L].valeurs[kLayerDrift]));
}

void CSyntheVorn::ProgGlide(int index) {
  int choisis[kNbrLayers];
  ChoisitLayersMoteur(index, choisis);
  for (int L = 0; L < kNbrLayers; ++L) {
    if (!choisis[L]) continue;
    const float* x = ProgrammeCourant().layers[L].valeurs;
    for (int v : {L, L + 8}) {
      moteur_->SetSelectPortamento(v, On(x[kLayerGlideOsc1]), On(x[kLayerGlideOsc2]),
                                   On(x[kLayerGlideFiltre]));
      moteur_->SetPortamentoOn(v, -1, On(x[kLayerPortamentoOn]));
      moteur_->SetNewPortamentoLogarithm(v, -1, On(x[kLayerPortamentoLog]));
      moteur_->SetTempsGlide(v, On(x[kLayerGlideOn]), ParamVersTempsGlide(x[kLayerGlideRate]),
                             Bipolaire(x[kLayerGlideAmount]));
    }
  }
}

// The balance float is the voice's pan position, the stereo switch its pan mode.
// The level knob programs the level alone: a load leaves the pans to the stereo
// spread, and turning the level must not bring the layer's own pan back.
void CSyntheVorn::ProgNiveauPan(int index, bool niveauSeul) {
  int choisis[kNbrLayers];
  ChoisitLayersMoteur(index, choisis);
  for (int L = 0; L < kNbrLayers; ++L) {
    if (!choisis[L]) continue;
    const float* x = ProgrammeCourant().layers[L].valeurs;
    for (int v : {L, L + 8}) moteur_->SetVolumeLayer(v, ParamVersNiv10(x[kLayerNiveau], nullptr));
    if (niveauSeul) continue;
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
    const float hz = ParamVersFreqLfo(&x[kLayerMurmelRate], 0, nullptr);
    const int ratio = static_cast<int>(ParamToSyncLfo(x[kLayerMurmelRate]));
    for (int v : {L, L + 8}) moteur_->SetMurmelFreq(v, 0, hz, ratio, tempo, On(x[kLayerMurmelSync]));
    const float t = x[kLayerMurmelType];
    const int type = t == 1.0f ? 1 : (t == 2.0f ? 2 : (t == 3.0f ? 3 : 0));
    for (int v : {L, L + 8})
      moteur_->SetMurmel(v, 0, type, Clip(x[kLayerMurmelWidth]), ParamVersTempsGlide(x[kLayerMurmelGlide]),
                         1.0f);
    for (int v : {L, L + 8})
      moteur_->SetMurmelDelay(v, 0, ParamVersTempsDelayLFO(x[kLayerMurmelDelay]),
                              ParamVersTempsAttack(x[kLayerMurmelFade]));
  }
}

void CSyntheVorn::ProgRythm(int index) {
  int choisis[kNbrLayers];
  ChoisitLayersMoteur(index, choisis);
  const float tempo = static_cast<float>(moteur_->GetTempo());
  for (int L = 0; L < kNbrLayers; ++L) {
    if (!choisis[L]) continue;
    float* x = ProgrammeCourant().layers[L].valeurs;
    const float hz = ParamVersFreqLfo(&x[kLayerRythmRate], 0, nullptr);
    const int ratio = static_cast<int>(ParamToSyncLfo(x[kLayerRythmRate]));
    for (int v : {L, L + 8})
      moteur_->SetRythmLfoFreq(v, 0, Clip(x[kLayerRythmPhase]), hz, ratio, tempo, On(x[kLayerRythmSync]));
    for (int v : {L, L + 8}) moteur_->SetRythmLfo(v, 0, ParamVersTempsGlide(x[kLayerRythmGlide]), 1.0f);
    for (int v : {L, L + 8})
      moteur_->SetRythmLfoDelay(v, 0, ParamVersTempsDelayLFO(x[kLayerRythmDelay]),
                                ParamVersTempsAttack(x[kLayerRythmFade]));
    for (int v : {L, L + 8}) moteur_->SetTriggRythmLfo(v, 0, On(x[kLayerRythmReset]));
  }
}

}  // namespace tolv
