#pragma once
// Pitch tracker: follows the fundamental of a monophonic signal and outputs it
// in semitones from a reference pitch, divided by 48.
//
// The signal is pre-filtered, then three band-passes sit two semitones below,
// at and symmetrically above the current estimate. Once per frame their peak
// levels move the estimate (toward the strongest band, or to the parabolic peak
// when the centre band is strongest), a period measured from the zero crossings
// of the centre band catches octave errors, and the estimate glides toward the
// result within the tracking limits. The output can snap to the nearest
// equal-tempered note, and a gate input (below 0.5 anywhere in a frame) holds
// the estimate. All five sections are table-corrected two-pole sections.
//
// Inputs (one connection each): 0 audio, 1 gate. One output, one value per
// frame, bipolar. Traitement runs while the module is active and its output is
// held.

#include "dsp/extra/ModuleExtra.h"
#include "dsp/filters/Filtrage12dB.h"
#include "dsp/foundation/EtatProcessus.h"

namespace tolv {

class CPitchTracker {
 public:
  enum Entree : int { kEntreeAudio = 0, kEntreePorte = 1 };
  enum Bande : int { kBas = 0, kCentre = 1, kHaut = 2 };

  CPitchTracker();
  ~CPitchTracker();
  CPitchTracker(const CPitchTracker&) = delete;
  CPitchTracker& operator=(const CPitchTracker&) = delete;

  int Init(float sampleRate, int longueurTrame);
  void ChgtFreq(float sampleRate);
  void Fin();
  // hold 1 keeps the estimate for this frame.
  void Traitement(int tenue = 0);
  void TraitementBuffer(const float* a, const float* b);

  // Tracking limits in Hz and gate mode (0: the gate input is ignored).
  void SetAlgo(float fMin, float fMax, int modePorte);
  // Glide time of the estimate in ms (0: 0.1 ms) and output gain.
  void SetQualite(float glisseMs, float gain);
  // Reference = x x middle C x the octave factor (octave 0, 1: 4; 2: 2; 3: 1;
  // 4: 1/2; 5: 1/4; 6: 1/8; 7: 1/16; other: 1); snap to notes on or off.
  void SetZero(float x, int octave, int snap);
  void SetSnapOn(int on) { snap_ = on; }
  void Actif(int on) { actif_ = on; }
  int OnOff() const { return activation_.actif; }

  int ConnectionEntree(int id, stEchangeAudio* source, int cle, int opt1 = 0, int opt2 = 0);
  void AmountConnectionEntree(int cle, int id, int inutilise, float amount);
  void DeconnectionEntree(int id, int cle);
  stEchangeAudio* GetStructureEchangeSortie();
  void LibereStructureEchangeSortie();

  // Read-only views for tests.
  float Centre() const { return c_; }
  float FrequenceSortie() const { return fSortie_; }
  float Reference() const { return reference_; }
  int DerniereNote() const { return derniereNote_; }
  float Niveau(int bande) const { return bandes_[bande].L; }
  int Periode() const { return P_; }

  static CCompteurInstances& Instances();

 private:
  struct stBande {
    float L = 0.0f;  // peak level (root of the squared envelope)
    int compteur = 0;
    float k = 0.0f;
    int H = 0;
    float* buffer = nullptr;
  };

  void Analyse();
  float AnalyseNiveau(const float* x, stBande& b, bool passagesParZero);
  void PlaceBandes(bool periodeEntiere);
  float Snap();

  int initialise_ = 0;
  float fs_ = 44100.0f, invFs_ = 1.0f / 44100.0f, parMs_ = 44.1f;
  int n_ = 44;

  float fMin_ = 50.0f, fMax_ = 1000.0f;
  int modePorte_ = 1, porte_ = 1;
  float c_ = 500.0f, fBas_ = 0.0f, fHaut_ = 0.0f;
  stBande bandes_[3];
  int signePositif_ = 1, positifs_ = 0, negatifs_ = 0, P_ = 0;
  float Pmoyen_ = 0.01f;
  float glisseMs_ = 1.0f, kGlisse_ = 1.0f, c10_ = 1.0f;
  float gain_ = 1.0f, gainCible_ = 1.0f;
  float reference_ = 1.0f;
  int snap_ = 0, derniereNote_ = 71;
  int saut_ = 0;
  float fSortie_ = 500.0f;
  int actif_ = 0;
  stActivation activation_;

  stListeEntrees<1> audio_, porteEntree_;
  stSilence silence_;
  stEchangeAudio sortie_;
  float* tampon_ = nullptr;
  float* analyse_ = nullptr;
  CFiltrage12dB preBas_, preHaut_, sections_[3];
};

// Note frequencies of the snap (entries 0 to 20: 1.0; 21 to 127: 27.5 Hz up).
extern const float sTableFreqNote[128];

}  // namespace tolv
