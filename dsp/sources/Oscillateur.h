#pragma once
// The voice's pair of audio oscillators (OSC1 = channel 0, OSC2 = channel 1).
//
// Each channel runs a phase automaton: the phase falls from +0.5 to -0.5 over a
// period, and a few boundaries (the pulse-edge point, 0.2, the centre, 0.8, the
// period end) cut the period into straight segments. Every sample adds the naive
// segment values of saw, pulse, fixed square and triangle into per-wave FIFOs;
// at each jump or bend a band-limited correction from the step and ramp tables
// is added around the exact sub-sample instant, both to samples already written
// and to the ones that follow. The outputs read the FIFOs one lead (two frames)
// behind the generator, which leaves room for the part of a correction that
// precedes its instant. OSC2 can restart at OSC1's period ends (hard sync), the
// pulse edge of a channel can follow the other channel's waveform (cross pulse
// width), and each channel's mix can be ring-modulated by an audio input.
//
// Inputs per channel: 6 sync source, 7 pitch (semitones), 8 pulse width,
// 11 ring modulation (lists of 15; 9 and 10 accepted and ignored).
// Outputs per channel: 0 mix, 1 sine (silent), 2 pulse, 3 saw, 4 triangle,
// 10 fixed square, 5 sync events.

#include <algorithm>

#include "dsp/foundation/Echange.h"
#include "dsp/foundation/EtatProcessus.h"
#include "dsp/foundation/TablesStatiques.h"
#include "dsp/sources/OscillateurCanal.h"
#include "dsp/tables/TablesImpulsion.h"

namespace tolv {

class COscillateur {
 public:
  static constexpr int N = 15;
  static constexpr int kTrame = 44;
  static constexpr int kTailleFifo = 256;
  static constexpr int kMasqueFifo = kTailleFifo - 1;
  static constexpr int kAvance = 2 * kTrame;  // FIFO lead of the outputs behind the generator

  enum Entree : int { kEntreeSynchro = 6, kEntreePitch = 7, kEntreeWidth = 8, kEntreeAnneau = 11 };
  enum Sortie : int {
    kSortieMix = 0,
    kSortieSinus = 1,
    kSortiePulse = 2,
    kSortieScie = 3,
    kSortieTriangle = 4,
    kSortieSynchro = 5,
    kSortieCarreFixe = 10,
  };

  COscillateur();
  ~COscillateur();
  COscillateur(const COscillateur&) = delete;
  COscillateur& operator=(const COscillateur&) = delete;

  int Init(float sampleRate, int inutilise, stTable* tableSinus);
  void ChgtFreq(float sampleRate);
  void Fin();
  void Traitement();
  int OnOff() const { return activation_.actif; }
  int GetNbrEchTraitement() const { return kTrame; }
  void Actif(int canal, int on);

  int ConnectionEntree(int canal, int type, stEchangeAudio* source, int cle, int opt1 = 0, int opt2 = 0);
  void DeconnectionEntree(int canal, int type, int cle);
  void AmountConnectionEntree(int canal, int cle, int type, int inutilise, float amount);
  stEchangeAudio* GetStructureEchangeSortie(int canal, int type);
  void LibereStructureEchangeSortie(int canal, int type);

  void SetFrequence(int canal, float hz);
  float GetFrequence(int canal) const;
  void DeTuneFreq(int canal, float profondeur, float poids);
  void SetWidth(int canal, float width, int switch1, int switch2);
  void SetMode(int canal, int mode);
  void SetSynchro(int canal, int on);
  void SetFormeOnde(int canal, int scie, int pulse, int carreFixe, int triangle, int sinus, int extra);
  void SetLevel(int canal, float level, int type);
  void SetTest(int, int) {}
  // Settings kept for callers of older versions: they change nothing.
  void SetOscillateurTable(int) {}
  void SetReTrigOsc(int) {}
  void ForceOnOf(int) {}
  void SetCompatibiliteOldVORN3(int) {}
  int CalculFichier(float, int, int, int, float*, float*, float*, double*, char*, char*, char*) { return 0; }
  void SetQuality(int qualite);
  int getErreurPWM() const { return erreurs_; }
  // Off: every FIFO takes its corrections at once, also for a wave nobody reads
  // (for comparisons).
  void SetRaccourcis(int on);

  // Read-only views for tests.
  double FrequenceJouee(int canal) const;  // the clamped frequency in use
  int SynchroActive(int canal) const { return (canal == 0 || canal == 1) ? canaux_[canal].synchro : 0; }
  double PeriodePas(int canal) const;  // period in table steps
  double LargeurEnUsage(int canal) const;
  float LargeurLissee(int canal) const;
  float GlissementOnde(int canal,
                       int onde) const;  // onde: 0 saw, 1 pulse, 2 fixed square, 3 triangle, 4 sine
  const stJeuImpulsion& JeuCourant() const { return *jeu_; }
  // Wave 0 saw, 2 fixed square, 3 triangle: 1 while its corrections are deferred,
  // 2 while deferring rests after the journal overflowed, else 0.
  int EtatDiffere(int canal, int onde) const {
    const stCanal& c = canaux_[canal & 1];
    return c.differe[onde & 3] ? 1 : c.reposDiffere > 0 ? 2 : 0;
  }

