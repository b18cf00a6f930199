#pragma once
// Late-reverberation network: three two-channel diffusion networks (A, B, C) that
// receive the same input sample and whose feedback paths are cross-coupled: what
// each reads at its feedback tap is mixed, with weights of the room type, into
// the feedback inserted into the networks. The output of a channel is the sum of
// the three networks' taps.
//
// Room types: 0 Test (one 100 ms tap of gain 0.5 per network, nothing coupled),
// 1 Medium, 2 Large and 3 Small (the same taps and sections; Small switches
// network C off). A set-up changes taps and sections at once without clearing
// the lines; owners restart the network where they need a clean start.
//
// Per sample the owner calls EntreeFifo0 then SortieDiffusion0, then EntreeFifo1
// then SortieDiffusion1. Held by the master reverb and by the stereo stage.

#include <cstddef>
#include <cstdint>

#include "dsp/effects/DiffusionSimple.h"
#include "dsp/foundation/JeuSimd.h"

namespace tolv {

struct stNoyauxDiffusion;

class CDiffusion {
 public:
  enum : int { kTest = 0, kMedium = 1, kLarge = 2, kSmall = 3 };
  static constexpr int kReseaux = 3;

  CDiffusion() = default;
  CDiffusion(const CDiffusion&) = delete;
  CDiffusion& operator=(const CDiffusion&) = delete;

  // Allocates the three networks (with alloue false only sizes their lines:
  // see AllocationLignes) and sets up room type Large.
  int Init(float sampleRate, int longueurTrame, bool alloue = true);
  // The networks' lines at the size of the rate set, where they have none (allocates).
  void AllocationLignes();
  bool Alloue() const { return reseau_[0].Alloue(); }
  // A network's lines get spares from this length on (see CDiffusionSimple).
  void ReservesAPartirDe(size_t n) {
    for (CDiffusionSimple& r : reseau_) r.ReservesAPartirDe(n);
  }
  void Fin();
  void ReStart();
  void ChgtFreq(float sampleRate);
  // Clears up to `budget` samples of the lines' spares; answers the budget left.
  size_t NettoieReserves(size_t budget) {
    for (CDiffusionSimple& r : reseau_) budget = r.NettoieReserves(budget);
    return budget;
  }

  // Runs the set-up of a new type (0..3); any other value is stored only, which
  // keeps the set-up and couples nothing. The current type again does nothing.
  void SetType(int type);
  int Type() const { return type_; }
  void SetRetour(float amortissement, float retour);

  void EntreeFifo0(float x) { Entree(0, x); }
  void EntreeFifo1(float x) { Entree(1, x); }
  float SortieDiffusion0() const { return Sortie(0); }
  float SortieDiffusion1() const { return Sortie(1); }

  void ParametrageTest();
  void ParametrageMedium() { Parametrage(true); }
  void ParametrageLarge() { Parametrage(true); }
  void ParametrageSmall() { Parametrage(false); }

  // A frame of channel c (0 or 1) as n rounds of EntreeFifo then
  // SortieDiffusion: each sample enters as gain x send[i]; out[i] (when not
  // null) gets niveau x gain x the network's output added; dernier takes the
  // last gain x output (untouched when n is 0). out must not alias a send.
  void TraitementCanal(int c, const float* send, float gain, float niveau, float* out, int n, float& dernier);

  // The instruction set of the block kernels (Init picks the machine's
  // widest); every set renders the same bits.
  void SetJeuSimd(EJeuSimd jeu);

  const CDiffusionSimple& Reseau(int k) const { return reseau_[k]; }

  // True while the lines and feedback states hold only zeros: since Init or
  // the last ReStart nothing but zeros entered.
  bool Vide() const { return vide_; }
  // n samples fed zeros to an empty network (see CDiffusionSimple::AvanceSilence).
  void AvanceSilence(int n) {
    for (CDiffusionSimple& r : reseau_) r.AvanceSilence(n);
  }

 private:
  static constexpr int kBloc = 64;    // samples a block runs at most
  static constexpr int kBlocMin = 4;  // below this distance, sample by sample
  void Bloc(int c, const CDiffusionSimple::stParcours* parcours, const int* actifs, int nbActifs, int o,
            int k, const float* send, float gain, float niveau, float* out, double* gainRetour, double* y1,
            double* y2, float& dernier);
  void Parametrage(bool avecC);
  void Entree(int c, float x);
  float Sortie(int c) const {
    return reseau_[0].SortieDiffusion(c) + reseau_[1].SortieDiffusion(c) + reseau_[2].SortieDiffusion(c);
  }

  int32_t type_ = kLarge;
  bool vide_ = true;
  float sampleRate_ = 44100.0f;
  float echParMs_ = 44.1f;
  CDiffusionSimple reseau_[kReseaux];
  const stNoyauxDiffusion* noyaux_ = nullptr;
};

}  // namespace tolv
