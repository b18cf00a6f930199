#pragma once
// Voice envelope (four per voice): delay, attack, optional hold at the peak,
// optional slope, decay, sustain and release, rendered per sample.
//
// Each stage is not a linear ramp but two one-pole smoothers in series (F then G,
// double precision) chasing a target set beyond the level the stage must reach:
// the attack aims at 1.4 x the peak and ends 0.001 below it, the decay aims at
// 0.8 x the sustain and ends 0.001 above it, the release aims 0.2 below the rest
// level and ends 0.001 above it; the ends of attack, decay and release snap the value
// onto the level. Per stage either one smoother runs at the stage coefficient c
// while the other passes its input through, or F runs at c and G at 0.75 c (a
// rounder curve); SetOrdre chooses this for attack, decay/slope and release.
//
// Notes arrive as signals on the trigger inputs (20 trigger, 21 gate, 23 release
// trigger), read once per frame with the 0.4 / 0.1 hysteresis; the modulation
// inputs (12..19) scale levels and stretch times once per frame in one of two
// modulation versions. Outputs (per sample): 24 the envelope e, 25 e x output
// level, 26 2e - 1, 27 (2e - 1) x output level. The module renders only while a
// reader holds an output; the first frame after the last reader lets go writes
// the rest level once and the envelope goes idle.

#include "dsp/foundation/Echange.h"
#include "dsp/foundation/EtatProcessus.h"

namespace tolv {

class CEnveloppe {
 public:
  static constexpr int N = 15;  // capacity of every input list

  enum Entree : int {
    kEntreeSustain = 12,
    kEntreeAttaque = 13,
    kEntreeDecay = 14,
    kEntreeRelease = 15,
    kEntreeNiveauAttaque = 16,
    kEntreeHold = 17,
    kEntreePause = 18,
    kEntreeNiveauSortie = 19,
  };
  enum Trigg : int { kTrigg = 20, kTriggPorte = 21, kTriggMuet = 22, kTriggRelease = 23 };
  enum Sortie : int {
    kSortieEnveloppe = 24,
    kSortieNiveau = 25,
    kSortieBipolaire = 26,
    kSortieBipolaireNiveau = 27,
  };
  enum Etat : int {
    kAttaque = 0,
    kDecay = 1,
    kSlope = 2,
    kSustain = 3,
    kRelease = 4,
    kArrete = 5,
    kInactif = 6,
    kDemarre = 7,  // started from idle in this frame
    kPause = 8,
    kHold = 9,
    kDelai = 10,
    kReleaseRapide = 11,
  };

  CEnveloppe();
  ~CEnveloppe();
  CEnveloppe(const CEnveloppe&) = delete;
  CEnveloppe& operator=(const CEnveloppe&) = delete;

  int Init(float sampleRate, int longueurTrame);
  void ChgtFreq(float sampleRate);
  void SetReglage(float amount);
  void Restart();
  void Fin();
  int Traitement() { return TraitementTrame(longueurTrame_); }
  int TraitementTrame(int n);
  // True when a frame would change nothing: the envelope is idle with its
  // outputs written, holds no note, and its trigger inputs start nothing (the
  // sums and thresholds of the frame itself). Its owner may then skip the frame.
  // Always false while the shortcuts are off.
  bool AuRepos() const {
    const bool repos = raccourcis_ & activation_.actif & (rafraichir_ == 0) & (note_ == 0) &
                       (compteurPause_ == 0) &
                       (static_cast<unsigned>(etat_ - kArrete) <= 1u);  // stopped or inactive
    return repos && DeclencheursAuRepos();
  }
  static constexpr float SeuilDeclencheurs() { return kSeuilHaut; }
  // AuRepos in two parts: what the envelope's own state decides (the result),
  // and the trigger lists whose sums decide the rest, handed to `liste` (the
  // envelope is at rest when the first part holds and no list handed over sums
  // above kSeuilHaut). The state part holds until a call changes the envelope.
  template <class F>
  bool AuReposEtat(F&& liste) const {
    const bool repos = raccourcis_ & activation_.actif & (rafraichir_ == 0) & (note_ == 0) &
                       (compteurPause_ == 0) & (static_cast<unsigned>(etat_ - kArrete) <= 1u);
    if (!repos) return false;
    const Liste& lTrigg = ListeTrigg(kTrigg);
    const Liste& lPorte = ListeTrigg(kTriggPorte);
    const Liste& lRelease = ListeTrigg(kTriggRelease);
    if (!lTrigg.EstVide()) {
      liste(lTrigg);
    } else if (!freeRun_ && !lPorte.EstVide()) {
      if (!tenue_) return false;
      liste(lPorte);
    }
    if (!(freeRun_ || lRelease.EstVide() || verrouRelease_)) liste(lRelease);
    return true;
  }

