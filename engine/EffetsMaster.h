#pragma once
// The engine's master section: phaser, delay, chorus, reverb and a two-band
// equaliser (band 0 a low shelf, band 1 a high shelf, each a pair of two-pole
// sections), each with an on flag and a free input route. An effect reads mix A
// (voices of the LOWER keyboard and the sequencer), mix B (UPPER keyboard), their
// sum, or another effect's output; every source that no effect reads goes to the
// output, so the routes describe a graph from the two mixes to the output.
//
// Route codes: 0 nothing, 1 mix A + B, 2 mix A, 3 mix B, 4 phaser, 5 chorus,
// 6 delay, 7 equaliser, 8 reverb output; an effect's own code means nothing.
// The default routes chain mix A + B -> delay -> chorus -> phaser -> equaliser ->
// reverb -> output.
//
// The pass (Traitement, once per frame): all effects off -> output = mix A + B.
// Otherwise each effect takes its input pair (every choice made before any effect
// runs), the free mixes are summed into the output, then the effects run in the
// fixed order phaser, delay, chorus, reverb, equaliser: an effect that is on
// renders its input, one that is off passes it, and an output that nobody reads
// joins the output sum. A route to an effect that runs later reads that effect's
// output of the previous frame (44 samples late), so a loop renders safely, one
// frame per turn; the core refuses loops with VerifBouclageEffet anyway.
//
// Settings are stored at once and act from the next frame; call them on the
// rendering thread or while it does not render. Nothing allocates after Init.

#include <cstdint>

#include "dsp/effects/Chorus.h"
#include "dsp/effects/Delai.h"
#include "dsp/effects/Phaser.h"
#include "dsp/effects/Reverbe.h"
#include "dsp/filters/Filtrage12dB.h"
#include "dsp/foundation/GardeFinie.h"
#include "dsp/foundation/TablesStatiques.h"

namespace tolv {

class CEffetsMaster {
 public:
  // Effects by running order, and their route codes.
  enum : int { kPhaser = 0, kDelai = 1, kChorus = 2, kReverbe = 3, kEgaliseur = 4, kEffets = 5 };
  enum : int {
    kRouteAucune = 0,
    kRouteMixAB = 1,
    kRouteMixA = 2,
    kRouteMixB = 3,
    kRoutePhaser = 4,
    kRouteChorus = 5,
    kRouteDelai = 6,
    kRouteEgaliseur = 7,
    kRouteReverbe = 8,
  };
  // Effect types of SetFXRoute.
  enum : int { kTypeDelai = 0, kTypeChorus = 1, kTypePhaser = 2, kTypeReverbe = 3, kTypeEgaliseur = 4 };

  CEffetsMaster() = default;
  ~CEffetsMaster() { Fin(); }
  CEffetsMaster(const CEffetsMaster&) = delete;
  CEffetsMaster& operator=(const CEffetsMaster&) = delete;

  // Every effect off with the default routes; equaliser band 0 a low shelf
  // (kind 11), band 1 a high shelf (kind 10), table and correction on.
  // With alloue false the effects' lines are only sized; AllocationFifo allocates them.
  int Init(float sampleRate, int longueurTrame, stTable* sinus, bool alloue = true);
  // The delay's, chorus's and reverb's lines at the size of the rate set, where
  // they have none: zeroed and resident (allocates, off the rendering thread).
  void AllocationFifo();
  void ChgtFreq(float sampleRate);
  void Restart();  // every effect and equaliser section
  void RestartReverbe() { reverbe_.Restart(); }
  // Clears up to `budget` samples of the spares that restarts gave back; answers the budget left.
  size_t NettoieReserves(size_t budget) { return reverbe_.NettoieReserves(chorus_.NettoieReserves(budget)); }
  void Fin();
  // On (the default): an effect fed silence with nothing left ringing skips its
  // per-sample work and renders the same bits; off: every effect computes
  // every sample (the reference).
  void SetRaccourcis(int on);

  // One frame: the two mixes (left, right) and their sum in, the output out.
  // outR may be null (mono): the effects still run in stereo. Returns true when
  // every effect is off: the output is then the sum as it came in.
  // `sommeDejaEcrite`: the output already holds the sum (both all +0, say), so
  // with every effect off it is not copied again.
  bool Traitement(const float* const mixA[2], const float* const mixB[2], const float* const mixAB[2],
                  float* outL, float* outR, int n, bool sommeDejaEcrite = false);

