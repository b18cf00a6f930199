#pragma once
// Single-input amplifier of the voice (three per voice: the output amplifier and
// two scalers of the global LFO into pitch and cutoff modulation).
//
// Per frame: the level-modulation list (input type 0) and the general list (type 1)
// are evaluated into gain frames; the audio list (type 2) is summed with amounts
// gliding over 10 ms, per-frame sources into one value and per-sample sources into
// the output frame. With only per-frame sources the output is per-frame too
// (rate 2), so a control path stays cheap; as soon as one per-sample source joins,
// the per-frame sum is glided into every sample and the output is per-sample in the
// same frame. Then the input level (with its modulation), the general level (with
// the general list) and the output level are applied; the output level ramps over
// 10 ms per sample and costs nothing at exactly 1.
//
// Levels (SetVolume): type 0 input, 6 general, 7 output.
// The module runs only while a reader holds its output, the voice has it active
// and it is not forced off.

#include "dsp/foundation/Echange.h"
#include "dsp/foundation/EtatProcessus.h"
#include "engine/VcaModulation.h"

namespace tolv {

class CVca1 {
 public:
  static constexpr int kEntrees = 1;
  enum TypeEntree : int { kModulation = 0, kGeneral = 1, kAudio = 2 };
  enum TypeNiveau : int { kNiveauEntree = 0, kNiveauGeneral = 6, kNiveauSortie = 7 };

  CVca1();
  ~CVca1();
  CVca1(const CVca1&) = delete;
  CVca1& operator=(const CVca1&) = delete;

  int Init(float sampleRate, int longueurTrame);
  void ChgtFreq(float sampleRate);
  void Fin();
  void Traitement();

  int ConnectionEntree(int type, stEchangeAudio* source, int cle, int opt1 = 0, int opt2 = 0);
  void DeconnectionEntree(int type, int cle);
  void AmountConnectionEntree(int cle, int type, int inutilise, float amount);
  stEchangeAudio* GetStructureEchangeSortie();
  void LibereStructureEchangeSortie();
  int OnOff() const { return activation_.actif; }

  void Actif(int etat);
  void InitActifOnOf(int, int etat) { Actif(etat); }
  void ForceOnOf(int etat);
  void SetVolume(float niveau, int type);
  void SetVersion(int version, int mode);
  void SetReglage(int reglage) { trim_ = 1.0f - 0.1f * static_cast<float>(reglage); }
  void ReinitLissageLent() { relanceLente_ = 1; }

  // Read-only views for tests.
  const stListeVca& Liste(int type) const { return entrees_[type]; }
  const stModulationListe& Modulation(int type) const { return type == kGeneral ? modGeneral_ : modEntree_; }
  float NiveauCourant(int type) const;
  float NiveauCible(int type) const;
  float Trim() const { return trim_; }
  int Actif() const { return actif_; }

  static CCompteurInstances& Instances();

 private:
  void EvalueListe(const stListeVca& liste, stModulationListe& m);
  void EffaceTrames();

  float echParMs_ = 44.1f;
  float sampleRate_ = 44100.0f;
  int n_ = 44;
  float trim_ = 1.0f;
  stBancEntrees<kCapaciteListeVca, 3> entrees_;  // by input type
  stModulationListe modEntree_, modGeneral_;
  stNiveauVca entree_, general_, sortie_;
  float sommeTrame_ = 0.0f;  // glided per-frame sum when per-sample sources are present
  int version_ = 0, mode_ = 0;
  stCoefsVca coefs_;
  int force_ = 1, actif_ = 0;
  stActivation activation_;
  int32_t relanceLente_ = 0;
  stEchangeAudio sortieRec_;
  float* sortieBuf_ = nullptr;
};

}  // namespace tolv
