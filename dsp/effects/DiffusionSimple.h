#pragma once
// Two-channel diffusion network: per channel one circular line of doubles
// holding 341 ms at the rate (a power of two: 16,384 samples at 44.1 and 48 kHz,
// 65,536 at 192 kHz), in which up to 128 allpass sections are embedded (each works in place on the
// stretch of line between its two delays), up to 16 output taps summed with
// gains, and a feedback path that reads the line at one delay, passes the sample
// through a gliding gain and a two-pole low-pass and adds it back at another.
//
// Per sample the owner calls, for each channel: EntreeFifo (write and run the
// sections), GetEchRetour (the feedback sample), InsertEchRetour (the processed
// feedback back into the line), MiseAJourIndice (advance), then SortieDiffusion.
// A tap of delay D thus reads the sample written D samples before the newest.
//
// Every delay is kept in milliseconds and converted to samples again by ChgtFreq,
// so a network sounds the same at any rate; no delay reaches the line's length
// (the index mask would turn a full-length delay into 0). The feedback low-pass
// keeps its time constant across rates too (its pole is given for 44.1 kHz).
// Every index wraps by the mask, so a line reads the same samples whatever its
// length as long as every delay is shorter. Init allocates (or only sizes the
// lines, which AllocationLignes then allocates); ChgtFreq sizes the lines
// again for a new rate (allocating: off the rendering thread), a new size
// starting empty; nothing else allocates. Each line has a zeroed spare
// (LigneReserve.h): ReStart swaps it in, NettoieReserves clears the old line
// a stretch at a time afterwards.

#include <cstddef>
#include <cstdint>

#include "dsp/foundation/LigneReserve.h"
#include "dsp/foundation/MemoireLigne.h"

namespace tolv {

class CDiffusionSimple {
 public:
  static constexpr float kDureeLigneMs = 65536.0f / 192.0f;  // what a line holds at every rate
  static constexpr int kSectionsMax = 128;
  static constexpr int kSortiesMax = 16;

  CDiffusionSimple() = default;
  ~CDiffusionSimple() { Fin(); }
  CDiffusionSimple(const CDiffusionSimple&) = delete;
  CDiffusionSimple& operator=(const CDiffusionSimple&) = delete;

  // Allocates both lines (with alloue false only sizes them: see
  // AllocationLignes), one tap (delay 0, gain 1) per channel, no section,
  // feedback filter r = 0.8, g = 0.5; leaves the network bypassed.
  int Init(float sampleRate, int longueurTrame, bool alloue = true);
  // The lines (and their spares) at the size of the rate set, when there are
  // none yet: zeroed and resident, written from 0 (allocates).
  void AllocationLignes();
  bool Alloue() const { return canal_[0].ligne != nullptr; }
  // Lines given spares from this length on (0, the default: always); set
  // before the lines are allocated.
  void ReservesAPartirDe(size_t n) { reservesAPartirDe_ = n; }
  void Fin();
  void ReStart();  // zeroes the lines and the feedback filter states
  // Zeroes the feedback filter states of lines that hold only +0 already.
  void ReStartEtats() {
    for (Canal& k : canal_) k.y1 = k.y2 = 0.0;
  }
  // Clears up to `budget` samples of the spares given back by ReStart; answers the budget left.
  size_t NettoieReserves(size_t budget) {
    for (CLigneReserve& r : reserve_) budget = r.Nettoie(budget);
    return budget;
  }
  void ChgtFreq(float sampleRate);
  // Samples a line holds at this rate: the power of two that holds kDureeLigneMs.
  static int LongueurPour(float sampleRate);
  int Longueur() const { return longueur_; }
  void SetByPass(int on) { bypass_ = on; }

  // Programming; channel 0 is the left one, any other value the right one.
  void ParametrageDiffusion(int sorties, int sections);
  void ParametrageSortie(int canal, int index, float ms, float gain);
  void ParametragePasseTout(int canal, int index, float debutMs, float finMs, float coefficient);
  void ParametrageGains(int canal, float lectureMs, float insertionMs);
  // Feedback filter with a double pole at r and a DC gain of min(g, 0.99999).
  void SetRetour(float r, float g) { CalculFiltreRetour(r, g); }
  void CalculFiltreRetour(float r, float g);

