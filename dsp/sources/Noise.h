#pragma once
// The instrument's single noise source, serving the 16 voices through 16 voice
// channels.
//
// One chaotic generator (one logistic map, or four maps chained in a ring), one
// colouring high shelf and one DC blocker are shared by every channel: in each
// frame the active channels, in channel order, draw consecutive stretches of
// that one stream, so no two channels carry the same samples and an inactive
// channel costs nothing. Each channel then scales its stretch by its own level
// modulation (white) and, while somebody needs pink noise, runs its own
// seven-term pinking filter. The engine runs Traitement once per frame before
// its voices and sets each channel's activity with ActiveVoie, which therefore
// takes effect in the next frame.
//
// Work nobody hears is skipped: when the owner marks every active channel muted
// (SetMuette: its outputs reach nobody's ears, e.g. read only at level 0), the
// frame generates nothing and the muted channels read as zeros; the generator
// and the pinking filters then wait where they stopped, so a channel heard again
// goes on from there (the same noise, a different stretch of it).
//
// Inputs: kind 3 colour (one list, modulates the first map's parameter), kind 4
// level (one list per channel). Outputs per channel: 0 selected (white or pink
// by the channel's type), 1 white, 2 pink. Every operation that names a channel
// ignores a channel outside 0..15.

#include "dsp/foundation/Echange.h"
#include "dsp/foundation/EtatProcessus.h"

namespace tolv {

class CNoise {
 public:
  static constexpr int kVoies = 16;
  static constexpr int N = 15;  // capacity of every input list
  enum Entree : int { kEntreeCouleur = 3, kEntreeNiveau = 4 };
  enum Sortie : int { kSortieSelection = 0, kSortieBlanc = 1, kSortieRose = 2 };
  enum TypeBruit : int { kBlanc = 5, kRose = 6 };

  CNoise();
  ~CNoise();
  CNoise(const CNoise&) = delete;
  CNoise& operator=(const CNoise&) = delete;

  int Init(float sampleRate, int longueurTrame);
  void ChgtFreq(float sampleRate);
  void Fin();
  void Traitement();

  // Colouring set (non-zero: -10 dB shelf at 18 kHz; 0: -2 dB at 8 kHz) and
  // generator mode (non-zero: four chained maps; 0: one map).
  void SetNewFilter(int jeu, int quatreCartes);
  void SetType(int type, int voie);
  void ActiveVoie(int voie, int actif);
  // For the next frame: nobody hears this channel's outputs.
  void SetMuette(int voie, int muette);
  // Off: every frame generates, muted or not (for comparisons).
  void SetRaccourcis(int on) { raccourcis_ = on; }
  void SetCouleur(float x);
  void SetOutLevel(float level) { niveauSortie_ = level; }
  // n < 0 resets the count of mixed sources, n = 1 adds one.
  void PonderationMixage(int n);
  void CalculCoeffCorrection();

  int ConnectionEntree(int type, stEchangeAudio* source, int cle, int voie, int opt1 = 0, int opt2 = 0);
  void DeconnectionEntree(int type, int cle, int voie);
  void AmountConnectionEntree(int cle, int type, int inutilise, float amount, int voie);
  stEchangeAudio* GetStructureEchangeSortie(int type, int voie);
  void LibereStructureEchangeSortie(int type, int voie);
  int OnOff() const { return activation_.actif; }

  // Read-only views for tests and displays.
  double Carte(int i) const { return (i >= 0 && i < 4) ? x_[i] : 0.0; }
  double ParametreCarte1() const { return r_[0]; }
  int Utilisateurs(int type) const { return TypeSortieValide(type) ? utilisateurs_[type] : 0; }
  int UtilisateursTotal() const { return activation_.utilisateurs; }
  int Lecteurs(int voie) const { return VoieValide(voie) ? voies_[voie].lecteurs : 0; }
  int Active(int voie) const { return VoieValide(voie) ? voies_[voie].actif : 0; }
  int Actives() const { return actives_; }  // channels with a non-zero activity
  const stEchangeAudio* Sortie(int type, int voie) const {
    return TypeSortieValide(type) && VoieValide(voie) ? &voies_[voie].sorties[type] : nullptr;
  }
  long TramesMuettes() const { return tramesMuettes_; }  // frames skipped as heard by nobody
  int NombreConnexions(int type, int voie) const;
  int Type(int voie) const { return VoieValide(voie) ? voies_[voie].type : 0; }

  static CCompteurInstances& Instances();

 private:
  static bool TypeSortieValide(int type) { return type >= kSortieSelection && type <= kSortieRose; }
  static bool VoieValide(int voie) { return voie >= 0 && voie < kVoies; }
  stListeEntrees<N>* Liste(int type, int voie);
  float SommeNiveau(int voie) const;
  void Generateur(double* sortie, int n);
  bool ToutesMuettes();
  void Couleur();
  void Bornes();
  void Rose(int voie, float g);

  struct stVoie {
    double* generateur = nullptr;  // this frame's stretch of the shared stream
    int actif = 0;
    int muette = 0;    // nobody hears it (SetMuette)
    int effacee = 0;   // its buffers hold zeros since it was last skipped
    int lecteurs = 0;  // holders of its outputs
    int type = kBlanc;
    float niveau = 0.0f;  // level modulation m: white = (1 + m) x noise
    float rose[7] = {};   // pinking filter state
    stListeEntrees<N> listeNiveau;
    stEchangeAudio sorties[3];  // selected, white, pink
  };

  stActivation activation_;
  int utilisateurs_[3] = {};
  stVoie voies_[kVoies];
  stListeEntrees<N> listeCouleur_;
  stSilence silence_;
  float* blanc_ = nullptr;  // 16 x n, channel i owns [i n, i n + n)
  float* rose_ = nullptr;
  int unRose_ = 0;   // some channel has the pink type
  int actives_ = 0;  // channels with a non-zero activity

  float sampleRate_ = 44100.0f;
  float invSampleRate_ = 1.0f / 44100.0f;
  double h_ = 0.5 / 44100.0, h2_ = h_ * h_;  // half the sampling interval, squared
  int longueurTrame_ = 44;

  // Generator: four logistic maps x <- 4 r x (1 - x).
  double x_[4] = {};
  double r_[4] = {};
  double couleurBase_ = 0.999999999999999;
  int quatreCartes_ = 0;
  int jeuCouleur_ = 0;

  // Colouring shelf, direct form I.
  double b0_ = 1.0, b1_ = 0.0, b2_ = 0.0, a1_ = 0.0, a2_ = 0.0;
  double u1_ = 0.0, u2_ = 0.0, y1_ = 0.0, y2_ = 0.0;
  // DC blocker: the sample minus its one-pole low-pass.
  double dc_ = 0.0, cDc_ = 0.0, unMoinsCDc_ = 1.0;

  int mixage_ = 0;
  float niveauSortie_ = 1.0f;
  int raccourcis_ = 1;
  long tramesMuettes_ = 0;
};

}  // namespace tolv
