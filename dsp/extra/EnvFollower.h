#pragma once
// Envelope follower: a one-pole smoother with separate rise and fall times,
// times an output gain, for control signals and level displays.
//
// The signal is followed with its sign (no rectification). It comes from input
// 0 (one connection, its amount gliding over 10 ms) or from buffers handed in
// directly: one buffer, a stereo pair averaged, or two buffers summed. A display
// polls GetEnvelopeFollow: each call returns the value captured at the end of
// the first block after the previous call.
//
// One output, one value per frame (every sample holds the follower), unipolar.
// Traitement runs while the module is active, input 0 is connected and the
// output is held (or the module is forced on).

#include "dsp/extra/ModuleExtra.h"
#include "dsp/foundation/EtatProcessus.h"

namespace tolv {

class CEnvFollower {
 public:
  enum Entree : int { kEntreeAudio = 0 };

  CEnvFollower();
  ~CEnvFollower();
  CEnvFollower(const CEnvFollower&) = delete;
  CEnvFollower& operator=(const CEnvFollower&) = delete;

  int Init(float sampleRate, int longueurTrame);
  void ChgtFreq(float sampleRate);
  void Fin();
  void ReStart();  // forgets the captured value and a pending request
  void Traitement();
  void TraitementBuffer(const float* a, const float* b);
  void TraitementMonoSampleSize(const float* entree, int nombre);
  void TraitementStereoSampleSize(const float* gauche, const float* droite, int nombre);
  // The follower over the first `nombre` samples already in the work buffer.
  void TraitementInterne(int nombre);

  // Fall and rise times in ms (fall 0: instant; rise 0: coefficient 0.1), gain.
  void SetEnvFollower(float chuteMs, float monteeMs, float gain);
  void Actif(int on) { actif_ = on; }
  void ForceActif(int on) { force_ = on; }
  int OnOff() const { return activation_.actif; }
  float GetEnvelopeFollow();

  int ConnectionEntree(int id, stEchangeAudio* source, int cle, int opt1 = 0, int opt2 = 0);
  void AmountConnectionEntree(int cle, int id, int inutilise, float amount);
  void DeconnectionEntree(int id, int cle);
  stEchangeAudio* GetStructureEchangeSortie();
  void LibereStructureEchangeSortie();

  float Etat() const { return s_; }
  float* Travail() { return travail_; }  // the work buffer TraitementInterne reads

  static CCompteurInstances& Instances();

 private:
  int BorneCompte(int nombre) const { return nombre < 0 ? 0 : (nombre > n_ ? n_ : nombre); }
  bool Alimente() const { return activation_.actif || force_; }

  int initialise_ = 0;
  float fs_ = 44100.0f, invFs_ = 1.0f / 44100.0f, parMs_ = 44.1f;
  int n_ = 44;
  float chuteMs_ = 10.0f, monteeMs_ = 50.0f, kChute_ = 1.0f, kMontee_ = 1.0f;
  float gain_ = 1.0f, gainCible_ = 1.0f, cGain_ = 1.0f;
  float s_ = 0.0f;
  float capture_ = 0.0f;
  int demande_ = 0;
  int actif_ = 0, force_ = 0;
  stActivation activation_;

  stListeEntrees<1> entree_;
  stSilence silence_;
  stEchangeAudio sortie_;
  float* tampon_ = nullptr;
  float* travail_ = nullptr;
};

}  // namespace tolv
