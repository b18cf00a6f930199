#pragma once
// Two-input amplifier of the family, held by the voice and reachable through its
// patch ids and setters, never run by this instrument.
//
// Input types: 0..1 level modulation of input k, 2 general, 3..4 audio of input k.
// Level types: 0..1 input k, 6 general, 7 output. Like CVca1 each input keeps
// per-frame and per-sample sources apart: per-frame sources give one value, glided
// into the work frame when the input also has per-sample sources. When every
// connected input is per-frame the output is per-frame too. Modulation lists use
// product terms (mode 0) or depth terms (mode != 0); a modulation frame m acts on a
// level L as m L in mode != 0, (m + 1) L for a version other than 0 and (m + L) for
// version 0, clamped to 0..1 when SetVersion was given version 2.

#include "dsp/foundation/Echange.h"
#include "dsp/foundation/EtatProcessus.h"
#include "engine/VcaModulation.h"

namespace tolv {

class CVca2 {
 public:
  static constexpr int kEntrees = 2;
  static constexpr int kGeneral = 2;
  enum TypeNiveau : int { kNiveauGeneral = 6, kNiveauSortie = 7 };

  CVca2();
  ~CVca2();
  CVca2(const CVca2&) = delete;
  CVca2& operator=(const CVca2&) = delete;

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
  void SetGeneral(int actif) { generalActif_ = actif; }

  const stListeVca& Liste(int type) const { return entrees_[type]; }
  int Version() const { return version_; }
  int Borne() const { return borne_; }

  static CCompteurInstances& Instances();

 private:
  static constexpr int kListes = 5;
  // Sums input k; returns true when it has per-sample sources (result in its work
  // frame), false when its result is the single value in valeur.
  bool TraitementUneVoie(int k, float& valeur);
  float Facteur(float m, float L) const;
  void EffaceTrames();

  float echParMs_ = 44.1f;
  float sampleRate_ = 44100.0f;
  int n_ = 44;
  float trim_ = 1.0f;
  stBancEntrees<kCapaciteListeVca, kListes> entrees_;  // by input type
  stModulationListe mod_[3];
  stNiveauVca niveaux_[2];
  stNiveauVca general_, sortie_;
  int generalActif_ = 1;
  stCoefsVca coefs_;
  int version_ = 0, mode_ = 0;
  int borne_ = 0;  // clamp of the version-0 factor to 0..1
  float sommeTrame_[2] = {};
  int force_ = 1, actif_ = 0;
  stActivation activation_;
  int ecrit_[2] = {};
  stEchangeAudio sortieRec_;
  float* sortieBuf_ = nullptr;
  float* travail_[2] = {};
};

}  // namespace tolv