  // Notes.
  void NoteOn(int delaiSupplementaire);
  void NoteOff();
  void ForceOff();
  void SetInActif(int flag) {
    if (flag) etat_ = kInactif;
  }
  int GetEtat() const { return etat_; }
  int SortieEtatInterne() const { return activation_.actif ? etat_ : kInactif; }
  int GetTrigged() {
    const int t = trigged_;
    trigged_ = 0;
    return t;
  }
  void TraitementSortieFinRelease(int n);
  float CalculNiveauAttackMulti(int i) const;

  // Settings.
  void TempsAttaque(float ms);
  void TempsDecay(float ms);
  void TempsSlop(float ms);
  void TempsRelease(float ms);
  void TempsDelay(float ms, double ratio, float bpm, int synchro);
  void TempsOn(float ms);
  void TempsOff(float ms);
  void NiveauAttaque(float v) { niveauAttaque_ = v; }
  void NiveauSlop(float v) { niveauSlope_ = v; }
  void NiveauSustain(float v) { niveauSustain_ = v; }
  void NiveauDebut(float v) { niveauDebut_ = v; }
  void SetOutLevel(float v) {
    niveauSortie_ = v;
    rafraichir_ = 1;
  }
  void ReleaseOn(int on) { releaseActive_ = on; }
  void SetOrdre(int attaque2, int decay2, int release2, int freeRun, int loop);
  void SetLoop(int loop) { loop_ = loop; }
  void TypeMulti(int mode, int nombre) {
    modeMulti_ = mode;
    nombreMulti_ = nombre + 1;
  }
  void SetVersion(int version) { version_ = version; }
  // A settled sustain (every sample would repeat the value) fills its frame
  // without running the smoothers: the same samples and state. Off runs every
  // sample, for comparisons.
  void SetRaccourcis(int on) { raccourcis_ = on ? 1 : 0; }

  // Connections (inputs 12..19, triggers 20..23) and use counting (outputs 24..27).
  int ConnectionEntree(int type, stEchangeAudio* source, int cle, int opt1 = 0, int opt2 = 0);
  void DeconnectionEntree(int type, int cle);
  void AmountConnectionEntree(int cle, int type, int inutilise, float amount);
  void ConnectionTrigg(int type, stEchangeAudio* source, int cle);
  void DeconnectionTrigg(int type, int cle);
  stEchangeAudio* GetStructureEchangeSortie(int type);
  void LibereStructureEchangeSortie(int type);
  int OnOff() const { return activation_.actif; }
  bool Dort() const { return activation_.Dort(); }  // off and cleared: the frame does nothing

  // Read-only views for tests and displays.
  float EchantillonsParMs() const { return echParMs_; }
  float TempsDelayMs() const { return delaiMs_; }
  int EchantillonsDelai() const { return echDelai_; }
  int EchantillonsHold() const { return echHoldEffectif_; }
  int EchantillonsPause() const { return echPauseEffectif_; }
  float CoefAttaque() const { return cAttaqueEff_; }
  float CoefDecay() const { return cDecayEff_; }
  float CoefRelease() const { return cReleaseEff_; }
  float CoefBaseAttaque() const { return cAttaque_; }
  float CoefBaseDecay() const { return cDecay_; }
  float CoefBaseRelease() const { return cRelease_; }
  float NiveauSortieEffectif() const { return niveauSortieEff_; }
  float NiveauSustainEffectif() const { return niveauSustainEff_; }
  float NiveauAttaqueEffectif() const { return niveauAttaqueEff_; }
  int Note() const { return note_; }
  int Tenue() const { return tenue_; }
  double Valeur() const { return G_; }
  long TramesStables() const { return tramesStables_; }  // frames filled as a settled sustain

  static CCompteurInstances& Instances();

 private:
  static constexpr float kSeuilHaut = 0.4f;  // a trigger or gate above this is on

  // One stage's set-up: the target, the level whose crossing ends the stage and
  // the coefficients of the two smoothers.
  struct stEtage {
    double cible = 0.0;
    float niveau = 0.0f;
    float a = 1.0f;
    float b = 1.0f;
  };
  using Liste = stListeEntrees<N>;

  static bool EntreeValide(int type) { return type >= kEntreeSustain && type <= kEntreeNiveauSortie; }
  static bool TriggValide(int type) { return type >= kTrigg && type <= kTriggRelease; }
  static bool SortieValide(int type) { return type >= kSortieEnveloppe && type <= kSortieBipolaireNiveau; }
  Liste& ListeEntree(int type) { return entrees_[type - kEntreeSustain]; }
  Liste& ListeTrigg(int type) { return triggs_[type - kTrigg]; }
  const Liste& ListeTrigg(int type) const { return triggs_[type - kTrigg]; }

