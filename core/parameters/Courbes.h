#pragma once
// Normalised-to-physical conversions that depend on nothing but their
// arguments: the break-point curves, their inverses, the range codes and the
// tempo divisions. The conversions that read the core's options or modifier
// latches (tune, LFO and clock rates, fine tune) are members of CSyntheVorn.
//
// Every curve is safe for any float: a value that is not above 0 (NaN
// included) gives the first point, a value not below 1 the last; no float that
// is not finite reaches an integer conversion. Nothing here allocates, so the
// engine programming may call it on the audio thread.

namespace tolv {

// Texts written by the conversions that have one need this much room.
constexpr int kTailleTexteConversion = 32;

// The curve value of x over an n-point table (n - 1 equal segments).
float ParamVersTable(float x, const float* table, int n);
// The normalised value whose curve value is y (first rising segment that brackets y).
float TableVersParam(float y, const float* table, int n);
// Snaps y (with a tolerance of 0.01) down to a table point; `index` receives its position.
float AccrochageTable(float y, const float* table, int n, int* index);

float ParamVersFreqFiltreDynamique(float x);
float FreqFiltreDynamiqueVersParam(float y);
float ParamVersTempsDelayLFO(float x);
float TempsDelayLFOVersParam(float y);
float ParamVersTempsAttack(float x);  // attack times use the decay curve
float TempsAttackVersParam(float y);
float ParamVersTempsDecay(float x);
float TempsDecayVersParam(float y);
float ParamVersTempsRelease(float x);
float TempsReleaseVersParam(float y);
float ParamVersTempsGlide(float x);
float TempsGlideVersParam(float y);
float ParamVersTempsPreDelai(float x);
float ParamVersTempsDelaiLfo(float x);
float TempsDelaiLfoVersParam(float y);
float ParamVersTempsTrack(float x);
float TempsTrackVersParam(float y);
float ParamVersFreqPhaser(float x);
float FreqPhaserVersParam(float y);
float ParamVersResFiltreStatique(float x);
float ResFiltreStatiqueVersParam(float y);
float ParamVersGainFiltreStatique(float x);
float GainFiltreStatiqueVersParam(float y);
float ParamVersResonnance(float x);
float ResonnanceVersParam(float y);
float ParamVersPenteRes(float x);
float PenteResVersParam(float y);
float ParamVersSeuilAbsVoisement(float x);
float SeuilAbsVoisementVersParam(float y);
float ParamVersSeuilVoisement(float x);
float SeuilVoisementVersParam(float y);
float ParamVersHystVoisement(float x);
float HystVoisementVersParam(float y);
float ParamVersWidth(float x);
float WidthVersParam(float y);

// filterMode below 1/3 selects the resonance curve (0.2..40), else self-oscillation (0.1..4).
float ParamVersResFiltreDynamique(float x, float filterMode);
float ResFiltreDynamiqueVersParam(float y, float filterMode);
// Equaliser frequency: the high-pass curve when highPass is non-zero; the inverse uses the plain curve.
float ParamVersFreqFiltreStatique(float x, int highPass);
float FreqFiltreStatiqueVersParam(float y);

// Level curves with their texts (texte may be null; else kTailleTexteConversion bytes).
float ParamVersNiv10(float x, char* texte);
float ParamVersNiv05(float x, char* texte);
float ParamVersNiv20(float x, char* texte);
float ParamVersSeuilGate(float x, char* texte);
float Niv10VersParam(float y);
float Niv05VersParam(float y);
float Niv20VersParam(float y);

// Whole semitones 0..48 ("%.2d st", or "1 oct", "2 oct", "4 oct").
float ParamVersPitchBendRange(float x, char* texte);
float PitchBendRangeVersParam(float y);

// Clock count 2..128 per step; writes the snapped normalised value back.
float ParamVersNbrClock(float* x);
float NbrClockVersParam(float y);

// Range code of an oscillator (kind 0, 1 or other) with its text.
int ParamVersRangeOsc(int kind, float x, char* texte);

// Tempo-sync ratios (negative: tempo divided by |r|).
float ParamToSyncLfo(float x);
float ParamToDecompositionTempoDelay(char* texte, float x);
float ParamToDecompositionTempoClk(char* texte, float x);
// The entry of the delay (0..36) or clock (0..32) tables that x selects.
int IndexDecompositionTempoDelay(float x);
int IndexDecompositionTempoClk(float x);

// Inverses of the rate curves (Hz in, normalised out).
float FreqLfoVersParam(float hz);
float ClkRateVersParam(float hz);

}  // namespace tolv
