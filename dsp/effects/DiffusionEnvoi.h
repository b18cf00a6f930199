#pragma once
// Send stage of a diffusion network, run once per frame by its owner (the master
// reverb, the stereo stage): filters the two send signals (first-order high-pass,
// and for the reverb a first-order low-pass after it), glides the network's
// damping and feedback values toward their targets, feeds the network sample by
// sample and adds its output, times a level, into the owner's output; after ten
// frames of silent output it clears the network once.

#include <cstdint>

#include "dsp/effects/Diffusion.h"

namespace tolv {

class CEnvoiDiffusion {
 public:
  // passeBas: the low-pass follows the high-pass. seuil: filter outputs below it
  // in magnitude become 0. Damping and feedback start at 0.1.
  void Init(float sampleRate, int longueurTrame, bool passeBas, double seuil);
  void ChgtFreq(float sampleRate);
  void ReStart();           // filter states
  void ReStartPasseHaut();  // the high-pass states alone

  void SetPasseHaut(float hz) {
    passeHaut_ = hz;
    passeHautChange_ = 1;
  }
  void SetPasseBas(float hz) {
    passeBas_ = hz;
    passeBasChange_ = 1;
  }
  void SetCibles(float amortissement, float retour) {
    amortissementCible_ = amortissement;
    retourCible_ = retour;
    retourChange_ = 1;
  }

  // One frame: sendR and outR may be null (the left send then feeds both
  // channels; the right output is computed but added nowhere). The filtered
  // sends replace the send samples. gainChangement fades the network in and out.
  void Traitement(CDiffusion& reseau, float* sendL, float* sendR, float* outL, float* outR, int n,
                  float niveau, float gainChangement);

  // True when the filters hold only zeros: a frame of zero sends would leave
  // them so and send zeros on.
  bool FiltresNuls() const {
    return x1_[0] == 0.0 && x1_[1] == 0.0 && y1_[0] == 0.0 && y1_[1] == 0.0 && yBas1_[0] == 0.0 &&
           yBas1_[1] == 0.0 && z1_[0] == 0.0 && z1_[1] == 0.0;
  }
  // The frame Traitement renders from zero sends (both channels) with zero
  // filters into an empty network (reseau.Vide()): the same settings, glides,
  // silence count and network clear; the outputs would only have zeros added,
  // which leaves +0 samples as they are, so they are not touched.
  void TraitementSilence(CDiffusion& reseau, int n);

  float PasseHaut() const { return passeHaut_; }
  float PasseBas() const { return passeBas_; }
  float AmortissementCible() const { return amortissementCible_; }
  float RetourCible() const { return retourCible_; }
  float Amortissement() const { return amortissement_; }
  float Retour() const { return retour_; }
  int CompteurSilence() const { return silence_; }

 private:
  void Coefficients();
  void GlisseRetour(CDiffusion& reseau);
  void CompteSilence(CDiffusion& reseau, double somme, float dL, float dR);
  double Filtre(int c, double x);
  void FiltreStereo(float* sendL, float* sendR, int n, float c, double& somme);

  float sampleRate_ = 44100.0f;
  int32_t longueurTrame_ = 44;
  bool avecPasseBas_ = false;
  double seuil_ = 1e-38;
  float coefRetour_ = 0.0f;  // per frame, 60 ms

  int32_t passeHautChange_ = 1, passeBasChange_ = 1;
  float passeHaut_ = 80.0f, passeBas_ = 18000.0f;
  double gHaut_ = 0.0, pHaut_ = 0.0;   // y = g (x - x1) + p y1
  double hBas_ = 0.0, qBas_ = 0.0;     // z = h (y + y1) - h q z1
  double x1_[2] = {}, y1_[2] = {};     // high-pass: previous input and output
  double yBas1_[2] = {}, z1_[2] = {};  // low-pass: previous input and output

  int32_t retourChange_ = 0;
  float amortissementCible_ = 0.1f, amortissement_ = 0.1f;
  float retourCible_ = 0.1f, retour_ = 0.1f;
  int32_t silence_ = 0;
};

}  // namespace tolv
