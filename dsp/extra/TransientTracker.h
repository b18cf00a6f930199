#pragma once
// Transient tracker: finds attacks by comparing a fast and a slow envelope of
// the signal's magnitude.
//
// The detection D (0..1, per sample) is either the relative difference of the
// two envelopes above a threshold (mode 1) or their ratio against a gain and a
// scale (mode 0); SetTransientTracker derives times, gains and threshold from
// two knob values through small tables. Four outputs follow from D:
//   1 trigger: element 0 is 1.0 in a frame where a peak of D (decaying over
//     100 ms) rises above 0.8, re-armed once it has fallen below 0.1;
//   2 held detection: D held at its peaks, released with the hold time;
//   3 the input gated by that held detection;
//   4 an impulse envelope started whenever D exceeds 0.25.
// Outputs 2 to 4 are scaled by an output level gliding over 10 ms. A display
// polls GetEnvelopeTracker (the value captured in the first block after the
// previous call).
//
// Input 0: one connection. Traitement runs while the module is active, input 0
// is connected and an output is held (or the module is forced on).

#include "dsp/extra/ModuleExtra.h"
#include "dsp/foundation/EtatProcessus.h"

namespace tolv {

class CTransientTracker {
 public:
  enum Entree : int { kEntreeAudio = 0 };
  enum Sortie : int { kSortieTrigger = 1, kSortieTenue = 2, kSortieSignal = 3, kSortieImpulsion = 4 };

  CTransientTracker();
  ~CTransientTracker();
  CTransientTracker(const CTransientTracker&) = delete;
  CTransientTracker& operator=(const CTransientTracker&) = delete;

  int Init(float sampleRate, int longueurTrame);
  void ChgtFreq(float sampleRate);
  void Fin();
  void ReStart() {}
  void ReInitTrigg();  // clears the trigger output
  void Traitement();
  void TraitementBuffer(const float* a, const float* b);
  void TraitementMonoSampleSize(const float* entree, int nombre);
  void TraitementStereoSampleSize(const float* gauche, const float* droite, int nombre);
  // The analysis of the first `nombre` samples already in the input work buffer.
  void TraitementInterne(int nombre);

  // mode 1: relative difference with threshold from w; mode 0: ratio mode with
  // gains from u and w. Hold time in ms (at least 1), output level.
  void SetTransientTracker(int mode, float u, float w, float tenueMs, float level);
  // Envelope times in ms (0: instant).
  void SetCoeffMesure(float chuteRapide, float monteeRapide, float chuteLente, float monteeLente);
  // Impulse rise (at least 0.01 ms) and release (at least 1 ms; also the hold time).
  void SetTimeImpulse(float montee, float release);
  void Actif(int on) { actif_ = on; }
  void ForceActif(int on) { force_ = on; }
  int OnOff() const { return activation_.actif; }
  float GetEnvelopeTracker();

  int ConnectionEntree(int id, stEchangeAudio* source, int cle, int opt1 = 0, int opt2 = 0);
  void AmountConnectionEntree(int cle, int id, int inutilise, float amount);
  void DeconnectionEntree(int id, int cle);
  stEchangeAudio* GetStructureEchangeSortie(int id);
  void LibereStructureEchangeSortie(int id);

  // Read-only views for tests.
  int Mode() const { return mode_; }
  float Seuil() const { return seuil_; }
  float RatioGain() const { return R_; }
  float Echelle() const { return S_; }
  float* Travail() { return entreeTravail_; }
  int Utilisateurs() const { return activation_.utilisateurs; }

  static CCompteurInstances& Instances();

 private:
  static constexpr int kSorties = 4;
  int BorneCompte(int nombre) const { return nombre < 0 ? 0 : (nombre > n_ ? n_ : nombre); }
  bool Alimente() const { return activation_.actif || force_; }
  static bool SortieValide(int id) { return id >= kSortieTrigger && id <= kSortieImpulsion; }
  float Coef(float ms) const { return ms == 0.0f ? 1.0f : CoefLissage(ms, fs_); }

  int initialise_ = 0;
  float fs_ = 44100.0f, invFs_ = 1.0f / 44100.0f, parMs_ = 44.1f;
  int n_ = 44;

  float tChuteRapide_ = 10.0f, tMonteeRapide_ = 5.0f, tChuteLente_ = 10.0f, tMonteeLente_ = 5.0f;
  float kChuteRapide_ = 1.0f, kMonteeRapide_ = 1.0f, kChuteLente_ = 1.0f, kMonteeLente_ = 1.0f;
  double F_ = 0.0, L_ = 0.0;  // fast and slow envelopes
  int mode_ = 1;
  float seuil_ = 0.0f, R_ = 1.0f, S_ = 1.0f;
  float niveau_ = 1.0f, niveauCible_ = 1.0f, cNiveau_ = 1.0f;
  float tenueMs_ = 10.0f, kTenue_ = 1.0f;
  float monteeImpulsionMs_ = 1.0f, kMontee_ = 1.0f;
  float releaseImpulsionMs_ = 10.0f, kRelease_ = 1.0f;
  float kTrigger_ = 1.0f;  // 100 ms
  float h_ = 0.0f, s_ = 0.0f, p_ = 0.0f, ds_ = 0.0f;
  int monte_ = 0, arme_ = 0;
  float capture_ = 0.0f;
  int demande_ = 0;
  int actif_ = 0, force_ = 0;
  stActivation activation_;
  int utilisateursSortie_[kSorties] = {};

  stListeEntrees<1> entree_;
  stSilence silence_;
  stSortiesTrame<kSorties> sorties_;  // ids 1..4 as 0..3
  float* entreeTravail_ = nullptr;
  float* lente_ = nullptr;
  float* rapide_ = nullptr;
};

// Programme tables, read at knob values 0, 0.1, .. 1.0.
extern const float sTableProgThrehold[11];
extern const float sTableProgReleaseLent[11];
extern const float sTableCoeffGainXl[11];
extern const float sTableProgGainXl2[11];
extern const float sTableProgGainNiv2[11];

}  // namespace tolv
