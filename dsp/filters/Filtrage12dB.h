#pragma once
// Two-pole filter section for one audio channel, with table correction.
//
// From a kind (shelf, bell, low/high pass, ...) and a request (frequency in Hz,
// gain in dB, resonance) it designs up to four second-order IIR sections and,
// where the parameter grids ask for it, a short FIR that corrects the IIR response
// towards a target designed at four times the sample rate. Blocks are filtered in
// double precision with click-free changes: coefficients and output gain glide
// with a 2 ms per-sample coefficient and a new FIR is cross-faded in.
//
// A new design runs as a small state machine, one step per block (0: grids and
// IIR designs, 2: impulse and target responses, 4: wait for the previous
// cross-fade, 6: window, FIR and installation, 11: idle), while the previous
// coefficients and FIR keep running. A request that changes while a design is
// under way is designed as soon as that design has been installed, so a section
// under continuous automation keeps installing designs.
//
// Not a module of the patch bay: the owner calls the setters and Filtrage12dB
// directly, between blocks, on its audio thread.

#include <cstdint>

#include "dsp/filters/Coefficients12dB.h"
#include "dsp/filters/Conception12dB.h"
#include "dsp/filters/Correction12dB.h"
#include "dsp/filters/Grilles12dB.h"
#include "dsp/foundation/EtatProcessus.h"

namespace tolv {

// Snapshot of a section's design (see GetCoefficients).
struct stCoeffFiltre {
  int type;
  float correction;
  int longueurFIR;
  Coefficients12dB d1, d2, d3;  // d2 / d3: the identity when that section is not designed
  float gainCible;
  float arriere, second, iirEnService;
  float fir[CCorrection12dB::kTapsMax];
};

class CFiltrage12dB {
 public:
  // Design machine states.
  enum : int { kEtatConception = 0, kEtatReponses = 2, kEtatAttente = 4, kEtatFIR = 6, kEtatRepos = 11 };

  CFiltrage12dB();
  ~CFiltrage12dB();
  CFiltrage12dB(const CFiltrage12dB&) = delete;
  CFiltrage12dB& operator=(const CFiltrage12dB&) = delete;

  int Init(float sampleRate, int longueurBloc);
  void ChgtFreq(float sampleRate);
  void ReStart();
  void Fin();

  void SetTypeFiltre(int kind);
  void SetParamFiltre(float frequence, float gain, float resonance);
  void SetActif(int actif) { actif_ = actif; }
  // On (the default): a frame of +0 input that would repeat the frame before it
  // (nothing left ringing, nothing gliding, no design under way) writes that
  // frame's value without filtering; off: every frame is filtered (the reference).
  void SetRaccourcis(int on) {
    raccourcis_ = on ? 1 : 0;
    repos_ = 0;
  }
  uint32_t TramesRepos() const { return tramesRepos_; }  // frames written without filtering
  void SetTableOn(int on);
  void SetCorrection(int on);
  void SetIIR(int on);
  void SetLimitationInterne(int on) { limitation_ = on; }
  void SetInversionAutorise(int on);
  void SetFIRSurIIR(int mode, int drapeau);
  void SetChaos(float a, float b) { chaos_[0] = a, chaos_[1] = b; }
  void SetCalageCorrection(float position, int longueur);
  void SetLongueurCorrection(int longueur, int inutilise, float fraction);
  void SetSortieSinusCard(float x, int on, int pas);
  // Result tables of the parameter grids (the product's neutral grids by default).
  void SetGrilles(const stJeuGrilles12dB* grilles);

  // Filters n samples; input and output may be the same buffer.
  void Filtrage12dB(const float* entree, float* sortie, int n);

  // Design of one section at fs (identity while the IIR is switched off) and at 4 fs.
  void CalculCoefficientIIR(float f, float res1, float res2, float gain, int code, Coefficients12dB* sortie);
  void CalculCoefficientSurEch(float f, float res1, float res2, float gain, int code,
                               Coefficients12dB* sortie);
  // Runs a whole design at once with the new request.
  void CalculFiltreDirecte();
  // Designs sections directly, without the grids, then restarts the design machine.
  // mode 0: running sections at fs; 1: impulse-response copies at fs; 2: correction
  // targets at 4 fs. Extra sections (high pass, first- or second-order low pass
  // with code 5) use resonance 1.
  void SetParamFiltreSepare(int mode, float frequence, float gain, float res1, float res2, int code,
                            float volumeDb, int passeHaut, int premierOrdre, int secondOrdre);
  void CalculPonderationCorrection(float fraction) { correction_.Ponderation(fraction, grille_.longueur); }
  static void CalculSinusCadinal(float* out, float c, int Ns) {
    CCorrection12dB::SinusCardinalFenetre(out, c, Ns);
  }
  void GetCoefficients(stCoeffFiltre* s) const;
  // Magnitude response over count points of the unit circle (x = i / count).
  static void InitCurveCalculation(int, float* c1, float* c2, float* s1, float* s2, int count);
  static void CurveCalculation(const Coefficients12dB* c, float* module, const float* c1, const float* c2,
                               const float* s1, const float* s2, int count, int multiplie);
  void InitCoeff(Coefficients12dB* c) { Identite(*c); }

