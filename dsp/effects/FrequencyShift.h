#pragma once
// Frequency shifter (single-sideband modulation): the input, band-limited by an
// eighth-order elliptic low-pass (flat to 0.35 fs, 100 dB down from 0.44 fs), is
// split by two chains of five first-order allpasses into two signals 90 degrees
// apart (within 0.6 degree from 40 Hz to 15 kHz at 44.1 kHz), multiplied by a
// cosine and a sine of the shift frequency; their sum is the input moved up by
// that frequency, their difference moved down. Each output mixes up, down and
// the unprocessed input with gains of its own (gliding 10 ms per sample when a
// change exceeds 0.01). The shift glides per call (10 ms) and takes a modulation
// input of 4 slots in semitones.
//
// A negative shift moves up and down the other way; the oscillator phases wrap
// with floor, so any shift keeps them inside the table. Belongs to the effect
// family; this instrument neither constructs nor runs it.

#include <cstdint>

#include "dsp/foundation/Echange.h"
#include "dsp/foundation/GardeFinie.h"
#include "dsp/foundation/TablesStatiques.h"

namespace tolv {

class CFrequencyShift {
 public:
  static constexpr int kSlots = 4;

  CFrequencyShift() = default;
  ~CFrequencyShift() { Fin(); }
  CFrequencyShift(const CFrequencyShift&) = delete;
  CFrequencyShift& operator=(const CFrequencyShift&) = delete;

  int Init(float sampleRate, const stTable* sinus, int longueurTrame);
  void ChgtFreq(float sampleRate);
  void Fin();
  void InitFiltre();  // clears the input filter and the allpass chains

  void SetOnOff(int on) { on_ = on; }
  // Settings: a non-finite value is no setting (the previous one stays).
  void SetFrequence(float hz) {
    if (Fini(hz)) frequence_ = hz;
  }
  void SetGainUp(float gauche, float droite) { Cibles(kUpG, kUpD, gauche, droite); }
  void SetGainDown(float gauche, float droite) { Cibles(kDownG, kDownD, gauche, droite); }
  void SetDryWet(float gauche, float droite) { Cibles(kSecG, kSecD, gauche, droite); }

  int ConnectionEntree(int entree, stEchangeAudio* source, int cle, int opt1, int opt2);
  void AmountConnectionEntree(int cle, int entree, int, float amount);
  void DeconnectionEntree(int entree, int cle);
  void TraitModulation();

  // One call: mono (outR null, inL in and outL out) or stereo (a null inR reads
  // inL). Switched off, it clears its filters once and writes nothing.
  void Replace(const float* inL, const float* inR, float* outL, float* outR, int n);
  void TraitementStereo(const float* inL, const float* inR, float* outL, float* outR, int n);
  void TraitementMono(const float* in, float* out, int n);

  float FrequenceLissee() const { return frequenceLissee_; }

 private:
  enum : int { kUpG = 0, kDownG = 1, kSecG = 2, kUpD = 3, kDownD = 4, kSecD = 5 };
  struct stGain {
    float courant = 0.0f, cible = 0.0f;
  };
  static bool Fini(float x) { return x - x == 0.0f; }
  void Cibles(int g, int d, float gauche, float droite) {
    if (Fini(gauche) && Fini(droite)) gain_[g].cible = gauche, gain_[d].cible = droite;
  }
  // After a call: a non-finite output or state clears the call's output and starts again.
  void VerifieEtat(float* outL, float* outR, int n);
  void AvantBloc();
  void PasGains();
  double FiltrageEntree(double x);
  void Dephasage(double y, double* p1, double* p2);
  // Up and down of one input sample.
  void Decalage(double x, float* haut, float* bas);
  float Oscillateur(float& phase);

  float echParMs_ = 44.1f;
  float sampleRate_ = 44100.0f;
  float periode_ = 1.0f / 44100.0f;
  int32_t longueurTrame_ = 44;
  int32_t traite_ = 0;
  stListeEntrees<kSlots> entrees_;
  stSilence silence_;
  int32_t on_ = 0;
  float coefGain_ = 0.0f, coefFrequence_ = 0.0f;
  float modulation_ = 0.0f;
  double filtreX_[8] = {}, filtreY_[8] = {};
  double passeTout_[2][5][2] = {};  // chain, section, previous input / output
  int32_t taille_ = 0, dernier_ = 0;
  const double* table_ = nullptr;
  float phaseCos_ = 0.0f, phaseSin_ = 0.0f;
  float increment_ = 0.0f;
  float frequence_ = 100.0f, frequenceLissee_ = 0.0f, frequenceCible_ = 100.0f;
  stGain gain_[6];
  bool glisse_ = false;  // the gains glide during this call
  CGardeFinie garde_;    // no non-finite sample enters the filters
};

}  // namespace tolv
