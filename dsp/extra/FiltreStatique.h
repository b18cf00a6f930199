#pragma once
// Static filter: one table-corrected two-pole section (CFiltrage12dB) over one
// audio input, without modulation.
//
// SetFiltre picks the section kind (type 0 high shelf, 1 12 dB low-pass, 2 low
// shelf, anything else 6 dB low-pass) and its frequency, gain and resonance;
// the section designs changes progressively, one step per frame.
//
// Input 0: audio, one connection (a second one lands on the spare slot and is
// not heard); its amount glides over 10 ms. One output, per sample. Renders
// while its output is held and the module is active; releasing the last reader
// clears the output at once.

#include "dsp/extra/ModuleExtra.h"
#include "dsp/filters/Filtrage12dB.h"
#include "dsp/foundation/EtatProcessus.h"

namespace tolv {

class CFiltreStatique {
 public:
  enum Entree : int { kEntreeAudio = 0 };

  CFiltreStatique();
  ~CFiltreStatique();
  CFiltreStatique(const CFiltreStatique&) = delete;
  CFiltreStatique& operator=(const CFiltreStatique&) = delete;

  int Init(float sampleRate, int longueurTrame);
  void ChgtFreq(float sampleRate);
  void Fin();
  void Restart();
  void Traitement();
  void Actif(int on);
  int OnOff() const { return activation_.actif; }

  // Frequency in Hz, resonance, gain in dB, response type (see above).
  void SetFiltre(float frequence, float resonance, float gain, int type);

  int ConnectionEntree(int id, stEchangeAudio* source, int cle, int opt1 = 0, int opt2 = 0);
  void AmountConnectionEntree(int cle, int id, int inutilise, float amount);
  void DeconnectionEntree(int id, int cle);
  // The output, or null before Init (no buffer to read).
  stEchangeAudio* GetStructureEchangeSortie();
  void LibereStructureEchangeSortie();

  // Read-only views for tests.
  const CFiltrage12dB& Section() const { return section_; }
  int Connexions() const { return entree_.nombre; }

  static CCompteurInstances& Instances();

 private:
  int initialise_ = 0;
  float fs_ = 44100.0f, parMs_ = 44.1f;
  int n_ = 44;
  float c10Trame_ = 1.0f;
  int actif_ = 0;
  stActivation activation_;

  stListeEntrees<1> entree_;
  stSilence silence_;
  stEchangeAudio sortie_;
  float* tampon_ = nullptr;
  CFiltrage12dB section_;
};

}  // namespace tolv