  // Per sample, channel c (0 or 1); all do nothing and read 0 while bypassed.
  void EntreeFifo(int c, float x) {
    if (bypass_) return;
    Canal& k = canal_[c];
    double* l = k.ligne;
    const int w = k.ecriture;
    l[w] = x;
    for (int s = 0; s < nbSections_; ++s) {
      const Section& p = k.sections[s];
      const int i1 = (w - p.debut) & masque_;
      const int i2 = (w - p.fin) & masque_;
      const double g = p.coefficient;
      const double a = l[i1];
      const double e = l[i2] - a * g;
      l[i1] = a + g * e;
      l[i2] = e;
    }
  }
  double GetEchRetour(int c) const {
    if (bypass_) return 0.0;
    const Canal& k = canal_[c];
    return k.ligne[(k.ecriture - k.lecture) & masque_];
  }
  void InsertEchRetour(int c, double f) {
    if (bypass_) return;
    Canal& k = canal_[c];
    k.gain += (gainCible_ - k.gain) * coefGlisse_;
    const double y = b1_ * k.y1 + k.gain * f - a2_ * k.y2;
    k.y2 = k.y1;
    k.y1 = y;
    k.ligne[(k.ecriture - k.insertion) & masque_] += y;
  }
  void MiseAJourIndice(int c) {
    if (bypass_) return;
    canal_[c].ecriture = (canal_[c].ecriture + 1) & masque_;
  }
  // n samples of a network whose lines and feedback states hold only zeros,
  // fed zeros: the feedback gains glide and the write indexes advance as n
  // rounds of the calls above would move them; the lines stay zero.
  void AvanceSilence(int n) {
    if (bypass_) return;
    for (Canal& k : canal_) {
      for (int i = 0; i < n; ++i) {
        const double g = k.gain + (gainCible_ - k.gain) * coefGlisse_;
        if (g == k.gain) break;  // a glide at rest stays there
        k.gain = g;
      }
      k.ecriture = (k.ecriture + n) & masque_;
    }
  }
  float SortieDiffusion(int c) const {
    if (bypass_) return 0.0f;
    const Canal& k = canal_[c];
    double somme = 0.0;
    for (int t = 0; t < nbSorties_; ++t)
      somme += k.gainSortie[t] * k.ligne[(k.ecriture - k.sortie[t] - 1) & masque_];
    return static_cast<float>(somme);
  }
  void EntreeFifo0(float x) { EntreeFifo(0, x); }
  void EntreeFifo1(float x) { EntreeFifo(1, x); }
  double GetEchRetour0() const { return GetEchRetour(0); }
  double GetEchRetour1() const { return GetEchRetour(1); }
  void InsertEchRetour0(double f) { InsertEchRetour(0, f); }
  void InsertEchRetour1(double f) { InsertEchRetour(1, f); }
  void MiseAJourIndice0() { MiseAJourIndice(0); }
  void MiseAJourIndice1() { MiseAJourIndice(1); }
  float SortieDiffusion0() const { return SortieDiffusion(0); }
  float SortieDiffusion1() const { return SortieDiffusion(1); }

  // Read-only views for tests.
  int ByPass() const { return bypass_; }
  int NombreSorties() const { return nbSorties_; }
  int NombreSections() const { return nbSections_; }
  int DelaiSortie(int c, int t) const { return canal_[c].sortie[t]; }
  float GainSortie(int c, int t) const { return canal_[c].gainSortie[t]; }
  int DebutSection(int c, int s) const { return canal_[c].sections[s].debut; }
  int FinSection(int c, int s) const { return canal_[c].sections[s].fin; }
  float CoefficientSection(int c, int s) const { return canal_[c].sections[s].coefficient; }
  int DelaiLecture(int c) const { return canal_[c].lecture; }
  int DelaiInsertion(int c) const { return canal_[c].insertion; }
  double B1() const { return b1_; }
  double A2() const { return a2_; }
  double GainCible() const { return gainCible_; }
  double GainRetour(int c) const { return canal_[c].gain; }
  const double* Ligne(int c) const { return canal_[c].ligne; }
  int Ecriture(int c) const { return canal_[c].ecriture; }

