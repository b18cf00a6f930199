#pragma once
// Master phaser: per channel six first-order allpass stages in series, whose
// common frequency a sine LFO sweeps by up to two octaves around a centre (the
// right channel at an LFO phase offset set by the stereo phase); frequencies
// below 1 kHz fold up (2000 - f) and above 15 kHz fold down (30000 - f), then
// stay within 20 Hz..22 kHz. A resonance loop takes the chain's previous output
// through five one-pole low-passes at the swept frequency, an atan saturation
// and a 5.9 Hz DC blocker, and adds it to the input. Output: dry x (1 - 0.75 w)
// plus 0.75 w of the wet chains, spread by the stereo width (stereo phase 1: each
// output carries only its own chain).
//
// Rate list (input 0, semitones), sweep list (input 1, semitones on the centre,
// then 300..8000 Hz) and mix list (input 2) follow the module convention.
// Setters store and act from the next frame; call them on the rendering thread
// or while it does not render. Nothing allocates after Init; the LFO reads the
// shared sine table. The frequency jitter's chaotic map is this instance's own.

#include <cstdint>

#include "dsp/effects/LfoSin.h"
#include "dsp/foundation/Echange.h"
#include "dsp/foundation/GardeFinie.h"
#include "dsp/foundation/TablesStatiques.h"

namespace tolv {

class CPhaser {
 public:
  static constexpr int kSlots = 15;
  static constexpr int kEtages = 6;
  enum : int { kEntreeRate = 0, kEntreeBalayage = 1, kEntreeMix = 2 };

  CPhaser() = default;
  ~CPhaser() { Fin(); }
  CPhaser(const CPhaser&) = delete;
  CPhaser& operator=(const CPhaser&) = delete;

  int Init(float sampleRate, const stTable* sinus, int longueurTrame, int sortieStereo);
  void Fin();
  void ChgtFreq(float sampleRate);
  // Clears every state that carries audio: allpass inputs and outputs (the
  // feedback sources among them), the feedback low-passes, the DC blockers and
  // the mix modulation, so nothing of the old signal rings on.
  void Restart();

  // (centre Hz, depth 0..1, resonance, LFO rate Hz, stereo phase 0..1)
  void setParametre(float centre, float profondeur, float resonance, float rate, float phase);
  void SetDryWet(float w) { dryWetCible_ = w; }
  void SetModeDryWet(int wetSeul) { wetSeul_ = wetSeul; }
  // On (the default): silence into chains at rest skips the chains' work and
  // renders the same bits; off: every sample runs the chains (the reference).
  void SetRaccourcis(int on) { raccourcis_ = on; }
  // On: the chains run their exact form (libm's atan, the divisions, each
  // stage after the previous one), the yardstick of the fast form, for tests;
  // off (the default): the fast form, some 200 dB below full scale from it.
  void SetFormeExacte(int on) { formeExacte_ = on; }

  // One frame (longer calls are cut into frames). A null inR runs both chains on
  // the left input; a null outR is not written. An output may be its own input.
  void TraitementStereo(const float* inL, const float* inR, float* outL, float* outR, int n);

  int ConnectionEntree(int entree, stEchangeAudio* source, int cle, int, int);
  void AmountConnectionEntree(int cle, int entree, int, float amount);
  void DeconnectionEntree(int entree, int cle);

  // The swept frequency for an LFO value -1..1: centre x 2^(2 depth lfo), folded
  // and held within 20 Hz..22 kHz.
  static float FrequenceBalayee(float centre, float profondeur, float lfo);
  // FrequenceBalayee of each of n settings and LFO values, the same bits.
  static void FrequencesBalayees(const float* centre, const float* profondeur, const float* lfo, float* f,
                                 int n);

  // Read-only views for tests.
  float Frequence(int canal) const { return frequence_[canal]; }
  float Largeur() const { return largeur_; }
  // Frames rendered by the silent path since Init (wraps), for tests.
  uint32_t TramesSilencieuses() const { return silences_; }
  float Wet() const { return wet_; }
  const CLfoSin& Lfo() const { return lfo_; }
  const stListeEntrees<kSlots>& Liste(int entree) const { return entrees_[entree]; }

 private:
  struct stChaine {
    double entree[kEtages] = {};  // previous input of each allpass stage
    double sortie[kEtages] = {};  // previous output; sortie[5] feeds back
    double lpEntree[5] = {};
    double lpSortie[5] = {};
    float dc = 0.0f;  // DC blocker state
  };
  // What one sample of a frame takes from the values that do not depend on
  // the signal.
  struct stPas {
    double chaos;
    float f[2];
    float resonance, largeur, gainSec, gainWet;
  };
  static constexpr int kRun = 64;  // samples a frame is rendered by, in passes
  void Trame(const float* inL, const float* inR, float* outL, float* outR, int n);
  typedef double D2 __attribute__((vector_size(16)));
  static D2 AtanRapide10(D2 x, D2 x10);
  static void AtanLibm10(D2 x, D2& r);
  template <bool kExacte>
  void Filtrage6Stereo(const stPas* pas, const float* inL, const float* inR, float (*y)[2], int m);
  bool ChainesNulles() const;

  float sampleRate_ = 44100.0f;
  float periode_ = 1.0f / 44100.0f;
  float echParMs_ = 44.1f;
  int32_t longueurTrame_ = 44;
  float coefGlisse_ = 0.0f;  // per sample, 30 ms
  float dryWetCible_ = 1.0f, wet_ = 1.0f;
  CLfoSin lfo_;
  float profondeur_ = 0.5f, profondeurCible_ = 0.5f;
  float centreCible_ = 500.0f, centre_ = 500.0f;
  float frequence_[2] = {500.0f, 500.0f};
  float resonance_ = 0.5f, resonanceCible_ = 0.5f;
  int32_t sortieStereo_ = 1;
  float phaseStereo_ = 0.5f, largeur_ = 0.5f;
  double chaos_ = 0.1, facteurChaos_ = 0.9999999;
  float poleDC_ = 0.0f, unMoinsPoleDC_ = 1.0f;
  double facteurPasseTout_ = 0.0, facteurPasseBas_ = 0.0;
  stChaine chaine_[2];
  stBancEntrees<kSlots, 3> entrees_;
  float frequenceBase_ = 1.0f, frequenceAppliquee_ = 1.0f;
  float niveauMix_ = 0.0f;
  int32_t mixModule_ = 0;
  float* mix_ = nullptr;  // frame length + 1
  int32_t wetSeul_ = 0;
  int32_t raccourcis_ = 1;
  int32_t formeExacte_ = 0;
  uint32_t silences_ = 0;
  CGardeFinie garde_;  // no non-finite sample enters the lines
};

}  // namespace tolv