  // ---- settings (the engine's setters forward here)
  void SetFXRoute(int type, int route);
  void SetEQ(int on) { on_[kEgaliseur] = on; }
  void SetFiltre(int bande, float frequence, float resonance, float gain, int on);
  void ByPassEffect(int on) { egaliseurBypass_ = on; }
  void SetTempsDelai(float tempsG, float tempsD, float facteurG, float facteurD, float tempo, int synchro);
  void SetLevelDelai(float retourG, float retourD) { delai_.SetLevel(retourG, retourD, 0.0f, 0.0f); }
  void SetDryWetDelai(float dryWet, int on);
  void SetReverbeTemps(float ms) { reverbe_.SetTemps(ms); }
  // (feedback, damping, unused, dry/wet, send high-pass Hz)
  void SetReverbeLevel(float retour, float amortissement, float inutilise, float dryWet, float passeHautHz);
  void SetReverbeTypeDiffusion(int type) { reverbe_.SetTypeDiffusion(static_cast<float>(type)); }
  void SetReverbOn(int on) { on_[kReverbe] = on; }
  // (on, dry/wet, centre Hz, depth, resonance, LFO rate Hz, stereo phase)
  void SetPhaser(int on, float dryWet, float centre, float profondeur, float resonance, float rate,
                 float phase);
  // (rate Hz, delay parameter, depth, dry/wet, width, algorithm, sub-mode, on);
  // switching off clears the chorus's lines.
  void SetChorus(float rate, float delai, float profondeur, float dryWet, float largeur, int algorithme,
                 int sousMode, int on);

  // 1 when the routes (phaser, delay, chorus, equaliser, reverb) form a cycle of
  // effects reading each other; a route to an effect's own code reads nothing.
  static int VerifBouclageEffet(int phaser, int delai, int chorus, int egaliseur, int reverbe);
  // 1 when the chain of reads that starts at the phaser runs into a cycle.
  static int VerifBouclagePhaser(int phaser, int delai, int chorus, int egaliseur, int reverbe);

  // ---- modulation inputs of the effects, by the patch bay's destination kind
  // (GenreDestination) and the effect's input number
  int ConnectionEntree(int genre, int entree, stEchangeAudio* source, int cle, int opt1, int opt2);
  void AmountConnectionEntree(int genre, int cle, int entree, float amount);
  void DeconnectionEntree(int genre, int entree, int cle);

  // ---- modules and state, for the patch bay, tests and displays
  CPhaser& Phaser() { return phaser_; }
  CChorus& Chorus() { return chorus_; }
  CDelai& Delai() { return delai_; }
  CReverbe& Reverbe() { return reverbe_; }
  CFiltrage12dB& Section(int k) { return egaliseur_[k]; }
  int On(int effet) const { return on_[effet]; }
  int Route(int effet) const { return route_[effet]; }
  int BandeOn(int bande) const { return bandeOn_[bande]; }
  int BandeEnService(int bande) const { return bandeEnService_[bande]; }
  int SortieEcrite(int effet) const { return ecrite_[effet]; }
  const float* Sortie(int effet, int canal) const { return sortie_[effet][canal]; }

 private:
  void Egaliseur(const float* const entree[2], float* const sortie[2], bool enService, int n);
  void RestartBande(int bande);

  float sampleRate_ = 44100.0f;
  int32_t longueurTrame_ = 44;
  int32_t on_[kEffets] = {};
  int32_t route_[kEffets] = {};
  int32_t ecrite_[kEffets] = {};  // the output holds something that must be cleared once unfed
  int32_t bandeOn_[2] = {}, bandeEnService_[2] = {};
  int32_t egaliseurBypass_ = 0;
  int32_t sortiesVides_ = 1;  // every output cleared while all effects are off

  CPhaser phaser_;
  CDelai delai_;
  CChorus chorus_;
  CReverbe reverbe_;
  CFiltrage12dB egaliseur_[4];  // band 0 left, right; band 1 left, right
  float* sortie_[kEffets][2] = {};
  CGardeFinie gardeEgaliseur_;  // no non-finite sample enters the equaliser's sections
};

}  // namespace tolv
