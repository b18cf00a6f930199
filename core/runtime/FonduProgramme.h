#pragma once
#include <atomic>
// The program-change fade: the output ramps to silence, stays silent until the
// engine has been reprogrammed with the new program, then ramps back up.
//
// Gains are linear and evaluated per sample in single precision, the step
// applied before the multiplication. A fade asked while one runs never jumps:
// during the fade-out it goes on, in the silence it stays silent and waits
// again, during the fade-in it turns back down from the gain reached (each at the
// latest fade's pace). The audio thread runs it on the samples it has
// just rendered; the awaiting-reprogramming count is the core's (shared with
// the housekeeping that reprograms). Whoever holds the engine lock runs and
// changes the fade; only whether it is active or silent is read without the
// lock (the processor after a block, a block that finds the lock taken), so
// those two flags alone are atomic.

namespace tolv {

class CFonduProgramme {
 public:
  enum Phase { kInactif, kDescente, kAttente, kMontee };

  // A fade of `longueur` samples each way (at least 1).
  void Demarre(int longueur);
  void Repos() {  // as constructed
    Arrete();
    descend_ = true;
    descente_ = 1.0f;
    montee_ = 0.0f;
    pas_ = 1.0f;
    longueur_ = 0;
  }
  void Arrete() {
    muet_.store(false, std::memory_order_relaxed);
    actif_.store(0, std::memory_order_release);
  }
  // From silence (a swap made while the output was silent) straight to the fade-in.
  void Remonte() {
    descend_ = false;
    descente_ = 0.0f;
    montee_ = 0.0f;
    muet_.store(true, std::memory_order_relaxed);
    actif_.store(1, std::memory_order_release);
  }

  // Applies the fade to n samples (out2 may be null). `attente` tells whether
  // the engine still waits for its reprogramming. Returns true when the fade-out
  // reached silence within these samples (the caller then marks the engine as
  // awaiting its reprogramming).
  bool Applique(float* out1, float* out2, int n, bool attente);

  Phase EtatPhase(bool attente) const;
  bool Actif() const { return actif_.load(std::memory_order_acquire) != 0; }
  // The fade holds the output silent: the fade-out has ended and the fade-in not begun (any thread).
  bool Muet() const { return muet_.load(std::memory_order_relaxed); }
  int Longueur() const { return longueur_; }
  float Pas() const { return pas_; }
  float GainDescente() const { return descente_; }
  float GainMontee() const { return montee_; }

 private:
  std::atomic<int> actif_{0};
  std::atomic<bool> muet_{false};
  bool descend_ = true;  // fading out (or about to tell the silence it has reached)
  float descente_ = 1.0f;
  float montee_ = 0.0f;
  float pas_ = 1.0f;
  int longueur_ = 0;
};

}  // namespace tolv
