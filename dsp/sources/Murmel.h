#pragma once
// MURMEL, the chaotic modulator of the voice.
//
// At a free or tempo-synced step rate it advances one of four chaotic systems
// by one discrete step (at most one per frame): two logistic maps (type 0), a
// piecewise-linear map (1), the Henon map (2) or the Lorenz system integrated
// by fourth-order Runge-Kutta (3, stepping ten times as often). Two of the
// system's variables, normalised into 0..1, are the outputs X and Y; a third
// output holds 0.5. Each output is scaled by a smoothed level and by a fade-in
// that a gate restarts after a delay, then smoothed by a glide; one value per
// frame. The state carries over between types and survives off periods.
//
// Inputs (lists of 4): 0 rate in semitones, 1 level, 2 type amount. Triggers
// (one source each): 3 step reset, 4 gate. Outputs: 5 X, 6 Y, 7 the third.

#include "dsp/foundation/Echange.h"
#include "dsp/foundation/EtatProcessus.h"

namespace tolv {

class CMurmel {
 public:
  static constexpr int N = 4;
  enum Entree : int { kEntreeRate = 0, kEntreeLevel = 1, kEntreeAmount = 2, kTriggReset = 3, kTriggGate = 4 };
  enum Sortie : int { kSortieX = 5, kSortieY = 6, kSortieTroisieme = 7 };
  enum TypeSysteme : int { kLogistique = 0, kLineaire = 1, kHenon = 2, kLorenz = 3 };

  CMurmel();
  ~CMurmel();
  CMurmel(const CMurmel&) = delete;
  CMurmel& operator=(const CMurmel&) = delete;

  int Init(float sampleRate, int longueurTrame);
  void ChgtFreq(float sampleRate);
  void Fin();
  void Traitement();

  // System type, its amount 0..1 and the output glide in milliseconds.
  void Type(int type, float amount, float glideMs);
  // Free rate: 5 x rate steps per second (ten times that for the Lorenz system).
  void Frequence(float rate, double ratio);
  void FrequenceSynchro(int synchro, float bpm);
  void Delay(float delaiMs, float fadeMs);
  void OutLevel(float level) { niveauSortie_ = level; }
  void SetReglage(float amount);
  void ReglageMurmel(float amount);
  // The normalised pair before level, fade-in and glide (for the editor).
  void GetMurmel(float* x, float* y) const;

  int ConnectionEntree(int type, stEchangeAudio* source, int cle, int opt1 = 0, int opt2 = 0);
  void DeconnectionEntree(int type, int cle);
  void AmountConnectionEntree(int cle, int type, int inutilise, float amount);
  void ConnectionTrigg(int type, stEchangeAudio* source);
  void DeconnectionTrigg(int type);
  stEchangeAudio* GetStructureEchangeSortie(int type);
  void LibereStructureEchangeSortie(int type);
  int OnOff() const { return activation_.actif; }
  bool Dort() const { return activation_.Dort(); }  // off and cleared: the frame does nothing

  // The Lorenz system's derivatives.
  static double dxdt(double x, double y, double sigma) { return sigma * (y - x); }
  static double dydt(double x, double y, double z, double rho) { return x * (rho - z) - y; }
  static double dzdt(double x, double y, double z, double beta) { return x * y - beta * z; }

  // Read-only views for tests and displays.
  double EtatX() const { return x_; }
  double EtatY() const { return y_; }
  double EtatZ() const { return z_; }
  double Parametre() const { return p_; }
  float FrequencePas() const { return frequence_; }
  float FrequenceLibre() const { return libre_; }
  float Niveau() const { return L_; }
  float Fade() const { return F_; }
  int DelaiTrames() const { return delaiTrames_; }
  int UtilisateursTotal() const { return activation_.utilisateurs; }
  long NombrePas() const { return pas_; }  // steps taken since construction

  static CSourceLogistique& SourceAleatoire();
  static CCompteurInstances& Instances();

 private:
  static constexpr int kSorties = 3;
  static bool TypeSortieValide(int type) { return type >= kSortieX && type <= kSortieTroisieme; }
  static double Tirage();
  bool ParametreDe(float amount, double& p) const;
  void Avance();
  void Porte();

  stActivation activation_;
  int utilisateurs_[kSorties] = {};
  stListeEntrees<N> listes_[3];
  stEchangeAudio* trigg_[2] = {};  // step reset, gate
  stSilence silence_;
  stSortiesTrame<kSorties> sorties_;

  float sampleRate_ = 44100.0f;
  float invSampleRate_ = 1.0f / 44100.0f;
  float echParMs_ = 44.1f;
  int longueurTrame_ = 44;

  // System.
  double x_ = 0.5, y_ = 0.5, z_ = 0.5;
  double p_ = 0.999999999999999;
  int type_ = kLogistique;
  float a_ = 0.5f, aApplique_ = 0.5f;
  double X_ = 0.5, Y_ = 0.5;
  double troisieme_ = 0.5;

  // Rate.
  float rateStocke_ = 100.0f;  // 10 x the rate argument
  float libre_ = 100.0f;       // free step rate
  float frequence_ = 100.0f;   // step rate of this frame
  float tempo_ = 120.0f;
  double ratio_ = 1.0;
  int synchro_ = 0;
  double accumulateur_ = 0.0;  // samples since the last step
  float m_ = 1.0f;             // micro-variation factor
  long pas_ = 0;

  // Level, glide, delay and fade-in.
  float L_ = 0.0f, cL_ = 0.0f;
  float glisseMs_ = 0.1f, cG_ = 1.0f;
  float lisse_[kSorties] = {};
  float delaiMs_ = 0.0f, fadeMs_ = 1.0f, cF_ = 1.0f;
  int delaiTrames_ = 0;
  float F_ = 1.0f, niveauSortie_ = 1.0f;
  int porteOuverte_ = 0, compteur_ = 0;
};

}  // namespace tolv
