// The engine's voice-parameter setters: nearly all select the voice and forward
// to it or to a global module; the calibration spread, the filter's envelope and
// key-tracking amounts and the global LFO depths are worked out here.
#include "engine/AlgoSyntheVorn.h"

namespace tolv {

// The generator is a function-local static, created on the first call and then shared. Every draw
// moves it on, so the values an engine gets depend on how many draws were made before, by other
// engines as well.
CSourceLogistique& CAlgoSyntheVorn::SourceReglage() {
  // 3.99996, not 4: the calibration spread of every engine in the process.
  static CSourceLogistique source(3.99996, 0.2, 1e-13, 0.9999999999999);
  return source;
}

// Takes one fresh draw per voice, even when x is 0, and turns it into a factor just around 1: with
// r = 0.5 and x = 1 it is 1 - 2 * 0.5 * 0.01 = 0.99, and with x = 0 exactly 1. The keyboards
// receive the factor at once; the filter keeps its old one until AdopteReglageFiltre is called.
void CAlgoSyntheVorn::VariationReglage(float x) {
  for (int i = 0; i < kVoix; ++i) {
    const double r = SourceReglage().Tire();
    sem_[i].VariationReglageSEM(4.0f * x);
    reglage_[i] = 1.0f + static_cast<float>(-2.0 * r) * x * 0.01f;
    claviers_.SetReglage(i, reglage_[i]);
  }
}

// Only copies the factors. The cutoff connections change at the next SetFiltreDynamique of each
// voice, so call this after VariationReglage and before setting the filter.
void CAlgoSyntheVorn::AdopteReglageFiltre() {
  for (int i = 0; i < kVoix; ++i) reglageFiltre_[i] = reglage_[i];
}

void CAlgoSyntheVorn::VariationDrift(int voix, float amount) {
  CSem* s = Sem(voix);
  if (!s) return;
  // Scaled by 4, unlike SetDetune, which passes its amount unchanged to all voices: 0.125 here
  // gives the 0.5 of the default patch.
  s->DetuneVoie(4.0f * amount);
}

void CAlgoSyntheVorn::SetDetune(float amount) {
  for (CSem& s : sem_) s.DetuneVoie(amount);
}

void CAlgoSyntheVorn::SetGeneralTune(float general, float ecartLa) {
  for (CSem& s : sem_) s.TuneGeneral(general, ecartLa);
}

void CAlgoSyntheVorn::SetTuneLayer(int voix, float tune) {
  CSem* s = Sem(voix);
  if (!s) return;
  s->TuneLayer(tune);
}

void CAlgoSyntheVorn::SetVolumeLayer(int voix, float volume) {
  CSem* s = Sem(voix);
  if (!s) return;
  // Uses the output level of the output amplifier (index 7), so the general level that envelope 1
  // drives stays untouched.
  s->VCA1Level(0, volume, 7);
}

void CAlgoSyntheVorn::SetEnveloppeDelay(int voix, int env, float delai, float ratio, float tempo,
                                        int synchro) {
  CSem* s = Sem(voix);
  if (!s) return;
  s->AdsrTempsDelay(env, delai, static_cast<double>(ratio), tempo, synchro);
}

void CAlgoSyntheVorn::SetEnveloppeAttaque(int voix, int env, float temps) {
  CSem* s = Sem(voix);
  if (!s) return;
  s->AdsrTempsAttaque(env, temps);
}

void CAlgoSyntheVorn::SetEnveloppeDecay(int voix, int env, float temps) {
  CSem* s = Sem(voix);
  if (!s) return;
  s->AdsrTempsDecay(env, temps);
}

void CAlgoSyntheVorn::SetEnveloppeSustain(int voix, int env, float niveau) {
  CSem* s = Sem(voix);
  if (!s) return;
  s->AdsrNiveauSustain(env, niveau);
}

void CAlgoSyntheVorn::SetEnveloppeRelease(int voix, int env, float temps) {
  CSem* s = Sem(voix);
  if (!s) return;
  s->AdsrTempsRelease(env, temps);
}

void CAlgoSyntheVorn::SetEnveloppeLevel(int voix, int env, float niveau) {
  CSem* s = Sem(voix);
  if (!s) return;
  s->AdsrOutLevel(env, niveau);
}

void CAlgoSyntheVorn::SetEnveloppeType(int voix, int env, int attaque2, int decay2, int release2, int freeRun,
                                       int loop) {
  CSem* s = Sem(voix);
  if (!s) return;
  s->AdsrOrdre(env, attaque2, decay2, release2, freeRun, loop);
}

// The arguments change places: the noise source is one module for all voices.
void CAlgoSyntheVorn::SetTypeNoise(int voix, int type) {
  // No voice object is involved, so the range check stands in for the Sem test used by the other
  // setters.
  if (VoixValide(voix)) bruit_.SetType(type, voix);
}

void CAlgoSyntheVorn::SetLevelNoise(int voix, float niveau) {
  CSem* s = Sem(voix);
  if (!s) return;
  // Input 2 of the source mixer is the noise; inputs 0 and 1 belong to the oscillators, see
  // SetOscillateurLevel.
  s->VCA3Level(0, niveau, 2);
}

void CAlgoSyntheVorn::SetOscillateurLevel(int voix, int osc, float niveau) {
  CSem* s = Sem(voix);
  if (!s) return;
  // Any `osc` other than 0 means the second oscillator, so a stray index can't reach the noise
  // level at input 2.
  s->VCA3Level(0, niveau, osc == 0 ? 0 : 1);
}

void CAlgoSyntheVorn::SetOscillateurWidth(int voix, int osc, float largeur, int a, int b) {
  CSem* s = Sem(voix);
  if (!s) return;
  s->OscillateurWidth(osc, largeur, a, b);
}

void CAlgoSyntheVorn::SetOscillateurRange(int voix, int osc, int range) {
  CSem* s = Sem(voix);
  if (!s) return;
  s->OscillateurRange(osc, range);
}

void CAlgoSyntheVorn::SetOscillateurCoarseTune(int voix, int osc, float tune) {
  CSem* s = Sem(voix);
  if (!s) return;
  s->OscillateurCoarseTune(osc, tune);
}

void CAlgoSyntheVorn::SetOscillateurFineTune(int voix, int osc, float tune) {
  CSem* s = Sem(voix);
  if (!s) return;
  s->OscillateurFineTune(osc, tune);
}

void CAlgoSyntheVorn::SetOscillateurWave(int voix, int osc, int w1, int w2, int w3, int w4) {
  CSem* s = Sem(voix);
  if (!s) return;
  // The voice expects the waves in another order: w2, w4, w3, w1. With only w1 set, the fourth
  // flag is the one that goes on.
  s->OscillateurFormeOnde(osc, w2, w4, w3, w1, 0, 0);
}

void CAlgoSyntheVorn::SetOscillateurTest(int voix, int a, int b) {
  CSem* s = Sem(voix);
  if (!s) return;
  s->OscillateurTest(a, b);
}

void CAlgoSyntheVorn::SetSynchroOscillateur2(int voix, int on) {
  CSem* s = Sem(voix);
  if (!s) return;
  // Index 1 is oscillator 2, the one being synced. Only its flag changes; the sync connection from
  // 5 to 14 in the default patch stays wired.
  s->OscillateurSynchro(1, on);
}

void CAlgoSyntheVorn::SetModeOscillateurVelmar(int voix, int osc, int flag) {
  CSem* s = Sem(voix);
  if (!s) return;
  s->SetModeOscilateur(osc, flag ? 1 : 0);
}

// The engine passes neutral amounts to the voice and sets the filter's envelope
// and key-tracking depths itself, as the amounts of the default patch's cutoff
// connections, scaled by the calibration factor the filter has adopted.
void CAlgoSyntheVorn::SetFiltreDynamique(int voix, int modele, float coupure, float resonance,
                                         float enveloppe, float clavier, float drive, int commutateur) {
  CSem* s = Sem(voix);
  if (!s) return;
  s->SetFiltreDynamique(0, coupure, resonance, 0.0f, modele, 1.0f, drive, commutateur);
  // Source 67 is envelope 2 and 109 the key tracking, both with base 0 as in PatchDefaut. An
  // amount of 0.5 with a factor of 0.99 gives 0.5 * 96 * 0.99 = 47.52. The array is indexed only
  // after Sem has accepted the voice.
  s->InitAmountStructureEchange(307, 67, 0, enveloppe * 96.0f * reglageFiltre_[voix], 0, 0);
  s->InitAmountStructureEchange(307, 109, 0, clavier * 96.0f * reglageFiltre_[voix], 0, 0);
}

void CAlgoSyntheVorn::SetLfoFreq(int voix, int lfo, float rate, int ratio, float tempo, int synchro) {
  CSem* s = Sem(voix);
  if (!s) return;
  // Sync mode and tempo are handed over before the rate; the global, MURMEL and rhythm LFO setters
  // keep the same order.
  s->LfoFrequenceSynchro(lfo, synchro, tempo);
  s->LfoFrequence(lfo, rate, static_cast<double>(ratio));
}

void CAlgoSyntheVorn::SetLfoDelay(int voix, int lfo, float delai, float fade) {
  CSem* s = Sem(voix);
  if (!s) return;
  s->LfoDelay(lfo, delai, fade);
}

void CAlgoSyntheVorn::SetLfoWave(int voix, int lfo, int i1, int i2, int i3, int i4, int i5, int i6, float f1,
                                 float f4) {
  CSem* s = Sem(voix);
  if (!s) return;
  s->LfoWidth(lfo, f1, f4);
  // The flags are reordered for the voice: i6, i4, i1, i3, i2, i5. With only i1 set, the third one
  // goes on.
  s->LfoWave(lfo, i6, i4, i1, i3, i2, i5);
}

// Acts on the single LFO that feeds all voices, hence no voice argument.
void CAlgoSyntheVorn::SetLfoMonoFreq(float rate, int ratio, float tempo, int synchro) {
  lfo_.LfoFrequenceSynchro(synchro, tempo);
  lfo_.LfoFrequence(rate, static_cast<double>(ratio));
}

// Depth of the global LFO path wired by the default patch through amplifiers 2
// (both pitches) and 3 (the cutoff); 0 silences it without disconnecting.
void CAlgoSyntheVorn::SetLfoMonoToOscFilt(int cible, int voix, float profondeur) {
  CSem* s = Sem(voix);
  if (!s) return;
  // A non-zero `cible` means the cutoff, 0 both oscillator pitches. A depth of 1 restores the 24
  // and 12 of the default patch; 0.5 gives 12 and 6. Both pitches must be written together, or the
  // oscillators would follow the LFO by different amounts.
  if (cible != 0) {
    s->InitAmountStructureEchange(307, 44, 0, 24.0f * profondeur, 0, 0);
  } else {
    s->InitAmountStructureEchange(8, 43, 0, 12.0f * profondeur, 0, 0);
    s->InitAmountStructureEchange(0, 43, 0, 12.0f * profondeur, 0, 0);
  }
}

void CAlgoSyntheVorn::SetMurmelFreq(int voix, int index, float rate, int ratio, float tempo, int synchro) {
  CSem* s = Sem(voix);
  if (!s) return;
  s->MurmelFrequenceSynchro(index, synchro, tempo);
  s->MurmelFrequence(index, rate, static_cast<double>(ratio));
}

void CAlgoSyntheVorn::SetMurmelDelay(int voix, int index, float delai, float fade) {
  CSem* s = Sem(voix);
  if (!s) return;
  s->MurmelDelay(index, delai, fade);
}

void CAlgoSyntheVorn::SetMurmel(int voix, int index, int systeme, float amount, float glide, float level) {
  CSem* s = Sem(voix);
  if (!s) return;
  s->MurmelType(index, systeme, amount, glide, level);
}

void CAlgoSyntheVorn::GetMurmel(int voix, int index, float* x, float* y) {
  // With a null pointer or no such voice, nothing is written to *x and *y, so the caller should
  // give them a value beforehand.
  if (!x || !y) return;
  CSem* s = Sem(voix);
  if (!s) return;
  s->GetMurmel(index, x, y);
}

void CAlgoSyntheVorn::SetRythmLfoFreq(int voix, int index, float r1, float r2, int ratio, float tempo,
                                      int synchro) {
  CSem* s = Sem(voix);
  if (!s) return;
  s->RythmLfoFrequenceSynchro(index, synchro, tempo);
  // Both rates share one ratio, widened to double for the voice.
  s->RythmLfoFrequence(index, r1, r2, static_cast<double>(ratio));
}

void CAlgoSyntheVorn::SetRythmLfoDelay(int voix, int index, float delai, float fade) {
  CSem* s = Sem(voix);
  if (!s) return;
  s->RythmLfoDelay(index, delai, fade);
}

void CAlgoSyntheVorn::SetRythmLfo(int voix, int index, float niveau2, float niveau) {
  CSem* s = Sem(voix);
  if (!s) return;
  s->RythmLfoType(index, niveau2, niveau);
}

// Adds up the counts of all voices, whether or not they are playing.
int CAlgoSyntheVorn::getErreurPWM() {
  int somme = 0;
  for (int v = 0; v < kVoix; ++v) somme += sem_.Lit(v).getErreurPWM();
  return somme;
}

}  // namespace tolv
