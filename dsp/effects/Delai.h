#pragma once
// Master stereo delay: one line of up to 10,000 ms per channel, each fed back
// into itself and across into the other, with an optional two-pole damping
// filter in the own feedback path, tempo-synchronised times and a dry/wet mix.
// Levels and dry/wet glide per sample (30 ms), times per sample (100 ms), so
// every setter takes effect as a glide; times are milliseconds, read through the
// line at the current rate, so echoes fall at the same times at any rate.
//
// Line reads invert the signal: the first echo has the opposite polarity of the
// input and each pass through a positive feedback inverts it again.
//
// Loop gain: the feedback of a line plus the cross level into it never exceeds
// 0.99 in magnitude (set, modulated or after Init), so no setting makes the
// echoes grow; the damping filter's gain is at most 1.
//
// Six modulation inputs follow the module convention: 0 left time, 1 right time
// (x 1.059463094^(-24 m)), 2 dry/wet, 3 both feedbacks, 4 left/right offset
// (+3000 m ms), 5 input gain (a product of factors). They are evaluated once per
// frame into per-sample buffers.
//
// Setters store at once and act from the next sample; call them on the rendering
// thread or while it does not render. Init allocates two compact lines of 10 s
// at the rate (at most 960,000 doubles, 7.68 MB each), or only sizes them for
// AllocationFifo to allocate once the rate is known; ChgtFreq sizes them again
// for a new rate, so it too allocates and runs where Init runs, never while a
// block renders. The lines hold samples as a 96 kHz line would: above 96 kHz
// times still stop at 960,000 samples.

#include <cstdint>

#include "dsp/foundation/Echange.h"
#include "dsp/foundation/GardeFinie.h"
#include "dsp/foundation/GestionFifo.h"

namespace tolv {

class CDelai {
 public:
  static constexpr int kSlots = 15;
  static constexpr int kEntrees = 6;
  static constexpr float kTempsMax = 10000.0f;                              // ms
  static constexpr float kBoucleMax = 0.99f;                                // feedback + cross into one line
  enum : int { kRetourG = 0, kRetourD = 1, kCroiseDG = 2, kCroiseGD = 3 };  // level slots

  CDelai() = default;
  ~CDelai() { Fin(); }
  CDelai(const CDelai&) = delete;
  CDelai& operator=(const CDelai&) = delete;

  // With alloue false the lines are only sized; AllocationFifo allocates them.
  int Init(float sampleRate, int longueurTrame, bool alloue = true);
  void ChgtFreq(float sampleRate);  // a new size empties the lines
  // Clears both lines, the modulation buffers and the damping states; levels,
  // times and dry/wet keep gliding from where they were. The lines (30 MB) are
  // not written: they read as cleared until every position has been written
  // again (EffaceLignes), so a restart costs no more than a frame's work.
  void Restart();
  void Fin();
  // The lines at the size of the rate set, where they have none: zeroed and
  // resident (allocates, off the rendering thread).
  void AllocationFifo() {
    for (CGestionFifo& l : ligne_) l.AllocationFifo();
  }
  void LiberationFifo() {}

  // Times in ms; with sync and a tempo the factors set them in beats (a negative
  // factor divides the beat). Times are held at 10,000 ms at most.
  void SetTemps(float tempsG, float tempsD, float tempsOffset, double facteurG, double facteurD,
                double facteurOffset, double tempo, int synchro, int synchroOffset);
  // Feedback of each line and the two cross levels, held to the loop-gain bound.
  void SetLevel(float retourG, float retourD, float croiseGD, float croiseDG);
  void SetDryWet(float w) { dryWetCible_ = w; }
  void SetDamp(float x);  // 0 passes unchanged; 1 gives a double pole at 0.96
  void SetSplitBalance(float b);
  void SetModeDryWet(int wetSeul) { wetSeul_ = wetSeul; }
  // On (the default): silence into lines that are zero over every delay read
  // skips the line work, and a frame's reads are made ahead of its writes where
  // none reads what the frame writes, both with the same bits; off: every sample
  // reads and writes the lines in turn (the reference).
  void SetRaccourcis(int on) { raccourcis_ = on; }
  // On/off crossfade of TraitementStereoByPass (about 240 ms at 44.1 kHz).
  void SetDelaiOn(int on);
  int IsDelayOn(int x) const { return x == on_ ? on_ : 1; }