  // Samples in `ms` (truncated). Negative and NaN times count 0 samples, and
  // counts saturate at 2^30 (hours at any rate), so the counters that start
  // from them can never overflow.
  static int Echantillons(float ms, float spms) {
    const float e = ms * spms;
    if (!(e > 0.0f)) return 0;
    return e < 1073741824.0f ? static_cast<int>(e) : 1073741824;
  }
  float Coef(float ms) const;  // 1 - exp(-1 / (ms x spms))
  void CalculeCoefs();
  void CalculeEchantillons();

  // Inputs (EnveloppeEntrees.cpp).
  void Modulation();
  void ModulationVersion0();
  void ModulationVersion1();
  void ModulationTemps(bool version1);
  void Declencheurs();
  bool DeclencheursAuRepos() const;  // below the class

  // Stage machine (EnveloppeEtages.cpp).
  void Etapes(int n);
  void PrepareTrame(stEtage& e);
  void EtageAttaque(stEtage& e, bool avecFacteur);
  void EtageDecay(stEtage& e) const;
  void EtageDecayMulti(stEtage& e) const;
  void EtageSlope(stEtage& e) const;
  void EtageRelease(stEtage& e, float coef) const;
  bool FinCreteMulti(stEtage& e);
  bool Multi() const { return modeMulti_ == 1; }
  float Crete() const { return Multi() ? P_ * facteurNiveau_ : P_; }
  void Sorties(int n);

  stActivation activation_;
  int utilisateurs_[4] = {};

  Liste entrees_[8];
  Liste triggs_[4];
  stSilence silence_;
  stEchangeAudio sorties_[4];
  float* buffers_[4] = {};  // outputs 24..27; buffers_[0] is the envelope itself

  // Time base.
  float sampleRate_ = 44100.0f;
  float fsMs_ = 44.1f;      // fs / 1000
  float k_ = 1.0f;          // calibration factor of SetReglage
  float echParMs_ = 44.1f;  // spms = fs / 1000 x k
  int longueurTrame_ = 44;
  int version_ = 0;

  // Times and coefficients.
  float tAttaque_ = 1.0f, tDecay_ = 1.0f, tSlope_ = 1.0f, tRelease_ = 1.0f;
  float cAttaque_ = 1.0f, cDecay_ = 1.0f, cSlope_ = 1.0f, cRelease_ = 1.0f;
  float c10ms_ = 1.0f, c2ms_ = 1.0f;
  float delaiMs_ = 0.0f, holdMs_ = 0.0f, pauseMs_ = 1.0f;
  int echDelai_ = 0, echHold_ = 0, echPause_ = 0;
  float cAttaqueEff_ = 1.0f, cDecayEff_ = 1.0f, cSlopeEff_ = 1.0f, cReleaseEff_ = 1.0f;
  int echHoldEffectif_ = 0, echPauseEffectif_ = 0;

  // Levels.
  float niveauAttaque_ = 1.0f, niveauSlope_ = 1.0f, niveauSustain_ = 0.0f;
  float niveauDebut_ = 0.0f, niveauSortie_ = 1.0f;
  float niveauAttaqueEff_ = 1.0f, niveauSustainEff_ = 0.0f, niveauSortieEff_ = 1.0f;
  float P_ = 1.0f, PSlope_ = 1.0f;  // latched at NoteOn
  float R_ = 0.0f;                  // rest level

  // Running state.
  int etat_ = kInactif;
  double F_ = 0.0, G_ = 0.0;
  int compteurDelai_ = 0, compteurHold_ = 0, compteurPause_ = 0;
  int note_ = 0, tenue_ = 0;
  int verrouRelease_ = 0;
  int rafraichir_ = 0;
  int trigged_ = 0;
  int modeMulti_ = 0, nombreMulti_ = 1, indexMulti_ = 0;
  float facteurNiveau_ = 1.0f;

  // Switches.
  int attaque2_ = 0, decay2_ = 0, release2_ = 0, freeRun_ = 0, loop_ = 0;
  int releaseActive_ = 1;
  int raccourcis_ = 1;
  long tramesStables_ = 0;
};

// Declencheurs, read without acting: at rest (stopped or idle, no note, no
// pause count) it would change nothing unless one of these holds. Inline, so
// that the engine's rest checks call nothing (see CSem::AuRepos).
inline bool CEnveloppe::DeclencheursAuRepos() const {
  const Liste& lTrigg = ListeTrigg(kTrigg);
  const Liste& lPorte = ListeTrigg(kTriggPorte);
  const Liste& lRelease = ListeTrigg(kTriggRelease);
  if (!lTrigg.EstVide()) {
    if (lTrigg.SommeTrigg() > kSeuilHaut) return false;  // a note starts
  } else if (!freeRun_ && !lPorte.EstVide()) {
    if (!tenue_ || lPorte.SommeTrigg() > kSeuilHaut) return false;  // the gate holds, or starts a note
  }
  if (freeRun_ || lRelease.EstVide() || verrouRelease_) return true;
  return !(lRelease.SommeTrigg() > kSeuilHaut);  // else the release latch would close
}

}  // namespace tolv