  static CSourceLogistique& SourceAleatoire();  // shared by every oscillator: drift and start phases
  static CCompteurInstances& Instances();

 private:
  using stCanal = stCanalOscillateur;
  enum Onde : int { kScie = 0, kPulse = 1, kCarre = 2, kTri = 3, kSinus = 4, kOndes = 5 };

  static int IndexSortie(int type);  // 0..6, -1 when the kind has no output
  stListeEntrees<N>* Liste(int canal, int type);
  void ReInitialisation();
  void ReInitialiseCanal(stCanal& c);
  double Tire(double bas, double haut);

  // Generator (OscillateurGenerateur.cpp).
  void GenereTrame();
  void GenereSeul(int k);
  void EcritSegment(stCanal& c, int w, const double* phases, int nombre);
  void Modulation(stCanal& c);
  bool Controle(int k, int n);
  void Parametres(stCanal& c, bool premier);
  void EtatDepart(stCanal& c);
  // The per-sample steps are inline: a sample that crosses no boundary and
  // moves no pulse edge, as most do, makes no call.
  void SegmentsValeurs(const stCanal& c, int etat, double phi, double& scie, double& tri,
                       double& penteTri) const {
    const int s = c.paireScie[etat], t = c.paireTri[etat];
    scie = c.scieO[s] + c.scieP[s] * phi;
    tri = c.triO[t] + c.triP[t] * phi;
    penteTri = c.triP[t];
  }
  // Handles every boundary channel k crossed in this sample whose instant lies
  // more than `avant` steps back.
  void Evenements(int k, double avant) {
    const stCanal& c = canaux_[k];
    if (c.B[c.etat] >= c.phi) EvenementsFranchis(k, avant);
  }
  void EvenementsFranchis(int k, double avant);
  void FinEtat(int k, int position);
  void Synchro(int position);
  void AppliqueLargeur(stCanal& c);
  // The variable pulse's edges of channel k in this sample: without cross
  // pulse width the falling edge follows the width (the period end raises it).
  void FrontsPulse(int k) {
    stCanal& c = canaux_[k];
    if (c.croisement != 0.0f) {
      FrontsPulseCroises(k);
      return;
    }
    const double candidat = 0.5 - c.largeurTotale;
    if (candidat < c.phaseFront) c.phaseFront = candidat;
    c.phaseFront = std::min(0.45, std::max(-0.45, c.phaseFront));
    if (c.pulseHaut && c.phaseFront >= c.phi) FrontDescendant(c);
  }
  void FrontDescendant(stCanal& c);
  void FrontsPulseCroises(int k);
  static constexpr double kSansBorne = 1e9;  // a correction's sum held within no bounds
  void Correction(stCanal& c, int fifo, int position, double h, double bas = -kSansBorne,
                  double haut = kSansBorne, bool compte = false);
  void CorrectionRampe(stCanal& c, int position, double g);
  void InsereFront(stCanal& c, int position, double h, double bas, double haut, bool compte);

  // Deferred corrections (OscillateurDiffere.cpp). While no output reads the saw,
  // the fixed square or the triangle, the corrections of its FIFO are noted in
  // the channel's journal instead of added; the naive values still go in. When
  // the wave is read again (or the journal overflows) Rejoue rebuilds the FIFO
  // cells still to be read with every addition in its original order, so what
  // is rendered keeps its bits. The pulse FIFO always takes its corrections:
  // they count the values held within bounds.
  enum GenreDiffere : uint8_t {
    kGenreScie = 0,
    kGenreCarre = 2,
    kGenreTri = 3,
    kGenreCarreBorne = 4,
    kGenreRampe = 5
  };
  // The sample count of the cell about to be written.
  static uint32_t Temps(const stCanal& c) {
    return c.temps + (static_cast<uint32_t>(c.ecriture - static_cast<int>(c.temps)) & kMasqueFifo);
  }
  bool Differe(stCanal& c, int genre, int position, double h);  // false: add it now
  void EntreDiffere(stCanal& c, int fifo);
  void Rejoue(stCanal& c, int fifo);
  void OublieDifferes(stCanal& c);  // drops the corrections that reach no cell still to be read
  void ChoixDifferes(stCanal& c);   // at a frame start: which FIFOs defer
  void RejoueTout();
  void Rendu(stCanal& c);
  void Anneau(stCanal& c);

  stCanal canaux_[2];
  stActivation activation_;
  stSilence silence_;
  const stTable* tableSinus_ = nullptr;
  const stJeuImpulsion* jeu_ = nullptr;
  double invRampe_ = 0.0;  // 1 / (N - O) of the set: the ramp table's length after its instant
  int qualite_ = 0;
  int erreurs_ = 0;
  int initialise_ = 0;
  int amorce_ = 0;  // the generator has run one lead ahead of the outputs
  int instance_ = 0;
  int raccourcis_ = 1;

  float fs_ = 44100.0f;
  double K_ = 0.5 / 44100.0;
  float cEch1ms_ = 0, cTrame1ms_ = 0, cTrame1000ms_ = 0, cTrame5ms_ = 0, cEch50ms_ = 0;
  float profondeur_ = 0.002f, poids_ = 0.01f;
  double an_[3] = {}, bn_[3] = {}, bb_[3] = {}, al_[3] = {}, bl_[3] = {};  // ring filters (a: 1, a1, a2)
};

}  // namespace tolv
