#pragma once
// Voltage processor: a delayed, smoothed peak follower.
//
// It takes the largest (signed) of every four samples of its summed input,
// writes these peaks into a delay line of 48,000 groups (a second at 192 kHz),
// reads them back after a set delay, follows them with separate attack and
// release times and scales the result by an output level that glides over
// 10 ms. The grouping restarts at each frame, so a frame length that is not a
// multiple of 4 leaves a short last group.
//
// Input 0: audio (list of 15, amounts glide over 10 ms). One output, per
// sample. Renders while its output is held; the first frame after the last
// reader lets go clears the output once.

#include "dsp/extra/ModuleExtra.h"
#include "dsp/foundation/EtatProcessus.h"

namespace tolv {

class CVoltageProcessor {
 public:
  static constexpr int N = 15;
  static constexpr int kLongueurLigne = 48000;  // groups of four samples
  enum Entree : int { kEntreeAudio = 0 };

  CVoltageProcessor();
  ~CVoltageProcessor();
  CVoltageProcessor(const CVoltageProcessor&) = delete;
  CVoltageProcessor& operator=(const CVoltageProcessor&) = delete;

  int Init(float sampleRate, int longueurTrame);
  void ChgtFreq(float sampleRate);
  void Fin();
  void Restart();  // clears the delay line, the output and the held peak
  void Traitement();

  // Attack and release times in ms (0: instant), output level target, a mode
  // that is stored only.
  void SetVoltageProcessor(float attaqueMs, float releaseMs, float level, int mode, int inutilise);
  // Delay in ms; the line holds at most 47,999 groups.
  void SetVoltageProcessorDelay(float ms);

  int ConnectionEntree(int id, stEchangeAudio* source, int cle, int opt1 = 0, int opt2 = 0);
  void AmountConnectionEntree(int cle, int id, int inutilise, float amount);
  void DeconnectionEntree(int id, int cle);
  // The output, or null before Init (no buffer to read).
  stEchangeAudio* GetStructureEchangeSortie();
  void LibereStructureEchangeSortie();
  int OnOff() const { return activation_.actif; }

  // Read-only views for tests.
  int DelaiGroupes() const { return delai_; }
  float Suivi() const { return h_; }

  static CCompteurInstances& Instances();

 private:
  int initialise_ = 0;
  float parMs_ = 44.1f, fs_ = 44100.0f, invFs_ = 1.0f / 44100.0f;
  int n_ = 44;
  float c10Trame_ = 1.0f;

  stActivation activation_;
  float* ligne_ = nullptr;
  int ecriture_ = 0, derniereEcriture_ = 0;
  int delai_ = 0;              // in groups
  float reglageDelai_ = 0.0f;  // ms x 0.25
  float x_[4] = {};            // last four input samples, newest first
  float g_ = 0.0f;             // delayed peak
  float h_ = 0.0f;             // follower
  float attaqueMs_ = 10.0f, releaseMs_ = 10.0f;
  float cAttaque_ = 1.0f, cRelease_ = 1.0f;
  int mode_ = 0;
  float niveau_ = 1.0f, niveauCible_ = 1.0f;

  stListeEntrees<N> audio_;
  stSilence silence_;
  stEchangeAudio sortie_;
  float* somme_ = nullptr;
  float* tampon_ = nullptr;
};

}  // namespace tolv
