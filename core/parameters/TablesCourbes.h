#pragma once
// Break-point tables of the normalised-to-physical curves and the tempo-division
// tables. A table of n points covers 0..1 in n - 1 equal segments, read by linear
// interpolation (parameters/Courbes.h). Engine programming and value texts share them.

namespace tolv {

extern const float sTableFreqFiltreDynamique[11];  // Hz
extern const float sTableResFiltreDynamiqueRes[11];
extern const float sTableResFiltreDynamiqueSelf[11];
extern const float sTableTempsDelayLFO[11];          // ms
extern const float sTableTempsDecay[11];             // ms (attack times use it too)
extern const float sTableTempsRelease[11];           // ms
extern const float sTableTempsGlide[11];             // ms
extern const float sTableTempsPreDelay[11];          // ms
extern const float sTableTempsDelayLfo[11];          // ms
extern const float sTableTempsTrack[11];             // ms
extern const float sTableFreqPhaser[11];             // Hz
extern const float sTableFreqFiltreStatique[11];     // Hz
extern const float sTableFreqFiltreStatiqueHPF[11];  // Hz
extern const float sTableGainFiltreStatique[11];     // dB
extern const float sTableResFiltreStatique[7];
extern const float sTableNiv10[11];
extern const float sTableNiv05[11];
extern const float sTableNiv20[11];
extern const float sTableWidth[11];
extern const float sTableResonnance[11];
extern const float sTablePenteRes[11];
extern const float sTableSeuilAbsVoise[11];  // dB
extern const float sTableSeuilGate[11];      // dB
extern const float sTableSeuilVoise[11];     // dB
extern const float sTableHystVoise[11];
extern const float sTableFreqLfo[13];         // Hz
extern const float sTableClkRate[14];         // Hz
extern const float sTableNbrClock[10];        // clocks
extern const float sTablePitchBendRange[15];  // semitones
extern const float sTableLowFreqOsc1[11];     // Hz
extern const float sTableLowFreqOsc3[11];     // Hz

// Tempo divisions: a negative ratio divides the tempo by |r|, a positive one
// multiplies it (the engine's tempo-sync convention).
constexpr int kNbrDecompTempoDelay = 37;
constexpr int kNbrDecompTempoClk = 33;
extern const float sTableDecompTempoDelay[kNbrDecompTempoDelay];
extern const char* const sTableDecompTempoAffDelay[kNbrDecompTempoDelay];
extern const float sTableDecompTempoClk[kNbrDecompTempoClk];
extern const char* const sTableDecompTempoAffClk[kNbrDecompTempoClk];

// LFO sync ratios of the 22 zones of 0..1.
constexpr int kNbrZonesSyncLfo = 22;
extern const float sTableSyncLfo[kNbrZonesSyncLfo];

}  // namespace tolv
