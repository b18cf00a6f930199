#pragma once
// Sample-and-hold: samples a signal on a clock and holds the value until the
// next tick.
//
// The signal is the sum of the audio inputs or, with nothing connected there, a
// chaotic noise low-passed near 58.6 Hz. The clock runs at a free rate or locked
// to the tempo, is shifted in pitch by input 1 (semitones, per frame) and is
// restarted by a trigger (above 0.4 on the first sample of a frame, so that a
// trigger held high samples at the start of every frame). The held value is
// scaled by an output level that glides over 10 ms.
//
// Inputs: 0 audio (list of 15, amounts glide over 10 ms), 1 clock pitch (list
// of 15), 2 trigger (one source). One output, per sample, bipolar. Renders
// while its output is held; the first frame after the last reader lets go
// clears the output once.

#include "dsp/extra/ModuleExtra.h"
#include "dsp/foundation/EtatProcessus.h"

namespace tolv {

class CSampleAndHold {
 public:
  static constexpr int N = 15;
  enum Entree : int { kEntreeAudio = 0, kEntreePitch = 1, kEntreeTrigg = 2 };

  CSampleAndHold();
  ~CSampleAndHold();
  CSampleAndHold(const CSampleAndHold&) = delete;
  CSampleAndHold& operator=(const CSampleAndHold&) = delete;

  int Init(float sampleRate, int longueurTrame);
  void ChgtFreq(float sampleRate);
  void Fin();
  void Restart();
  void Traitement();
  // Clock pitch only: the current rate from the base rate and input 1.
  void TraitementModulation();

  // Free rate in Hz, or with sync the tempo (beats per minute) times the ratio
  // (a negative ratio divides); the clock stays within 0.00005..500 Hz before
  // the pitch input. level: output level target.
  void SetSampleAndHold(float rate, double ratio, int synchro, float bpm, float level);

  int ConnectionEntree(int id, stEchangeAudio* source, int cle, int opt1 = 0, int opt2 = 0);
  void AmountConnectionEntree(int cle, int id, int inutilise, float amount);
  void DeconnectionEntree(int id, int cle);
  // The output, or null before Init (no buffer to read).
  stEchangeAudio* GetStructureEchangeSortie();
  void LibereStructureEchangeSortie();
  int OnOff() const { return activation_.actif; }

  // Read-only views for tests.
  float RateBase() const { return R_; }      // twice the clock rate in Hz
  float RateCourant() const { return Rc_; }  // with the pitch input
  float Niveau() const { return niveau_; }
  int Utilisateurs() const { return activation_.utilisateurs; }

  static CCompteurInstances& Instances();

 private:
  void Bruit();

  int initialise_ = 0;
  float fs_ = 44100.0f, parMs_ = 44.1f, invFs_ = 1.0f / 44100.0f;
  int n_ = 44;
  float c10_ = 1.0f, c10Trame_ = 1.0f;  // 10 ms per sample and per frame

  stActivation activation_;
  float R_ = 1.0f, Rc_ = 1.0f;
  double phase_ = 0.0;
  float tenue_ = 0.0f;

  double x_ = 0.1, y_ = 0.0;  // noise: logistic map and its low-pass
  double kBruit_ = 0.999999999999999;
  double pole_ = 0.0, unMoinsPole_ = 1.0;

  float niveau_ = 1.0f, niveauCible_ = 1.0f;

  stListeEntrees<N> audio_, pitch_;
  stEchangeAudio* trigg_ = nullptr;
  stSilence silence_;
  stEchangeAudio sortie_;
  float* somme_ = nullptr;
  float* tampon_ = nullptr;
};

}  // namespace tolv
