#pragma once
// Chaotic oscillator: integrates a nonlinear dynamical system once or several
// times per sample and outputs one of its variables.
//
// Three systems, chosen by the algorithm number: a two-mass vocal-fold model
// driving a two-section tube and a radiation load (3, the start-up choice),
// the Lorenz system (4) and the Rossler system (any other number). The pitch
// scales the integration step (the step ratio is the wanted frequency over
// 261 Hz, halved for the Lorenz and Rossler systems), so the system's own
// rhythm follows the frequency. A tension parameter 0..1, modulated by input 2,
// sets the coupling of the masses (with an optional pitch compensation), the
// Lorenz rho or the Rossler c. The state restarts (ReInitAfterNan) when it
// leaves its range.
//
// Inputs (lists of 15): 1 pitch in semitones (per-frame sources glide in over
// 1 ms), 2 tension (per frame, over 1 ms). Output 0, per sample. Renders while
// its output is held, the note is active and the module is forced on (on from
// the start); the last reader letting go resets it.

#include "dsp/extra/ModuleExtra.h"
#include "dsp/foundation/EtatProcessus.h"
#include "dsp/foundation/OptimFunction.h"

namespace tolv {

class CChaos {
 public:
  static constexpr int N = 15;
  static constexpr int kTrame = 44;
  enum Entree : int { kEntreePitch = 1, kEntreeTension = 2 };
  enum Algo : int { kRossler = 0, kDeuxMasses = 3, kLorenz = 4 };

  CChaos();
  ~CChaos();
  CChaos(const CChaos&) = delete;
  CChaos& operator=(const CChaos&) = delete;

  int Init(float sampleRate, int entier);
  void ChgtFreq(float sampleRate);
  void Fin();
  void Restart() { ReInitAfterNan(); }
  void Traitement();
  // One frame of the selected system without summing the inputs.
  void TraitementEchantillons();
  int GetNbrEchTraitement() const { return kTrame; }

  void SetFrequence(float hz) { f_ = hz; }
  void SetTypeAlgo(int algo) { algo_ = algo; }
  // Three stored values, the tension p (0..1) and the pitch compensation switch.
  void SetParameters(float p0, float p1, float p2, float p, int compensation);
  void SetLevel(float level) { niveau_ = level; }
  void DeTuneFreq(float profondeur, float coef) { derive_[0] = profondeur, derive_[1] = coef; }
  void Actif(int on);
  void ForceOnOf(int on);
  int OnOff() const { return activation_.actif; }

  int ConnectionEntree(int id, stEchangeAudio* source, int cle, int opt1 = 0, int opt2 = 0);
  void AmountConnectionEntree(int cle, int id, int inutilise, float amount);
  void DeconnectionEntree(int id, int cle);
  // Output 0, or null before Init (no buffer to read) and for other ids.
  stEchangeAudio* GetStructureEchangeSortie(int id);
  void LibereStructureEchangeSortie(int id);

  // Read-only views for tests.
  double Frequence() const { return F_; }
  double PasLorenz() const { return 0.01 * ratioPas_; }
  double RatioPas() const { return ratioPas_; }
  float Compensation() const { return compensation_; }
  double Couplage() const { return kc_; }
  double X() const { return x_; }
  double Y() const { return y_; }
  double Z() const { return z_; }
  void FixeEtat(double x, double y, double z) { x_ = x, y_ = y, z_ = z; }
  long Relances() const { return relances_; }  // ReInitAfterNan calls since construction
  static int SousPas(double h0);

  static CCompteurInstances& Instances();

 private:
  // Two-mass model state; "p" marks the previous sample's value.
  struct ContextChaos {
    double Ug, Ugp, U2, U2p, U3, U3p, P1, P2, P1p, P2p, Ur, Urp;
    double Rk1, Rk2, Lg1, Lg2, Rv1, Rv2, R2copie, Ag1, Ag2;
    double x1n, x1, x1p, x2n, x2, x2p;
    double D, N1, N1c, N2, N2c, rhoS, dt, V, Vp;
  };

  void Transition(int avant, int apres);
  void ReInitialisation();
  void ReInitAfterNan();
  void Constantes();
  void DepartLorenz();
  void SommeEntrees(bool immediat);
  void TraitementEvolution();
  void TraitementParametre(int i);
  void CalculPas();
  void Resistances();
  void Aires();
  void Denominateurs();
  float EchantillonDeuxMasses();
  float EchantillonLorenz();
  float EchantillonRossler();

  int initialise_ = 0;
  int entier_ = 0;
  double fs_ = 44100.0, parMs_ = 44.1, invFs_ = 1.0 / 44100.0;
  float c1_ = 1.0f, c1Trame_ = 1.0f, c20_ = 1.0f, c100_ = 1.0f, c3_ = 1.0f, c10_ = 1.0f;

  double f_ = 261.0, F_ = 261.0, Fdernier_ = 261.0;
  float facteur_ = 1.0f, compensation_ = 1.0f;
  int compensationOn_ = 0;
  double s_ = 1.0, ratioPas_ = 1.0;

  float p0_ = 0.5f, p1_ = 0.0f, p2_ = 0.0f, p_ = 0.5f, t_ = 0.5f, d_ = 0.5f, m_ = 0.0f;
  int algo_ = kDeuxMasses;
  float niveau_ = 0.0f, niveauCopie_ = 0.0f;
  float derive_[2] = {0.0f, 0.0f};

  double x_ = 0.1, y_ = 0.2, z_ = 10.3;
  long relances_ = 0;

  // Two-mass constants (Constantes) and state.
  double rho_ = 1.03, mu_ = 0.000018, lg_ = 0.013;
  double m1_ = 0.000125, m2_ = 0.000025, d1_ = 0.0025, d2_ = 0.0005;
  double k1_ = 40.0, k2_ = 1.0;
  int etaK1_ = 100, etaK2_ = 100;
  double h1_ = 120.0, h2_ = 3.0;
  int etaH1_ = 500, etaH2_ = 500;
  double r1_ = 0.01414213562373095, r2_ = 0.006;
  double kc_ = 1.0, kcCible_ = 1.0, kMin_ = 1.0, kMax_ = 100.0;
  double A01_ = 0.000005, A02_ = 0.000005, x01_ = 0.0, x02_ = 0.0;
  double Ps_ = 2150.0, A1_ = 0.00282;
  double L1_ = 18.26241134751773, L2_ = 18.26241134751773;
  double R1_ = 171.41887130051236, R2_ = 171.41887130051236;
  double C1_ = 1.4141859905319747e-09, C2_ = 1.4141859905319747e-09;
  double Ra_ = 9.28873544459297, Rb_ = 231583.97693532537;
  ContextChaos cc_{};
  double E_ = 1.0, g_ = 1.0, G_ = 1.0;

  int noteActive_ = 0, force_ = 1, silencieux_ = 1;
  stActivation activation_;  // reinitialised once when the last reader lets go
  int utilisateursSortie_ = 0;
  float glisse_ = 0.0f;
  int pitchParEchantillon_ = 0;

  stListeEntrees<N> pitch_, tension_;
  stSilence silence_;
  stEchangeAudio sortie_;
  float* tampon_ = nullptr;
  float* pitchTampon_ = nullptr;
};

// Pitch compensation of the two-mass model over tension 0..1 (100 points).
extern const float sTableAdaptFreqRaideur[100];

}  // namespace tolv
