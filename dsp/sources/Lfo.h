#pragma once
// Low-frequency oscillator of the voice (three per voice) and of the engine (the
// monophonic LFO). Once per engine frame it renders five waves from one rate and
// one width (sine from the shared periodic table; triangle, saw/ramp and square
// from one piecewise-linear ramp; a random step per period), scales them by a
// smoothed level and a delayed fade-in, and publishes each wave (scaled and raw)
// and a per-sample smoothed mix of the selected waves.
//
// Inputs (lists of 4): 0 rate modulation in semitones, 1 level, 2 width
// modulation, 3 reset trigger, 4 gate. Outputs: kinds 5..15 (see Sortie).

#include <cmath>

#include "dsp/foundation/Echange.h"
#include "dsp/foundation/EtatProcessus.h"
#include "dsp/foundation/Glissement.h"
#include "dsp/foundation/TablesStatiques.h"

namespace tolv {

class CLfo {
 public:
  static constexpr int N = 4;
  enum Entree : int {
    kEntreeRate = 0,
    kEntreeLevel = 1,
    kEntreeWidth = 2,
    kEntreeReset = 3,
    kEntreeGate = 4
  };
  enum Sortie : int {
    kSortieMix = 5,
    kSortieSinus = 6,
    kSortieBruit = 7,
    kSortieCarre = 8,
    kSortieTriangle = 9,
    kSortieScie = 10,
    kSortieSinusBrut = 11,
    kSortieVide = 12,
    kSortieCarreBrut = 13,
    kSortieScieBrute = 14,
    kSortieBruitBrut = 15,
  };

  CLfo();
  ~CLfo();
  CLfo(const CLfo&) = delete;
  CLfo& operator=(const CLfo&) = delete;

  int Init(float sampleRate, stTable* tableSinus, int longueurTrame, int s1 = 1, int s2 = 1, int s3 = 0,
           int s4 = 0);
  void ChgtFreq(float sampleRate);
  void Fin();
  void Traitement();
  // Traitement in two steps: TraitementSaufLissage renders the frame except the
  // smoothing of the mix output, which LissageJusque(i) then advances to sample
  // i. The smoothing is a serial chain of one step per sample: an owner may
  // advance it a few samples at a time between other work, so that the processor
  // overlaps the two; LissageJusque(frame length) must come before anybody reads
  // the mix output.
  void TraitementSaufLissage();
  // The smoothing under way, for an owner that advances it in its own loop
  // (PrendLissage, then stLissage::Jusque, then RendLissage, with no other
  // LissageJusque in between); n = 0 when none is under way.
  struct stLissage {
    float* mix = nullptr;
    float x = 0.0f, cible = 0.0f, c = 0.0f;
    int fait = 0, n = 0;
    void Jusque(int fin) {
      fin = fin < n ? fin : n;
      for (int i = fait; i < fin; ++i) {
        x += (cible - x) * c;
        mix[i] = x;
      }
      if (fin > fait) fait = fin;
    }
  };
  stLissage PrendLissage() {
    if (!lissageEnCours_) return stLissage{};
    return stLissage{Buffer(kSortieMix), lissage_, cibleLissage_, cM_, lissageFait_, longueurTrame_};
  }
  void RendLissage(const stLissage& l) {
    if (!lissageEnCours_) return;
    lissageFait_ = l.fait;
    lissage_ = l.x;
    if (l.fait < l.n) return;
    if (std::fabs(lissage_) < 1e-37f) lissage_ = 0.0f;
    lissageEnCours_ = 0;
  }
  void LissageJusque(int fin) {
    if (!lissageEnCours_) return;
    const int n = longueurTrame_;
    fin = fin < n ? fin : n;
    // The smoother runs in locals: through the member, every step would wait
    // for a store and a reload (the buffer could alias it for the compiler).
    float* mix = Buffer(kSortieMix);
    float x = lissage_;
    const float cible = cibleLissage_, c = cM_;
    for (int i = lissageFait_; i < fin; ++i) {
      x += (cible - x) * c;
      mix[i] = x;
    }
    if (fin > lissageFait_) lissageFait_ = fin;
    if (lissageFait_ < n) {
      lissage_ = x;
      return;
    }
    lissage_ = std::fabs(x) < 1e-37f ? 0.0f : x;
    lissageEnCours_ = 0;
  }

  void LfoFrequence(float a, double ratio);
  void LfoFrequenceSynchro(int synchro, float bpm);
  void LfoWidth(float width);
  void LfoWave(int sinus, int triangle, int scie, int rampe, int carre, int bruit);
  void LfoDelay(float delaiMs, float fadeMs);
  // On (the default): a settled mix smoothing is not run again over a buffer that
  // already holds its value; off: it runs every frame (the reference).
  void SetRaccourcis(int on) {
    raccourcis_ = on ? 1 : 0;
    mixPose_ = 0;
  }
  void LfoOutLevel(float level) { level_ = level; }
  void LfoOutLevel2(float level) { level2_ = level; }
  void ChangeVersion(int s1, int s2, int s3, int s4);
  void SetReglage(float amount);