  int RetourneLongueurImpulsion() const { return grille_.longueur; }
  int RetourneLongueurSinusCard() const { return grille_.longueurSinc; }
  int GetNewCorrection();
  const float* GetCorrection(int* longueur) const;

  // Read-only views for tests and displays.
  int EtatConception() const { return etat_; }
  int IIREnService() const { return iirEnService_; }
  float GainSortie() const { return gainCourant_; }
  float GainSortieCible() const { return gainCible_; }
  float FonduCorrection() const { return correction_.Fondu(); }
  const stEtatGrille12dB& Grille() const { return grille_; }
  const Coefficients12dB& Conception(int i) const { return D_[i]; }  // D1..D4 as 0..3
  const Coefficients12dB& CibleSection(int i) const { return S_[i].cible; }
  const Coefficients12dB& CourantSection(int i) const { return S_[i].courant; }
  int SecondEnService() const { return secondEnService_; }
  int ArriereEnService() const { return arriereEnService_; }

  static CCompteurInstances& Instances();

 private:
  struct stSection {
    Coefficients12dB courant, cible;
    double x1, x2, y1, y2;
  };
  // Everything a frame of +0 input reads and may change, the history aside
  // (all +0 then): two equal snapshots mean two equal frames.
  struct stRepos {
    stSection S[4];
    const void *fir, *grilles;
    float gainCourant, gainCible, fondu, fCour, gCour, rCour, fs, k, chaos[2];
    int etat, typeCourant, actif, tableOn, correctionOn, limitation, inversion, iirEnService, secondEnService,
        arriereEnService, premierePaireActive, second, arriere, longueurFIR, compteurs[2], N;
  };
  void PrendRepos(stRepos& r) const;
  bool MemeRepos(const stRepos& r) const;

  void RedemandeConception();  // a request changed: design now or after the running one
  void RelanceConception();    // a setter changed the design itself: start over
  void CalculImpulsion();
  void Etat0();
  void Etat2();
  void Etat6();
  void ConceptionParType(const stRequete12dB& r);
  void O1SiCorrection();
  void Installe(int longueurFIR);
  void FiltrageBloc(float* sortie, const float* entree, int n);
  template <bool Limite>
  void FiltrageBlocT(float* sortie, const float* entree, int n);
  template <bool Limite>
  void Paire(int premier, const float* entree, float* sortie, int n, double distance, bool premierePaire);
  void AjouteHistorique(const float* x, int n);  // without wrapping past the end
  stContexteGrille12dB Contexte() const;

  // Rates.
  float fs_ = 44100.0f, inverseFs_ = 1.0f / 44100.0f, echelle_ = 1.0f, parMs_ = 44.1f;
  int N_ = 0;
  float k_ = 0.0f;  // per-sample 2 ms smoothing

  // Request: new and current values.
  float fNouv_ = 1000.0f, gNouv_ = 1.0f, rNouv_ = 0.7f;
  float fCour_ = 1000.0f, gCour_ = 1.0f, rCour_ = 0.7f;
  int typeDemande_ = 7, typeCourant_ = 7, typeChange_ = 0;

  int actif_ = 0, tableOn_ = 1, correctionOn_ = 0, limitation_ = 0, inversion_ = 0;
  int firSurIir_ = 0, firSurIirDrapeau_ = 0;
  int sinusTest_ = 0, sinusPas_ = 0, sinusLecture_ = 0, sinusPeriode_ = 4400;
  float chaos_[2] = {1.0f, 2e-06f};
  int initialise_ = 0;

  const stJeuGrilles12dB* grilles_;
  stEtatGrille12dB grille_;  // IIR and oversampled sets, IIR switch, correction settings
  stConception conception_;  // the design being computed

  Coefficients12dB D_[4], O_[4], A_[2];
  stSection S_[4];
  int second_ = 0, arriere_ = 0, secondEnService_ = 0, arriereEnService_ = 0;
  int secondeImpulsion_ = 0, secondeCible_ = 0, cibleHautePasse_ = 0;
  int iirEnService_ = 0, premierePaireActive_ = 0;
  float gainCible_ = 1.0f, gainCourant_ = 1.0f;
  int compteurPaire_[2] = {0, 0};

  int etat_ = kEtatConception;
  int redemande_ = 0;  // a request arrived while a design was under way
  int nouvelleCorrection_ = 0;
  CCorrection12dB correction_;

  // Mirrored input history: every sample is written at p and p + Lh so that the
  // last samples can always be read contiguously, ending just before q = p + Lh.
  float* historique_ = nullptr;
  int Lh_ = 0, p_ = 0, q_ = 0;
  int zerosHistorique_ = 0;  // +0 samples last written to the history, up to Lh_

  // Frames at rest that left their snapshot as they found it, by length (a
  // host block of 128 comes in frames of 44, 44 and 40), and the value each
  // wrote on every sample.
  int raccourcis_ = 1;
  int repos_ = 0;  // slots valid, all for the same snapshot
  int nRepos_[2] = {0, 0};
  uint32_t bitsRepos_[2] = {0, 0};
  stRepos etatRepos_{};
  uint32_t tramesRepos_ = 0;
};

}  // namespace tolv