  // One frame. modL / modR: optional per-sample time modulation; wetL / wetR:
  // optional buffers for the wet signal alone (both or neither); echelle != 0
  // scales each wet signal by its channel's feedback. Calls longer than a frame
  // are cut into frames; an output may be its own input.
  void TraitementStereo(const float* modL, const float* modR, const float* inL, const float* inR, float* outL,
                        float* outR, float* wetL, float* wetR, int n, int echelle);
  void TraitementStereoByPass(const float* modL, const float* modR, const float* inL, const float* inR,
                              float* outL, float* outR, float* wetL, float* wetR, int n, int echelle);

  int ConnectionEntree(int entree, stEchangeAudio* source, int cle, int opt1, int opt2);
  void AmountConnectionEntree(int cle, int entree, int, float amount);
  void DeconnectionEntree(int entree, int cle);

  // Read-only views for tests.
  float Niveau(int k) const { return niveau_[k]; }
  float NiveauCible(int k) const { return niveauCible_[k]; }
  float Temps(int canal) const { return temps_[canal]; }
  double TempsLisse(int canal) const { return tempsLisse_[canal]; }
  float Offset() const { return offset_; }
  // Frames rendered by the silent path since Init (wraps), for tests.
  uint32_t TramesSilencieuses() const { return silences_; }
  float DryWet() const { return wet_; }
  const stListeEntrees<kSlots>& Liste(int entree) const { return entrees_[entree]; }

 private:
  struct stModulation {
    float derniere = 0.0f;
    int32_t actif = 0;
    float* buffer = nullptr;  // frame length + 1
  };
  void Trame(const float* modL, const float* modR, const float* inL, const float* inR, float* outL,
             float* outR, float* wetL, float* wetR, int n, int echelle);
  void Evalue(int entree);
  void EvalueProduit();
  void EffaceLignes();
  bool Silence(const float* inL, const float* inR, int n) const;
  bool GlissementsAuRepos() const;
  void PasGlissements(const stModulation* m, int i);
  bool LecturesDirectes() const;
  void TrameDirecte(const stModulation* m, const float* inL, const float* inR, float* outL, float* outR,
                    float* wetL, float* wetR, int n, bool wetSepare, int echelle);
  // Sample i's output from the two reads, with that sample's dry/wet and levels.
  int32_t Reinjecte(float xL, float xR, double yL, double yR, const float* niveau, float* amort,
                    int32_t nuls);
  void Sortie(int i, double yL, double yR, float wet, const float* niveau, const float* inL, const float* inR,
              float* outL, float* outR, float* wetL, float* wetR, bool wetSepare, int echelle);
  void BorneNiveaux(float* n) const;

  float sampleRate_ = 44100.0f;
  float echParMs_ = 44.1f;
  int32_t longueurTrame_ = 44;
  float coefFondu_ = 0.0f;   // per call, 100 ms
  float coefRapide_ = 0.0f;  // per sample, 30 ms
  float coefTemps_ = 0.0f;   // per sample, 100 ms
  float dryWetCible_ = 1.0f, wet_ = 1.0f;
  float balanceSplit_ = 0.5f, gainSplit_ = 2.0f;
  CGestionFifo ligne_[2];
  float cibleFondu_ = 1.0f, fondu_ = 1.0f;
  int32_t enFondu_ = 0, on_ = 0;
  float niveau_[4] = {}, niveauCible_[4] = {};
  // The smoothed times glide in double precision: in single precision the glide
  // stalls up to a few milliseconds short of a long time (the step falls below
  // the last bit), and an echo would come that much late.
  double tempsLisse_[2] = {1000.0, 1000.0};
  float temps_[2] = {1000.0f, 1000.0f};
  float offset_ = 0.0f;
  stBancEntrees<kSlots, kEntrees> entrees_;
  stModulation modulation_[kEntrees];
  float amort_[3] = {0.0f, 0.0f, 1.0f};  // 2d, d^2, (1 - d)^2
  float etatAmort_[4] = {};              // last two outputs, left then right
  int32_t wetSeul_ = 0;
  // Samples written into each line since they were last cleared; from the
  // lines' size on, every position holds a sample written since.
  int32_t ecrits_ = 0;
  // +0 samples written last into both lines (held at kNulsMax); after a clear
  // every sample reads as 0.
  static constexpr int32_t kNulsMax = 1 << 30;
  int32_t nuls_ = kNulsMax;
  int32_t raccourcis_ = 1;
  uint32_t silences_ = 0;
  CGardeFinie garde_;            // no non-finite sample enters the lines
  CGardeFinie gardeModulation_;  // nor the delay times, through the modulation inputs
};

}  // namespace tolv