 private:
  friend class CDiffusion;  // runs the channels a frame at a time (CDiffusion::TraitementCanal)

  // Where a run of samples of channel c reads and writes: each position is the
  // one for the run's first sample; sample i of the run uses position + i.
  struct stParcours {
    struct stSection {
      double *debut, *fin;
      double g;
    };
    double *ecriture, *lecture, *insertion;
    stSection sections[kSectionsMax];
    double* sorties[kSortiesMax];
    double gains[kSortiesMax];
  };
  // Fills p for the write position and returns how many samples on from it
  // no index of the channel wraps (at least 1).
  int Parcours(int c, stParcours& p) const;
  // How many samples of channel c each operation can run over at once (0:
  // sample by sample only), the feedback read first, then the write (the
  // feedback must be inserted at the write), the sections in the order
  // OrdreSection gives, the taps last, with every value the sample by sample
  // calls give. Kept until the set-up changes.
  //
  // Over k samples, operations at delays d and e touch the same place of the
  // line only if |d - e| < k, at samples |d - e| apart: the one at the shorter
  // delay touches it first (at equal delays, the earlier section). So over k
  // samples: no section end within k of the other end or at the write; the
  // feedback read at least k beyond every write and section end; no section
  // end less than k beyond a tap; and the sections in an order that puts the
  // shorter delay of each such pair first. The order is searched for the
  // largest k, down to the smallest distance between two delays (where any
  // order will do).
  int Ecart(int c);
  int OrdreSection(int c, int s) const { return ordre_[c][s]; }

  struct Section {
    int32_t debut = 0;
    float debutMs = 0.0f;
    int32_t fin = 1;
    float finMs = 0.0f;
    float coefficient = 0.0f;
  };
  struct Canal {
    double* ligne = nullptr;
    int32_t ecriture = 0;
    Section sections[kSectionsMax];
    int32_t sortie[kSortiesMax] = {};
    float sortieMs[kSortiesMax] = {};
    float gainSortie[kSortiesMax] = {};
    int32_t lecture = 0, insertion = 0;
    float lectureMs = 0.0f, insertionMs = 0.0f;
    double gain = 0.0;
    double y1 = 0.0, y2 = 0.0;
  };

  int32_t Echantillons(float ms) const;  // rounded, held within 0..longueur_ - 1
  void Alloue();                         // zeroed lines of longueur_ samples, written from 0
  void Convertit();                      // every delay from its milliseconds
  Canal& CanalDe(int c) { return canal_[c == 0 ? 0 : 1]; }

  static constexpr int kEcartMax = 64;  // the longest block asked for
  int Planifie(int c);                  // Ecart's set-up for channel c
  bool Ordonne(int c, int k);           // a section order for k samples, if one exists
  int32_t ecartValide_ = 0;
  int32_t ecart_[2] = {};
  int16_t ordre_[2][kSectionsMax] = {};
  int32_t bypass_ = 1;
  int32_t longueur_ = 0, masque_ = 0;
  size_t alloues_ = 0;  // doubles each line was allocated with
  size_t reservesAPartirDe_ = 0;
  float sampleRate_ = 44100.0f;
  float echParMs_ = 44.1f;
  int32_t nbSections_ = 0;
  int32_t nbSorties_ = 1;
  Canal canal_[2];
  CLigneReserve reserve_[2];               // one spare per channel's line
  float rRetour_ = 0.8f, gRetour_ = 0.5f;  // as last given, for a new rate
  double b1_ = 1.6, a2_ = 0.64;
  double gainCible_ = 0.02;
  float coefGlisse_ = 0.0f;
};

}  // namespace tolv
