#pragma once
// Mixers of the amplifier family: CVca3 (the voice's source mixer: oscillator 1,
// oscillator 2 and the voice's noise channel), CVca4 and CVca6 (held by the voice,
// never run by this instrument).
//
// Each of the N inputs has an audio list and a level-modulation list; the module
// has one general list. Input types: 0..N-1 level modulation of input k, N general,
// N+1..2N audio of input k-N-1. Level types: 0..N-1 input k, 6 general, 7 output.
//
// Per frame every level glides (10 ms per frame) toward its trimmed target; each
// connected input sums its sources (read per sample, amounts gliding) into a work
// frame and scales it by its level and modulation; the work frames are added, and
// the general level, its list and the output level are applied only while the
// general list has connections. Version and mode choose how a modulation frame m
// acts on a level L: version 0 (m + L), 1 (m + 1) L, from 2 max(0, m + 1) L, and
// in CVca3's MURMEL mode (mode != 0) m L with depth terms.

#include "dsp/foundation/Echange.h"
#include "dsp/foundation/EtatProcessus.h"
#include "engine/VcaModulation.h"

namespace tolv {

template <int N, bool kAvecMode>
class CVcaMixeur {
 public:
  static constexpr int kEntrees = N;
  static constexpr int kGeneral = N;  // input type of the general list
  enum TypeNiveau : int { kNiveauGeneral = 6, kNiveauSortie = 7 };

  CVcaMixeur();
  ~CVcaMixeur();
  CVcaMixeur(const CVcaMixeur&) = delete;
  CVcaMixeur& operator=(const CVcaMixeur&) = delete;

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
  // The mode exists on CVca3 only; the other mixers ignore it.
  void SetVersion(int version, int mode = 0);
  void SetReglage(int reglage) { trim_ = 1.0f - 0.1f * static_cast<float>(reglage); }
  void SetGeneral(int actif) { generalActif_ = actif; }

  // How many audio slots read one of `sources` into an input whose level stays
  // 0 this frame (level and target 0, no level modulation): slots whose reading
  // nobody hears.
  int LecturesMuettes(const stEchangeAudio* const* sources, int nombre) const;

  // Read-only views for tests.
  const stListeVca& Liste(int type) const { return entrees_[type]; }
  const stModulationListe& Modulation(int type) const { return mod_[type]; }
  float NiveauCourant(int type) const;
  float Trim() const { return trim_; }

  static CCompteurInstances& Instances();

 private:
  static constexpr int kListes = 2 * N + 1;
  bool ModeMurmel() const { return kAvecMode && mode_ != 0; }
  const stRegleModulation& Regle() const;
  void TraitementUneVoie(int k);
  void EffaceTrames();

  float echParMs_ = 44.1f;
  float sampleRate_ = 44100.0f;
  int n_ = 44;
  float trim_ = 1.0f;
  stBancEntrees<kCapaciteListeVca, kListes> entrees_;  // by input type
  stModulationListe mod_[N + 1];                       // inputs 0..N-1, then the general list
  stNiveauVca niveaux_[N];
  stNiveauVca general_, sortie_;
  int generalActif_ = 1;
  stCoefsVca coefs_;
  int version_ = 0, mode_ = 0;
  int force_ = 1, actif_ = 0;
  stActivation activation_;
  int ecrit_[N] = {};
  stEchangeAudio sortieRec_;
  float* sortieBuf_ = nullptr;
  float* travail_[N] = {};
};

using CVca3 = CVcaMixeur<3, true>;
using CVca4 = CVcaMixeur<4, false>;
using CVca6 = CVcaMixeur<6, false>;

extern template class CVcaMixeur<3, true>;
extern template class CVcaMixeur<4, false>;
extern template class CVcaMixeur<6, false>;

}  // namespace tolv