  int ConnectionEntree(int type, stEchangeAudio* source, int cle, int opt1 = 0, int opt2 = 0);
  void DeconnectionEntree(int type, int cle);
  void AmountConnectionEntree(int cle, int type, int inutilise, float amount);
  int ConnectionTrigg(int type, stEchangeAudio* source, int cle);
  void DeconnectionTrigg(int type, int cle);
  stEchangeAudio* GetStructureEchangeSortie(int type);
  void LibereStructureEchangeSortie(int type);
  int OnOff() const { return activation_.actif; }
  bool Dort() const { return activation_.Dort(); }  // off and cleared: the frame does nothing

  // Read-only views for tests and displays.
  float FrequenceCourante() const { return f_; }
  float Width() const { return width_; }
  float FrequenceLibre() const { return F_; }
  float Gain() const { return G_; }
  int MixPose() const { return mixPose_; }  // the mix buffer holds a settled value
  float NiveauEntree() const { return Gin_; }
  int CompteurDelai() const { return compteur_; }
  int DelaiTrames() const { return delaiTrames_; }
  double FacteurAleatoire() const { return aleat_; }

  static CSourceLogistique& SourceAleatoire();
  static CCompteurInstances& Instances();

 private:
  enum Groupe : int {
    kGroupeSinus,
    kGroupeBruit,
    kGroupeCarre,
    kGroupeTriangle,
    kGroupeScie,
    kGroupeMix,
    kGroupes
  };
  enum Onde : int { kOndeSinus, kOndeTriangle, kOndeScie, kOndeCarre, kOndeBruit, kOndes };
  static constexpr int kSorties = 11;  // kinds 5..15

  static bool TypeSortieValide(int type) { return type >= kSortieMix && type <= kSortieBruitBrut; }
  static Groupe GroupeDe(int type);
  static void OndesDe(int type, bool ondes[kOndes], bool& rampes);
  bool OndeActive(int onde) const { return selection_[onde] || prises_[onde] > 0; }
  bool RampesActives() const { return selectionRampes_ || prisesRampes_ > 0; }
  float SommeNiveau() const;
  void CalculeDerives();
  void Porte(float g);
  float* Buffer(int type) { return sorties_.buffer[type - kSortieMix]; }

  stActivation activation_;
  int utilisateursGroupe_[kGroupes] = {};
  // Wave selection (LfoWave) and takes of the outputs are kept apart, so that a
  // selected wave stays in the mix after a take and release.
  int selection_[kOndes] = {};
  int selectionRampes_ = 0;
  int prises_[kOndes] = {};
  int prisesRampes_ = 0;

  stListeEntrees<N> listes_[5];
  stSilence silence_;
  stSortiesTrame<kSorties> sorties_;

  const stTable* table_ = nullptr;
  float sampleRate_ = 44100.0f;
  float invSampleRate_ = 1.0f / 44100.0f;
  float echParMs_ = 44.1f;
  int longueurTrame_ = 44;
  int s1_ = 1, s2_ = 1, s3_ = 0, s4_ = 0;

  // Settings.
  float F_ = 0.1f;  // free rate base, Hz
  float a_ = 0.2f;  // last rate argument
  float m_ = 1.0f;  // micro-variation factor
  double ratio_ = 1.0;
  float tempo_ = 120.0f;
  int synchro_ = 0;
  float width_ = 0.5f;
  float widthEffective_ = 0.5f;
  float signeScie_ = 1.0f;
  float level_ = 1.0f, level2_ = 1.0f;
  float delaiMs_ = 0.0f, fadeMs_ = 1.0f;
  int delaiTrames_ = 0;
  float coefFade_ = 1.0f;
  float fadeCoefMs_ = -1.0f;  // the fade time coefFade_ was computed for (-1: none)
  float cL_ = 0.0f, cM_ = 0.0f;
  double aleat_ = 0.5;

  // Derived.
  float f_ = 0.1f;
  double penteDescente_ = 0.4, penteMontee_ = 0.4, seuil_ = -1.0;
  bool recalcul_ = false;
  bool rateModule_ = false, widthModule_ = false;

  // Signal state.
  float p_ = 0.0f;
  double W_ = 0.0, R_ = 0.0;
  int montee_ = 0;
  float niveauCarre_ = 1.0f;
  double x_ = 0.5;
  float bruit_ = 0.0f, bruitEchelle_ = 0.0f;
  float Gin_ = 0.0f;
  float G_ = 1.0f, G2_ = 1.0f;
  int porteOuverte_ = 0, compteur_ = 0, saut_ = 0;
  float lissage_ = 0.0f;
  float cibleLissage_ = 0.0f;  // the frame's mix target while its smoothing is under way
  int lissageFait_ = 0;        // samples of the mix smoothed in this frame
  int lissageEnCours_ = 0;
  int raccourcis_ = 1;
  int mixPose_ = 0;  // the mix buffer holds bitsMixPose_ on every sample, settled
  uint32_t bitsMixPose_ = 0;
};

}  // namespace tolv
